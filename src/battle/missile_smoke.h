// Missile smoke trails: every flying missile leaves a grey ribbon, a head that follows the
// missile and a chain of puffs dropped every 8 frames. Every point fades by 0.01 a step; the
// chain is trimmed from its oldest end, and once the missile is gone the head fades too and
// the trail is deleted with its last puff.
#pragma once
#include "records/records.h"
#include "dx.h"
#include "gfx.h"

// One puff of a trail (one mission: owned by its trail). Puffs do not move.
struct CMsslSmoke {
    CMsslSmoke() = default;
    CMsslSmoke(const CMsslSmoke&) = delete;
    CMsslSmoke& operator=(const CMsslSmoke&) = delete;

    // Fades this puff and walks on down the chain; removes the oldest puff once it and the one
    // before it have both faded out (at most one puff leaves a chain per step).
    void Movement_CMsslSmoke();
    // Draws the ribbon from the point before this one (BeforePosition, its side direction PosP
    // and its opacity BfAlpha) to this puff, then on down the chain. CamZPos is the camera's
    // viewing direction. Segments near the camera's eye fade out (MsslSmokeNearEyeFade).
    void Render_CMsslSmoke(gfx::Device* pDevice, nowarea* pareast, dx::Vec3 CamZPos, dx::Vec3 BeforePosition,
                           dx::Vec3 PosP, float BfAlpha);

    CMsslSmoke* pOlder = nullptr;  // the next older puff; none at the oldest
    dx::Vec3 Pos;                  // where the puff was dropped
    float Alpha = 1.0f;            // opacity 0..1
};

// The head of a trail (one mission: created by its missile's first flying step, deleted by the
// step that finds it and its last puff faded out, or by the mission's release). While the
// missile flies the head sits on it at opacity 1; its pOlder is the newest puff.
struct CMsslSmokeParent : CMsslSmoke {
    // Draws one number from the shared generator (kept, never read).
    CMsslSmokeParent();

    // Fades the head and steps its chain.
    void Movement_CMsslSmokeParent();
    // Draws the whole ribbon, the head first.
    void Render_CMsslSmokeParent(gfx::Device* pDevice, nowarea* pareast, dx::Vec3 CamZPos);

    CMsslSmokeParent* pNext = nullptr;
    CMsslSmokeParent* pPrev = nullptr;
    int RandomValue = 0;
};

// Half-width of a ribbon at a point of opacity a: thin where fresh, wider as it fades.
inline float MsslSmokeWidth(float a) { return (1.21f - a) * 2.0f; }

// Share of its opacity that the ribbon segment from `from` to `to` is drawn with, seen from
// eye: 0 when the segment comes within 10 units of the eye, rising evenly to 1 at 60 units
// and beyond, so that the trail the viewed plane flies through reads as smoke, not as a
// wedge across the screen.
float MsslSmokeNearEyeFade(dx::Vec3 eye, dx::Vec3 from, dx::Vec3 to);

// A new trail for the missile (stored in it) at the tail of the list, at the missile's
// position, with its first puff.
void Initialize_CMsslSmokeParent(MainSystem* pMainSystemST, CWeapon* pWeapon);
// A new newest puff at the head's position.
void Initialize_CMsslSmoke(MainSystem* pMainSystemST, CMsslSmokeParent* pCMsslSmokeParent);

// One step of every trail; trails that have faded out are deleted. The device and the
// mission record are not used.
void Movement_CMsslSmoke_All(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);

// The trail pass of the battle frame: additive blending and depth writes off come from the
// frame; sets world identity, the view, the projection (far 8500), the cloud texture, VERTEX2
// and no culling (left so).
void Render_MsslSmoke(gfx::Device* pDevice, const dx::Matrix* matView, MainSystem* pMainSystemST,
                      nowarea* pareast);

// Frees every puff of every trail; the trails stay, without puffs.
void Release_CMsslSmoke_All(MainSystem* pMainSystemST);
// Frees every trail with its puffs; the list head becomes none and no missile keeps a trail.
void Release_CMsslSmokeParent_All(MainSystem* pMainSystemST);
