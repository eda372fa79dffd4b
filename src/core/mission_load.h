// Mission load and release.
#pragma once
#include "core/records.h"
#include "screens/debriefing.h"

struct MainLoopState;

// Releases every object of the mission and of the front-end screens except the effect sound
// buffers, kind tables and meshes.
void All_Release_NotSE(MainSystem* pMainSystemST, nowarea* pareast, DB_Status* pDB_StatusST);
// The mission load of MissionNo (state 990): ends with a 3000 ms wait and MainFlag 999.
void MissionLoad_Main(MainLoopState* s);
