// Drawing of the planes' lights, burners and vapour trails.
#include "render/lights_draw.h"

// Not built yet: the afterburner flames.
void Render_BurnerAll(gfx::Device*, const dx::Matrix*, MainSystem*, nowarea*) {}
// Not built yet: the navigation lights.
void Render_PlaneLight_All(gfx::Device*, const dx::Matrix*, MainSystem*, nowarea*) {}
// Not built yet: the vapour trails.
void Render_PlaneCloud(gfx::Device*, const dx::Matrix*, MainSystem*, nowarea*) {}
