// Computer pilots. Every random draw here is made on shared battle state, one per statement
// and in a fixed order, so that every peer of a network battle steers its computer planes
// alike; all trigonometry is the game's own (dx::).
#include "battle/pilots.h"

#include "battle/debris.h"
#include "battle/effects.h"
#include "battle/lock_on.h"
#include "battle/object_release.h"
#include "core/terrain_hit.h"
#include "core/kinds.h"
#include "records/mission_records.h"
#include "core/random.h"

namespace {

constexpr float kFrame = 0.016666668f;     // 1/60
constexpr float kThrottleStep = 6.6666665f;
// How far a pilot looks for a plane to chase, and how close a way-point counts as reached.
constexpr float kChaseRange = 10000.0f;
constexpr float kWayPointReached = 300.0f;
constexpr float kDemoWayPointReached = 200.0f;

dx::Vec3 Row(const dx::Matrix& m, int r) { return dx::Vec3{m.m[r][0], m.m[r][1], m.m[r][2]}; }
dx::Vec3 PosOf(const CMatrix* m) { return Row(m->WorldMatrix, 3); }
dx::Vec3 FrontOf(const CMatrix* m) { return Row(m->WorldMatrix, 2); }
dx::Vec3 PosOf(const OnObjectEachState* o) { return dx::Vec3{o->Pos.x, o->Pos.y, o->Pos.z}; }

float Distance(dx::Vec3 a, dx::Vec3 b) { return dx::Vec3Length(a - b); }

// One draw of the generator modulo n, in tenths.
float TenthsOf(int n) { return static_cast<float>(Random_Next() % n) / 10.0f; }

// Recentring of one aileron in a frame without roll command.
float Recentre(float v) {
    if (v > 0.0f) v -= 0.0012500001f;
    else if (v < 0.0f) v += 0.0012500001f;
    if (v > -0.001f && v < 0.001f) v = 0.0f;
    return v;
}

float Clamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

bool HoldsPlane(const Plane_MissileSeekerST& s) { return s.SeekerKind == Target_Plane && s.pLockCPlane; }
bool HoldsOnObject(const Plane_MissileSeekerST& s) {
    return s.SeekerKind == Target_OnObject && s.pLockOnObject;
}
bool HoldsNothing(const Plane_MissileSeekerST& s) { return !HoldsPlane(s) && !HoldsOnObject(s); }

// The first way-point of route `list`; none when the number is not a route or the route is
// empty.
MovePattern_PosSpeed* FirstWayPoint(const nowarea* a, int list) {
    if (!a || list < 0 || list > 9) return nullptr;
    return a->PatternList[list].pNext;
}

// The four command flags of one frame.
struct Flags {
    int up = 0, down = 0, left = 0, right = 0;
};

// The steering of one frame of one plane.
struct Pilot {
    MainSystem* p;
    nowarea* a;
    CPlane* c;
    Flags f;

    void Aim(dx::Vec3 pos, int flag) {
        cpuact_case100_Class(a, c, &f.up, &f.down, &f.left, &f.right, pos, flag);
    }

    // Follows the route: aims at the current way-point and, once within `reached` of it,
    // takes the next (the route's first after its last). A plane without a way-point (no
    // route, or an empty one) flies on without steering.
    void FlyRoute(float reached) {
        MovePattern_PosSpeed* wp = c->pMovePattern_Now;
        if (!wp) return;
        Aim(wp->Pos, 1);
        if (Distance(wp->Pos, PosOf(c)) < reached) {
            MovePattern_PosSpeed* next = wp->pNext ? wp->pNext : FirstWayPoint(a, c->UsePatternOrPlaneID);
            if (next) c->pMovePattern_Now = next;
        }
    }

