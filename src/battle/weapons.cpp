// Weapons in flight. Every random draw is made on shared battle state, one per statement and
// in a fixed order; a missile homing on a plane re-seeds the generator with the frame's seed
// before its hit test, so that the damage it does is the same on every peer.
#include "battle/weapons.h"

#include <cstdint>

#include "battle/battle_step.h"
#include "battle/debris.h"
#include "battle/effects.h"
#include "battle/missile_smoke.h"
#include "battle/object_release.h"
#include "core/objects.h"
#include "core/terrain_hit.h"
#include "core/kinds.h"
#include "records/mission_records.h"
#include "core/random.h"
#include "core/sound.h"

namespace {

constexpr int kSmokeInterval = 8;  // frames between two puffs of a missile's trail
constexpr int kRingSize = 5;       // buffers of each impact sound
// Frames a notice stays up.
constexpr int kNoticeFrames = 180;
constexpr int kMissNoticeFrames = 120;

dx::Vec3 Row(const dx::Matrix& m, int r) { return dx::Vec3{m.m[r][0], m.m[r][1], m.m[r][2]}; }
dx::Vec3 PosOf(const CMatrix* m) { return Row(m->WorldMatrix, 3); }
dx::Vec3 FrontOf(const CMatrix* m) { return Row(m->WorldMatrix, 2); }
dx::Vec3 PosOf(const OnObjectEachState* o) { return dx::Vec3{o->Pos.x, o->Pos.y, o->Pos.z}; }

bool IsBomb(const CWeapon* w) { return w->pKind && w->pKind->f_Type == 1; }

// One draw of the generator modulo n, in tenths.
float TenthsOf(int n) { return static_cast<float>(Random_Next() % n) / 10.0f; }

// Fired by the player's plane (a weapon whose launcher is gone, or a ground site's, is not).
bool ByPlayer(const nowarea* a, const CWeapon* w) {
    return a && w->pCPlane_Launch && w->pCPlane_Launch == a->pPlayerPlane;
}

void Notice(int* flag, int* until, const MainSystem* p, int frames) {
    *flag = 1;
    *until = static_cast<int>(p->BattleFrame) + frames;
}

// Plays the next buffer of a ring of five impact sounds at pos.
void PlayRing(snd::Buffer** ring, snd::Buffer3D** ring3D, int* next, dx::Vec3 pos) {
    int i = *next;
    if (i < 0 || i >= kRingSize) i = 0;
    SoundBuffer_Stop(ring[i]);
    if (ring3D[i]) ring3D[i]->SetPosition(pos, snd::Apply::Immediate);
    SoundBuffer_Play(ring[i], false);
    *next = (i + 1) % kRingSize;
}

void MissileSound(nowarea* a, dx::Vec3 pos) {
    if (a) PlayRing(a->pSE_Missile, a->pSE3D_Missile, &a->MissileNext, pos);
}

// Five explosions scattered up to 9.9 from pos (y raised by yOffset), each offset drawn x, y,
// z in that order.
void Explosions(nowarea* a, dx::Vec3 pos, float yOffset, float size) {
    for (int i = 0; i < 5; ++i) {
        const float x = TenthsOf(100);
        const float y = yOffset + TenthsOf(100);
        const float z = TenthsOf(100);
        explosionsettings(a, pos + dx::Vec3{x, y, z}, size);
    }
}

// What every missile hit shows and scores, after the damage: three fragments, five
// explosions of the given size, the impact sound, the missile's end, the launcher's score and
// the player's hit and kill notices.
void MissileStrike(MainSystem* p, nowarea* a, CWeapon* w, dx::Vec3 at, dx::Vec3 vel, float size, bool killed) {
    for (int i = 0; i < 3; ++i) Initialize_Fragment(p, at, vel, 10.1f);
    Explosions(a, at, 0.0f, size);
    MissileSound(a, at);
    w->WeaponState = WeaponState_End;
    NW_Battle_CPlaneScorePlus(w->pCPlane_Launch, 100);
    if (killed) NW_Battle_CPlaneScorePlus(w->pCPlane_Launch, 1000);
    if (ByPlayer(a, w)) {
        Notice(&a->NoticeHit, &a->NoticeHitFrame, p, kNoticeFrames);
        if (killed) Notice(&a->NoticeKill, &a->NoticeKillFrame, p, kNoticeFrames);
    }
}

// A weapon hung in this step's re-arming has never been placed on its pylon yet (its world
// matrix is still the identity of its creation).
bool NeverPlaced(const CWeapon* w) {
    const dx::Matrix id = dx::MatrixIdentity();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (w->WorldMatrix.m[r][c] != id.m[r][c]) return false;
    return true;
}

struct FireTarget {
    CPlane* Plane;
    OnObjectEachState* OnObject;
};

// Launches the weapon of pylon [set][pos] of plane P, at a target or (none) unguided.
void Launch(MainSystem* p, CPlane* P, int set, int pos, const FireTarget* t) {
    CWeapon* w = P->WeaponSlot[set][pos];
    const STWeaponKindDiffSt* kind = w->pKind ? w->pKind : P->pWeaponKind[set];
    // Fired in the step that hung it: it leaves from the pylon, not from the map's corner.
    if (NeverPlaced(w)) w->Stick(nullptr, P, w->PositionNo);
    w->WeaponState = WeaponState_Fly;
    if (t) {
        w->pCPlane_Target = t->Plane;
        w->pOnObject_Target = t->OnObject;
        w->Guided = 1;
        w->TargetType = t->Plane ? Target_Plane : t->OnObject ? Target_OnObject : Target_None;
    } else {
        w->pCPlane_Target = nullptr;
        w->pOnObject_Target = nullptr;
        w->Guided = 0;
        w->TargetType = Target_None;
    }
    const float frames = kind->Disappeartime_long * 60.0f;
    w->ExpireFrame = static_cast<int>(p->BattleFrame) + static_cast<int>(frames);
    const float launchSpeed = P->Speed * 0.5f * 60.0f;
    if (kind->f_Type == 1) {
        w->WeaponSpeed = launchSpeed;
        w->AttackPower = static_cast<float>((P->pKind ? P->pKind->PlaneSelect_toG : 0) + 100);
    } else {
        w->WeaponSpeed = launchSpeed + 10.0f;
        w->AttackPower = static_cast<float>((P->pKind ? P->pKind->PlaneSelect_toA : 0) + 100);
    }
    w->FallVelocity = FrontOf(P) * w->WeaponSpeed;
    P->WeaponSlot[set][pos] = nullptr;
    P->ReloadFrame[set][pos] = static_cast<int>(p->BattleFrame) + WeaponReloadFrames;
    if (set == 0) P->Weapon1_Number -= 1;
    else P->Weapon2_Number -= 1;
}

}  // namespace

