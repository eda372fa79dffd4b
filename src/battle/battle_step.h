// The battle step: every mover of the battle, once a frame.
#pragma once
#include "core/kinds.h"
#include "core/records.h"
#include "render/vertex_formats.h"

void MovementMain_Battle(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                         OnObject* pOnObjectST, twodimpicRHW* ptwodimpicstRHW,
                         keyflag* pKeyFlagst, int Framerate);
