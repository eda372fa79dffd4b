// The radar: the heading-up radar (a 150-pixel panel at the lower left, the viewed plane in
// its centre) and, while the map key is held, the north-up area map (a 250-pixel panel of the
// whole battle area). The blips are drawn into the radar's 256×256 render target, which is
// then shown on the screen as one quad; in radar mode the weapons in flight are added on the
// screen as red marks.
#pragma once
#include "records/records.h"
#include "gfx.h"
#include "records/vertex_formats.h"

// Quads of the radar buffer (element 4 of the RHW buffers): 0 the panel on the screen, 1 the
// backdrop inside the target, 2.. the blips.
constexpr int RadarQuadCount = 500;

// Writes quad 0 and the blips of the radar buffer from quad *num on, one more per blip:
// ground objects that can be destroyed, the other planes, then the viewed plane's own marker.
// Blips beyond the buffer's last quad are left out.
void movement_radar_target(MainSystem* pMainSystemST, nowarea* pareast, twodimpicRHW* ptwodimpicstRHW,
                           keyflag* pKeyFlagst, int* num);
// Draws the backdrop and num − 1 blips (quads 1..num) into the radar target, shows the target
// as quad 0, and the weapon marks when CKey (the map key) is 0.
void render_rader(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                  twodimpicRHW* ptwodimpicstRHW, int num, int CKey);
// One weapon in flight as a red mark on the radar, when it lies within the panel.
void Render_Rader_CWeapon(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                          CWeapon* pCWeaponNow);