void NW_Battle_CPlaneScorePlus(CPlane* c, uint32_t ScorePlus) {
    if (c) c->NW_Score += ScorePlus;
}

dx::Vec3 WeaponPylonPosition(const STPlaneKindDiffSt* pk, const STWeaponKindDiffSt* wk, int PositionNo) {
    const int set = PositionNo / 10 - 1;
    const int pos = PositionNo % 10 - 1;
    const float hang = wk ? wk->HangOffset : 0.0f;
    if (pos <= 0 || pos >= WEAPON_POS_COUNT) {
        const dx::Vec3 c = pk->WeaponPos_Center;
        return dx::Vec3{c.x, c.y - hang, c.z};
    }
    // Wing pylons outward in pairs; the second set sits half a unit to the right of the first.
    const dx::Vec3 w = pk->WeaponPos_Wing;
    const float k = static_cast<float>((pos + 1) / 2);
    const float s = set == 1 ? 0.5f : 0.0f;
    const float x = pos % 2 == 1 ? w.x + 0.9f * k + s - 1.0f : -w.x - 0.9f * k + s;
    return dx::Vec3{x, w.y - hang, w.z - 0.2f * k};
}

void Movement_CWeaponFire(MainSystem* p, CPlane* P) {
    if (!P || P->WeaponSetNo < 0 || P->WeaponSetNo >= WEAPON_SET_COUNT) return;
    const int set = P->WeaponSetNo;
    const STWeaponKindDiffSt* kind = P->pWeaponKind[set];
    if (!kind) return;

    // The locked seekers' targets, in seeker order.
    FireTarget targets[SEEKER_COUNT];
    int n = 0;
    const int seekers = kind->PssLock < 0 ? 0 : kind->PssLock > SEEKER_COUNT ? SEEKER_COUNT : kind->PssLock;
    for (int i = 0; i < seekers; ++i) {
        const Plane_MissileSeekerST& s = P->MissileSeeker[i];
        if (s.LockState == LockState_Locked) targets[n++] = FireTarget{s.pLockCPlane, s.pLockOnObject};
    }

    int positions[WEAPON_POS_COUNT];
    const int count = WeaponPylonPositions(kind->Simultaneously, positions);
    if (n == 0) {
        // No lock: one weapon, unguided, from the first loaded pylon.
        for (int i = 0; i < count; ++i) {
            if (!P->WeaponSlot[set][positions[i]]) continue;
            Launch(p, P, set, positions[i], nullptr);
            return;
        }
        return;
    }
    // One weapon per target, the last locked seeker's target first.
    for (int i = 0; i < count && n > 0; ++i) {
        if (!P->WeaponSlot[set][positions[i]]) continue;
        --n;
        Launch(p, P, set, positions[i], &targets[n]);
    }
}

