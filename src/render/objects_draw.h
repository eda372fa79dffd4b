// Drawing of the aircraft, weapons, ground objects and the planes' shadows.
#pragma once
#include "core/kinds.h"
#include "core/records.h"
#include "dx.h"
#include "gfx.h"
#include "render/vertex_formats.h"

void Render_PlaneShadow(gfx::Device* pDevice, const dx::Matrix* matView, MainSystem* pMainSystemST,
                        nowarea* pareast);
void Render_CPlane(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);
// The last two arguments are passed by the frames and not used.
void render_OnObject(gfx::Device* pDevice, const dx::Matrix* matView, MainSystem* pMainSystemST,
                     nowarea* pareast, OnObject* pOnObjectST, twodimpicRHW* ptwodimpicstRHW, int* num);
void Render_CWeapon(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);
