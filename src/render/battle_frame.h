// The battle frame and the sky.
#pragma once
#include "core/kinds.h"
#include "core/records.h"
#include "render/vertex_formats.h"

// Draws and presents one battle frame; a mission lost by its script (PhaseNo 30100) turns to
// the game-over camera here.
void Render(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
            OnObject* pOnObjectST, twodimpic* ptwodimpicst, twodimpicRHW* ptwodimpicstRHW,
            keyflag* pKeyFlagst);
// The sky dome takes the sky colours of nowarea.
void Movement_SkyColor(nowarea* pareast, twodimpic* ptwodimpicst);
