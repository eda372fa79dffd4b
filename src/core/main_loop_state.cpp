// The main loop's frame limiter.
#include "core/main_loop_state.h"

#include "sys.h"

// Paces the main loop by an average. A reading adds the milliseconds since the last one to
// LimiterSum and one frame to LimiterCount, and the wait sleeps until sum / count exceeds
// FrameTarget, so whole-millisecond times can average 16.67. Resets to 1666 / 100 = 16.66 keep
// long-past frames from weighing on the pace. The unsigned differences stay right when the timer
// wraps.
void FrameLimiter_Reading(MainLoopState* s) {
    const uint32_t now = sys::timeGetTime();
    s->LimiterSum += now - s->LimiterPrevious;
    s->LimiterPrevious = now;
    s->LimiterCount += 1;
    if (s->LimiterSum > 9000u || s->LimiterCount >= 2000u) {
        s->LimiterSum = 1666;
        s->LimiterCount = 100;
    }
    if (now - AfterFrameTime > 1000u) {
        AfterFrameTime = now;
        s->LimiterSum = 1666;
        s->LimiterCount = 100;
    }
}

void FrameLimiter_Wait(MainLoopState* s) {
    while (static_cast<double>(s->LimiterSum) / static_cast<double>(s->LimiterCount) <=
           static_cast<double>(FrameTarget)) {
        const uint32_t now = sys::timeGetTime();
        s->LimiterSum += now - s->LimiterPrevious;
        // Moved on at each poll, so the next frame's reading does not count the waited time again.
        s->LimiterPrevious = now;
        sys::Sleep(1);
    }
}

uint32_t FrameLimiter_MsLeft(const MainLoopState* s) {
    const double spent = static_cast<double>(sys::timeGetTime() - s->LimiterPrevious);
    // The wait ends once the average over the counted frames is above the target.
    const double limiter = static_cast<double>(FrameTarget) * static_cast<double>(s->LimiterCount) -
                           static_cast<double>(s->LimiterSum) - spent;
    // With sum 1666, count 100 and 4 ms spent, the average leaves -3.33 and the frame 12.67, so 12
    // is returned.
    const double frame = static_cast<double>(FrameTarget) - spent;
    const double left = limiter > frame ? limiter : frame;
    return left > 0.0 ? static_cast<uint32_t>(left) : 0u;
}