void Movement_CWeapon(gfx::Device* d, MainSystem* p, nowarea* a) {
    for (CWeapon* w = p->pWeaponList; w;) {
        CWeapon* next = w->pNext;
        w->Proc(d, p, a);
        w->SetTransform(d);
        if (w->WeaponState == WeaponState_End) Release_CWeapon(p, w);
        w = next;
    }
}

void CWeapon::Proc(gfx::Device* d, MainSystem* p, nowarea* a) {
    if (!pKind) {
        WeaponState = WeaponState_End;  // a weapon without a kind cannot fly
        return;
    }
    if (WeaponState == WeaponState_Pylon) {
        Stick(d, pCPlane_Launch, PositionNo);
        return;
    }

    Identity();
    if (!IsBomb(this)) {
        Acceleration();
        Move(0.0f, 0.0f, WeaponSpeed / 60.0f);
    } else {
        WorldMatrix.m[3][0] += FallVelocity.x / 60.0f;
        WorldMatrix.m[3][1] += FallVelocity.y / 60.0f;
        WorldMatrix.m[3][2] += FallVelocity.z / 60.0f;
    }

    if (WeaponState == WeaponState_Fly) {
        if (IsBomb(this)) {
            Fell(a);
        } else {
            // The smoke trail: its head stays on the missile, a puff drops every 8 frames.
            if (!pCMsslSmokeParent) {
                Initialize_CMsslSmokeParent(p, this);
                SmokeCount = kSmokeInterval;
            } else {
                pCMsslSmokeParent->Alpha = 1.0f;
                pCMsslSmokeParent->Pos = PosOf(this);
                SmokeCount -= 1;
                if (SmokeCount <= 0) {
                    Initialize_CMsslSmoke(p, pCMsslSmokeParent);
                    SmokeCount = kSmokeInterval;
                }
            }

            if (TargetType == Target_Plane) {
                Follow_Plane(a);
                if (CPlane* T = pCPlane_Target) {
                    // The hit test uses the missile's last placement against the target's new
                    // one (the planes have moved this step).
                    Random_Seed(p->NetWork_TirvaneST.LockstepFrame);
                    const dx::Vec3 mp = PosOf(this);
                    if (dx::Vec3Length(mp - PosOf(T)) < WeaponHitDistance) {
                        const int def = T->pKind ? T->pKind->PlaneSelect_Def : 0;
                        const float noise = static_cast<float>(Random_Next() % 50) * 0.1f;
                        const bool alive = T->Damage < 100.0f;
                        T->Damage += AttackPower / static_cast<float>(def + 100) * 20.0f + noise;
                        // A kill counts once, however many missiles strike the wreck.
                        const bool killed = alive && T->Damage >= 100.0f;
                        const dx::Vec3 vel =
                            (FrontOf(this) * (WeaponSpeed / 60.0f) + FrontOf(T) * T->Speed * 0.5f) * 0.35f;
                        MissileStrike(p, a, this, mp, vel, 16.0f, killed);
                        if (!ByPlayer(a, this) && a && T == a->pPlayerPlane)
                            Notice(&a->NoticeDamaged, &a->NoticeDamagedFrame, p, kNoticeFrames);
                    }
                }
            } else if (TargetType == Target_OnObject) {
                Follow_OnObject(a);
                OnObjectEachState* O = pOnObject_Target;
                const dx::Vec3 mp = PosOf(this);
                if (O && dx::Vec3Length(mp - PosOf(O)) < WeaponHitDistance) {
                    const float noise = static_cast<float>(Random_Next() % 50) * 0.1f;
                    const bool alive = O->Damage < 100.0f;
                    O->Damage += AttackPower * 30.0f / 150.0f + noise;
                    const bool killed = alive && O->Damage >= 100.0f;
                    const dx::Vec3 vel = FrontOf(this) * (WeaponSpeed / 60.0f) * 0.35f;
                    MissileStrike(p, a, this, mp, vel, 6.0f, killed);
                }
            }
        }
    }

    WorkMatrix = dx::MatrixMultiply(WorkMatrix, WorldMatrix);
    // A missile that hit has done all it does: no ground impact or miss on top of the hit.
    if (WeaponState == WeaponState_End) return;
    toGround(p, a);
    if (WeaponState != WeaponState_End &&
        static_cast<int64_t>(ExpireFrame) < static_cast<int64_t>(p->BattleFrame)) {
        WeaponState = WeaponState_End;
        if (ByPlayer(a, this)) Notice(&a->NoticeMiss, &a->NoticeMissFrame, p, kMissNoticeFrames);
    }
}

