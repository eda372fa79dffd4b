#include "battle/state_hash.h"

#include "battle/effects.h"
#include "battle/missile_smoke.h"
#include "core/objects.h"
#include "records/mission_records.h"
#include "core/random.h"

namespace {

// FNV-1a over the bytes of each value, in a fixed order.
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    template <typename T>
    void Add(const T& v) {
        const auto* b = reinterpret_cast<const unsigned char*>(&v);
        for (size_t i = 0; i < sizeof(T); ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    void Add(const dx::Vec3& v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    void Add(const dx::Matrix& m) {
        for (const auto& row : m.m)
            for (float f : row) Add(f);
    }
};

void AddPlane(Hasher& h, const CPlane* c) {
    h.Add(c->ID);
    h.Add(c->WorldMatrix);
    h.Add(c->Velocity);
    h.Add(c->Speed);
    h.Add(c->Throttle);
    h.Add(c->EngineOutput);
    h.Add(c->AileronLeft);
    h.Add(c->AileronRight);
    h.Add(c->Elevator);
    h.Add(c->Rudder);
    h.Add(c->Damage);
    h.Add(c->WeaponSetNo);
    h.Add(c->Weapon1_Number);
    h.Add(c->Weapon2_Number);
    h.Add(c->Weapon1_Stock);
    h.Add(c->Weapon2_Stock);
    h.Add(c->Machinegun_Number);
    h.Add(c->MovePattern);
    for (const Plane_MissileSeekerST& s : c->MissileSeeker) {
        h.Add(s.SeekerKind);
        h.Add(s.LockState);
    }
}

void AddWeapon(Hasher& h, const CWeapon* w) {
    h.Add(w->WorldMatrix);
    h.Add(w->WeaponState);
    h.Add(w->PositionNo);
    h.Add(w->WeaponSpeed);
    h.Add(w->TargetType);
    h.Add(w->ExpireFrame);
}

void AddGroundObject(Hasher& h, const OnObjectEachState* o) {
    h.Add(o->OnObjectKind);
    h.Add(o->Pos.x);
    h.Add(o->Pos.y);
    h.Add(o->Pos.z);
    for (float f : o->WorldAngle) h.Add(f);
    for (float f : o->LocalAngle) h.Add(f);
    h.Add(o->Damage);
    h.Add(o->NextFireFrame);
    // Whether its guns are laid on a plane, and on which (by its number).
    h.Add(o->pCPlane_Target ? 1 : 0);
    h.Add(o->pCPlane_Target ? o->pCPlane_Target->ID : 0);
}

void AddBullet(Hasher& h, const MachineGunBulletState* b) {
    h.Add(b->Pos.x);
    h.Add(b->Pos.y);
    h.Add(b->Pos.z);
    h.Add(b->Vec);
    h.Add(b->FireFrame);
}

void AddExplosion(Hasher& h, const ST_explosion* e) {
    h.Add(e->Pos.x);
    h.Add(e->Pos.y);
    h.Add(e->Pos.z);
    h.Add(e->Size);
    h.Add(e->Alpha);
    h.Add(e->AnimFrame);
}

// A smoke trail: where its head is, how faded, and how many puffs it still has (the battle
// step fades and trims every trail; the drawing only reads them).
void AddSmokeTrail(Hasher& h, const CMsslSmokeParent* t) {
    h.Add(t->Pos);
    h.Add(t->Alpha);
    uint32_t puffs = 0;
    for (const CMsslSmoke* s = t->pOlder; s; s = s->pOlder) ++puffs;
    h.Add(puffs);
}

}  // namespace

uint64_t Simulation_StateHash(const MainSystem* p, const nowarea* a) {
    // A single-player battle, or the battle of network play and its results.
    const bool network = p && p->GameMode == 10;
    const int ns = p ? p->NetWork_TirvaneST.NetworkState : 0;
    if (!p || !a) return 0;
    if (network ? (ns < 9999 || ns > 10100) : (p->MainFlag < 1000 || p->MainFlag >= 1990)) return 0;
    Hasher h;
    h.Add(a->PhaseNo);
    h.Add(p->BattleFrame);
    h.Add(Random_State());
    if (network) {
        // The lockstep's own state: the frame and every plane's score and return counter.
        h.Add(p->NetWork_TirvaneST.LockstepFrame);
        for (const CPlane* c = p->pPlaneList; c; c = c->pNext) {
            h.Add(c->NW_Score);
            h.Add(static_cast<uint32_t>(c->NW_BreakCount));
        }
    }
    // Each list with its length, so that a missing or extra object changes the hash.
    uint32_t n = 0;
    for (const CPlane* c = p->pPlaneList; c; c = c->pNext, ++n) AddPlane(h, c);
    h.Add(n);
    n = 0;
    for (const CWeapon* w = p->pWeaponList; w; w = w->pNext, ++n) AddWeapon(h, w);
    h.Add(n);
    n = 0;
    for (const OnObjectEachState* o = a->pOnObjectList; o; o = o->pNext, ++n) AddGroundObject(h, o);
    h.Add(n);
    // Bullets, explosions and blasts come from the shared stages of the step. Clouds follow
    // each machine's viewed plane and are left out.
    n = 0;
    for (const MachineGunBulletState* b = a->pMachineGunBulletList; b; b = b->pNext, ++n) AddBullet(h, b);
    h.Add(n);
    n = 0;
    for (const ST_explosion* e = a->pExplosionList; e; e = e->pNext, ++n) AddExplosion(h, e);
    h.Add(n);
    n = 0;
    for (const ST_explosion* e = a->pBlastList; e; e = e->pNext, ++n) AddExplosion(h, e);
    h.Add(n);
    // Missile smoke trails.
    n = 0;
    for (const CMsslSmokeParent* t = p->pMsslSmokeParentList; t; t = t->pNext, ++n) AddSmokeTrail(h, t);
    h.Add(n);
    return h.h;
}
