// The radar.
#include "render/radar.h"

// Not built yet: the blips.
void movement_radar_target(MainSystem*, nowarea*, twodimpicRHW*, keyflag*, int*) {}
// Not built yet: the radar screen.
void render_rader(gfx::Device*, MainSystem*, nowarea*, twodimpicRHW*, int, int) {}
