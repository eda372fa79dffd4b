// Debris particles.
#include "battle/debris.h"

// Not built yet: no fragment is made (and no random number drawn).
void Initialize_Fragment(MainSystem*, dx::Vec3, dx::Vec3, float) {}
// Not built yet: the fragments' flight.
void Movement_Fragment(MainSystem*) {}
// Not built yet: the burning fragments' flight.
void Movement_Fragment_Fire(MainSystem*) {}
// Not built yet: the smoke puffs' drift.
void Movement_Fragment_Smoke(MainSystem*) {}
// Not built yet: the fragments.
void Render_Fragment(gfx::Device*, const dx::Matrix*, MainSystem*) {}
// Not built yet: the burning fragments.
void Render_Fragment_Fire(gfx::Device*, const dx::Matrix*, MainSystem*) {}
// Not built yet: the smoke puffs.
void Render_Fragment_Smoke(gfx::Device*, const dx::Matrix*, MainSystem*) {}
// Not built yet: no particle is ever made, so there is nothing to free.
void Release_Fragment_Fire_Smoke_All(MainSystem*) {}