    // Chases a plane from 50 behind it; close in, now and then breaks away past it.
    void AttackPlane(CPlane* t) {
        const dx::Vec3 tp = PosOf(t);
        const dx::Vec3 tf = FrontOf(t);
        Aim(tp - tf * 50.0f, 1);
        if (Distance(tp, PosOf(c)) < 1600.0f) {
            const int draw = Random_Next() % 900;
            if (draw == 0) {
                // Each term lies from −100 to 1899: the break-away leans to +x, +y, +z.
                const float x = static_cast<float>(Random_Next() % 2000 - 100);
                const float y = static_cast<float>(Random_Next() % 2000 - 100);
                const float z = static_cast<float>(Random_Next() % 2000 - 100);
                c->DetourPoint = tp - tf * 800.0f + dx::Vec3{x, y, z};
                c->DetourState = DetourState_Active;
            }
        }
    }

    // Dives at a ground object and, close to it, now and then pulls out.
    void AttackOnObject(OnObjectEachState* o) {
        const dx::Vec3 op = PosOf(o);
        const dx::Vec3 aim = op + dx::Vec3{0.0f, 200.0f, 0.0f};
        Aim(aim, 10);
        if (Distance(aim, PosOf(c)) < 700.0f) {
            const int draw = Random_Next() % 10;
            if (draw == 0) {
                const float x = static_cast<float>(Random_Next() % 20 - 10) * 700.0f;
                const float y = static_cast<float>(900 + Random_Next() % 600);
                const float z = static_cast<float>(Random_Next() % 20 - 10) * 700.0f;
                c->DetourPoint = dx::Vec3{op.x + x, op.y + y, op.z + z};
                c->DetourState = DetourState_Active;
            }
        }
    }

    void Steer() {
        Plane_MissileSeekerST& s0 = c->MissileSeeker[0];
        switch (c->MovePattern) {
        case MovePattern_Point:
            FlyRoute(kWayPointReached);
            break;
        case MovePattern_PointAndChase:
            if (c->HasTarget == 1 && s0.pLockCPlane) Aim(PosOf(s0.pLockCPlane) - FrontOf(s0.pLockCPlane) * 50.0f, 1);
            else FlyRoute(kWayPointReached);
            break;
        case MovePattern_AttackClose:
        case MovePattern_Attack:
            if (HoldsPlane(s0)) AttackPlane(s0.pLockCPlane);
            else if (HoldsOnObject(s0)) AttackOnObject(s0.pLockOnObject);
            else c->MovePattern = MovePattern_Search;
            break;
        case MovePattern_Search:
            Movement_WeaponTarget_Plane_Main(p, a, c);
            if (HoldsNothing(s0)) {
                if (p->pPlaneList) Aim(PosOf(p->pPlaneList), 1);
            } else {
                c->MovePattern = MovePattern_AttackClose;
            }
            break;
        case MovePattern_ConsortAttack:
            if (HoldsPlane(s0)) AttackPlane(s0.pLockCPlane);
            else c->MovePattern = MovePattern_ConsortSearch;
            break;
        case MovePattern_ConsortSearch:
            Movement_WeaponTarget_Plane_Main(p, a, c);
            if (HoldsNothing(s0)) {
                // An escort without a plane to escort flies on.
                if (c->pCPlane_Parent) Aim(PosOf(c->pCPlane_Parent), 1);
            } else {
                c->MovePattern = MovePattern_ConsortAttack;
            }
            break;
        default:
            break;  // no steering: the plane flies on
        }
    }

    void Detour() {
        Aim(c->DetourPoint, 1);
        if (Distance(c->DetourPoint, PosOf(c)) < kWayPointReached) {
            c->DetourPoint = dx::Vec3{0.0f, 0.0f, 0.0f};
            c->DetourState = 0;
            const int draw = Random_Next() % 5;
            if (draw == 0) {
                Movement_WeaponTarget_Plane_Main(p, a, c);
                if (HoldsOnObject(c->MissileSeeker[0])) Movement_WeaponTarget_Plane_Main(p, a, c);
            }
        }
    }

