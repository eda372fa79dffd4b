// The radar.
#pragma once
#include "core/records.h"
#include "gfx.h"
#include "render/vertex_formats.h"

// Writes quad 0 and the blips of the radar buffer from quad *num on, one more per blip.
void movement_radar_target(MainSystem* pMainSystemST, nowarea* pareast, twodimpicRHW* ptwodimpicstRHW,
                           keyflag* pKeyFlagst, int* num);
// Draws the backdrop and num − 1 blips; the weapon marks when CKey (the map key) is 0.
void render_rader(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                  twodimpicRHW* ptwodimpicstRHW, int num, int CKey);
