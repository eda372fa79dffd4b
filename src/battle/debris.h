// Debris particles: the fragments thrown from a destroyed aircraft or ground object or from a
// missile strike, the burning particles and the smoke puffs they shed. They move once per
// drawn battle frame, from inside the frame's drawing, and draw their random numbers from the
// game's shared generator.
#pragma once
#include <cstdint>

#include "records/records.h"
#include "dx.h"
#include "gfx.h"

// One fragment on its ballistic path (one mission: created by the battle step, freed when its
// Life runs out or when the mission is released). New fragments go to the head of
// pFragmentList.
struct Fragment {
    Fragment* pPrev = nullptr;  // none at the head
    Fragment* pNext = nullptr;
    dx::Vec3 Pos;   // world position
    dx::Vec3 Vec;   // velocity in world units per frame
    int32_t Life = 0;  // frames left
};

// A burning particle shed by a fragment: orange, fading in 7 to 11 frames as it rises (one
// mission, head of pFragmentFireList).
struct Fragment_Fire {
    Fragment_Fire* pPrev = nullptr;
    Fragment_Fire* pNext = nullptr;
    dx::Vec3 Pos;
    gfx::ColorValue Col;  // colour with the particle's opacity in a
    float Alpha = 0;
};

// A smoke puff shed by a fragment: grey, rising and growing as it fades over 40 to 60 frames
// (one mission, head of pFragmentSmokeList).
struct Fragment_Smoke {
    Fragment_Smoke* pPrev = nullptr;
    Fragment_Smoke* pNext = nullptr;
    dx::Vec3 Pos;
    float Grey = 0;   // grey level 0..1 of all three colour channels
    float Alpha = 0;  // opacity
};

// One fragment at Pos with velocity Vec (per frame) and a random spread of up to Val per
// second on each axis; it lives 240 to 299 frames.
void Initialize_Fragment(MainSystem* pMainSystemST, dx::Vec3 Pos, dx::Vec3 Vec, float Val);
// One burning particle or smoke puff at Pos (shed by a moving fragment).
void Initialize_Fragment_Fire(MainSystem* pMainSystemST, dx::Vec3 Pos);
void Initialize_Fragment_Smoke(MainSystem* pMainSystemST, dx::Vec3 Pos);

// One frame of every record of a kind.
void Movement_Fragment(MainSystem* pMainSystemST);
void Movement_Fragment_Fire(MainSystem* pMainSystemST);
void Movement_Fragment_Smoke(MainSystem* pMainSystemST);

// Draw every record of a kind as camera-facing squares, in list order and in one draw, with the
// caller's vertex format, texture and blending (the battle frame: VERTEX2, the cloud texture).
void Render_Fragment(gfx::Device* pDevice, const dx::Matrix* matView, MainSystem* pMainSystemST);
void Render_Fragment_Fire(gfx::Device* pDevice, const dx::Matrix* matView, MainSystem* pMainSystemST);
void Render_Fragment_Smoke(gfx::Device* pDevice, const dx::Matrix* matView, MainSystem* pMainSystemST);

// A camera-facing square of half-size Size at Pos in blue-grey with opacity Alpha; sets its own
// world, view and projection transforms, nothing else.
void Render_SquareBillboard_NoSettings(gfx::Device* pDevice, const dx::Matrix* matView, dx::Vec3 Pos,
                                       float Size, float Alpha);
// A camera-facing square of half-size Size at Pos in the colour Col, from the inverse of the view
// matrix; sets no state at all.
void Render_SquareBillboard_SetCol_NoSettings(gfx::Device* pDevice, const dx::Matrix* pMatViewRev,
                                              dx::Vec3 Pos, float Size, gfx::ColorValue Col);

// Unlink one record from its list and free it.
void Release_Fragment(MainSystem* pMainSystemST, Fragment* pFragment_Del);
void Release_Fragment_Fire(MainSystem* pMainSystemST, Fragment_Fire* pFragment_Fire_Del);
void Release_Fragment_Smoke(MainSystem* pMainSystemST, Fragment_Smoke* pFragment_Smoke_Del);
// Frees every fragment, then every burning particle, then every smoke puff (the release of a
// mission).
void Release_Fragment_Fire_Smoke_All(MainSystem* pMainSystemST);
