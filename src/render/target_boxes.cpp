// Target boxes, name plates and lock circles.
#include "render/target_boxes.h"

// Not built yet: the boxes, plates, distances, arrows and lock circles.
void Render_ContainerAndName_Main(gfx::Device*, const dx::Matrix*, MainSystem*, nowarea*) {}
