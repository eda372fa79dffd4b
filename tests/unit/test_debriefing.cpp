// The debriefing: the samples and replay records made as planes and ground objects leave the
// mission, the result (time, tally, score, reward, money), the replay clock and the positions
// it shows, and the screen's drawing on the recording device.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "battle/object_release.h"
#include "game/main_loop.h"
#include "game/screen_states.h"
#include "sys.h"
#include "records/mission_records.h"
#include "flight_world.h"
#include "platform/null/null_backend.h"
#include "core/debriefing.h"
#include "screens/debriefing_replay.h"
#include "records/vertex_formats.h"

namespace {

using nullgfx::Record;

// --- result ---

TEST(DebriefingResult, BattleTimeSplitsIntoMinutesSecondsAndFrames) {
    const struct {
        uint32_t frames;
        int m, s, f;
    } cases[] = {{3725, 1, 2, 5}, {0, 0, 0, 0}, {59, 0, 0, 59}, {60 * 60 * 61 + 61, 61, 1, 1}};
    for (const auto& c : cases) {
        int m = -1, s = -1, f = -1;
        Debriefing_SplitTime(c.frames, &m, &s, &f);
        EXPECT_EQ(m, c.m) << c.frames;
        EXPECT_EQ(s, c.s) << c.frames;
        EXPECT_EQ(f, c.f) << c.frames;
    }
}

TEST(DebriefingResult, RewardForTimeAndScore) {
    const struct {
        int seconds, score, reward;
    } cases[] = {
        {1250, 0, 0},       // par time, no kill
        {300, 1000, 2225},  // 950 s under par × 1.5 + 800
        {1300, 1, -74},     // −75 + 0.8 truncates toward zero
        {0, 0, 1875},
        {1251, 0, -1},      // −1.5 truncates to −1
        {1249, 3, 3},       // 1.5 + 2.4 = 3.9
        {600, 1200, 1935},  // 975 + 960
    };
    for (const auto& c : cases)
        EXPECT_EQ(Debriefing_Reward(c.seconds / 60, c.seconds % 60, c.score), c.reward)
            << c.seconds << " s, score " << c.score;
    // The longest battle the frame counter can count, in single precision.
    EXPECT_EQ(Debriefing_Reward(1193046, 28, 0), -107372304);
}

// --- capture and records ---

struct Capture : ::testing::Test {
    flightworld::World w;
    DB_Status db{};

