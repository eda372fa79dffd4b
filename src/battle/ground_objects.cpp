// Ground and sea objects: ships sail in slow circles, gun bases on them turn toward a target,
// missile launchers and machine guns on the bases raise their barrels and fire, and an object
// whose damage reaches 100 blows up with everything stacked on it. Every random number is
// drawn in its own statement, where the step says, so that the sequence is the same on every
// machine; all trigonometry is the game's own (dx::).
#include "battle/ground_objects.h"

#include "battle/debris.h"
#include "battle/effects.h"
#include "battle/lock_on.h"
#include "battle/object_release.h"
#include "core/objects.h"
#include "records/mission_records.h"
#include "core/random.h"

namespace {

// The weapon kind a launcher fires, and where its missile starts above the launcher.
constexpr int kGroundMissileKind = 4;
constexpr float kMissileStartHeight = 10.0f;
// How close a target must be to be fired at, and how close a gun base looks for one.
constexpr float kLauncherRange = 5000.0f;
constexpr float kGunRange = 1000.0f;
constexpr float kBaseRange = 5000.0f;
// Half-width of the aiming window, degrees, in both angles.
constexpr float kAimWindow = 15.0f;
// Frames between a launch and the next one; between two bullets.
constexpr uint32_t kLaunchPause = 360;
constexpr uint32_t kGunPause = 30;

enum FireMode { Fire_None = 0, Fire_Missile = 1, Fire_Gun = 2 };

dx::Vec3 PosOf(const OnObjectEachState* o) { return dx::Vec3{o->Pos.x, o->Pos.y, o->Pos.z}; }
dx::Vec3 PosOf(const CPlane* c) {
    return dx::Vec3{c->WorldMatrix.m[3][0], c->WorldMatrix.m[3][1], c->WorldMatrix.m[3][2]};
}

float TenthsOf(int n) { return static_cast<float>(Random_Next() % n) / 10.0f; }

// An angle in degrees brought once into [0, 360).
float Reduce(float deg) {
    if (deg < 0.0f) return deg + 360.0f;
    if (deg >= 360.0f) return deg - 360.0f;
    return deg;
}

float Abs(float v) { return v < 0.0f ? -v : v; }

// The object's rotation: the yaw-pitch-roll of (yaw, -pitch, roll), so a positive pitch raises
// the front.
dx::Matrix Rotation(const float angle[3]) {
    return dx::MatrixRotationYawPitchRoll(angle[0] * dx::DegToRad, -angle[1] * dx::DegToRad,
                                          angle[2] * dx::DegToRad);
}

dx::Vec3 Front(const dx::Matrix& m) { return dx::Vec3{m.m[2][0], m.m[2][1], m.m[2][2]}; }

}  // namespace

float OnObject_Bearing(dx::Vec3 from, dx::Vec3 to) {
    const float dx_ = to.x - from.x, dz = to.z - from.z;
    const float heading = dx::Atan2(dz, dx_) * dx::RadToDeg - 90.0f;
    float h = heading;
    while (h < 0.0f) h += 360.0f;
    while (h >= 360.0f) h -= 360.0f;
    return 360.0f - h;
}

float OnObject_Elevation(dx::Vec3 from, dx::Vec3 to) {
    const float dx_ = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
    float e = dx::Atan2(dy, dx::Sqrt(dx_ * dx_ + dz * dz)) * dx::RadToDeg;
    if (e < 0.0f) e = 0.0f;
    if (e > 90.0f) e = 90.0f;
    return e;
}