namespace {

// The product a × b in the order MatrixMultiply adds its terms (row i of a scales the rows of
// b, summed from the first to the fourth), four columns at a time: the same bits, a quarter
// of the instructions.
using Row4 = float __attribute__((vector_size(16)));

dx::Matrix MultiplyRows(const dx::Matrix& a, const dx::Matrix& b) {
    Row4 rb[4];
    __builtin_memcpy(rb, b.m, sizeof rb);
    dx::Matrix r;
    for (int i = 0; i < 4; ++i) {
        const Row4 row = a.m[i][0] * rb[0] + a.m[i][1] * rb[1] + a.m[i][2] * rb[2] + a.m[i][3] * rb[3];
        __builtin_memcpy(r.m[i], &row, sizeof row);
    }
    return r;
}

// Every weapon of a plane hangs from the same placement: the plane's axes re-built by LookAt
// and moved to its position. It depends only on the plane's front, up and position, so it is
// made once for each new set of them (the planes' weapons follow each other in the list).
struct PlacementCache {
    float key[9] = {};
    bool valid = false;
    dx::Matrix placed;
};
PlacementCache g_placement;

// The pylon's translation as Identity then Move leave it: identity × translation.
struct PylonCache {
    const STPlaneKindDiffSt* plane = nullptr;
    const STWeaponKindDiffSt* weapon = nullptr;
    int PositionNo = -1;
    float values[7] = {};  // what the offset is made of, so that a reloaded kind is seen
    dx::Matrix offset;
};
constexpr int kPylonCacheSize = 64;
PylonCache g_pylons[kPylonCacheSize];

void PylonKey(const STPlaneKindDiffSt* pk, const STWeaponKindDiffSt* wk, float out[7]) {
    const float v[7] = {pk->WeaponPos_Center.x, pk->WeaponPos_Center.y, pk->WeaponPos_Center.z,
                        pk->WeaponPos_Wing.x,   pk->WeaponPos_Wing.y,   pk->WeaponPos_Wing.z,
                        wk ? wk->HangOffset : 0.0f};
    __builtin_memcpy(out, v, sizeof v);
}

const dx::Matrix& PylonOffset(const STPlaneKindDiffSt* pk, const STWeaponKindDiffSt* wk, int No) {
    float values[7];
    PylonKey(pk, wk, values);
    const uintptr_t h = (reinterpret_cast<uintptr_t>(pk) >> 4) * 31u + (reinterpret_cast<uintptr_t>(wk) >> 4) * 7u +
                        static_cast<uintptr_t>(No);
    PylonCache& c = g_pylons[h % kPylonCacheSize];
    if (c.plane != pk || c.weapon != wk || c.PositionNo != No || __builtin_memcmp(c.values, values, sizeof values) != 0) {
        const dx::Vec3 pylon = WeaponPylonPosition(pk, wk, No);
        c.plane = pk;
        c.weapon = wk;
        c.PositionNo = No;
        __builtin_memcpy(c.values, values, sizeof values);
        c.offset = MultiplyRows(dx::MatrixIdentity(), dx::MatrixTranslation(pylon.x, pylon.y, pylon.z));
    }
    return c.offset;
}

}  // namespace