    void SetUp() override {
        w.a->TeamHostility[0][1] = 1;
        w.a->TeamHostility[1][0] = 1;
    }
    void TearDown() override {
        Debriefing_DBStatus_Release(&db);
        Debriefing_Score_Release(&db);
        ObjectScore_Release_All(w.a);
    }
    CPlane* Enemy(dx::Vec3 pos, int belong = 1) {
        CPlane* c = w.Plane(100, 0, pos, {0, 0, 1}, 5.0f);
        c->Belong = belong;
        c->Score = 300;
        return c;
    }
    // One sample tick as the battle frame takes it.
    void Tick() {
        w.a->SampleCount += 1;
        w.a->SampleCountCopy = w.a->SampleCount;
        for (CPlane* c = w.p->pPlaneList; c; c = c->pNext) {
            Debriefing_inPosOfPlane_ClassVer(c);
            c->LastSampleNo = w.a->SampleCount;
        }
        for (OnObjectEachState* o = w.a->pOnObjectList; o; o = o->pNext) {
            Debriefing_inPosOfOnObject(o);
            o->LastSampleNo = w.a->SampleCount;
        }
    }
    static int Samples(const Debriefing_Pos* s) {
        int n = 0;
        for (; s; s = s->pNext) ++n;
        return n;
    }
    // The plane's work matrix as the samples read it (the flight model builds it each frame).
    static void Place(CPlane* c, dx::Vec3 p) {
        c->WorkMatrix = c->WorldMatrix;
        c->WorkMatrix.m[3][0] = p.x;
        c->WorkMatrix.m[3][1] = p.y;
        c->WorkMatrix.m[3][2] = p.z;
    }
};

TEST_F(Capture, RecordsTakeTheSamplesWithTheirRanges) {
    CPlane* me = w.Player(2, {1000, 500, 1000}, {0, 0, 1}, 5.0f);
    CPlane* early = Enemy({2000, 500, 2000});   // shot down right after its 15th tick
    CPlane* late = Enemy({3000, 500, 3000});    // alive at the end, last tick 40
    CPlane* friendly = Enemy({4000, 500, 4000}, 0);
    for (int i = 0; i < 7; ++i) Tick();
    CPlane* reinforcement = Enemy({5000, 500, 5000});  // created at tick 7
    CPlane* quick = Enemy({6000, 500, 6000});          // shot down before its first tick
    EXPECT_EQ(reinforcement->FirstSampleNo, 7);
    quick->Damage = 100;
    Release_CPlane(w.p, w.a, quick);
    Place(early, {2222, 500, 2000});
    for (int i = 7; i < 15; ++i) Tick();
    early->Damage = 120;
    Release_CPlane(w.p, w.a, early);
    friendly->Damage = 100;
    Release_CPlane(w.p, w.a, friendly);
    for (int i = 15; i < 40; ++i) Tick();
    Release_CPlane_All(w.p, w.a);  // the end: everyone left intact, the player last
    (void)late;
    (void)me;

    // The player first, the others in the order they left.
    std::vector<const Debriefing_Plane*> r;
    for (const Debriefing_Plane* x = w.a->pDebriefingPlaneHead; x; x = x->pNext) r.push_back(x);
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(w.a->pDebriefingPlaneTail, r.back());
    const struct {
        const char* who;
        int first, last, enemy, samples;
    } want[] = {
        {"player", 0, 52, 0, 41},
        {"shot down before its first tick", 7, 0, 1, 1},
        {"shot down after tick 15", 0, 15, 1, 16},
        {"friendly shot down", 0, 15, 0, 16},
        {"alive at the end", 0, 52, 1, 41},
        {"reinforcement alive at the end", 7, 52, 1, 34},
    };
    for (size_t i = 0; i < r.size(); ++i) {
        SCOPED_TRACE(want[i].who);
        EXPECT_EQ(r[i]->FirstSampleNo, want[i].first);
        EXPECT_EQ(r[i]->LastSampleNo, want[i].last);
        EXPECT_EQ(r[i]->f_Enemy, want[i].enemy);
        EXPECT_EQ(Samples(r[i]->pDBPosHead), want[i].samples);
    }
    EXPECT_EQ(r[0]->pDBPosNow, nullptr) << "the player's cursor waits for the rewind";
    EXPECT_EQ(r[2]->pDBPosNow, r[2]->pDBPosHead);
    // A sample is the work matrix at its tick: the last one of the plane shot down.
    const Debriefing_Pos* last = r[2]->pDBPosHead;
    while (last->pNext) last = last->pNext;
    EXPECT_EQ(last->Pos.x, 2222.0f);
    EXPECT_EQ(last->SamplePosture.m[3][0], 2222.0f);
    EXPECT_EQ(last->SamplePosture.m[2][2], 1.0f);

    // Two hostile kills of one kind in one tally line; the friendly one is not tallied.
    ASSERT_NE(w.a->pScoreList, nullptr);
    EXPECT_EQ(w.a->pScoreList->ScoreCount, 2);
    EXPECT_EQ(w.a->pScoreList->ScoreSum, 600);
    EXPECT_EQ(w.a->pScoreList->pNext, nullptr);

    Debriefing_Pos_Release(w.a);
    EXPECT_EQ(w.a->pDebriefingPlaneHead, nullptr);
    EXPECT_EQ(w.a->pDebriefingPlaneTail, nullptr);
}

TEST_F(Capture, ThePlayerAloneStillGetsItsRecord) {
    w.Player(2, {1000, 500, 1000}, {0, 0, 1}, 5.0f);
    for (int i = 0; i < 3; ++i) Tick();
    Release_CPlane_All(w.p, w.a);
    const Debriefing_Plane* r = w.a->pDebriefingPlaneHead;
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->pNext, nullptr);
    EXPECT_EQ(w.a->pDebriefingPlaneTail, r);
    EXPECT_EQ(r->LastSampleNo, 15);
    EXPECT_EQ(Samples(r->pDBPosHead), 4);
}

