// Flight input and the joystick.
#pragma once
#include "core/records.h"
#include "render/vertex_formats.h"

// Opens the first game controller; non-zero when one is open (pJoystickDevice set).
int InitD3irectInput(MainSystem* pMainSystemST);

// The battle's player input for one frame: flight input, camera, map view, look and pause.
void GameLoop_MainFlag1000_PlayerOperate(gfx::Device* pDevice, MainSystem* pMainSystemST,
                                         nowarea* pareast, twodimpic* ptwodimpicst,
                                         keyflag* pKeyFlagst, const input::JoyState& dijs,
                                         int f_Joystick, uint32_t Time_Now);
