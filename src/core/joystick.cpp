// Joystick set-up: no controller is opened yet.
#include "core/joystick.h"

int InitD3irectInput(MainSystem* p) {
    p->pJoystickDevice = 0;
    return 0;
}