TEST_F(Capture, GroundObjectsAreTalliedByKindAndKeepTheirSamples) {
    w.Player(2, {1000, 500, 1000}, {0, 0, 1}, 5.0f);
    auto ground = [&](int kind, float x) {
        OnObjectEachState* o = new OnObjectEachState{};
        o->pSelf = o;
        o->OnObjectKind = kind;
        o->Score = 200;
        o->Pos = dx::Vec4{x, 10, 500, 1};
        o->pPrev = nullptr;
        if (!w.a->pOnObjectList) {
            w.a->pOnObjectList = o;
        } else {
            OnObjectEachState* t = w.a->pOnObjectList;
            while (t->pNext) t = t->pNext;
            t->pNext = o;
            o->pPrev = t;
        }
        Debriefing_inPosOfOnObject_Initialize(o);
        return o;
    };
    OnObjectEachState* gun = ground(1, 100);
    ground(1, 200);
    for (int i = 0; i < 5; ++i) Tick();
    Release_OnObject(w.p, w.a, gun, 0);  // destroyed after tick 5
    for (int i = 5; i < 9; ++i) Tick();
    Release_OnObjectAll(w.p, w.a);  // the other one intact at the end
    const Debriefing_OnObject* a = w.a->pDebriefingOnObjectHead;
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->pNext, nullptr);
    EXPECT_EQ(a->LastSampleNo, 5);
    EXPECT_EQ(a->pNext->LastSampleNo, 15);
    EXPECT_EQ(a->pDBPosHead->Pos.x, 100.0f);
    EXPECT_EQ(w.a->pDebriefingOnObjectTail, a->pNext);
    ASSERT_NE(w.a->pScoreList, nullptr);
    EXPECT_EQ(w.a->pScoreList->ScoreKey, 1001);
    EXPECT_EQ(w.a->pScoreList->ScoreCount, 1);
}

TEST_F(Capture, TheMissionsEndMovesTheResultIntoTheRecordAndPaysTheReward) {
    w.Player(2, {1000, 500, 1000}, {0, 0, 1}, 5.0f);
    CPlane* e = Enemy({2000, 500, 2000});
    for (int i = 0; i < 4; ++i) Tick();
    e->Damage = 100;
    e->Score = 1000;
    Release_CPlane(w.p, w.a, e);
    Release_CPlane_All(w.p, w.a);
    w.a->SampleCount = 0;
    w.p->BattleFrame = 300 * 60 + 17;  // 5 min 0 s 17 frames
    w.p->Money = 5000.0;

    DebriefingStatus_Initialize(w.p, w.a, &db);
    EXPECT_EQ(db.TimeMinute, 5);
    EXPECT_EQ(db.TimeSecond, 0);
    EXPECT_EQ(db.TimeFrame, 17);
    EXPECT_EQ(db.MissionScore, 1000);
    EXPECT_EQ(db.Reward, 2225);
    EXPECT_EQ(w.p->Money, 7225.0);
    EXPECT_EQ(db.MoneyAfter, 7225.0);
    EXPECT_EQ(db.ReplaySampleCount, 4);
    EXPECT_EQ(db.ReplaySample, 0);
    EXPECT_EQ(db.ReplayFrame, 0);
    ASSERT_NE(db.pDB_PlaneHead, nullptr);
    ASSERT_NE(db.pDB_ScoreList, nullptr);
    EXPECT_EQ(w.a->pDebriefingPlaneHead, nullptr);
    EXPECT_EQ(w.a->pDebriefingOnObjectHead, nullptr);
    EXPECT_EQ(w.a->pScoreList, nullptr);

    // A long battle costs money.
    w.p->BattleFrame = 1300 * 60;
    DebriefingStatus_Initialize(w.p, w.a, &db);
    EXPECT_EQ(db.MissionScore, 0);
    EXPECT_EQ(db.Reward, -75);
    EXPECT_EQ(w.p->Money, 7150.0);

    Debriefing_DBStatus_Release(&db);
    Debriefing_Score_Release(&db);
    EXPECT_EQ(db.pDB_PlaneHead, nullptr);
    EXPECT_EQ(db.pDB_PlaneTail, nullptr);
    EXPECT_EQ(db.pDB_ScoreList, nullptr);
}

// --- replay clock and positions ---

struct Replay : ::testing::Test {
    DB_Status db{};
    nowarea* a = nowarea_Create();
    keyflag k{};

