// The head-up display.
#include "render/hud.h"

// Not built yet: the main display.
void render_Hud_Main(gfx::Device*, const dx::Matrix*, MainSystem*, nowarea*) {}
// Not built yet: the pylon icons.
void Render_HudWeapon(gfx::Device*, MainSystem*, nowarea*) {}
// Not built yet: the bomb impact marker.
void Render_BombFellPos(gfx::Device*, const dx::Matrix*, MainSystem*, nowarea*) {}
