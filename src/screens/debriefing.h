// Debriefing: the mission result record, the replay capture and the reward.
#pragma once
#include "core/records.h"

// Result of a mission for the debriefing (whole run; filled at each mission's end).
struct DB_Status {
    gfx::Texture* DBGroundTexture;
    gfx::Texture* DBPanelTexture;
};

void Debriefing_Pos_Release(nowarea* pareast);