    ~Replay() override {
        Debriefing_DBStatus_Release(&db);
        Debriefing_Score_Release(&db);
        nowarea_Destroy(a);
    }
    // A plane record with samples at the given x positions (y 1000, z 0).
    Debriefing_Plane* AddPlane(std::vector<float> xs, int first = 0, int last = 1000, int enemy = 1) {
        Debriefing_Plane* r = new Debriefing_Plane{};
        Debriefing_Pos** link = &r->pDBPosHead;
        for (float x : xs) {
            Debriefing_Pos* s = new Debriefing_Pos{};
            s->Pos = dx::Vec3{x, 1000, 0};
            s->SamplePosture = dx::MatrixIdentity();
            s->SamplePosture.m[3][0] = x;
            s->SamplePosture.m[3][1] = 1000;
            *link = s;
            link = &s->pNext;
        }
        r->pDBPosNow = r->pDBPosHead;
        r->FirstSampleNo = first;
        r->LastSampleNo = last;
        r->f_Enemy = enemy;
        if (db.pDB_PlaneTail)
            db.pDB_PlaneTail->pNext = r;
        else
            db.pDB_PlaneHead = r;
        db.pDB_PlaneTail = r;
        return r;
    }
    Debriefing_OnObject* AddGround(std::vector<float> xs, int last) {
        Debriefing_OnObject* r = new Debriefing_OnObject{};
        Debriefing_Pos_OnObject** link = &r->pDBPosHead;
        for (float x : xs) {
            Debriefing_Pos_OnObject* s = new Debriefing_Pos_OnObject{};
            s->Pos = dx::Vec3{x, 5, 0};
            *link = s;
            link = &s->pNext;
        }
        r->pDBPosNow = r->pDBPosHead;
        r->LastSampleNo = last;
        if (db.pDB_OnObjectTail)
            db.pDB_OnObjectTail->pNext = r;
        else
            db.pDB_OnObjectHead = r;
        db.pDB_OnObjectTail = r;
        return r;
    }
    // Runs the clock as the screen does, without drawing.
    void Frame() {
        const int step = k.Key_C >= 1 ? 1 : 4;
        if (db.ReplaySample == 0) Debriefing_PlanePos_Initialize(a, &db);
        Debriefing_ReplayAdvance(&db, step);
    }
    // Frames until the clock is back at step 0.
    int FramesToLoop(int limit = 100000) {
        bool started = false;
        for (int n = 1; n <= limit; ++n) {
            Frame();
            started = started || db.ReplaySample != 0;
            if (started && db.ReplaySample == 0) return n;
        }
        return -1;
    }
};

TEST_F(Replay, TheClockPlaysEverySampleThenHoldsAndLoops) {
    const struct {
        int ticks;
        bool fast;
        int frames;  // from the start to the loop
    } cases[] = {
        {0, false, 4 + 121},        // one step of four frames, then the hold
        {10, false, 4 * 11 + 121},  // N ticks play in 4 (N + 1) frames
        {10, true, 11 + 121},       // C held: one sample a frame, the hold unchanged
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ticks << " ticks, fast " << c.fast);
        db.ReplaySampleCount = c.ticks;
        db.ReplaySample = db.ReplayFrame = 0;
        k.Key_C = c.fast ? 2 : 0;
        EXPECT_EQ(FramesToLoop(), c.frames);
        // The frame count is not reset by the restart: its first step lasts one frame.
        Frame();
        EXPECT_EQ(db.ReplaySample, 1);
    }
}

TEST_F(Replay, TheNewestTrailPointGlidesBetweenSamples) {
    Debriefing_Plane* r = AddPlane({0, 400, 1200});
    Debriefing_OnObject* g = AddGround({0, 80}, 1000);
    db.ReplaySampleCount = 2;
    const float want[] = {100, 200, 300, 400, 600, 800, 1000, 1200, 1200};
    const float groundWant[] = {20, 40, 60, 80, 80, 80, 80, 80, 80};
    for (int i = 0; i < 9; ++i) {
        Frame();
        EXPECT_FLOAT_EQ(r->TrailPos[0].x, want[i]) << "frame " << i + 1;
        EXPECT_FLOAT_EQ(r->TrailPosture[0].m[3][0], want[i]) << "frame " << i + 1;
        EXPECT_FLOAT_EQ(g->ShowPos[0].x, groundWant[i]) << "frame " << i + 1;
    }
    // Each step pushed the trail back one place (while the clock is at step 0 every frame
    // rewinds, so the first step pushed the first sample).
    EXPECT_FLOAT_EQ(r->TrailPos[1].x, 1000);
    EXPECT_FLOAT_EQ(r->TrailPos[2].x, 0);
    // The rewind puts every trail entry on the first sample.
    Debriefing_PlanePos_Initialize(a, &db);
    for (const dx::Vec3& p : r->TrailPos) EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(r->pDBPosNow, r->pDBPosHead);
}

