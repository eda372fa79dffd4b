// Flight input and the joystick.
#pragma once
#include "core/records.h"

// Opens the first game controller; non-zero when one is open (pJoystickDevice set).
int InitD3irectInput(MainSystem* pMainSystemST);
