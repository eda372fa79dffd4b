// Notice plates, the pause panel and the game-over panel.
#pragma once
#include "core/records.h"
#include "gfx.h"

// Draws the plates that are due and retires the hit notices whose time is over.
void Render_Notice(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);
void Render_Pause(gfx::Device* pDevice, nowarea* pareast);
void Render_Gameover(gfx::Device* pDevice, nowarea* pareast);