TEST_F(Replay, ARecordJoinsTheReplayAtItsFirstSample) {
    Debriefing_Plane* r = AddPlane({50, 60, 70}, 7);
    db.ReplaySampleCount = 12;
    k.Key_C = 1;
    Frame();  // rewinds; step 0 → 1
    for (int step = 1; step < 7; ++step) Frame();
    EXPECT_EQ(db.ReplaySample, 7);
    EXPECT_EQ(r->pDBPosNow, r->pDBPosHead) << "its cursor waited";
    Frame();
    EXPECT_EQ(r->pDBPosNow, r->pDBPosHead->pNext);
    EXPECT_EQ(r->TrailPos[0].x, 60.0f);
}

TEST(DebriefingPrompt, FullFadeOutFadeInFull) {
    const struct {
        uint32_t t;
        float alpha;
    } cases[] = {{0, 1}, {999, 1}, {1000, 1}, {1500, 0.5f}, {1999, 0.001f}, {2000, 0.00001f},
                 {2500, 0.50001f}, {3500, 1}, {4500, 1}, {5500, 0.5f}, {0xFFFFFFFFu, 1}};
    for (const auto& c : cases) EXPECT_NEAR(Debriefing_PromptAlpha(c.t), c.alpha, 1e-5f) << c.t;
}

// --- drawing ---

struct ReplayDraw : Replay {
    std::unique_ptr<gfx::Device> device = gfx::CreateDevice({}, nullptr);
    gfx::Texture* panel = nullptr;
    gfx::Texture* groundTex = nullptr;
    gfx::Texture* names_ = nullptr;

    void SetUp() override {
        nullsys::ResetAll();
        uint32_t px = 0xFFFFFFFFu;
        const uint32_t* levels[1] = {&px};
        gfx::TextureData one{1, 1, 1, levels};
        panel = device->CreateTexture(one);
        groundTex = device->CreateTexture(one);
        names_ = device->CreateTexture(one);
        db.DBPanelTexture = panel;
        db.DBGroundTexture = groundTex;
        a->BattleTexture[16] = names_;
        nullgfx::ClearLog();
        nullgfx::SetRecording(true);
    }
    void TearDown() override {
        nullgfx::SetRecording(false);
        nullgfx::ClearLog();
        panel->Release();
        groundTex->Release();
        names_->Release();
        nullsys::ResetAll();
    }
    std::vector<Record> Draws() {
        std::vector<Record> out;
        for (const Record& r : nullgfx::Log())
            if (r.kind == Record::Draw) out.push_back(r);
        nullgfx::ClearLog();
        return out;
    }
    static std::vector<VERTEX2> V2(const Record& r) {
        std::vector<VERTEX2> v(r.vertices.size() / sizeof(VERTEX2));
        std::memcpy(v.data(), r.vertices.data(), v.size() * sizeof(VERTEX2));
        return v;
    }
    // What the 3-D pass showed of plane and ground records: "marker" for an arrowhead (one
    // triangle in a marker colour), "square" for a ground object, "wreck" for a wreck mark.
    std::vector<std::string> Shown() {
        std::vector<std::string> out;
        for (const Record& r : Draws()) {
            if (r.fvf != gfx::FVF_VERTEX2) continue;
            const std::vector<VERTEX2> v = V2(r);
            if (r.texture[0] == panel->Id()) out.push_back("wreck");
            else if (r.primCount == 1 && v[0].y > 1.0f) out.push_back("marker");
            else if (r.primCount == 2 && r.texture[0] == 0 && v[0].color == dx::ColorValue(1, 0.2f, 0.2f, 0.8f) &&
                     v[0].y == v[1].y && v[0].y == v[2].y && v[0].y == 5.0f)
                out.push_back("square");
        }
        return out;
    }
};

TEST_F(ReplayDraw, RecordsAreShownLiveThenAsWrecksForSixtySteps) {
    AddPlane({0, 0}, 0, 1000);  // the player, always shown
    Debriefing_Plane* r = AddPlane({500, 500}, 7, 15);
    Debriefing_OnObject* g = AddGround({100}, 15);
    g->FirstSampleNo = 0;
    Debriefing_PlanePos_Initialize(a, &db);
    const struct {
        int step;
        std::vector<std::string> shown;  // player, plane, ground object
    } cases[] = {
        {6, {"marker", "square"}},
        {7, {"marker", "marker", "square"}},
        {14, {"marker", "marker", "square"}},
        {15, {"marker", "wreck", "wreck"}},
        {74, {"marker", "wreck", "wreck"}},
        {75, {"marker"}},
    };
    (void)r;
    for (const auto& c : cases) {
        db.ReplaySample = c.step;
        Debriefing_Render(device.get(), a, &db);
        EXPECT_EQ(Shown(), c.shown) << "step " << c.step;
    }
}

