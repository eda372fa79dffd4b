// Scripted scenes at the start of a mission.
#pragma once
#include "core/kinds.h"
#include "core/records.h"
#include "render/vertex_formats.h"

// Starts the mission's scene (MainFlag 1010) when it has one.
void Scene_StartCheck(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);
void Scene_Main(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                OnObject* pOnObjectST, twodimpic* ptwodimpicst, twodimpicRHW* ptwodimpicstRHW,
                keyflag* pKeyFlagst);
