// The battle camera for each mode from a fixed plane posture: cockpit with the look-around,
// chase from the posture of nine frames ago, fly-by, and the end-of-mission orbit with its
// notice and sound given once.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "battle/camera.h"
#include "core/sound.h"
#include "flight_world.h"
#include "platform/null/snd_null.h"
#include "snd.h"

namespace {

using flightworld::Row;
using flightworld::World;

// Near 60000 a float moves in steps of about 0.0039, so the default tolerance of 0.001 demands
// exact x and z there. Only y, near 2000, has room for rounding.
void ExpectVec(dx::Vec3 got, dx::Vec3 want, const char* what, float eps = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, eps) << what;
    EXPECT_NEAR(got.y, want.y, eps) << what;
    EXPECT_NEAR(got.z, want.z, eps) << what;
}

// A plane at (50000, 2000, 60000) heading north-east, climbing 30 degrees, level wings: its
// axes are exact enough to write the expected camera by hand.
struct Posture {
    dx::Vec3 pos{50000, 2000, 60000};
    dx::Vec3 front, up, right;
    // With c = 0.866 and s = 0.5, front is (0.612, 0.5, 0.612). The three are unit length and at
    // right angles, and right = up × front, so right stays horizontal.
    Posture() {
        const float c = dx::Cos(30 * dx::DegToRad), s = dx::Sin(30 * dx::DegToRad), r = 0.70710678f;
        front = {c * r, s, c * r};
        up = {-s * r, c, -s * r};
        right = {r, 0, -r};
    }
};

CPlane* Place(World& w, const Posture& q, int kind) {
    CPlane* c = w.Player(kind, q.pos, q.front, 6.0f);
    // The chase distances below are worked out from this 40, so changing it means changing that
    // table too.
    c->EngineOutput = 40.0f;
    return c;
}

TEST(Camera, CockpitLooksAlongTheNoseAndAroundWithTheLookAngles) {
    const Posture q;
    // Expected vectors are in the plane's own axes: yaw turns about its up and keeps it, while
    // pitch 90 carries front into up and up into -front.
    const struct {
        const char* what;
        float yaw, pitch;
        dx::Vec3 look, up;
    } cases[] = {
        {"straight ahead", 0, 0, q.front, q.up},
        {"look yaw 90: out of the right wing, the plane's up", 90, 0, q.right, q.up},
        {"look yaw -90: out of the left wing", -90, 0, -q.right, q.up},
        {"look pitch 90: straight up", 0, 90, q.up, -q.front},
        {"look yaw 180: backwards", 180, 0, -q.front, q.up},
    };
    for (const auto& c : cases) {
        World w;
        Place(w, q, 2);
        w.a->CameraMode = CameraMode_Cockpit;
        w.a->LookYaw = c.yaw;
        w.a->LookPitch = c.pitch;
        CameraSetting_Battle(w.p, w.a);
        // A quarter of pi: 45 degrees.
        EXPECT_FLOAT_EQ(w.a->FieldOfView, 0.7853982f);
        ExpectVec(w.a->CameraEye, q.pos, c.what);
        ExpectVec(w.a->CameraTarget, q.pos + c.look * 100.0f, c.what, 2e-3f);
        ExpectVec(w.a->CameraUp, c.up, c.what);
        // Row 2 holds the look direction itself, so this matrix keeps the camera's axes in rows,
        // as a world matrix does.
        ExpectVec(Row(w.a->CameraMatrix, 2), c.look, c.what);
    }
}

TEST(Camera, ChaseSitsBehindAndAboveTheAttitudeOfNineFramesAgo) {
    const Posture q;
    const struct {
        const char* what;
        int kind;  // 7: a large aircraft
        // The fighter gets d = 19 and the large aircraft d = 38, both from the engine output that
        // Place sets.
        float d, h;
    } cases[] = {
        {"fighter", 2, 40.0f * 0.1f + 15.0f, 7.0f},
        {"large aircraft", 7, 40.0f * 0.2f + 30.0f, 15.0f},
    };
    for (const auto& c : cases) {
        World w;
        CPlane* plane = Place(w, q, c.kind);
        // Nine frames ago the plane flew level north; entry 0 holds the current position.
        for (int k = 1; k < POSTURE_HISTORY_COUNT; ++k) plane->PostureHistory[k] = dx::MatrixIdentity();
        w.a->CameraMode = CameraMode_Chase;
        CameraSetting_Battle(w.p, w.a);
        const dx::Vec3 f{0, 0, 1}, u{0, 1, 0};
        // h counts twice, once upward and once further back: the fighter's eye is 26 behind and 7
        // above, at (50000, 2007, 59974). The history matrices have no translation, so the
        // position must come from the current posture.
        ExpectVec(w.a->CameraEye, q.pos - f * c.d + u * c.h - f * c.h, c.what);
        ExpectVec(w.a->CameraTarget, q.pos + u * c.h, c.what);
        ExpectVec(w.a->CameraUp, u, c.what);
    }
}