    // The flags become aileron and elevator commands, and the flight model runs.
    void Fly(gfx::Device* d) {
        const float roolpar = c->pKind->Roolpar, pitchpar = c->pKind->Pitchpar;
        float R = 0.0f, L = 0.0f;
        if (!f.left && !f.right) {
            c->AileronLeft = Recentre(c->AileronLeft);
            c->AileronRight = Recentre(c->AileronRight);
        } else {
            if (f.left) {
                const float v = static_cast<float>(1000 * f.left / 100) * roolpar;
                L += v;
                R -= v;
            }
            if (f.right) {
                const float v = static_cast<float>(1000 * f.right / 100) * roolpar;
                R += v;
                L -= v;
            }
            const float limit = 1000.0f * (0.5f * roolpar + 0.5f);
            R = Clamp(R, -limit, limit);
            L = Clamp(L, -limit, limit);
        }
        const float step = 100.0f * pitchpar * kFrame * 1.8f;
        if (f.up) {
            c->Elevator -= step;
            if (c->Elevator < -100.0f * pitchpar) c->Elevator = -100.0f * pitchpar;
        }
        if (f.down) {
            c->Elevator += step;
            if (c->Elevator > 100.0f * pitchpar) c->Elevator = 100.0f * pitchpar;
        }
        c->VecMove(d, p, a, R, L);
    }
};

// A destroyed computer plane: its points to the plane it escorts, the view handed on, debris
// and explosions, and its release.
void Destroy(MainSystem* p, nowarea* a, CPlane* c) {
    if (c->pCPlane_Parent) c->pCPlane_Parent->NW_Score += c->NW_Score;
    if (p->pViewPlane == c) {
        // The next plane, or the player's when it was the last; without a player the first
        // plane of the list (none when it was the only one).
        CPlane* view = c->pNext ? c->pNext : a->pPlayerPlane;
        if (!view && p->pPlaneList != c) view = p->pPlaneList;
        p->pViewPlane = view;
    }
    const dx::Vec3 pos = PosOf(c);
    const dx::Vec3 vel = FrontOf(c) * c->Speed * 0.5f * 0.35f;
    for (int i = 0; i < 4; ++i) Initialize_Fragment(p, pos, vel, 10.1f);
    for (int i = 0; i < 5; ++i) {
        const float x = TenthsOf(200);
        const float y = TenthsOf(50);
        const float z = TenthsOf(200);
        explosionsettings(a, pos + dx::Vec3{x, y, z}, 20.0f);
    }
    Release_CPlane(p, a, c);
}

// Patterns 12 and 23 keep a target plane in seeker 0 while one is within 10000.
void DropLostTarget(CPlane* c) {
    if (c->HasTarget != 1) return;
    CPlane* t = c->MissileSeeker[0].pLockCPlane;
    if (!t || Distance(PosOf(t), PosOf(c)) > kChaseRange) c->HasTarget = 0;
}

void PickTarget(MainSystem* p, nowarea* a, CPlane* c) {
    for (CPlane* q = p->pPlaneList; q; q = q->pNext) {
        if (q == c || !TeamIsHostile(a, c->Belong, q->Belong)) continue;
        if (Distance(PosOf(q), PosOf(c)) < kChaseRange) {
            c->MissileSeeker[0].pLockCPlane = q;
            c->HasTarget = 1;
            return;
        }
    }
}

bool PicksTargets(const CPlane* c) {
    return c->MovePattern == MovePattern_PointAndChase || c->MovePattern == MovePattern_PickTarget;
}

}  // namespace

int CPlane::MoveCPU(gfx::Device* d, MainSystem* p, nowarea* a) {
    if (ID != ID_Player && Damage >= 100.0f && a->PhaseNo < 30000) {
        Destroy(p, a, this);
        return 1;  // this plane no longer exists
    }
    if (!pKind) return 0;  // a plane without a kind cannot fly

    if (PicksTargets(this)) {
        if (HasTarget == 0) PickTarget(p, a, this);
        else DropLostTarget(this);
    }

    Pilot pilot{p, a, this, {}};
    if (cpuact_case200_Class(p, a, this, &pilot.f.up, &pilot.f.down, &pilot.f.left, &pilot.f.right)) {
        DetourState = 0;  // the terrain comes first and cancels a break-away
    } else if (DetourState == 0) {
        pilot.Steer();
    } else if (DetourState == DetourState_Active) {
        pilot.Detour();
    }
    pilot.Fly(d);
    return 0;
}

