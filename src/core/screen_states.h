// The screen state machine: one call of the current MainFlag's handler per frame.
#pragma once
#include "core/main_loop.h"

void GameLoop_MainFlagSwitch(MainLoopState* s);
