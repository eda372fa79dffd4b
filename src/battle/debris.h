// Debris particles: fragments, burning fragments and smoke puffs. They move once per drawn
// battle frame, from inside the frame's drawing.
#pragma once
#include "core/records.h"
#include "dx.h"
#include "gfx.h"

// One fragment at Pos with velocity Vec (per frame) and a random spread of up to Val per
// second on each axis.
void Initialize_Fragment(MainSystem* pMainSystemST, dx::Vec3 Pos, dx::Vec3 Vec, float Val);
void Movement_Fragment(MainSystem* pMainSystemST);
void Movement_Fragment_Fire(MainSystem* pMainSystemST);
void Movement_Fragment_Smoke(MainSystem* pMainSystemST);
void Render_Fragment(gfx::Device* pDevice, const dx::Matrix* matView, MainSystem* pMainSystemST);
void Render_Fragment_Fire(gfx::Device* pDevice, const dx::Matrix* matView, MainSystem* pMainSystemST);
void Render_Fragment_Smoke(gfx::Device* pDevice, const dx::Matrix* matView, MainSystem* pMainSystemST);
// Frees every fragment, burning fragment and smoke puff (the release of a mission).
void Release_Fragment_Fire_Smoke_All(MainSystem* pMainSystemST);