void CPlane::MoveCPU_PointOnly(gfx::Device* d, MainSystem* p, nowarea* a) {
    if (!pKind) return;
    if (PicksTargets(this)) DropLostTarget(this);
    Pilot pilot{p, a, this, {}};
    if (cpuact_case200_Class(p, a, this, &pilot.f.up, &pilot.f.down, &pilot.f.left, &pilot.f.right))
        DetourState = 0;
    else
        pilot.FlyRoute(kDemoWayPointReached);
    pilot.Fly(d);
}

void cpuact_case100_Class(nowarea* a, CPlane* c, int* pf_up, int* pf_down, int* pf_left,
                          int* pf_right, dx::Vec3 pos, int Flag) {
    const dx::Matrix& w = c->WorldMatrix;
    const dx::Vec3 right = Row(w, 0), up = Row(w, 1), front = Row(w, 2);
    const dx::Vec3 d = pos - Row(w, 3);
    const float l = dx::Vec3Length(d);
    if (!(l > 0.0f)) {
        // Already at the point: there is no direction to aim in.
        cpuact_case001_Class(a, c, pf_up, pf_down, pf_left, pf_right);
        return;
    }
    const float x = dx::Vec3Dot(d, right) / l;
    const float y = dx::Vec3Dot(d, up) / l;
    const float z = dx::Vec3Dot(d, front) / l;
    // Clock angle: 0 with the point above the canopy, +90 to the right, −90 to the left.
    const double clock = static_cast<double>(dx::Atan2(x, y)) * 57.29577791868205;
    const float off = veca_vecb_angleall(d, front);
    int fine = 0;

    if (z <= 0.0f) {
        // Abeam or behind: roll it overhead, or pull (push) it round.
        if (clock < -15.0) *pf_left = 100;
        else if (clock > 15.0) *pf_right = 100;
        else if (y < 0.0f) *pf_up = 100;
        else *pf_down = 100;
        cpuact_case032_Class(c);
    } else {
        if (c->AimMode == AimMode_Fine) {
            fine = 1;
            if (clock > 5.0) c->Rudder += 0.016666668f;
            else if (clock < -5.0) c->Rudder -= 0.016666668f;
            else if (clock > 1.0) c->Rudder += 0.008333334f;
            else if (clock < -1.0) c->Rudder -= 0.008333334f;
            c->Rudder = Clamp(c->Rudder, -0.15f, 0.15f);
            int* pitch = y > 0.0f ? pf_down : pf_up;
            if (off > 30.0f) {
                *pitch = 100;
                fine = 0;
                c->AimMode = AimMode_Coarse;
            } else if (off > 10.0f) {
                *pitch = 10;
            }
            cpuact_case001_Class(a, c, pf_up, pf_down, pf_left, pf_right);
        } else {
            if (clock < -20.0) {
                if (off > 10.0f) *pf_left = 100;
                else {
                    *pf_left = 10;
                    fine = 1;
                }
            } else if (clock > 20.0) {
                if (off > 10.0f) *pf_right = 100;
                else {
                    *pf_right = 10;
                    fine = 1;
                }
            } else if (clock < -5.0) {
                *pf_left = 10;
                fine = 1;
            } else if (clock > 5.0) {
                *pf_right = 10;
                fine = 1;
            } else {
                fine = 1;
            }
            int* pitch = y > 0.0f ? pf_down : pf_up;
            if (off > 30.0f) *pitch = 100;
            else if (off > 5.0f) *pitch = 10;
        }
        // Throttle by distance: a ground attack comes in slower and from farther off.
        if (Flag == 10) {
            if (l > 4500.0f) cpuact_case031_Class(c);
            else if (l > 2000.0f) cpuact_case033_Class(c);
            else cpuact_case032_Class(c);
        } else {
            if (l > 1200.0f) cpuact_case031_Class(c);
            else if (l > 400.0f) cpuact_case033_Class(c);
            else cpuact_case032_Class(c);
        }
    }
    if (!*pf_up && !*pf_down && !*pf_left && !*pf_right)
        cpuact_case001_Class(a, c, pf_up, pf_down, pf_left, pf_right);
    c->AimMode = fine == 1 ? AimMode_Fine : AimMode_Coarse;
}

