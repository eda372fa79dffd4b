// End judgement and reinforcements: the mission phase moves when an end condition is met, and
// planes waiting in the plane list take off when the phase reaches their appear phase.
#pragma once
#include "records/records.h"

// Mission phases.
constexpr int PhaseNo_Start = 1;
constexpr int PhaseNo_Complete = 30000;    // 30000..30049: battle over, mission complete
constexpr int PhaseNo_Failure = 30050;     // 30050 and above: battle over, mission failed
constexpr int PhaseNo_Gameover = 30100;    // the frame drawing switches to the game-over camera
constexpr int PhaseNo_Debriefing = 31000;  // the battle frame goes to the debriefing

// End-condition kinds (kinds 1, 3 and any other value never fire).
constexpr int Jadge_Time = 0;
constexpr int Jadge_PlaneLost = 2;
constexpr int Jadge_TargetsGone = 4;
constexpr int Jadge_PlaneXBelow = 5;
constexpr int Jadge_PlaneXAbove = 6;
constexpr int Jadge_PlaneYBelow = 7;
constexpr int Jadge_PlaneYAbove = 8;
constexpr int Jadge_PlaneZBelow = 9;
constexpr int Jadge_PlaneZAbove = 10;

// Tests the current stage's three conditions in order; at most one fires per call. A firing
// condition sets PhaseNo and NextMissionNo and moves to the next stage.
void EndJadge(MainSystem* pMainSystemST, nowarea* pareast);
// Creates the waiting planes whose appear phase is the current phase; a record whose phase
// has passed is dropped unflown (one a call).
void WaitPlanePopJadge(MainSystem* pMainSystemST, nowarea* pareast);