TEST_F(ReplayDraw, ThePlayerIsGreenAndTheCameraFollowsIt) {
    AddPlane({20000, 20000}, 0, 1000, /*enemy*/ 1);
    AddPlane({30000}, 0, 1000, 1);
    AddPlane({40000}, 0, 1000, 0);
    Debriefing_PlanePos_Initialize(a, &db);
    db.ReplaySample = 1;
    Debriefing_Render(device.get(), a, &db);
    EXPECT_EQ(a->CameraTarget.x, 20000.0f);
    EXPECT_EQ(a->CameraEye.x, 16000.0f);
    EXPECT_EQ(a->CameraEye.y, 4000.0f);
    EXPECT_EQ(a->CameraEye.z, -5000.0f);
    std::vector<uint32_t> markers;
    for (const Record& r : Draws())
        if (r.fvf == gfx::FVF_VERTEX2 && r.primCount == 1 && V2(r)[0].y > 1.0f) markers.push_back(V2(r)[0].color);
    const std::vector<uint32_t> want = {dx::ColorValue(0.2f, 1, 0.2f, 0.8f), dx::ColorValue(1, 0.2f, 0.2f, 0.8f),
                                        dx::ColorValue(0.2f, 0.2f, 1, 0.8f)};
    EXPECT_EQ(markers, want);
}

TEST_F(ReplayDraw, WithoutAnyPlaneRecordTheScreenStillDraws) {
    AddGround({1000}, 10);
    db.ReplaySampleCount = 3;
    for (int i = 0; i < 20; ++i) Debriefing_Main(device.get(), a, &db, &k);
    EXPECT_EQ(a->CameraTarget.x, 80000.0f);
    EXPECT_GT(nullgfx::PresentCount(), 0u);
}

// The digits a number drew: glyph index and left edge of each.
struct Glyph {
    int glyph;
    float x;
    bool operator==(const Glyph& o) const { return glyph == o.glyph && x == o.x; }
};

TEST_F(ReplayDraw, NumbersAreFixedWidthWithTheOnesDigitRightmost) {
    const struct {
        int64_t value;
        int figure;
        std::string digits;  // glyphs left to right; '-' the minus, ':' the separator
    } cases[] = {
        {7, 2, "07"},
        {123, 2, "23"},
        {1234567, 10, "0001234567"},
        {0, 6, "000000"},
        {-74, 6, "-00074"},
        {-1234567, 3, "-67"},
        {0, -777, ":"},
    };
    for (const auto& c : cases) {
        Debriefing_Render_Number(device.get(), a, &db, {100, 70}, c.value, c.figure);
        std::map<float, char> byX;  // glyphs by their left edge
        for (const Record& r : Draws()) {
            const auto v = nullgfx::RhwVertices(r);
            const int glyph = static_cast<int>(std::lround((v[0].u * 1024.0f - 5.0f) / 10.0f));
            byX[v[0].x] = glyph == 10 ? ':' : glyph == 11 ? '-' : static_cast<char>('0' + glyph);
            EXPECT_EQ(v[2].x - v[0].x, 8.0f);
            EXPECT_EQ(v[2].y - v[0].y, 12.0f);
            EXPECT_EQ(v[0].y, 70.0f);
        }
        std::string got;
        for (const auto& [x, ch] : byX) got += ch;
        EXPECT_EQ(got, c.digits) << c.value;
        ASSERT_FALSE(byX.empty());
        // Ten pixels apart, the ones digit at x + 10 × Figure (the separator at x itself).
        EXPECT_EQ(byX.rbegin()->first, c.figure == -777 ? 100.0f : 100.0f + 10.0f * c.figure) << c.value;
        EXPECT_EQ(byX.begin()->first, c.figure == -777 ? 100.0f : 110.0f) << c.value;
    }
}