void CWeapon::Stick(gfx::Device* d, CPlane* L, int No) {
    if (!L || !L->pKind) {
        WeaponState = WeaponState_End;  // nothing left to hang on
        return;
    }
    // The plane's placement (committed this step), then the pylon in the plane's axes.
    const dx::Vec3 front = FrontOf(L);
    const dx::Vec3 up = Row(L->WorldMatrix, 1);
    const dx::Vec3 lp = PosOf(L);
    const float key[9] = {front.x, front.y, front.z, up.x, up.y, up.z, lp.x, lp.y, lp.z};
    if (!g_placement.valid || __builtin_memcmp(g_placement.key, key, sizeof key) != 0) {
        CMatrix m;
        m.LookAt(&front, &up);
        m.WorkMatrix = MultiplyRows(m.WorkMatrix, dx::MatrixTranslation(lp.x, lp.y, lp.z));
        __builtin_memcpy(g_placement.key, key, sizeof key);
        g_placement.placed = m.WorkMatrix;
        g_placement.valid = true;
    }
    WorkMatrix = g_placement.placed;
    SetTransform(d);
    WorkMatrix = MultiplyRows(PylonOffset(L->pKind, pKind, No), WorldMatrix);
    SetTransform(d);
}

void CWeapon::Acceleration() {
    if (WeaponSpeed < pKind->MaxSpeed) {
        WeaponSpeed += WeaponSpeed * WeaponSpeed / 100.0f / 60.0f;
        if (WeaponSpeed > pKind->MaxSpeed) WeaponSpeed = pKind->MaxSpeed;
    }
}

void CWeapon::Follow_Plane(nowarea* a) {
    CPlane* t = pCPlane_Target;
    if (!t) return;
    if (t->Damage >= 100.0f) {
        // The target is going down: fly on straight (the hit test still runs this step).
        Guided = 0;
        TargetType = Target_None;
        pOnObject_Target = nullptr;
    } else if (veca_vecb_angleall(FrontOf(this), PosOf(t) - PosOf(this)) > 90.0f) {
        // Behind the missile: lost for good.
        pCPlane_Target = nullptr;
        pOnObject_Target = nullptr;
        TargetType = Target_None;
        Guided = 0;
    }
    if (Guided) {
        float pitch = 0.0f;
        const double roll = Weaponact_case002_ClassVer(a, this, &pitch, PosOf(t), dx::Vec3{});
        t->MissileWarning = 1;
        RotateZ(static_cast<float>(roll));
        RotateX(-pitch);
    }
}

void CWeapon::Follow_OnObject(nowarea* a) {
    OnObjectEachState* o = pOnObject_Target;
    if (!o) return;
    if (veca_vecb_angleall(FrontOf(this), PosOf(o) - PosOf(this)) > 90.0f) {
        pCPlane_Target = nullptr;
        pOnObject_Target = nullptr;
        TargetType = Target_None;
        Guided = 0;
    }
    if (Guided) {
        float pitch = 0.0f;
        const double roll = Weaponact_case002_ClassVer(a, this, &pitch, PosOf(o), dx::Vec3{});
        RotateZ(static_cast<float>(roll));
        RotateX(-pitch);
    }
}

