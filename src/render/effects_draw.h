// Drawing of the battle's effects: machine-gun bullets, explosions, blasts and clouds (the
// missile smoke trails draw themselves, battle/missile_smoke.h).
#pragma once
#include "records/records.h"
#include "dx.h"
#include "gfx.h"
#include "render/render_states.h"
#include "records/vertex_formats.h"

void Render_MachineGunBullet(gfx::Device* pDevice, const dx::Matrix* matView, MainSystem* pMainSystemST,
                             nowarea* pareast);
void Render_Blast(gfx::Device* pDevice, const dx::Matrix* matView, nowarea* pareast);
// The twodimpic argument is not used.
void render_smoke_explosion(gfx::Device* pDevice, const dx::Matrix* matView, MainSystem* pMainSystemST,
                            nowarea* pareast, twodimpic* ptwodimpicst);
void Render_Cloud(gfx::Device* pDevice, const dx::Matrix* matView, nowarea* pareast);

// The cell of the 8 × 8 explosion sheet that shows animation frame AnimFrame (truncated).
void ExplosionFrameCell(float AnimFrame, int* column, int* row);
