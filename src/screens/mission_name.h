// Mission-name card.
#pragma once
#include "core/records.h"

void MissionName_Initialize(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);
void MissionName_Main(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                      keyflag* pKeyFlagst);