TEST_F(ReplayDraw, TheKillTableHasOneRowPerTallyLine) {
    AddPlane({0});
    db.pDB_ScoreList = new ObjectScore{3, 2, 600, new ObjectScore{1001, 1, 200, nullptr}};
    db.ReplaySample = 1;
    Debriefing_Render(device.get(), a, &db);
    std::vector<std::pair<float, float>> names;  // (v, y) of every name plate
    for (const Record& r : Draws()) {
        if (r.texture[0] != a->BattleTexture[16]->Id()) continue;
        const auto v = nullgfx::RhwVertices(r);
        EXPECT_EQ(v[0].x, 280.0f);
        EXPECT_EQ(v[2].x - v[0].x, 140.0f);
        names.push_back({v[0].v * 256.0f, v[0].y});
        if (names.size() == 2) {
            EXPECT_FLOAT_EQ(v[0].u * 512.0f, 156.0f);  // column 1: ground kinds
        }
    }
    ASSERT_EQ(names.size(), 2u);
    EXPECT_FLOAT_EQ(names[0].first, 51.0f);  // row 3
    EXPECT_EQ(names[0].second, 70.0f);
    EXPECT_FLOAT_EQ(names[1].first, 21.0f);  // row 1
    EXPECT_EQ(names[1].second, 90.0f);
}

TEST_F(ReplayDraw, AFailedBeginSkipsTheFrameButTheClockRuns) {
    AddPlane({0, 100});
    db.ReplaySampleCount = 1;
    nullgfx::SetFailBeginScene(true);
    const uint32_t presents = nullgfx::PresentCount();
    for (int i = 0; i < 4; ++i) Debriefing_Main(device.get(), a, &db, &k);
    nullgfx::SetFailBeginScene(false);
    EXPECT_EQ(nullgfx::PresentCount(), presents);
    EXPECT_EQ(db.ReplaySample, 1);
}

}  // namespace

namespace {

std::string Hex(float f) {
    char b[16];
    std::snprintf(b, sizeof b, "%08x", flightworld::Bits(f));
    return b;
}

// The screen-space draws of a frame as text: per draw its primitive count and texture, per
// vertex the bits of x, y, u, v and the colour, with readable values after '#'.
std::string Listing(const std::vector<Record>& draws, const std::map<uint32_t, std::string>& names) {
    std::ostringstream out;
    for (const Record& r : draws) {
        if (r.fvf != gfx::FVF_VERTEXRHW) continue;
        const auto it = names.find(r.texture[0]);
        out << "draw fan " << r.primCount << " " << (it == names.end() ? "none" : it->second) << "\n";
        for (const auto& v : nullgfx::RhwVertices(r)) {
            char b[160];
            std::snprintf(b, sizeof b, "  %s %s %s %s %08x  # %.3f %.3f %.4f %.4f\n", Hex(v.x).c_str(),
                          Hex(v.y).c_str(), Hex(v.u).c_str(), Hex(v.v).c_str(), v.color, v.x, v.y,
                          v.u * 1024, v.v * 1024);
            out << b;
        }
    }
    return out.str();
}

// Compares with tests/golden/<name>, or writes it anew under TIRVANE_RECORD_GOLDEN=1.
void Golden(const std::string& name, const std::string& got) {
    const std::string path = std::string(TIRVANE_GOLDEN) + "/" + name;
    if (const char* rec = std::getenv("TIRVANE_RECORD_GOLDEN"); rec && std::string(rec) == "1") {
        std::ofstream(path) << got;
        GTEST_SKIP() << "recorded " << path;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in) << "no golden at " << path;
    std::stringstream want;
    want << in.rdbuf();
    EXPECT_EQ(got, want.str());
}

// The result panel of one debriefing: captions, prompts (mid-fade), time, score, reward,
// money and two lines of the kill table. TIRVANE_RECORD_GOLDEN=1 writes
// tests/golden/debriefing_panel.txt anew instead of comparing.
TEST_F(ReplayDraw, GoldenResultPanel) {
    AddPlane({0, 0});
    db.TimeMinute = 12;
    db.TimeSecond = 34;
    db.TimeFrame = 56;
    db.MissionScore = 2400;
    db.Reward = 2133;
    db.MoneyAfter = 123456.75;
    db.pDB_ScoreList = new ObjectScore{4, 3, 2100, new ObjectScore{1002, 1, 300, nullptr}};
    db.ReplaySample = 1;
    nullsys::SetTime(101500);  // the prompts half faded out
    Debriefing_Render(device.get(), a, &db);
    const std::map<uint32_t, std::string> names = {
        {panel->Id(), "DB_Show"}, {groundTex->Id(), "DB_Surfase"}, {names_->Id(), "ObjectName01"}};
    Golden("debriefing_panel.txt", Listing(Draws(), names));
}

}  // namespace

