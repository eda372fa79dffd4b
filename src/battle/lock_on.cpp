// Target selection and lock-on. Candidates are walked in list order and a candidate replaces a
// choice only when strictly nearer, so equal distances keep the first in the list: every peer
// of a network battle picks the same targets.
#include "battle/lock_on.h"

#include "core/objects.h"
#include "core/terrain_hit.h"
#include "core/kinds.h"
#include "records/mission_records.h"

namespace {

dx::Vec3 PosOf(const CMatrix* m) {
    return dx::Vec3{m->WorldMatrix.m[3][0], m->WorldMatrix.m[3][1], m->WorldMatrix.m[3][2]};
}
dx::Vec3 FrontOf(const CMatrix* m) {
    return dx::Vec3{m->WorldMatrix.m[2][0], m->WorldMatrix.m[2][1], m->WorldMatrix.m[2][2]};
}
dx::Vec3 PosOf(const OnObjectEachState* o) { return dx::Vec3{o->Pos.x, o->Pos.y, o->Pos.z}; }

// The selected weapon set's kind; none for a plane without weapons (a shop plane).
const STWeaponKindDiffSt* SelectedKind(const CPlane* c) {
    if (c->WeaponSetNo < 0 || c->WeaponSetNo >= WEAPON_SET_COUNT) return nullptr;
    return c->pWeaponKind[c->WeaponSetNo];
}

int SeekersInUse(const STWeaponKindDiffSt* k) {
    if (!k || k->PssLock <= 0) return 0;
    return k->PssLock < SEEKER_COUNT ? k->PssLock : SEEKER_COUNT;
}

void ClearSeeker(Plane_MissileSeekerST* s) {
    s->SeekerKind = Target_None;
    s->pLockCPlane = nullptr;
    s->pLockOnObject = nullptr;
    s->LockState = LockState_None;
}

// What a seeker holds: its target plane or ground object, matching its kind.
bool HoldsPlane(const Plane_MissileSeekerST& s) {
    return s.SeekerKind == Target_Plane && s.pLockCPlane;
}
bool HoldsOnObject(const Plane_MissileSeekerST& s) {
    return s.SeekerKind == Target_OnObject && s.pLockOnObject;
}

// One of the two choices of a selection: a plane or a ground object and its distance.
struct Choice {
    CPlane* Plane = nullptr;
    OnObjectEachState* OnObject = nullptr;
    float Distance;
    bool Empty() const { return !Plane && !OnObject; }
};

// A candidate at distance d: the next choice takes it when it is nearer than the next choice
// and farther than the current target; the nearest choice when it is nearer than that.
void Offer(Choice* next, Choice* nearest, float current, float d, CPlane* plane,
           OnObjectEachState* object) {
    if (d < next->Distance && d > current) {
        next->Plane = plane;
        next->OnObject = object;
        next->Distance = d;
    }
    if (d < nearest->Distance) {
        nearest->Plane = plane;
        nearest->OnObject = object;
        nearest->Distance = d;
    }
}

}  // namespace

int TeamIsHostile(const nowarea* a, int from, int to) {
    if (!a || from < 0 || from > 9 || to < 0 || to > 9) return 0;
    return a->TeamHostility[from][to] == 1 ? 1 : 0;
}

void Movement_WeaponTarget_Plane_Main(MainSystem* p, nowarea* a, CPlane* c) {
    if (!c) return;
    const int n = SeekersInUse(SelectedKind(c));
    for (int i = 0; i < n; ++i) i = Movement_WeaponTarget_Plane(p, a, c, i);
}

