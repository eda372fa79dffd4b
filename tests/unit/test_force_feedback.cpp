// Force feedback: the constant force from the viewed plane's speed changes and elevator.
#include <gtest/gtest.h>

#include "battle/force_feedback.h"
#include "core/objects.h"
#include "records/records.h"

namespace {

// Sets a last speed, a current speed and an elevator angle through FFState and the viewed plane,
// runs Movement_ForceFeedback once, then checks the force's size, its direction and that the
// current speed is kept for the next call's comparison.
TEST(ForceFeedback, MagnitudeAndDirectionFromSpeedChangeAndElevator) {
    // The rows fit 500 + 250000 × |speed change| + 4 × |elevator|, with x = 8 × |elevator|. The
    // speed term stops at 4000000000, so the sum still fits in 32 unsigned bits.
    const struct {
        const char* what;
        float lastSpeed, speed, elevator;
        uint32_t magnitude;
        float dirX;
    } cases[] = {
        {"level flight, constant speed", 6.0f, 6.0f, 0.0f, 500, 0.0f},
        {"elevator 10", 6.0f, 6.0f, 10.0f, 540, 80.0f},
        {"elevator -10 pushes the same way", 6.0f, 6.0f, -10.0f, 540, 80.0f},
        {"a speed change of 0.001", 6.0f, 6.001f, 0.0f, 750, 0.0f},
        {"braking counts like accelerating", 6.001f, 6.0f, 0.0f, 750, 0.0f},
        // The first frame of a mission sees the whole start speed as a change.
        {"the first frame", 0.0f, 6.0f, 0.0f, 1500500, 0.0f},
        {"an absurd speed stays a number", 0.0f, 1e30f, 0.0f, 4000000500u, 0.0f},
    };
    for (const auto& c : cases) {
        MainSystem* p = MainSystem_Create();
        nowarea* a = nowarea_Create();
        CPlane v;
        v.Speed = c.speed;
        v.Elevator = c.elevator;
        p->pViewPlane = &v;
        a->FFState.LastSpeed = c.lastSpeed;
        Movement_ForceFeedback(p, a);
        // The tolerance of 2 absorbs rounding: 6.001f - 6.0f is not exactly 0.001.
        EXPECT_NEAR(static_cast<double>(a->FFState.Magnitude), static_cast<double>(c.magnitude), 2.0) << c.what;
        EXPECT_FLOAT_EQ(a->FFState.Direction.x, c.dirX) << c.what;
        EXPECT_EQ(a->FFState.Direction.y, 0.0f) << c.what;
        EXPECT_EQ(a->FFState.LastSpeed, c.speed) << c.what;
        p->pViewPlane = nullptr;
        MainSystem_Destroy(p);
        nowarea_Destroy(a);
    }
}

}  // namespace
