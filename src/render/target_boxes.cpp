// Target boxes, name plates and lock circles.
#include "render/target_boxes.h"

#include <cmath>

#include "battle/lock_on.h"
#include "core/objects.h"
#include "core/kinds.h"
#include "records/mission_records.h"
#include "render/hud.h"

namespace {

constexpr Color4 kBlue{0.0f, 0.0f, 0.85f, 0.95f};
constexpr Color4 kGreen{0.0f, 0.85f, 0.0f, 0.95f};
constexpr Color4 kYellow{0.8f, 0.8f, 0.0f, 0.95f};
constexpr Color4 kRed{0.85f, 0.0f, 0.0f, 0.95f};

// Held targets behind the camera get their arrow only this near.
constexpr float kBehindArrowRange = 6000.0f;

const STWeaponKindDiffSt* SelectedKind(const CPlane* c) {
    if (c->WeaponSetNo < 0 || c->WeaponSetNo >= WEAPON_SET_COUNT) return nullptr;
    return c->pWeaponKind[c->WeaponSetNo];
}

// Seekers in use by the selected weapon (none without a weapon kind).
int SeekersUsed(const CPlane* c) {
    const STWeaponKindDiffSt* k = SelectedKind(c);
    if (!k || k->PssLock < 0) return 0;
    return k->PssLock < SEEKER_COUNT ? k->PssLock : SEEKER_COUNT;
}

// What the selected weapon may lock on: 0 both, 1 planes, 2 ground objects, 100 nothing.
int LockOnPossible(const CPlane* c) {
    const STWeaponKindDiffSt* k = SelectedKind(c);
    return k ? k->f_LockOnPossible : 100;
}

bool Friendly(const nowarea* a, const CPlane* view, int Belong) {
    return !TeamIsHostile(a, view->Belong, Belong);
}

void Box(gfx::Device* d, Pos2 S, Color4 c, gfx::Texture* t) {
    Render_RHW_Full(d, {S.x - 16.0f, S.y - 16.0f}, {S.x + 17.0f, S.y + 17.0f}, {0, 0}, {1, 1}, c, t);
}

// The projection of the target boxes: a far plane of 8200, the device's viewport, the frame's
// view and the identity world. Depth below 1 is in front of the camera and nearer than the far
// plane; a point behind the camera comes out mirrored with a depth above 1.
struct Projector {
    dx::Matrix proj, view;
    dx::Viewport vp;
    dx::Vec3 operator()(const dx::Vec3& v) const {
        return dx::Vec3Project(v, vp, proj, view, dx::MatrixIdentity());
    }
};

bool InFront(const dx::Vec3& s) {
    return s.z < 1.0f && std::isfinite(s.x) && std::isfinite(s.y);
}

// One target: its colour from the seekers, lock circles, and the box, plate, distance and
// arrow (or only the arrow when it is behind the camera).
void Target(gfx::Device* d, MainSystem* p, nowarea* a, const Projector& project, CPlane* plane,
            OnObjectEachState* object) {
    const CPlane* view = p->pViewPlane;
    const dx::Vec3 pos = plane ? dx::Vec3{plane->WorldMatrix.m[3][0], plane->WorldMatrix.m[3][1],
                                          plane->WorldMatrix.m[3][2]}
                               : dx::Vec3{object->Pos.x, object->Pos.y, object->Pos.z};
    const int Belong = plane ? plane->Belong : object->Belong;
    const dx::Vec3 S = project(pos);
    const bool friendly = Friendly(a, view, Belong);

    Color4 colour = friendly ? kBlue : kGreen;
    bool held = false;
    float dist = 0.0f;
    if (!friendly) {
        const int n = SeekersUsed(view);
        for (int k = 0; k < n; ++k) {
            const Plane_MissileSeekerST& s = view->MissileSeeker[k];
            if (plane ? s.pLockCPlane != plane : s.pLockOnObject != object) continue;
            held = true;
            colour = kYellow;
            const bool locked = s.LockState == LockState_Locked;
            if (locked || s.LockState == LockState_Locking) {
                if (locked) colour = kRed;
                const dx::Vec3 m = project(s.LockMarker);
                if (InFront(m)) Render_LockOnContainer(d, p, a, {m.x, m.y}, locked ? kRed : kYellow);
            }
            const dx::Vec3 me{view->WorldMatrix.m[3][0], view->WorldMatrix.m[3][1],
                              view->WorldMatrix.m[3][2]};
            dist = dx::Vec3Length(pos - me);
            if (locked) break;
        }
    }

    if (!InFront(S)) {
        // Behind the camera (or beyond the far plane): which way to turn toward a held target.
        if (held && dist < kBehindArrowRange && std::isfinite(S.x) && std::isfinite(S.y))
            Render_TargetAngleTri(d, a, {S.x, S.y}, 1);
        return;
    }
    const Pos2 at{S.x, S.y};
    if (plane) {
        Render_Container_Plane(d, p, a, plane, at, colour);
        Render_PlaneOnObjectName2(d, p, a, at, plane->pKind ? plane->pKind->NameNo : 0, colour);
    } else {
        Render_Container_OnObject(d, p, a, object, at, colour);
        Render_PlaneOnObjectName2(d, p, a, at, 1000 + object->OnObjectKind, colour);
    }
    if (held) {
        Render_ToLong_Number4(d, p, a, at, dist, colour);
        Render_TargetAngleTri(d, a, at, 0);
    }
}

}  // namespace

