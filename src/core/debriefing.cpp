// Debriefing capture and reward: the position samples of planes and ground objects, their
// replay records, and the mission's result.
#include "core/debriefing.h"

#include "core/objects.h"
#include "records/mission_records.h"

namespace {

bool ValidTeam(int t) { return t >= 0 && t < 10; }

Debriefing_Pos* NewPlaneSample(const CPlane* c) {
    Debriefing_Pos* s = new Debriefing_Pos{};
    const dx::Matrix& m = c->WorkMatrix;
    s->Pos = dx::Vec3{m.m[3][0], m.m[3][1], m.m[3][2]};
    s->SamplePosture = m;
    s->pNext = nullptr;
    return s;
}

Debriefing_Pos_OnObject* NewGroundSample(const OnObjectEachState* o) {
    Debriefing_Pos_OnObject* s = new Debriefing_Pos_OnObject{};
    s->Pos = dx::Vec3{o->Pos.x, o->Pos.y, o->Pos.z};
    s->pNext = nullptr;
    return s;
}

template <class Sample>
void FreeSamples(Sample* s) {
    while (s) {
        Sample* next = s->pNext;
        delete s;
        s = next;
    }
}

// A list of replay records (planes or ground objects) with their samples.
template <class Record>
void FreeRecords(Record* r) {
    while (r) {
        Record* next = r->pNext;
        FreeSamples(r->pDBPosHead);
        delete r;
        r = next;
    }
}

}  // namespace

// --- samples ---

void Debriefing_inPosOfPlane_Initialize_ClassVer(CPlane* c) {
    if (!c) return;
    FreeSamples(c->pDBPosHead);  // a list from an earlier start is not left behind
    c->pDBPosHead = c->pDBPosTail = NewPlaneSample(c);
}

void Debriefing_inPosOfOnObject_Initialize(OnObjectEachState* o) {
    if (!o) return;
    FreeSamples(o->pDBPosHead);
    o->pDBPosHead = o->pDBPosTail = NewGroundSample(o);
}

void Debriefing_inPosOfPlane_ClassVer(CPlane* c) {
    if (!c) return;
    Debriefing_Pos* s = NewPlaneSample(c);
    if (c->pDBPosTail)
        c->pDBPosTail->pNext = s;
    else
        c->pDBPosHead = s;
    c->pDBPosTail = s;
}

void Debriefing_inPosOfOnObject(OnObjectEachState* o) {
    if (!o) return;
    Debriefing_Pos_OnObject* s = NewGroundSample(o);
    if (o->pDBPosTail)
        o->pDBPosTail->pNext = s;
    else
        o->pDBPosHead = s;
    o->pDBPosTail = s;
}

// --- replay records ---

void Debriefing_PlaneToDBPlane_ClassVer(nowarea* a, CPlane* c, int f_Manuscript) {
    if (!a || !c) return;
    Debriefing_Plane* r = new Debriefing_Plane{};
    const CPlane* player = a->pPlayerPlane;
    const bool isPlayer = c == player;

    // The player's record leads the list (the replay centres on it); the others follow in
    // the order they leave. The player's record is made also when it is the first one.
    if (isPlayer && a->pDebriefingPlaneHead) {
        r->pNext = a->pDebriefingPlaneHead;
        a->pDebriefingPlaneHead = r;
    } else if (a->pDebriefingPlaneTail) {
        a->pDebriefingPlaneTail->pNext = r;
        a->pDebriefingPlaneTail = r;
    } else {
        a->pDebriefingPlaneHead = a->pDebriefingPlaneTail = r;
    }

    if (!player) {
        // Without a player there is nothing to replay around: the record stays empty and the
        // plane's samples go with the plane.
        FreeSamples(c->pDBPosHead);
        c->pDBPosHead = c->pDBPosTail = nullptr;
        return;
    }
    if (c->ID != NONE_777 && ValidTeam(player->Belong) && ValidTeam(c->Belong))
        r->f_Enemy = a->TeamHostility[player->Belong][c->Belong] != 0 ? 1 : 0;

    if (isPlayer) {
        r->LastSampleNo = c->LastSampleNo + 12;
        r->FirstSampleNo = 0;
        r->pDBPosHead = c->pDBPosHead;
        r->pDBPosNow = nullptr;  // the replay rewinds before use
    } else {
        r->LastSampleNo = c->LastSampleNo + 12 * f_Manuscript;
        r->FirstSampleNo = c->FirstSampleNo;
        r->pDBPosHead = r->pDBPosNow = c->pDBPosHead;
    }
    // The samples belong to the record now.
    c->pDBPosHead = c->pDBPosTail = nullptr;
}