int Movement_WeaponTarget_Plane(MainSystem* p, nowarea* a, CPlane* c, int ChangeNo) {
    if (!c || ChangeNo < 0 || ChangeNo >= SEEKER_COUNT) return TargetSelect_Stop;
    const STWeaponKindDiffSt* kind = SelectedKind(c);
    Plane_MissileSeekerST& s = c->MissileSeeker[ChangeNo];
    s.LockScreenPos = dx::Vec2{320.0f, 240.0f};

    const dx::Vec3 pos = PosOf(c);
    const dx::Vec3 front = FrontOf(c);
    float current = 0.0f;
    if (HoldsPlane(s)) current = dx::Vec3Length(PosOf(s.pLockCPlane) - pos);
    else if (HoldsOnObject(s)) current = dx::Vec3Length(PosOf(s.pLockOnObject) - pos);
    CPlane* heldPlane = HoldsPlane(s) ? s.pLockCPlane : nullptr;
    OnObjectEachState* heldObject = HoldsOnObject(s) ? s.pLockOnObject : nullptr;

    Choice next{nullptr, nullptr, LockSelectRange};
    Choice nearest{nullptr, nullptr, LockSelectRange};
    const int possible = kind ? kind->f_LockOnPossible : 100;

    if (possible == 0 || possible == 1) {
        for (CPlane* q = p->pPlaneList; q; q = q->pNext) {
            if (q == c || !TeamIsHostile(a, c->Belong, q->Belong)) continue;
            const dx::Vec3 to = PosOf(q) - pos;
            const float d = dx::Vec3Length(to);
            // A human pilot selects within 90 degrees of his nose (and anything within 100);
            // a computer pilot all around. The cosine is clamped, so a target dead ahead is 0.
            float angle = 90.0f;
            if (c->ID == ID_Player)
                angle = dx::Acos(dx::Vec3Dot(front, dx::Vec3Normalize(to))) * dx::RadToDeg;
            const bool candidate = q == heldPlane || (d < LockSelectRange && angle <= 90.0f) || d < 100.0f;
            if (candidate) Offer(&next, &nearest, current, d, q, nullptr);
        }
    }
    if ((possible == 0 || possible == 2) && a) {
        for (OnObjectEachState* o = a->pOnObjectList; o; o = o->pNext) {
            // Gun bases carry the guns and are never targets themselves.
            if (o->OnObjectKind == 1 || !TeamIsHostile(a, c->Belong, o->Belong)) continue;
            const float d = dx::Vec3Length(PosOf(o) - pos);
            if (d < LockSelectRange || o == heldObject) Offer(&next, &nearest, current, d, nullptr, o);
        }
    }

    const Choice& pick = next.Empty() ? nearest : next;
    if (pick.Empty()) {
        ClearSeeker(&s);
        return TargetSelect_Stop;
    }
    s.SeekerKind = pick.Plane ? Target_Plane : Target_OnObject;
    s.pLockCPlane = pick.Plane;
    s.pLockOnObject = pick.OnObject;
    s.LockState = LockState_None;

    // The next seeker searches outward from this one's target.
    if (ChangeNo < SEEKER_COUNT - 1) {
        Plane_MissileSeekerST& t = c->MissileSeeker[ChangeNo + 1];
        t.SeekerKind = s.SeekerKind;
        t.pLockCPlane = s.pLockCPlane;
        t.pLockOnObject = s.pLockOnObject;
    }
    // Out of distinct targets: this seeker and the ones after it are emptied.
    if (ChangeNo > 0) {
        const Plane_MissileSeekerST& prev = c->MissileSeeker[ChangeNo - 1];
        const bool same = s.SeekerKind == Target_Plane ? s.pLockCPlane == prev.pLockCPlane
                                                       : s.pLockOnObject == prev.pLockOnObject;
        if (same) {
            for (int i = ChangeNo; i < SEEKER_COUNT; ++i) ClearSeeker(&c->MissileSeeker[i]);
            return TargetSelect_Stop;
        }
    }
    return ChangeNo;
}

void Movement_LockOnTarget(gfx::Device*, MainSystem*, nowarea*, CPlane* c) {
    if (!c) return;
    const STWeaponKindDiffSt* kind = SelectedKind(c);
    const int n = SeekersInUse(kind);
    const dx::Vec3 pos = PosOf(c);
    const dx::Vec3 front = FrontOf(c);
    for (int i = 0; i < n; ++i) {
        Plane_MissileSeekerST& s = c->MissileSeeker[i];
        CPlane* plane = HoldsPlane(s) ? s.pLockCPlane : nullptr;
        if (!plane && !HoldsOnObject(s)) {
            s.LockMarker = pos;
            s.LockState = LockState_None;
            continue;
        }
        const dx::Vec3 T = plane ? PosOf(plane) : PosOf(s.pLockOnObject);
        const dx::Vec3 to = T - pos;
        // Out of range or out of the cone: the target stays, the lock starts over.
        if (!(dx::Vec3Length(to) <= kind->Range) || !(veca_vecb_angleall(to, front) <= LockConeAngle)) {
            s.LockMarker = pos;
            s.LockState = LockState_None;
            continue;
        }
        if (s.LockState == LockState_None) {
            s.LockState = LockState_Locking;
            s.LockMarker = pos;
        }
        const dx::Vec3 left = T - s.LockMarker;
        const float l = dx::Vec3Length(left);
        if (l < LockMarkerStep) s.LockMarker = T;
        else s.LockMarker = s.LockMarker + left * (LockMarkerStep / l);
        if (dx::Vec3Length(T - s.LockMarker) < LockDistance) {
            if (plane) plane->LockedWarning = 1;
            s.LockMarker = T;
            s.LockState = LockState_Locked;
        }
        if (s.LockState == LockState_Locked) {
            if (plane) plane->LockedWarning = 1;
            c->LockHeld = 1;
        }
    }
}

void Movement_WeaponTarget_OnObject(MainSystem* p, nowarea* a, OnObjectEachState* o) {
    if (!o) return;
    const dx::Vec3 pos = PosOf(o);
    CPlane* held = o->pCPlane_Target;
    const float current = held ? dx::Vec3Length(PosOf(held) - pos) : -777.0f;

    Choice next{nullptr, nullptr, OnObjectSelectRange};
    Choice nearest{nullptr, nullptr, OnObjectSelectRange};
    for (CPlane* q = p->pPlaneList; q; q = q->pNext) {
        if (!TeamIsHostile(a, o->Belong, q->Belong)) continue;
        const float d = dx::Vec3Length(PosOf(q) - pos);
        if (q == held || d < OnObjectSelectRange) Offer(&next, &nearest, current, d, q, nullptr);
    }
    CPlane* pick = next.Plane ? next.Plane : nearest.Plane;
    for (OnObjectEachState* child = o; child; child = child->pOnObjectChild) child->pCPlane_Target = pick;
}
