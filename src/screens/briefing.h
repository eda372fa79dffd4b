// Briefing.
#pragma once
#include "core/records.h"

void Briefing_Initialize(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                         int MissionNo);
void Briefing_Main(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                   keyflag* pKeyFlagst, int Framerate);