TEST(Camera, FlyByWaitsAtAPointAheadAndSitsFortyPercentOfTheWayToThePlane) {
    // Flat ground at 0 lies far below both the plane and the point, so the eye is not raised and
    // the 40 percent rule can be checked exactly.
    World w([](int, int) { return 0.0f; });
    const Posture q;
    CPlane* plane = Place(w, q, 2);
    w.a->CameraMode = CameraMode_FlyBy;
    // A fixed seed, set before the first camera call, makes the scatter of the point repeatable.
    Random_Seed(99);
    CameraSetting_Battle(w.p, w.a);
    EXPECT_FLOAT_EQ(w.a->FieldOfView, 0.19634955f);
    const dx::Vec3 point = w.a->FlyByPoint;
    const dx::Vec3 ahead = q.pos + q.front * 2000.0f;
    for (float d : {point.x - ahead.x, point.y - ahead.y, point.z - ahead.z}) {
        EXPECT_GE(d, -50.0f);
        EXPECT_LT(d, 150.0f);
    }
    ExpectVec(w.a->CameraEye, point + (q.pos - point) * 0.4f, "eye");
    // The farthest corner of a ±10 box is 17.3 away; the extra 1 is slack.
    EXPECT_LE(dx::Vec3Length(w.a->CameraTarget - q.pos), dx::Sqrt(3.0f) * 10.0f + 1.0f) << "looks near the plane";

    // The plane flies on: the point stays until the plane is 2500 or more away from it.
    int replaced = 0;
    for (int i = 0; i < 600; ++i) {
        dx::Vec3 p = Row(plane->WorldMatrix, 3) + q.front * 10.0f;
        plane->WorldMatrix.m[3][0] = p.x;
        plane->WorldMatrix.m[3][1] = p.y;
        plane->WorldMatrix.m[3][2] = p.z;
        const dx::Vec3 before = w.a->FlyByPoint;
        // Measured before the camera call, which may replace the point; the old point decides
        // which branch is expected.
        const float away = dx::Vec3Length(p - before);
        CameraSetting_Battle(w.p, w.a);
        if (away < 2500.0f) {
            ASSERT_EQ(w.a->FlyByPoint, before) << "frame " << i;
        }
        else {
            ASSERT_FALSE(w.a->FlyByPoint == before) << "frame " << i;
            ++replaced;
        }
        // The look wobbles within ±10 of the plane on each axis.
        for (float o : {w.a->FlyByLookOffset.x, w.a->FlyByLookOffset.y, w.a->FlyByLookOffset.z})
            ASSERT_LE(std::fabs(o), 10.5f);
    }
    // The plane passes the point after about 200 frames and is 2500 beyond it after about 450. The
    // new point is again some 2000 ahead, and the 150 frames left are too few to outrun it.
    EXPECT_EQ(replaced, 1) << "6000 units flown: placed again once";
}

TEST(Camera, AFlyByEyeUnderAHillIsRaisedAboveTheGround) {
    // Ground at 1000; the plane flies level 200 above it toward a point that is placed below.
    World w([](int, int) { return 1000.0f; });
    CPlane* plane = w.Player(2, {50000, 1200, 60000}, {0, -0.5f, 1}, 6.0f);
    (void)plane;
    w.a->CameraMode = CameraMode_FlyBy;
    CameraSetting_Battle(w.p, w.a);
    // Guards the setup: the nose points down, so 2000 ahead is roughly 900 to 1000 lower. Forty
    // percent of the way back up to 1200 is still under the ground, so the next check really needs
    // the raise.
    ASSERT_LT(w.a->FlyByPoint.y, 1000.0f);
    EXPECT_NEAR(w.a->CameraEye.y, 1001.0f, 1e-2f) << "one unit above the ground";
}

TEST(Camera, TheOrbitAtTheMissionsEndGivesTheResultOnceAndTurnsIn432Frames) {
    const struct {
        const char* what;
        int phase, kind;
        float r;
        bool failure;
    } cases[] = {
        {"complete, fighter", 30000, 2, 13.0f, false},
        {"complete, large aircraft", 30020, 8, 50.0f, false},
        {"failure", 30050, 2, 13.0f, true},
    };
    for (const auto& c : cases) {
        // Play counts must start from zero in each case.
        nullsnd::Reset();
        World w;
        snd::Format fmt;
        std::unique_ptr<snd::Device> dev(snd::CreateDevice(nullptr));
        ASSERT_TRUE(dev);
        std::unique_ptr<snd::Buffer> success(dev->CreateBuffer(fmt, 64, false, "result"));
        std::unique_ptr<snd::Buffer> failure(dev->CreateBuffer(fmt, 64, false, "result"));
        w.p->pSE_MissionSuccess = success.get();
        w.p->pSE_MissionFailure = failure.get();
        const Posture q;
        Place(w, q, c.kind);
        w.a->PhaseNo = c.phase;
        w.a->OrbitAngle = 10.0f;
        w.a->OrbitElevation = 20.0f;
        w.p->f_MissionSEPlayed = 0;
        CameraSetting_Battle(w.p, w.a);
        const dx::Vec3 first = w.a->CameraEye;
        // Height is left out, so r is the horizontal distance, held to 0.1 percent: 0.013 for the
        // fighter.
        EXPECT_NEAR(dx::Vec3Length(dx::Vec3{first.x - q.pos.x, 0, first.z - q.pos.z}),
                    c.r, c.r * 0.001f) << c.what;
        ExpectVec(w.a->CameraTarget, q.pos, c.what);
        // With the call above this makes 432. The angle must come back to 10 rather than grow past
        // a full turn, and the sound must not repeat on the later calls.
        for (int i = 1; i < 432; ++i) CameraSetting_Battle(w.p, w.a);
        EXPECT_NEAR(w.a->OrbitAngle, 10.0f, 1e-2f) << c.what << ": a whole turn";
        EXPECT_EQ(nullsnd::State(success.get()).playCount, c.failure ? 0u : 1u) << c.what;
        EXPECT_EQ(nullsnd::State(failure.get()).playCount, c.failure ? 1u : 0u) << c.what;
        EXPECT_EQ(w.p->f_MissionSEPlayed, 1);
        // The buffers are destroyed before the World, which was declared first, so its pointers
        // are cleared while they are still valid.
        w.p->pSE_MissionSuccess = w.p->pSE_MissionFailure = nullptr;
    }
    nullsnd::Reset();
}

}  // namespace
