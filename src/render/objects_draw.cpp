// Drawing of the aircraft, weapons, ground objects and shadows.
#include "render/objects_draw.h"

// Not built yet: the planes' shadows.
void Render_PlaneShadow(gfx::Device*, const dx::Matrix*, MainSystem*, nowarea*) {}
// Not built yet: the aircraft meshes.
void Render_CPlane(gfx::Device*, MainSystem*, nowarea*) {}
// Not built yet: the ground and sea objects.
void render_OnObject(gfx::Device*, const dx::Matrix*, MainSystem*, nowarea*, OnObject*, twodimpicRHW*, int*) {}
// Not built yet: the weapons in flight and on their pylons.
void Render_CWeapon(gfx::Device*, MainSystem*, nowarea*) {}
