// End judgement and reinforcements.
#include "battle/end_judgement.h"

#include "core/objects.h"
#include "core/mission_files.h"
#include "records/mission_records.h"

namespace {

// The first plane with this ID, or none.
CPlane* FindPlane(MainSystem* p, int id) {
    for (CPlane* c = p->pPlaneList; c; c = c->pNext)
        if (c->ID == id) return c;
    return nullptr;
}

// Whether some plane with this ID has the coordinate strictly beyond the value.
bool PlanePassed(MainSystem* p, int id, int axis, bool below, float value) {
    for (CPlane* c = p->pPlaneList; c; c = c->pNext) {
        if (c->ID != id) continue;
        const float v = c->WorldMatrix.m[3][axis];
        if (below ? v < value : v > value) return true;
    }
    return false;
}

bool Fires(MainSystem* p, nowarea* a, const EndJadgeCondition& c) {
    switch (c.JadgeKind) {
    case Jadge_Time:
        return static_cast<int64_t>(p->BattleFrame) >= static_cast<int64_t>(c.JadgeParam) * 60;
    case Jadge_PlaneLost: return FindPlane(p, c.JadgeParam) == nullptr;
    case Jadge_TargetsGone: return a->TargetKind21Count == 0;
    case Jadge_PlaneXBelow: return PlanePassed(p, c.JadgeParam, 0, true, c.JadgeValue);
    case Jadge_PlaneXAbove: return PlanePassed(p, c.JadgeParam, 0, false, c.JadgeValue);
    case Jadge_PlaneYBelow: return PlanePassed(p, c.JadgeParam, 1, true, c.JadgeValue);
    case Jadge_PlaneYAbove: return PlanePassed(p, c.JadgeParam, 1, false, c.JadgeValue);
    case Jadge_PlaneZBelow: return PlanePassed(p, c.JadgeParam, 2, true, c.JadgeValue);
    case Jadge_PlaneZAbove: return PlanePassed(p, c.JadgeParam, 2, false, c.JadgeValue);
    default: return false;
    }
}

}  // namespace

void EndJadge(MainSystem* p, nowarea* a) {
    if (a->EndJadgeStage > 1 || a->EndJadgeStage < 0) return;
    for (EndJadgeCondition& c : a->EndJadgeData[a->EndJadgeStage]) {
        if (c.JadgeDone) continue;
        if (a->PhaseNo > c.JadgePhaseLimit) {
            c.JadgeDone = 1;  // its time has passed: dropped without firing
            continue;
        }
        if (!Fires(p, a, c)) continue;
        a->PhaseNo = c.JadgeSetPhase;
        c.JadgeDone = 1;
        p->NextMissionNo = c.JadgeNextMissionNo;
        a->EndJadgeStage += 1;
        return;
    }
}

void WaitPlanePopJadge(MainSystem* p, nowarea* a) {
    while (WaitPlane* w = a->pWaitPlaneList) {
        if (w->AppearPhase > a->PhaseNo) return;  // it and everything behind it wait
        if (w->AppearPhase < a->PhaseNo) {
            Release_WaitPlane(a);  // its phase was skipped: never created late
            return;
        }
        const dx::Vec3 up{w->PostureMatrix.m[1][0], w->PostureMatrix.m[1][1],
                          w->PostureMatrix.m[1][2]};
        const dx::Vec3 front{w->PostureMatrix.m[2][0], w->PostureMatrix.m[2][1],
                             w->PostureMatrix.m[2][2]};
        const dx::Vec3 pos{w->Pos.x, w->Pos.y, w->Pos.z};
        const int list = w->UsePatternOrPlaneID;
        MovePattern_PosSpeed* first = list >= 0 && list < 10 ? a->PatternList[list].pNext : nullptr;
        CPlane* c = CPlane_Initialize(p, a, front, up, pos, w->ID, w->Speed, w->Score,
                                      w->TargetKind, w->Machinegun_Number, w->Weapon1_Kind,
                                      w->Weapon1_Number, w->Weapon2_Kind, w->Weapon2_Number,
                                      w->Belong, w->MovePattern, w->UsePatternOrPlaneID, first,
                                      w->PlaneKind);
        // An attacker arrives with its attack order, as the planes placed at mission start
        // do: seeker 0 on the first plane with the ordered ID, unless it is of its own team.
        if (c && (c->MovePattern == 21 || c->MovePattern == 22)) {
            CPlane* t = FindPlane(p, c->UsePatternOrPlaneID);
            if (t && t != c && t->Belong != c->Belong) {
                c->MissileSeeker[0].SeekerKind = Target_Plane;
                c->MissileSeeker[0].pLockCPlane = t;
            }
        }
        Release_WaitPlane(a);
    }
}