void Render_ContainerAndName_Main(gfx::Device* d, const dx::Matrix* matView, MainSystem* p,
                                  nowarea* a) {
    const CPlane* view = p->pViewPlane;
    if (!view || !matView) return;
    const Projector project{dx::MatrixPerspectiveFovLH(a->FieldOfView, 4.0f / 3.0f, 1.0f, 8200.0f),
                            *matView, d->GetViewport()};
    // Planes first, then ground objects; later quads cover earlier ones.
    for (CPlane* c = p->pPlaneList; c; c = c->pNext)
        if (c != view) Target(d, p, a, project, c, nullptr);
    for (OnObjectEachState* o = a->pOnObjectList; o; o = o->pNext)
        if (o->f_Destroy) Target(d, p, a, project, nullptr, o);
}

void Render_Container_Plane(gfx::Device* d, MainSystem* p, nowarea* a, CPlane* c, Pos2 S,
                            Color4 colour) {
    const CPlane* view = p->pViewPlane;
    const int can = view ? LockOnPossible(view) : 100;
    const bool noLock = !view || Friendly(a, view, c->Belong) || can == 2 || can == 100;
    Box(d, S, colour, a->BattleTexture[noLock ? 7 : 6]);
}

void Render_Container_OnObject(gfx::Device* d, MainSystem* p, nowarea* a, OnObjectEachState* o,
                               Pos2 S, Color4 colour) {
    const CPlane* view = p->pViewPlane;
    const int can = view ? LockOnPossible(view) : 100;
    const bool noLock = !view || Friendly(a, view, o->Belong) || can == 1 || can == 100;
    Box(d, S, colour, a->BattleTexture[noLock ? 7 : 6]);
}

void Render_PlaneOnObjectName2(gfx::Device* d, MainSystem* p, nowarea* a, Pos2 S, int Kind,
                               Color4 colour) {
    if (a->CameraMode == 2) return;
    if (p->pViewPlane && p->pViewPlane->Damage > 100.0f) return;
    const float col = static_cast<float>(Kind / 1000), row = static_cast<float>(Kind % 1000);
    Render_RHW_Full(d, {S.x + 30.0f, S.y - 15.0f}, {S.x + 170.0f, S.y - 1.0f},
                    {(6.0f + 150.0f * col) / 512.0f, (6.0f + 15.0f * row) / 256.0f},
                    {(146.0f + 150.0f * col) / 512.0f, (20.0f + 15.0f * row) / 256.0f}, colour,
                    a->BattleTexture[16]);
}

void Render_LockOnContainer(gfx::Device* d, MainSystem*, nowarea* a, Pos2 S, Color4 colour) {
    Box(d, S, colour, a->BattleTexture[8]);
}
