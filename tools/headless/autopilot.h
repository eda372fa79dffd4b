// A closed-loop test pilot for the headless runner: once a battle runs it reads the player's
// plane, the hostile planes and the missiles, and queues key presses, as a player at the
// keyboard would: it breaks away from missiles coming at it, comes round behind the nearest
// of the mission's targets, selects it and fires when a seeker holds a lock with the target
// on the nose. It never writes game state; everything it does arrives through the key
// messages.
#pragma once
#include <cstdint>

namespace autopilot {

// Called after each frame with its number; keys queued here act in the next frame. With
// trace set, one line of the pilot's view goes to stderr every 60 battle frames.
void Step(uint32_t frame, bool trace);

}  // namespace autopilot
