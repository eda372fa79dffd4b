#include "battle/force_feedback.h"

#include "input.h"

void Set_JoysticFFMagValue_Direction(uint32_t magnitude, dx::Vec2 direction) {
    input::EffectSetConstant(static_cast<int32_t>(magnitude), direction.x, direction.y);
}

// Not built yet: the force stays as it is.
void Movement_ForceFeedback(MainSystem*, nowarea*) {}
