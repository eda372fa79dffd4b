// The head-up display.
#pragma once
#include "core/records.h"
#include "dx.h"
#include "gfx.h"

void render_Hud_Main(gfx::Device* pDevice, const dx::Matrix* matView, MainSystem* pMainSystemST,
                     nowarea* pareast);
// The pylon icons of the selected weapon set.
void Render_HudWeapon(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);
// The predicted bomb impact marker while a bomb is selected.
void Render_BombFellPos(gfx::Device* pDevice, const dx::Matrix* matView, MainSystem* pMainSystemST,
                        nowarea* pareast);
