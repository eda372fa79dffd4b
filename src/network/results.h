// Network results: "FINISH", the personal ranking and the team ranking in a twelve-second
// cycle over the frozen battle scene.
#pragma once
#include "records/records.h"

struct MainLoopState;

// One results frame (network state 10100).
void NW_Battle_ResultLoop(MainLoopState* s);
void NW_Battle_Result_Normal(MainSystem* pMainSystemST);
void NW_Battle_Result_PersonalScore(MainSystem* pMainSystemST);
void NW_Battle_Result_TeamScore(MainSystem* pMainSystemST);
