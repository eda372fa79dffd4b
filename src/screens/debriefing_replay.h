// Debriefing screen and replay.
#pragma once
#include "core/records.h"
#include "screens/debriefing.h"

void Debriefing_Main(gfx::Device* pDevice, nowarea* pareast, DB_Status* pDB_StatusST,
                     keyflag* pKeyFlagst);
