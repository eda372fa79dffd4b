// Debriefing: the mission result record, the replay capture and the reward.
#pragma once
#include "core/records.h"

// Result of a mission for the debriefing (whole run; filled at each mission's end).
struct DB_Status {
    gfx::Texture* DBGroundTexture;
    gfx::Texture* DBPanelTexture;
};

void Debriefing_Pos_Release(nowarea* pareast);

// The mission's end: result, score, reward and money, and the replay taken over.
void DebriefingStatus_Initialize(MainSystem* pMainSystemST, nowarea* pareast, DB_Status* pDB_StatusST);
// One replay sample of a plane or a ground object, every 20th battle frame.
void Debriefing_inPosOfPlane_ClassVer(CPlane* pCPlane);
void Debriefing_inPosOfOnObject(OnObjectEachState* pNowOnObject);
void Debriefing_Score_Release(DB_Status* pDB_StatusST);
