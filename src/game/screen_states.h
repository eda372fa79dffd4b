// The screen state machine: one call of the current MainFlag's handler per frame. A handler
// does its screen's work for one frame and moves on only by writing MainFlag; loading pauses
// between screens show the loading picture until a millisecond deadline has passed.
#pragma once
#include <cstdint>

#include "game/main_loop.h"
#include "records/main_flags.h"

void GameLoop_MainFlagSwitch(MainLoopState* s);
// At shutdown: the texture sets of whichever screen was showing.
void ScreenStates_Release(MainLoopState* s);

// True once the millisecond clock has passed LoadingEndTime (strictly), counted as an
// unsigned difference so that a clock wrapping at 2^32 during a pause still ends it.
bool LoadingPause_Over(const MainSystem* pMainSystemST);
