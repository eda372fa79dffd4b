// Scripted scenes at the start of a mission.
#pragma once
#include "core/kinds.h"
#include "core/records.h"
#include "render/vertex_formats.h"

// Prepares the mission's scenes: scene 0 is the one played; the scene table, the camera keys
// and the scene aircraft of MissionNo are read (any left from before are freed first).
void Scene_Initialize(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);
// Frees the scene aircraft with their keys and the camera keys.
void Scene_Release(MainSystem* pMainSystemST, nowarea* pareast);
// Starts the mission's scene (MainFlag 1010) when it has one.
void Scene_StartCheck(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);
void Scene_Main(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                OnObject* pOnObjectST, twodimpic* ptwodimpicst, twodimpicRHW* ptwodimpicstRHW,
                keyflag* pKeyFlagst);