void Debriefing_PlaneToDBOnObject(nowarea* a, OnObjectEachState* o, int f_Manuscript) {
    if (!a || !o) return;
    Debriefing_OnObject* r = new Debriefing_OnObject{};
    if (a->pDebriefingOnObjectTail)
        a->pDebriefingOnObjectTail->pNext = r;
    else
        a->pDebriefingOnObjectHead = r;
    a->pDebriefingOnObjectTail = r;
    r->LastSampleNo = o->LastSampleNo + 6 * f_Manuscript;
    r->FirstSampleNo = o->FirstSampleNo;
    r->pNext = nullptr;
    r->pDBPosHead = r->pDBPosNow = o->pDBPosHead;
    o->pDBPosHead = o->pDBPosTail = nullptr;
}

// --- the mission's result ---

void Debriefing_SplitTime(uint32_t frames, int* m, int* s, int* f) {
    const uint32_t seconds = frames / 60u;
    *m = static_cast<int>(seconds / 60u);
    *s = static_cast<int>(seconds % 60u);
    *f = static_cast<int>(frames % 60u);
}

int Debriefing_Reward(int TimeMinute, int TimeSecond, int MissionScore) {
    // Single precision throughout, as the shop's prices are reckoned.
    const float underPar =
        static_cast<float>(DEBRIEFING_PAR_SECONDS - (60 * TimeMinute + TimeSecond));
    const float reward = underPar * 1.5f + static_cast<float>(MissionScore) * 0.8f;
    // Outside the int range a truncation would be undefined; such a battle gets the limit.
    if (reward >= 2147483520.0f) return 2147483647;
    if (reward <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(reward);
}

void DebriefingStatus_Initialize(MainSystem* p, nowarea* a, DB_Status* db) {
    Debriefing_SplitTime(p->BattleFrame, &db->TimeMinute, &db->TimeSecond, &db->TimeFrame);

    // Anything a previous debriefing left is freed before this mission's result moves in.
    Debriefing_DBStatus_Release(db);
    Debriefing_Score_Release(db);
    db->pDB_PlaneHead = a->pDebriefingPlaneHead;
    db->pDB_PlaneTail = a->pDebriefingPlaneTail;
    db->pDB_OnObjectHead = a->pDebriefingOnObjectHead;
    db->pDB_OnObjectTail = a->pDebriefingOnObjectTail;
    db->pDB_ScoreList = a->pScoreList;
    a->pDebriefingPlaneHead = a->pDebriefingPlaneTail = nullptr;
    a->pDebriefingOnObjectHead = a->pDebriefingOnObjectTail = nullptr;
    a->pScoreList = nullptr;

    db->ReplaySample = 0;
    db->ReplayFrame = 0;
    db->ReplaySampleCount = a->SampleCountCopy;

    int score = 0;
    for (const ObjectScore* s = db->pDB_ScoreList; s; s = s->pNext) score += s->ScoreSum;
    db->MissionScore = score;
    db->Reward = Debriefing_Reward(db->TimeMinute, db->TimeSecond, score);
    p->Money += db->Reward;
    db->MoneyAfter = p->Money;
}

// --- releases ---

void Debriefing_Pos_Release(nowarea* a) {
    FreeRecords(a->pDebriefingPlaneHead);
    FreeRecords(a->pDebriefingOnObjectHead);
    a->pDebriefingPlaneHead = a->pDebriefingPlaneTail = nullptr;
    a->pDebriefingOnObjectHead = a->pDebriefingOnObjectTail = nullptr;
}

void Debriefing_Score_Release(DB_Status* db) {
    while (ObjectScore* s = db->pDB_ScoreList) {
        db->pDB_ScoreList = s->pNext;
        delete s;
    }
}

void Debriefing_DBStatus_Release(DB_Status* db) {
    FreeRecords(db->pDB_PlaneHead);
    FreeRecords(db->pDB_OnObjectHead);
    db->pDB_PlaneHead = db->pDB_PlaneTail = nullptr;
    db->pDB_OnObjectHead = db->pDB_OnObjectTail = nullptr;
}
