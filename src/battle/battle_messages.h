// Radio messages of the battle: a queue in file order, shown one at a time in the message
// window when the mission phase and the window allow; a shown message may move the phase.
#pragma once
#include "records/records.h"

// Message window states (nowarea CommState).
constexpr int CommState_Idle = 0;
constexpr int CommState_BuiltIn = 1;
constexpr int CommState_Scripted = 2;  // a radio message is due
constexpr int CommState_Showing = 777;

// Phase to set that keeps the phase.
constexpr int MsgKeepPhase = -777;

// 1 when the head message is due (CommState becomes CommState_Scripted), else 0. Messages
// whose trigger phase has passed are discarded unshown.
int MsgJudge(nowarea* pareast);
// Hands the head message's three lines to the message window's text, sets the deadline on
// the millisecond clock, applies its phase to set and removes it from the queue.
void MsgRender(nowarea* pareast);
