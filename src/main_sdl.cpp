// The game on the real backend: SDL window and events, OpenGL, OpenAL.
#include <clocale>

#include "core/main_loop.h"

int main() {
    // Data files are read with '.' as the decimal point whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    return WinMain();
}