// --- the capture in the running game ---

namespace {

// Mission 1 through the real main loop: the samples are taken every 20th battle frame and
// not once the mission is decided; at its end the replay holds every plane with the player
// first, the tick count, and the reward is in the money.
TEST(DebriefingInTheGame, SamplesEveryTwentiethBattleFrameUntilTheMissionIsDecided) {
    nullsys::ResetAll();
    char saved[PATH_MAX] = {};
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    if (chdir(TIRVANE_DATA) != 0) GTEST_SKIP() << "no data tree at " TIRVANE_DATA;
    std::vector<uint32_t> releases;
    int last = -1;
    uint32_t n = 0, decidedAt = 0;
    int ticksAtDecision = -1, ticksLater = -1, planes = 0, expectedPlanes = 0, replayTicks = -1;
    double moneyBefore = 0, moneyAfter = 0;
    int reward = 0;
    bool playerFirst = false;
    nullsys::SetFrameHook([&](uint32_t) {
        for (uint32_t vk : releases) nullsys::PushKey(vk, false);
        releases.clear();
        MainSystem* p = pTempMainSystemST;
        nowarea* a = MainLoop_Current()->pareast;
        DB_Status* db = MainLoop_Current()->pDB_StatusST;
        const int flag = p->MainFlag;
        n = flag == last ? n + 1 : 1;
        last = flag;
        switch (flag) {
        case MainFlag_Opening:
        case MainFlag_Menu:
        case MainFlag_MissionName:
        case MainFlag_Briefing:
        case MainFlag_PlaneSelect:
        case MainFlag_Scene:
            if (n % 3 == 2) {
                nullsys::PushKey(sys::VK_RETURN, true);
                releases.push_back(sys::VK_RETURN);
            }
            break;
        case MainFlag_Battle:
            // Each battle frame: the samples so far are the 20-frame periods completed.
            if (a->PhaseNo < 30000) {
                EXPECT_EQ(static_cast<uint32_t>(a->SampleCount), p->BattleFrame / 20)
                    << "battle frame " << p->BattleFrame;
            }
            if (p->BattleFrame == 1001) {
                a->PhaseNo = 30000;  // decided: the mission winds down
                ticksAtDecision = a->SampleCount;
                decidedAt = p->BattleFrame;
            }
            if (decidedAt && p->BattleFrame == decidedAt + 200) {
                ticksLater = a->SampleCount;
                moneyBefore = p->Money;
                // Every plane of the mission: those flying and those already gone.
                for (const CPlane* c = p->pPlaneList; c; c = c->pNext) ++expectedPlanes;
                for (const Debriefing_Plane* r = a->pDebriefingPlaneHead; r; r = r->pNext) ++expectedPlanes;
                a->PhaseNo = 31000;
            }
            break;
        case MainFlag_Debriefing:
            if (n == 2) {
                replayTicks = db->ReplaySampleCount;
                for (const Debriefing_Plane* r = db->pDB_PlaneHead; r; r = r->pNext) ++planes;
                playerFirst = db->pDB_PlaneHead && db->pDB_PlaneHead->FirstSampleNo == 0 &&
                              db->pDB_PlaneHead->LastSampleNo == ticksLater + 12;
                reward = db->Reward;
                moneyAfter = p->Money;
                sys::PostQuitMessage(0);
            }
            break;
        default:
            break;
        }
        if (nullsys::FrameCount() > 6000) sys::PostQuitMessage(0);
    });
    EXPECT_EQ(WinMain(), 0);
    nullsys::SetFrameHook(nullptr);
    nullsys::ResetAll();
    EXPECT_EQ(chdir(saved), 0);
    EXPECT_EQ(ticksAtDecision, 50);
    EXPECT_EQ(ticksLater, 50) << "no sample once the mission is decided";
    EXPECT_EQ(replayTicks, 50);
    EXPECT_GE(planes, 7) << "the player and the six planes of the start";
    EXPECT_EQ(planes, expectedPlanes);
    EXPECT_TRUE(playerFirst);
    EXPECT_EQ(moneyAfter, moneyBefore + reward);
}

}  // namespace
