// The game on the real backend: SDL window and events, OpenGL, OpenAL.
#include <clocale>
#include <cstdio>
#include <string>

#include "game/main_loop.h"
#include "files.h"

int main() {
    // Data files are read with '.' as the decimal point whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    // Every file the game reads is relative to its data tree; started elsewhere (for example
    // build/bin/tirvane from the project's root) it runs in the tree the build generated.
    std::string message;
    if (!files::EnterDataRoot(&message)) {
        std::fprintf(stderr, "tirvane: %s\n", message.c_str());
        return 1;
    }
    return WinMain();
}