double Weaponact_case002_ClassVer(nowarea*, CWeapon* w, float* pangle_all, dx::Vec3 pos, dx::Vec3 vec) {
    *pangle_all = w->pKind ? w->pKind->CurveAngle / 60.0f : 0.0f;
    const dx::Vec3 d = pos + vec - PosOf(w);
    const float l = dx::Vec3Length(d);
    if (!(l > 0.0f)) return 0.0;  // no direction to turn to
    const float x = dx::Vec3Dot(d, Row(w->WorldMatrix, 0)) / l;
    const float y = dx::Vec3Dot(d, Row(w->WorldMatrix, 1)) / l;
    double roll = -static_cast<double>(dx::Atan2(x, y)) * 57.29577791868205;
    if (veca_vecb_angleall(d, FrontOf(w)) > 90.0f) roll += 360.0;
    return roll;
}

void CWeapon::Fell(nowarea*) {
    const dx::Vec3 front = Row(WorldMatrix, 2), right = Row(WorldMatrix, 0), up = Row(WorldMatrix, 1);
    float pitch = dx::Atan2(front.y, dx::Sqrt(front.x * front.x + front.z * front.z)) * 57.295776f;
    const float bank = dx::Atan2(right.y, up.y);
    const float heading = dx::Atan2(front.x, front.z) * 57.295776f;
    // The nose droops toward straight down.
    pitch -= (pitch + 90.0f) * 0.003f * pKind->CurveAngle / 60.0f;
    if (pitch < -90.0f) pitch = -90.0f;
    const dx::Matrix M = dx::MatrixRotationYawPitchRoll(heading * dx::DegToRad, -pitch * dx::DegToRad, bank);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) WorldMatrix.m[r][c] = M.m[r][c];
    FallVelocity.y -= pKind->FellValue;
}

void CWeapon::toGround(MainSystem* p, nowarea* a) {
    const dx::Vec3 pos = Row(WorkMatrix, 3);
    float height = 0.0f;
    if (HitJudge_PointToMapV(p, pos, &height, -1)) return;  // still above the ground
    // At or below the ground, or off the terrain: the impact is raised to the surface.
    float v = 0.0f;
    float depth = 0.0f;
    if (HitJudge_PointToMapV(p, pos, &depth, 1)) v = depth;
    const dx::Vec3 surface = pos + dx::Vec3{0.0f, v, 0.0f};
    if (!IsBomb(this)) {
        Explosions(a, pos, v, 10.0f);
        MissileSound(a, surface);
        if (ByPlayer(a, this)) Notice(&a->NoticeMiss, &a->NoticeMissFrame, p, kMissNoticeFrames);
    } else {
        BombHitJadge(p, a);
        Explosions(a, pos, v, pKind->Range);
        BlastSettings(a, surface, pKind->Range);
        if (a) PlayRing(a->pSE_Bomb, a->pSE3D_Bomb, &a->BombNext, surface);
    }
    WeaponState = WeaponState_End;
}

void CWeapon::BombHitJadge(MainSystem* p, nowarea* a) {
    if (!a) return;
    const dx::Vec3 bp = PosOf(this);
    const bool byPlayer = ByPlayer(a, this);
    const float power = AttackPower > 0.0f ? 150.0f / AttackPower : 0.0f;
    int hits = 0;
    for (OnObjectEachState* o = a->pOnObjectList; o; o = o->pNext) {
        if (!(dx::Vec3Length(PosOf(o) - bp) < pKind->Range)) continue;
        const float noise = static_cast<float>(Random_Next() % 50) * 0.1f;
        const bool alive = o->Damage < 100.0f;
        o->Damage += power * 50.0f + noise;
        ++hits;
        if (byPlayer && alive && o->Damage >= 100.0f) Notice(&a->NoticeKill, &a->NoticeKillFrame, p, kNoticeFrames);
    }
    if (!byPlayer) return;
    if (hits > 0) Notice(&a->NoticeHit, &a->NoticeHitFrame, p, kNoticeFrames);
    else Notice(&a->NoticeMiss, &a->NoticeMissFrame, p, kMissNoticeFrames);
}
