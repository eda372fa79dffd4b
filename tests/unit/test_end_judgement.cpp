// End judgement and reinforcements: each condition kind at its boundary, the stage order, the
// phase limit, the next mission kept; waiting planes created at their phase or dropped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/end_judgement.h"
#include "core/mission_files.h"
#include "records/mission_records.h"
#include "flight_world.h"

namespace {

EndJadgeCondition Cond(int kind, int param, float value, int setPhase, int next,
                       int limit = 29999) {
    // Zeroing leaves JadgeDone at 0, so the condition is still open. What param and value mean
    // depends on the kind: seconds for time, a plane ID for the plane kinds, with value as the
    // coordinate to compare.
    EndJadgeCondition c{};
    c.JadgePhaseLimit = limit;
    c.JadgeKind = kind;
    c.JadgeParam = param;
    c.JadgeValue = value;
    c.JadgeSetPhase = setPhase;
    c.JadgeNextMissionNo = next;
    return c;
}

// A condition that never fires (kind 1).
EndJadgeCondition Never() { return Cond(1, 0, 0, 0, 0, 99999); }

// Both stages start filled with conditions that do not fire, so a test sets just the slots it is
// about. Their limit of 99999 lies above every phase used here; a condition dropped by its limit
// gets JadgeDone = 1 and would spoil the expected tables. The next mission starts at 1, a number
// no condition here sets, so a change always shows.
struct EndWorld : flightworld::World {
    EndWorld() {
        a->PhaseNo = PhaseNo_Start;
        a->EndJadgeStage = 0;
        p->NextMissionNo = 1;
        for (auto& stage : a->EndJadgeData)
            for (auto& c : stage) c = Never();
    }
    CPlane* At(int id, dx::Vec3 pos) { return Plane(id, 2, pos, dx::Vec3{0, 0, 1}, 5.0f); }
};

TEST(EndJadgeTable, EachKindFiresOnlyBeyondItsBoundary) {
    struct Case {
        std::string what;
        EndJadgeCondition c;
        uint32_t frame;
        int targets;
        bool fires;
    };
    const dx::Vec3 at{1000, 2000, 3000};  // plane 7's position
    // At 60 frames a second, 60 s is frame 3600, and 3599 is still too early. The position kinds
    // compare strictly, so a coordinate equal to the boundary does not fire. An absent ID fires
    // the plane-lost kind but not a position kind, even with a boundary of -1e9 that any plane
    // would pass. The rows for kinds that never fire pair a late frame with no targets and an ID
    // nobody carries, so that slipping into the time, plane-lost or targets kind would show.
    const std::vector<Case> cases = {
        {"time, one frame early", Cond(Jadge_Time, 60, 0, 30000, 4), 3599, 1, false},
        {"time, at 60 s", Cond(Jadge_Time, 60, 0, 30000, 4), 3600, 1, true},
        {"plane lost, plane present", Cond(Jadge_PlaneLost, 7, 0, 30050, 4), 1, 1, false},
        {"plane lost, no such ID", Cond(Jadge_PlaneLost, 8, 0, 30050, 4), 1, 1, true},
        {"targets gone, one left", Cond(Jadge_TargetsGone, 0, 0, 30000, 4), 1, 1, false},
        {"targets gone", Cond(Jadge_TargetsGone, 0, 0, 30000, 4), 1, 0, true},
        {"x below, equal", Cond(Jadge_PlaneXBelow, 7, 1000, 5, 4), 1, 1, false},
        {"x below", Cond(Jadge_PlaneXBelow, 7, 1000.5f, 5, 4), 1, 1, true},
        {"x above, equal", Cond(Jadge_PlaneXAbove, 7, 1000, 5, 4), 1, 1, false},
        {"x above", Cond(Jadge_PlaneXAbove, 7, 999.5f, 5, 4), 1, 1, true},
        {"y below, equal", Cond(Jadge_PlaneYBelow, 7, 2000, 5, 4), 1, 1, false},
        {"y below", Cond(Jadge_PlaneYBelow, 7, 2001, 5, 4), 1, 1, true},
        {"y above, equal", Cond(Jadge_PlaneYAbove, 7, 2000, 5, 4), 1, 1, false},
        {"y above", Cond(Jadge_PlaneYAbove, 7, 1999, 5, 4), 1, 1, true},
        {"z below, equal", Cond(Jadge_PlaneZBelow, 7, 3000, 5, 4), 1, 1, false},
        {"z below", Cond(Jadge_PlaneZBelow, 7, 3001, 5, 4), 1, 1, true},
        {"z above, equal", Cond(Jadge_PlaneZAbove, 7, 3000, 5, 4), 1, 1, false},
        {"z above", Cond(Jadge_PlaneZAbove, 7, 2999, 5, 4), 1, 1, true},
        {"position of an ID nobody carries", Cond(Jadge_PlaneZAbove, 8, -1e9f, 5, 4), 1, 1, false},
        {"kind 1 never fires", Cond(1, 0, 0, 5, 4), 1000000, 0, false},
        {"kind 3 never fires", Cond(3, 8, 0, 5, 4), 1000000, 0, false},
        {"kind 11 never fires", Cond(11, 8, -1e9f, 5, 4), 1000000, 0, false},
        {"negative kind never fires", Cond(-1, 8, -1e9f, 5, 4), 1000000, 0, false},
    };
    for (const Case& k : cases) {
        // Every case gets a new world, since a fired condition changes the phase, the stage and
        // the next mission.
        EndWorld w;
        w.At(7, at);
        w.p->BattleFrame = k.frame;
        // The count is set directly: EndJadge reads this number and does not look for targets
        // itself.
        w.a->TargetKind21Count = k.targets;
        w.a->EndJadgeData[0][0] = k.c;
        EndJadge(w.p, w.a);
        // Firing changes four things together: the phase, the stage, the next mission and the
        // condition's done mark. A condition that does not fire must leave all four alone.
        if (k.fires) {
            EXPECT_EQ(w.a->PhaseNo, k.c.JadgeSetPhase) << k.what;
            EXPECT_EQ(w.a->EndJadgeStage, 1) << k.what;
            EXPECT_EQ(w.p->NextMissionNo, 4) << k.what;
            EXPECT_EQ(w.a->EndJadgeData[0][0].JadgeDone, 1) << k.what;
        } else {
            EXPECT_EQ(w.a->PhaseNo, PhaseNo_Start) << k.what;
            EXPECT_EQ(w.a->EndJadgeStage, 0) << k.what;
            EXPECT_EQ(w.p->NextMissionNo, 1) << k.what;
            EXPECT_EQ(w.a->EndJadgeData[0][0].JadgeDone, 0) << k.what;
        }
    }
}

TEST(EndJadgeTable, PositionKindsFireOnAnyPlaneWithTheID) {
    EndWorld w;
    // The first plane with ID 7, at z = 100, is not below 60, while the second, at 50, is. A
    // search that stopped at the first match would leave the phase unchanged.
    w.At(7, {0, 0, 100});
    w.At(7, {0, 0, 50});  // the second plane with ID 7 passes
    w.a->EndJadgeData[0][0] = Cond(Jadge_PlaneZBelow, 7, 60, 9, 2);
    EndJadge(w.p, w.a);
    EXPECT_EQ(w.a->PhaseNo, 9);
}

TEST(EndJadgeStages, OrderStagesAndPhaseLimit) {
    struct Case {
        std::string what;
        EndJadgeCondition stage0[3], stage1[3];
        uint32_t frame;
        int targets;
        int phase;  // before the calls
        int calls;
        int wantPhase, wantStage, wantNext;
        int wantDone[2][3];
    };
    const EndJadgeCondition N = Never();
    // Two rows need tracing. In the third, call 1 fires the time condition and moves to stage 1,
    // so calls 2 and 3 no longer look at the plane-lost condition, although plane 99 is missing.
    // In the sixth, frame 60 meets both conditions of 1 s: call 1 sets phase 20, call 2 sets 30000
    // and stage 2, and call 3 finds no stage left. A condition dropped by its limit is marked done
    // too, but moves neither the stage nor the next mission.
    const std::vector<Case> cases = {
        {"two met in one frame: only the first in order fires",
         {Cond(Jadge_TargetsGone, 0, 0, 30000, 2), Cond(Jadge_Time, 1, 0, 30050, 3), N},
         {N, N, N}, 100, 0, 1, 1, 30000, 1, 2, {{1, 0, 0}, {0, 0, 0}}},
        {"the later condition fires when the first is not met",
         {Cond(Jadge_TargetsGone, 0, 0, 30000, 2), Cond(Jadge_Time, 1, 0, 30050, 3), N},
         {N, N, N}, 100, 1, 1, 1, 30050, 1, 3, {{0, 1, 0}, {0, 0, 0}}},
        {"time met first; the plane-lost condition is never tested again",
         {Cond(Jadge_Time, 60, 0, 10, 5), Cond(Jadge_PlaneLost, 99, 0, 30050, 6), N},
         {N, N, N}, 3600, 1, 1, 3, 10, 1, 5, {{1, 0, 0}, {0, 0, 0}}},
        {"a phase limit below the phase drops the condition unfired",
         {Cond(Jadge_TargetsGone, 0, 0, 30000, 2, 4), N, N},
         {N, N, N}, 1, 0, 5, 1, 5, 0, 1, {{1, 0, 0}, {0, 0, 0}}},
        {"a phase limit equal to the phase still fires",
         {Cond(Jadge_TargetsGone, 0, 0, 30000, 2, 5), N, N},
         {N, N, N}, 1, 0, 5, 1, 30000, 1, 2, {{1, 0, 0}, {0, 0, 0}}},
        {"stage 1 after stage 0, one stage a call; then no more tests",
         {Cond(Jadge_Time, 1, 0, 20, 2), N, N},
         {N, Cond(Jadge_Time, 1, 0, 30000, 3), N}, 60, 1, 1, 3, 30000, 2, 3,
         {{1, 0, 0}, {0, 1, 0}}},
        {"the next mission of the condition that fired last is kept",
         {Cond(Jadge_Time, 1, 0, 20, 8), N, N},
         {Cond(Jadge_PlaneLost, 7, 0, 30050, 9), N, N}, 60, 1, 1, 2, 20, 1, 8,
         {{1, 0, 0}, {0, 0, 0}}},
    };
    for (const Case& k : cases) {
        EndWorld w;
        // The last case needs plane 7 to be present, so that its plane-lost condition in stage 1
        // stays unmet and mission 8 is kept.
        w.At(7, {0, 0, 0});
        w.p->BattleFrame = k.frame;
        w.a->TargetKind21Count = k.targets;
        w.a->PhaseNo = k.phase;
        for (int i = 0; i < 3; ++i) {
            w.a->EndJadgeData[0][i] = k.stage0[i];
            w.a->EndJadgeData[1][i] = k.stage1[i];
        }
        // The frame does not advance between the calls, so a later call can differ from the first
        // only through what EndJadge itself changed.
        for (int i = 0; i < k.calls; ++i) EndJadge(w.p, w.a);
        EXPECT_EQ(w.a->PhaseNo, k.wantPhase) << k.what;
        EXPECT_EQ(w.a->EndJadgeStage, k.wantStage) << k.what;
        EXPECT_EQ(w.p->NextMissionNo, k.wantNext) << k.what;
        for (int s = 0; s < 2; ++s)
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(w.a->EndJadgeData[s][i].JadgeDone, k.wantDone[s][i])
                    << k.what << " [" << s << "][" << i << "]";
    }
}

TEST(EndJadgeStages, AStageOutsideZeroToOneTestsNothing) {
    // 2 is the value left after both stages have fired, while 5 and -1 would index outside the
    // table. Every condition is ready to fire, so the check of the stage is all that holds them
    // back.
    for (int stage : {2, 5, -1}) {
        EndWorld w;
        w.a->EndJadgeStage = stage;
        w.a->TargetKind21Count = 0;
        for (auto& s : w.a->EndJadgeData)
            for (auto& c : s) c = Cond(Jadge_TargetsGone, 0, 0, 30000, 2);
        EndJadge(w.p, w.a);
        EXPECT_EQ(w.a->PhaseNo, PhaseNo_Start) << stage;
        EXPECT_EQ(w.a->EndJadgeStage, stage);
    }
}

// --- reinforcements ---

WaitPlane* Waiting(nowarea* a, int id, int phase, int pattern = 11, int patternOrId = 0) {
    WaitPlane* w = new WaitPlane{};
    w->ID = id;
    w->AppearPhase = phase;
    w->Speed = 5;
    w->PlaneKind = 2;
    // The place follows from the ID, so a plane can be matched with its record: ID 301 stands at x
    // = 30100.
    w->Pos = dx::Vec4{100.0f * id, 3000, 5000, 1};
    w->PostureMatrix = dx::MatrixIdentity();  // right +x, up +y, front +z
    w->Machinegun_Number = 900;
    w->Weapon1_Kind = 0;
    w->Weapon1_Number = 2;
    w->Weapon2_Kind = 0;
    w->Weapon2_Number = 4;
    w->Belong = 1;
    w->MovePattern = pattern;
    w->UsePatternOrPlaneID = patternOrId;
    // The record goes to the tail, because the order of the list decides which record is looked at
    // first. The list owns it until it is popped, dropped or released with the rest.
    WaitPlane** tail = &a->pWaitPlaneList;
    WaitPlane* prev = nullptr;
    while (*tail) {
        prev = *tail;
        tail = &(*tail)->pNext;
    }
    w->pPrev = prev;
    *tail = w;
    return w;
}

std::vector<int> PlaneIDs(MainSystem* p) {
    std::vector<int> ids;
    for (CPlane* c = p->pPlaneList; c; c = c->pNext) ids.push_back(c->ID);
    return ids;
}

std::vector<int> WaitingIDs(nowarea* a) {
    std::vector<int> ids;
    for (WaitPlane* w = a->pWaitPlaneList; w; w = w->pNext) ids.push_back(w->ID);
    return ids;
}

TEST(WaitPlanePop, PlanesAppearAtTheirPhaseAndStaleOnesAreDropped) {
    struct Step {
        int phase;
        std::vector<int> planes, waiting;
    };
    struct Case {
        std::string what;
        std::vector<std::pair<int, int>> list;  // ID, appear phase
        std::vector<Step> steps;
    };
    // The head decides what happens. A head due at this phase becomes a plane and the next record
    // is looked at; one still to come ends the call; a stale one is dropped, which also ends it.
    // So at phase 5 the records for 2 and 3 need two calls to go. In the last case the record for
    // 3 is hidden behind the one for 7: at phase 7 the head appears and the other is dropped in
    // the same call.
    const std::vector<Case> cases = {
        {"two at the same phase appear in one call",
         {{1, 2}, {2, 2}, {3, 4}},
         {{1, {}, {1, 2, 3}}, {2, {1, 2}, {3}}, {3, {1, 2}, {3}}, {4, {1, 2, 3}, {}}}},
        {"a skipped phase drops one stale record a call",
         {{1, 2}, {2, 3}, {3, 9}},
         {{5, {}, {2, 3}}, {5, {}, {3}}, {5, {}, {3}}, {9, {3}, {}}}},
        {"a record behind a later one waits for it and is then stale",
         {{1, 7}, {2, 3}},
         {{3, {}, {1, 2}}, {7, {1}, {}}}},
    };
    for (const Case& k : cases) {
        EndWorld w;
        for (auto [id, phase] : k.list) Waiting(w.a, id, phase);
        for (const Step& s : k.steps) {
            w.a->PhaseNo = s.phase;
            WaitPlanePopJadge(w.p, w.a);
            EXPECT_EQ(PlaneIDs(w.p), s.planes) << k.what << " at phase " << s.phase;
            EXPECT_EQ(WaitingIDs(w.a), s.waiting) << k.what << " at phase " << s.phase;
        }
        Release_WaitPlane_All(w.a);
    }
}

TEST(WaitPlanePop, TheRecordGivesPlaceRouteAndAttackOrder) {
    EndWorld w;
    CPlane* player = w.Player(2, {0, 1000, 0}, {0, 0, 1}, 5);
    player->Belong = 0;
    MovePattern_PosSpeed wp{{1, 2, 3}, 4, nullptr};
    // The entry in PatternList is a head whose pNext is the first waypoint of the route, and a
    // plane that takes route 3 must start at that waypoint.
    w.a->PatternList[3].pNext = &wp;
    // UsePatternOrPlaneID is read by way of the move pattern: with 11 it is a route number and
    // with 22 the ID of the plane to attack. A route that does not exist still lets the plane
    // appear, just without a waypoint.
    Waiting(w.a, 301, 2, 11, 3);           // route 3
    Waiting(w.a, 302, 2, 22, ID_Player);   // attacks the player
    Waiting(w.a, 303, 2, 11, 12);          // no such route
    w.a->PhaseNo = 2;
    WaitPlanePopJadge(w.p, w.a);
    // The waypoint lives on this function's stack, so it is unhooked before the world is torn
    // down.
    w.a->PatternList[3].pNext = nullptr;

    // The player was created first, so the new planes follow it in the plane list in the order of
    // their records.
    CPlane* c = player->pNext;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->ID, 301);
    EXPECT_EQ(c->WorldMatrix.m[3][0], 30100.0f);
    EXPECT_EQ(c->WorldMatrix.m[3][1], 3000.0f);
    EXPECT_EQ(c->WorldMatrix.m[3][2], 5000.0f);
    EXPECT_EQ(c->WorldMatrix.m[2][2], 1.0f);  // front +z
    EXPECT_EQ(c->Machinegun_Number, 900);
    EXPECT_EQ(c->pMovePattern_Now, &wp);
    CPlane* attacker = c->pNext;
    ASSERT_NE(attacker, nullptr);
    // The attack order is carried out at creation: the first seeker already holds the player
    // before the new plane has made a step.
    EXPECT_EQ(attacker->MissileSeeker[0].SeekerKind, Target_Plane);
    EXPECT_EQ(attacker->MissileSeeker[0].pLockCPlane, player);
    ASSERT_NE(attacker->pNext, nullptr);
    EXPECT_EQ(attacker->pNext->pMovePattern_Now, nullptr);
    EXPECT_EQ(w.a->pWaitPlaneList, nullptr);
}

}  // namespace
