// The battle frame: one frame of a single-player battle drawn and presented.
#pragma once
#include "core/kinds.h"
#include "records/records.h"
#include "render/sky.h"
#include "records/vertex_formats.h"

// Draws and presents one battle frame (battle, pause, game-over camera and game-over menu):
// fog, light 0 and the camera; the sky, the terrain, the objects and effects in their fixed
// order; the overlays. Two things besides drawing happen here: the debris particles move
// (once per drawn frame), and a mission lost by its script (PhaseNo 30100) turns to the
// game-over camera. A scene that fails to begin skips the whole frame, those two included.
void Render(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
            OnObject* pOnObjectST, twodimpic* ptwodimpicst, twodimpicRHW* ptwodimpicstRHW,
            keyflag* pKeyFlagst);

// The colour the frame is cleared to before the sky covers it.
constexpr uint32_t BattleClearColor = 0xFF966464u;
// End of the range fog for the viewed plane's height: 7300 units at sea level, farther higher up.
float BattleFogEnd(const MainSystem* pMainSystemST);
// Light 0: the sun, coloured by the mean of the two sky colours, along LightDirection.
gfx::Light SunLight(const nowarea* pareast);
// Linear range fog in the sky's horizon colour from 1 to BattleFogEnd, switched on.
void BattleFog(gfx::Device* pDevice, const MainSystem* pMainSystemST, const nowarea* pareast);
