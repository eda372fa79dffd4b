// Drawing of the aircraft, weapons, ground objects, the shop's stands and the planes' shadows,
// with what is too far or outside the view to draw.
//
// The aircraft, weapon and stand passes set no view, projection or render state of their own:
// they draw with what the frame left. Each records in the object's Visible flag whether it was
// drawn this frame (1) or not (0); weapons on their pylons, lights and vapour trails follow
// their plane's flag, so the aircraft are drawn before them.
#pragma once
#include "core/kinds.h"
#include "records/records.h"
#include "dx.h"
#include "gfx.h"
#include "records/vertex_formats.h"

// Farthest an aircraft, a weapon or a stand is drawn from the eye (inclusive); ground objects
// are drawn only nearer than this.
constexpr float ObjectDrawDistance = 8000.0f;
// Beyond this distance an aircraft is drawn only within the view cone.
constexpr float PlaneNearDistance = 100.0f;
// Half-angle of the view cone, degrees.
constexpr float PlaneViewConeAngle = 60.0f;
// Far plane of the shadow pass (also the aircraft's, which inherit it in the battle frame).
constexpr float ShadowFarPlane = 8500.0f;
// The shadow square's half side.
constexpr float ShadowHalfSize = 13.0f;

// The shadow of every intact plane with a height reading (HeightAboveGround 0 or more): a flat
// 26×26 square in world x and z, not turned with the plane, lying on the ground under it.
void Render_PlaneShadow(gfx::Device* pDevice, const dx::Matrix* matView, MainSystem* pMainSystemST,
                        nowarea* pareast);
// Every aircraft of pPlaneList: not when destroyed, not the viewed plane seen from its own
// cockpit while the mission runs, not beyond 8000 units, not outside the 60-degree view cone
// unless within 100 units.
void Render_CPlane(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);
// The placed ground and sea objects of pOnObjectList nearer than 8000 units and in front of
// the camera, each with its own placement and its kind's mesh. Sets its own view and
// projection. The last two arguments are passed by the frames and not used.
void render_OnObject(gfx::Device* pDevice, const dx::Matrix* matView, MainSystem* pMainSystemST,
                     nowarea* pareast, OnObject* pOnObjectST, twodimpicRHW* ptwodimpicstRHW, int* num);
// Every weapon of pWeaponList: one on its pylon exactly when its plane was drawn this frame,
// any other within 8000 units.
void Render_CWeapon(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);
// The shop's display stands of pOnObjectNMList within 8000 units.
void Render_COnObjectNM(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);