int cpuact_case200_Class(MainSystem* p, nowarea* a, CPlane* c, int* pf_up, int* pf_down,
                         int* pf_left, int* pf_right) {
    const dx::Matrix& w = c->WorldMatrix;
    const dx::Vec3 right = Row(w, 0), up = Row(w, 1), front = Row(w, 2), pos = Row(w, 3);
    // A pilot diving at a ground object looks less far ahead.
    const bool diving = HoldsOnObject(c->MissileSeeker[0]) && c->MovePattern == MovePattern_AttackClose;
    const dx::Vec3 P = pos + front * c->Speed * (diving ? 100.0f : 230.0f);
    // Beyond the terrain there is no ground to meet (and the ground tests report none, which
    // would otherwise read as a wall ahead).
    if (!(P.x >= 0.0f && P.x < 160000.0f && P.z >= 0.0f && P.z < 160000.0f)) return 0;

    float dist = 0.0f;
    if (HitJudge_PointToMapV(p, P, &dist, -1)) {
        float below = 0.0f;
        if (HitJudge_PointToMapV(p, P - dx::Vec3{0.0f, c->Speed * 60.0f * 0.3f, 0.0f}, &below, -1))
            return 0;  // clear ahead
        cpuact_case001_Class(a, c, pf_up, pf_down, pf_left, pf_right);
        *pf_down += 100;
        return 1;
    }
    // The probe is in the ground: climb if the way ahead and up is clear, else roll away and
    // pull.
    const dx::Vec3 P2 = pos + (front + up) * c->Speed * 330.0f;
    if (HitJudge_PointToMapV(p, P2, &dist, -1)) {
        *pf_down = 100;
        return 1;
    }
    if (right.y < 0.0f) *pf_left = 100;
    else *pf_right = 100;
    *pf_down = 80;
    return 1;
}

void cpuact_case001_Class(nowarea*, CPlane* c, int*, int*, int* pf_left, int* pf_right) {
    const float u = c->WorldMatrix.m[1][1];
    const float r = c->WorldMatrix.m[0][1];
    if (u < 0.0f) {
        // Inverted: roll the shorter way back up.
        if (r < 0.0f) *pf_left = 100;
        else *pf_right = 100;
    } else if (u > 0.0f) {
        if (r < -0.2f) *pf_left = 100;
        else if (r > 0.2f) *pf_right = 100;
        else if (r < -0.001f) *pf_left = 10;
        else if (r > 0.001f) *pf_right = 10;
    }
}

void cpuact_case031_Class(CPlane* c) {
    c->Throttle += kThrottleStep;
    if (c->Throttle > 100.0f) c->Throttle = 100.0f;
}

void cpuact_case032_Class(CPlane* c) {
    if (c->Speed * 60.0f < 250.0f) {
        cpuact_case033_Class(c);
        return;
    }
    c->Throttle -= kThrottleStep;
    if (c->Throttle < 0.0f) c->Throttle = 0.0f;
}

void cpuact_case033_Class(CPlane* c) {
    if (c->Throttle > 50.0f) {
        c->Throttle -= kThrottleStep;
        if (c->Throttle < 50.0f) c->Throttle = 50.0f;
    } else if (c->Throttle < 50.0f) {
        c->Throttle += kThrottleStep;
        if (c->Throttle > 50.0f) c->Throttle = 50.0f;
    }
}
