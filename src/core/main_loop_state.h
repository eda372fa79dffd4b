// What the main function owns for the whole run and hands to the screen handlers and network
// play, and the frame limiter that paces the main loop on it.
#pragma once
#include <cstdint>

#include "core/kinds.h"
#include "input.h"
#include "records/debriefing_records.h"
#include "records/records.h"
#include "records/vertex_formats.h"

// What the main function owns for the whole run and hands to the screen handlers.
struct MainLoopState {
    gfx::Device* device = nullptr;
    MainSystem* pMainSystemST = nullptr;
    nowarea* pareast = nullptr;
    DB_Status* pDB_StatusST = nullptr;
    OnObject pOnObjectST[4] = {};
    twodimpic ptwodimpicst[4] = {};
    twodimpicRHW ptwodimpicstRHW[5] = {};
    twodimpicRHW pTitle_MenuST[3] = {};  // handed to the main menu and plane selection
    input::JoyState dijs;                // joystick state of the frame
    int f_Joystick = 0;                  // 1 when dijs is valid this frame
    // Frame limiter (milliseconds): the mission load writes it too.
    uint32_t LimiterSum = 0;
    uint32_t LimiterCount = 0;
    uint32_t LimiterPrevious = 0;
    uint32_t SampleTimer = 0;  // battle frames since the last replay sample
};

constexpr float FrameTarget = 16.666666f;

// One limiter reading at the start of a frame, and the wait at its end.
void FrameLimiter_Reading(MainLoopState* s);
void FrameLimiter_Wait(MainLoopState* s);
// Milliseconds the current frame has left before its limiter wait would end it: what the
// limiter's average allows, and at least the rest of one frame's length since the frame began
// (0 when it is over). A frame that must wait for something (a network battle's next frame of
// input) may wait this long and keep the loop's pace: where that is more than the limiter would
// have slept (a frame its average cuts short), the frames after it sleep less.
uint32_t FrameLimiter_MsLeft(const MainLoopState* s);
