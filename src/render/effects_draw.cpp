// Drawing of the battle's effects.
#include "render/effects_draw.h"

// Not built yet: the machine-gun bullets.
void Render_MachineGunBullet(gfx::Device*, const dx::Matrix*, MainSystem*, nowarea*) {}
// Not built yet: the blasts.
void Render_Blast(gfx::Device*, const dx::Matrix*, nowarea*) {}
// Not built yet: the explosions.
void render_smoke_explosion(gfx::Device*, const dx::Matrix*, MainSystem*, nowarea*, twodimpic*) {}
// Not built yet: the clouds.
void Render_Cloud(gfx::Device*, const dx::Matrix*, nowarea*) {}
