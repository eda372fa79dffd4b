// Notice plates, the pause panel and the game-over panel.
#include "render/panels.h"

// Not built yet: the notice plates.
void Render_Notice(gfx::Device*, MainSystem*, nowarea*) {}
// Not built yet: the pause panel.
void Render_Pause(gfx::Device*, nowarea*) {}
// Not built yet: the game-over panel.
void Render_Gameover(gfx::Device*, nowarea*) {}
