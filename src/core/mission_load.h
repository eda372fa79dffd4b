// Mission load and release.
#pragma once
#include "core/records.h"
#include "screens/debriefing.h"

// Releases every object of the mission except the sound buffers.
void All_Release_NotSE(MainSystem* pMainSystemST, nowarea* pareast, DB_Status* pDB_StatusST);
