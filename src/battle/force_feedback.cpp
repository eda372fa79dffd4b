#include "battle/force_feedback.h"

#include <cstdint>

#include "core/objects.h"
#include "records/records.h"
#include "input.h"

namespace {

// Truncation toward zero that cannot overflow.
int32_t TruncInt(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483520.0f) return INT32_MAX;
    if (v <= -2147483520.0f) return -INT32_MAX;
    return static_cast<int32_t>(v);
}

}  // namespace

void Set_JoysticFFMagValue_Direction(uint32_t magnitude, dx::Vec2 direction) {
    int32_t x = TruncInt(direction.x), y = TruncInt(direction.y);
    if (x == 0 && y == 0) x = 10;  // a Cartesian direction needs a length
    const int32_t m = magnitude > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(magnitude);
    input::EffectSetConstant(m, static_cast<float>(x), static_cast<float>(y));
}

void Movement_ForceFeedback(MainSystem* p, nowarea* a) {
    FFStateST& ff = a->FFState;
    ff.Magnitude = 500;
    ff.Direction = dx::Vec2{0.0f, 0.0f};
    ff.SpeedChange = 0.0f;
    const CPlane* v = p->pViewPlane;
    if (v) {
        const float change = ff.LastSpeed - v->Speed;
        ff.SpeedChange = (change < 0.0f ? -change : change) * 500000.0f;
        ff.LastSpeed = v->Speed;
        ff.Direction.x = v->Elevator * v->Elevator * 0.8f;
        // The first frame of a mission sees the whole start speed as a change: the added part
        // is kept within what an unsigned magnitude holds.
        const float added = (ff.SpeedChange + ff.Direction.x) * 0.5f;
        const uint32_t extra = !(added > 0.0f)     ? 0u
                               : added >= 4.0e9f ? 4000000000u
                                                 : static_cast<uint32_t>(added);
        ff.Magnitude = 500u + extra;
    }
    Set_JoysticFFMagValue_Direction(ff.Magnitude, ff.Direction);
}
