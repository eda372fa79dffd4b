// Options panel (over the pause menu).
#pragma once
#include "core/records.h"

void Option_Key(MainSystem* pMainSystemST, keyflag* pKeyFlagst);
// Draws the panel into the current scene.
void Option_Render(gfx::Device* pDevice, MainSystem* pMainSystemST);