namespace {

// A destroyed object: debris, five explosions, and its release with its whole chain.
void Destroy(MainSystem* p, nowarea* a, OnObjectEachState* o) {
    const dx::Vec3 pos = PosOf(o);
    for (int i = 0; i < 4; ++i) Initialize_Fragment(p, pos, dx::Vec3{0.0f, 1.7f, 0.0f}, 30.1f);
    for (int i = 0; i < 5; ++i) {
        const float x = TenthsOf(200);
        const float y = TenthsOf(50);
        const float z = TenthsOf(200);
        explosionsettings(a, pos + dx::Vec3{x, y, z}, 20.0f);
    }
    Release_OnObject(p, a, o, 0);
}

// The turning of one object by its behaviour; the fire mode it ends in.
int Turn(MainSystem* p, nowarea* a, OnObjectEachState* o, int moveKind) {
    CPlane* t = o->pCPlane_Target;
    switch (moveKind) {
        case 0: {  // ship: a steady turn, and now and then a new target for its chain
            const int draw = Random_Next() % 900;
            if (draw == 0) Movement_WeaponTarget_OnObject(p, a, o);
            o->LocalAngle[0] += 1.0f / 12.0f;
            return Fire_None;
        }
        case 1: {  // gun base: its yaw toward the target, half a degree a frame
            if (!t) return Fire_None;
            const float b = OnObject_Bearing(PosOf(o), PosOf(t));
            if (Reduce(b - o->WorldAngle[0]) < 180.0f) o->LocalAngle[0] += 0.5f;
            else o->LocalAngle[0] -= 0.5f;
            return Fire_None;
        }
        case 2:
        case 3: {  // launcher, machine gun: the barrel raised toward the target
            if (!t) return Fire_None;
            const dx::Vec3 from = PosOf(o), to = PosOf(t);
            const float e = OnObject_Elevation(from, to);
            if (Reduce(e - o->WorldAngle[1]) < 180.0f) o->LocalAngle[1] += 1.0f / 3.0f;
            else o->LocalAngle[1] -= 1.0f / 3.0f;
            const float b = OnObject_Bearing(from, to);
            const float range = moveKind == 2 ? kLauncherRange : kGunRange;
            if (Abs(e - o->WorldAngle[1]) <= kAimWindow && Abs(b - o->WorldAngle[0]) <= kAimWindow &&
                dx::Vec3Length(to - from) <= range)
                return moveKind == 2 ? Fire_Missile : Fire_Gun;
            return Fire_None;
        }
        default:
            return Fire_None;
    }
}

// A gun base with something on top keeps a target within 5000 for it.
void BaseTarget(MainSystem* p, nowarea* a, OnObjectEachState* o) {
    const dx::Vec3 pos = PosOf(o);
    if (!o->pCPlane_Target) {
        const int draw = Random_Next() % 300;
        if (draw == 0) {
            for (CPlane* q = p->pPlaneList; q; q = q->pNext) {
                if (TeamIsHostile(a, o->Belong, q->Belong) && dx::Vec3Length(PosOf(q) - pos) <= kBaseRange) {
                    o->pCPlane_Target = q;
                    break;
                }
            }
        }
    } else if (dx::Vec3Length(PosOf(o->pCPlane_Target) - pos) > kBaseRange) {
        o->pCPlane_Target = nullptr;
    }
    o->pOnObjectChild->pCPlane_Target = o->pCPlane_Target;
}

// Position and world angles: a child stands on its parent, turned with it.
void Place(OnObjectEachState* o) {
    const OnObjectEachState* parent = o->pOnObjectParent;
    if (parent) {
        const dx::Vec3 offset = dx::Vec3TransformCoord(o->ParentOffset, Rotation(parent->WorldAngle));
        o->Pos = dx::Vec4{parent->Pos.x + offset.x, parent->Pos.y + offset.y, parent->Pos.z + offset.z, 1.0f};
        for (int i = 0; i < 3; ++i) o->WorldAngle[i] = Reduce(o->LocalAngle[i] + parent->WorldAngle[i]);
    } else {
        for (int i = 0; i < 3; ++i) o->WorldAngle[i] = Reduce(o->LocalAngle[i]);
    }
}

void Fire(MainSystem* p, nowarea* a, OnObjectEachState* o, int mode) {
    CPlane* t = o->pCPlane_Target;
    if (mode == Fire_Missile) {
        t->LockedWarning = 1;  // the pilot's head-up display warns him
        const int draw = Random_Next() % 100;
        if (draw == 0 && o->NextFireFrame < p->BattleFrame) {
            o->NextFireFrame = p->BattleFrame + kLaunchPause;
            dx::Matrix m = Rotation(o->WorldAngle);
            m.m[3][0] = o->Pos.x;
            m.m[3][1] = o->Pos.y + kMissileStartHeight;
            m.m[3][2] = o->Pos.z;
            m.m[3][3] = 1.0f;
            CWeapon_Initialize_OnObject(p, m, t, kGroundMissileKind);
        }
    } else if (mode == Fire_Gun) {
        const int draw = Random_Next() % 10;
        if (draw == 0 && o->NextFireFrame < p->BattleFrame) {
            o->NextFireFrame = p->BattleFrame + kGunPause;
            MachineGunBulletSettings(p, a, PosOf(o), Front(Rotation(o->WorldAngle)), 0.0f, o->Belong, 60);
        }
    }
}

// One step of one living object.
void Step(MainSystem* p, nowarea* a, OnObject* kinds, OnObjectEachState* o) {
    // Without the kind tables an object has no behaviour: it only follows its parent.
    const bool known = kinds && o->OnObjectKind >= 0 && o->OnObjectKind < ONOBJECT_KIND_COUNT;
    const int moveKind = known ? kinds[o->OnObjectKind].MoveKind : -1;
    const int mode = Turn(p, a, o, moveKind);
    for (float& angle : o->LocalAngle) angle = Reduce(angle);
    // Sailing along last step's heading (a child's position is set anew below).
    const dx::Vec3 move = Front(Rotation(o->WorldAngle)) * (o->MoveSpeed / 60.0f);
    o->Pos.x += move.x;
    o->Pos.y += move.y;
    o->Pos.z += move.z;
    if (o->OnObjectKind == 1 && o->pOnObjectChild) BaseTarget(p, a, o);
    Place(o);
    if (mode != Fire_None && o->pCPlane_Target) Fire(p, a, o, mode);
}

}  // namespace

void movement_OnObject(MainSystem* p, nowarea* a, OnObject* pOnObjectST) {
    if (!p || !a) return;
    // A destroyed object is released with the chain on top of it, which follows it in the
    // list; the walk goes on after the last object kept (parents come before their children,
    // so that one is never part of a released chain).
    OnObjectEachState* kept = nullptr;
    for (OnObjectEachState* o = a->pOnObjectList; o;) {
        if (o->Damage >= 100.0f) {
            Destroy(p, a, o);
            o = kept ? kept->pNext : a->pOnObjectList;
            continue;
        }
        Step(p, a, pOnObjectST, o);
        kept = o;
        o = o->pNext;
    }
}
