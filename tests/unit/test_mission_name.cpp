// The mission-name card: the ripple step, the field-of-view schedule, the card's deadline and
// decide, and what a frame draws (the rippled mesh and the sliding caption).
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cmath>

#include "platform/null/null_backend.h"
#include "records/vertex_formats.h"
#include "screens/mission_name.h"
#include "sys.h"

namespace {

using nullgfx::Record;

// Spelled out in float so expected angles come from the same precision as the values they are
// compared with.
constexpr float kPi = 3.1415927f;
constexpr float kStep = 0.016666668f;

// Gives each test a started card with its clock at 50000. Tests then move either the clock or
// MissionCardEndTime, and call the whole frame or just the movement or render part.
struct MissionCard : ::testing::Test {
    std::unique_ptr<gfx::Device> device = gfx::CreateDevice({}, nullptr);
    MainSystem* p = MainSystem_Create();
    nowarea* a = nowarea_Create();
    keyflag k{};
    void SetUp() override {
        nullsys::ResetAll();
        // Must come before MissionName_Initialize, which takes the deadline from the clock: 50000
        // + 10000 = 60000, the value the ten-second test relies on.
        nullsys::SetTime(50000);
        nullgfx::ClearLog();
        nullgfx::SetFailBeginScene(false);
        MissionName_Initialize(device.get(), p, a);  // no data tree here: no pictures
    }
    void TearDown() override {
        nullgfx::SetRecording(false);
        // The null backend's switches are global, so a failure left on here would carry over into
        // the next test.
        nullgfx::SetFailBeginScene(false);
        nullgfx::ClearLog();
        // Runs while p, a and the device still exist; the device member is destroyed only after
        // TearDown.
        MissionName_Release(p, a);
        MainSystem_Destroy(p);
        nowarea_Destroy(a);
    }
    void Frame() { MissionName_Main(device.get(), p, a, &k); }
    // Returned by reference with the array type kept, so tests can write cells and loop over the
    // 41 rows directly.
    auto& H() { return p->RippleHeight[0]; }
    auto& V() { return p->RippleVelocity[0]; }
};

TEST_F(MissionCard, TheFirstStepMovesOnlyTheCentre) {
    EXPECT_EQ(a->FieldOfView, kPi / 18.0f);
    EXPECT_EQ(a->CameraEye, (dx::Vec3{200, 2100, 195}));
    MissionName_Movement(p, a);
    // The centre starts with velocity 150. Its share over nine counted cells is 150 / 9 = 16.667,
    // and one step of 1/60 s adds 0.278 of that.
    const float centre = 150.0f + (150.0f / 9.0f) * kStep;  // ≈ 150.278
    EXPECT_FLOAT_EQ(V()[20][20], centre);
    EXPECT_FLOAT_EQ(H()[20][20], centre);
    int moved = 0;
    for (int r = 0; r < 41; ++r)
        for (int c = 0; c < 41; ++c) moved += (H()[r][c] != 0.0f || V()[r][c] != 0.0f) ? 1 : 0;
    // Guards against a step that lets neighbours see the raised centre too early: they would move
    // as well and the count would exceed 1.
    EXPECT_EQ(moved, 1);
}

TEST_F(MissionCard, NeighbourCountsAndWeightsAtCornersEdgesAndInside) {
    // A flat sheet at height 1: each cell's new velocity shows the average it saw, which tells
    // how many neighbours it counted and how the diagonals weigh.
    for (auto& row : H())
        for (float& h : row) h = 1.0f;
    // Initialize leaves the starting push here. Without clearing it, the {20, 20} case would read
    // about 9000 instead of an average near 0.89.
    V()[20][20] = 0.0f;
    MissionName_Movement(p, a);
    // The cell and its edge neighbours weigh 1, diagonals 0.75, but each counts as one in the
    // divisor. A corner gives (1 + 2 + 0.75) / 4 = 0.9375.
    struct Case {
        int r, c;
        float avg;  // sum of weights over the count, the cell itself weighing 1
    } cases[] = {
        {0, 0, 3.75f / 4},   {0, 40, 3.75f / 4},  {40, 40, 3.75f / 4},  // 2 edges + 1 diagonal
        {0, 7, 5.5f / 6},    {23, 0, 5.5f / 6},   {40, 12, 5.5f / 6},   // 3 edges + 2 diagonals
        {1, 1, 8.0f / 9},    {20, 20, 8.0f / 9},  {39, 39, 8.0f / 9},   // 4 edges + 4 diagonals
    };
    for (const Case& c : cases) {
        // Velocity after the step, taken back to the average (the damping terms are ~1e-6).
        const float seen = V()[c.r][c.c] / kStep + 1.0f;
        EXPECT_NEAR(seen, c.avg, 2e-3f) << c.r << "," << c.c;
    }
}

TEST_F(MissionCard, TheRippleStaysBoundedAndDies) {
    float peak = 0.0f;
    // 600 steps of 1/60 s match the card's ten seconds; the clock stands still here, since the
    // step length does not depend on it.
    for (int i = 0; i < 600; ++i) MissionName_Movement(p, a);
    for (auto& row : H())
        for (float h : row) {
            // Checked before fmax, which ignores a NaN operand and would hide a broken cell from
            // the peak.
            ASSERT_TRUE(std::isfinite(h));
            peak = std::fmax(peak, std::fabs(h));
        }
    EXPECT_LT(peak, 150.0f);
}

TEST_F(MissionCard, FieldOfViewNarrowsInTheLastSeconds) {
    // The divisor stays at 18 down to 3.5 s, then grows by 8.006 per second: at 1.75 s it is 18 +
    // 14.01, at the deadline 18 + 28.021 = 46.021.
    struct Case {
        uint32_t msLeft;
        float fov;
    } cases[] = {{10000, kPi / 18}, {3500, kPi / 18}, {1750, kPi / (18 + 1.75f * 8.006f)}, {0, kPi / 46.021f}};
    for (const Case& c : cases) {
        p->MissionCardEndTime = sys::timeGetTime() + c.msLeft;
        MissionName_Movement(p, a);
        EXPECT_NEAR(a->FieldOfView, c.fov, 1e-5f) << c.msLeft;
    }
}

TEST_F(MissionCard, DecideEndsTheCardWithoutDrawingIt) {
    nullsys::SetTime(50016);  // the state machine's next frame
    const uint32_t presents = nullgfx::PresentCount();
    k.KeyDecide = 1;
    Frame();
    // The card changes the press from 1 to 2, so a test that wants another decide must set it to 1
    // again.
    EXPECT_EQ(k.KeyDecide, 2);
    EXPECT_EQ(p->MainFlag, 290);
    EXPECT_EQ(nullgfx::PresentCount(), presents);
    // Pi / 4: leaving the card replaces its narrow 10-degree view with 45 degrees.
    EXPECT_EQ(a->FieldOfView, 0.7853982f);
}

TEST_F(MissionCard, WithoutDecideTheCardLastsTenSeconds) {
    const uint32_t presents = nullgfx::PresentCount();
    nullsys::SetTime(60000);  // exactly at the deadline: still shown
    Frame();
    EXPECT_EQ(p->MainFlag, 0);
    EXPECT_EQ(nullgfx::PresentCount(), presents + 1);
    // One millisecond past the deadline ends the card before drawing, so the present count stays
    // where the previous frame left it.
    nullsys::SetTime(60001);
    Frame();
    EXPECT_EQ(p->MainFlag, 290);
    EXPECT_EQ(nullgfx::PresentCount(), presents + 1);
}

TEST_F(MissionCard, TheDeadlineHoldsAcrossAWrapOfTheClock) {
    nullsys::SetTime(0xFFFFFFFFu - 2000);
    // Started again so the deadline itself wraps: 4294965295 + 10000 becomes 7999 in 32 bits. A
    // plain "now > deadline" would end this card at once; at 3000 there are 4999 ms left.
    MissionName_Initialize(device.get(), p, a);
    nullsys::SetTime(3000);  // 5001 ms later, past the wrap
    Frame();
    EXPECT_EQ(p->MainFlag, 0);
    EXPECT_NEAR(MissionName_SecondsLeft(p), 4.999f, 1e-3f);
}

TEST_F(MissionCard, FrameDrawsTheMeshThenTheCaption) {
    // The caption: t = (s + 1)^2 - 1, at x 20 + 2t, alpha 0.1 t (at most 1).
    struct Case {
        uint32_t msLeft;
        // 41 × 41 grid points enclose 40 × 40 cells, with one fan drawn for each.
        size_t meshDraws;
        uint32_t flatColour;  // of a cell at height 0: b = 0.75 × s / 10
    } cases[] = {
        {10000, 1600, 0xBFBFBFBFu},
        {5000, 1600, dx::ColorValue(0.375f, 0.375f, 0.375f, 0.375f)},
        {0, 0, 0},  // nothing of the mesh at the deadline
    };
    for (const Case& c : cases) {
        p->MissionCardEndTime = sys::timeGetTime() + c.msLeft;
        for (auto& row : H())
            for (float& h : row) h = 0.0f;
        nullgfx::ClearLog();
        nullgfx::SetRecording(true);
        MissionName_Render(device.get(), p, a);
        nullgfx::SetRecording(false);
        // Sorted by vertex format, the only thing that tells mesh from caption here. The pointers
        // refer to log records, so they are used up before the next pass clears the log.
        std::vector<const Record*> mesh, rhw;
        for (const Record& r : nullgfx::Log())
            if (r.kind == Record::Draw) (r.fvf == gfx::FVF_VERTEX2 ? mesh : rhw).push_back(&r);
        EXPECT_EQ(mesh.size(), c.meshDraws) << c.msLeft;
        // An ASSERT, because rhw[0] is read straight after.
        ASSERT_EQ(rhw.size(), 1u) << c.msLeft;
        const auto cap = nullgfx::RhwVertices(*rhw[0]);
        const float s = static_cast<float>(c.msLeft) / 1000.0f;
        const float t = (s + 1) * (s + 1) - 1;
        EXPECT_FLOAT_EQ(cap[0].x, 20.0f + 2 * t) << c.msLeft;
        // The right edge lies 158.72 from the left, which is 0.62 × 256, and keeps that distance
        // while sliding.
        EXPECT_FLOAT_EQ(cap[1].x, 178.72f + 2 * t) << c.msLeft;
        EXPECT_FLOAT_EQ(cap[1].u, 0.62f);
        const uint32_t alpha = t * 0.1f >= 1 ? 0xFF : static_cast<uint32_t>(t * 0.1f * 255 + 0.5f);
        EXPECT_EQ(cap[0].color >> 24, alpha) << c.msLeft;
        if (c.msLeft == 10000) { EXPECT_EQ(cap[0].x, 260.0f); }  // enters at 260, opaque
        if (c.msLeft == 0) { EXPECT_EQ(cap[0].x, 20.0f); }       // ends at 20, invisible
        if (mesh.empty()) continue;
        // First fan: grid points (0,0), (0,1), (1,1), (1,0): positions 10 apart, picture upright.
        const Record& first = *mesh[0];
        EXPECT_EQ(first.prim, gfx::Primitive::TriangleFan);
        EXPECT_EQ(first.states[static_cast<int>(gfx::RS::CullMode)], gfx::CULL_CCW);
        EXPECT_EQ(first.states[static_cast<int>(gfx::RS::DestBlend)], gfx::BLEND_DESTALPHA);
        const auto* v = reinterpret_cast<const VERTEX2*>(first.vertices.data());
        // Columns are x, z, u, v. The second grid index runs along z, and v falls as z grows: 1 -
        // 10 / 400 = 0.975.
        const float want[4][4] = {{0, 0, 0, 1}, {0, 10, 0, 0.975f}, {10, 10, 0.025f, 0.975f},
                                  {10, 0, 0.025f, 1}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(v[i].x, want[i][0]);
            EXPECT_EQ(v[i].z, want[i][1]);
            EXPECT_FLOAT_EQ(v[i].u, want[i][2]);
            EXPECT_FLOAT_EQ(v[i].v, want[i][3]);
        }
        EXPECT_EQ(v[0].color, c.flatColour) << c.msLeft;
    }
}

TEST_F(MissionCard, BrightnessFollowsTheHeightAndIsClamped) {
    p->MissionCardEndTime = sys::timeGetTime() + 10000;
    // Brightness is (height + 50) / 100 × 1.5, scaled by the time left, here a factor of 1. Height
    // 0 gives the 0.75 of the flat sheet; -80 gives -0.45 before clamping.
    H()[0][0] = 100.0f;   // (150 / 100) × 1.5 > 1 → 1
    H()[0][1] = -80.0f;   // negative → 0
    nullgfx::ClearLog();
    nullgfx::SetRecording(true);
    MissionName_Render(device.get(), p, a);
    nullgfx::SetRecording(false);
    for (const Record& r : nullgfx::Log()) {
        if (r.kind != Record::Draw || r.fvf != gfx::FVF_VERTEX2) continue;
        const auto* v = reinterpret_cast<const VERTEX2*>(r.vertices.data());
        // Only the colour is clamped; the vertex keeps the full height.
        EXPECT_EQ(v[0].y, 100.0f);
        EXPECT_EQ(v[0].color, 0xFFFFFFFFu);
        EXPECT_EQ(v[1].y, -80.0f);
        EXPECT_EQ(v[1].color, 0x00000000u);
        // The first fan already holds both changed cells as its vertices 0 and 1.
        break;
    }
}

TEST_F(MissionCard, AFailedBeginSceneSkipsTheDrawingButTheRippleRuns) {
    nullgfx::SetFailBeginScene(true);
    const uint32_t presents = nullgfx::PresentCount();
    const uint32_t draws = nullgfx::DrawCount();
    Frame();
    EXPECT_EQ(nullgfx::PresentCount(), presents);
    EXPECT_EQ(nullgfx::DrawCount(), draws);
    // One step takes the centre to about 150.278, so passing 150 shows the movement ran although
    // nothing was drawn.
    EXPECT_GT(H()[20][20], 150.0f);
}

TEST(MissionCardPictures, LoadedFromTheMissionAndMissingOnesLeaveTheCardRunning) {
    char saved[PATH_MAX] = {};
    // The working directory belongs to the whole process, so it is saved here and restored at the
    // end for later tests.
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    if (chdir(TIRVANE_DATA) != 0) GTEST_SKIP() << "no data tree at " TIRVANE_DATA;
    nullsys::ResetAll();
    auto device = gfx::CreateDevice({}, nullptr);
    MainSystem* p = MainSystem_Create();
    nowarea* a = nowarea_Create();
    keyflag k{};
    // Mission 1 has a name picture and 77 has none, while the next-mission picture loads for both.
    // The second pass reuses the same objects.
    for (int mission : {1, 77}) {
        p->MissionNo = mission;
        MissionName_Initialize(device.get(), p, a);
        EXPECT_EQ(p->MissionNameTexture != nullptr, mission == 1) << mission;
        ASSERT_NE(p->NextMissionTexture, nullptr);
        EXPECT_EQ(p->MissionNameTexture ? p->MissionNameTexture->Width() : 512u, 512u);
        // Set on each pass because the previous one left 290; an unchanged 280 then shows the card
        // is still running.
        p->MainFlag = 280;
        nullsys::SetTime(nullsys::Time() + 16);
        MissionName_Main(device.get(), p, a, &k);
        EXPECT_EQ(p->MainFlag, 280);
        k.KeyDecide = 1;
        MissionName_Main(device.get(), p, a, &k);
        EXPECT_EQ(p->MainFlag, 290);
        // Ending by decide has already released both pictures, so no separate MissionName_Release
        // is needed before the objects are destroyed.
        EXPECT_EQ(p->MissionNameTexture, nullptr);
        EXPECT_EQ(p->NextMissionTexture, nullptr);
    }
    MainSystem_Destroy(p);
    nowarea_Destroy(a);
    ASSERT_EQ(chdir(saved), 0);
}

}  // namespace
