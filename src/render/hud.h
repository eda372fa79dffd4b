// The head-up display: the state of the viewed plane drawn over the battle picture from the
// HUD atlas (BattleTexture 5), and the distance digits and target arrow of the target boxes.
#pragma once
#include <cstdint>

#include "records/records.h"
#include "dx.h"
#include "gfx.h"
#include "render/draw2d.h"

// The colour of the display: (0, 1, 0, 0.5).
constexpr Color4 HudGreen{0.0f, 1.0f, 0.0f, 0.5f};

void render_Hud_Main(gfx::Device* pDevice, const dx::Matrix* matView, MainSystem* pMainSystemST,
                     nowarea* pareast);
// The pitch ladder of the viewed plane in Color, turned with its roll.
void render_Hud_PitchScall(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                           Color4 Color);
// The pylon icons of the selected weapon set.
void Render_HudWeapon(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);
// The predicted bomb impact marker while a bomb is selected.
void Render_BombFellPos(gfx::Device* pDevice, const dx::Matrix* matView, MainSystem* pMainSystemST,
                        nowarea* pareast);
// The distance Long as four digits at Pos (negative shows 0000, 12345 shows 2345).
void Render_ToLong_Number4(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                           Pos2 Pos, float Long, Color4 color);
// The arrow toward a target at screen position CenterPos; BackOrFront 0 in front of the
// camera, 1 behind it. Nothing for a target in front within 160 pixels of the centre.
void Render_TargetAngleTri(gfx::Device* pDevice, nowarea* pareast, Pos2 CenterPos,
                           int BackOrFront);

// --- the pieces of the display, computed from the viewed plane ---

// Heading in degrees, 0..360 (0 = +z, 90 = +x).
float HudHeading(const dx::Vec3& front);
// The frames the clock shows: in network play (GameMode 10) the time left of a battle of
// MissionTime + 5 minutes, never below 0; otherwise the frames since the battle began.
uint32_t HudClockFrames(int GameMode, uint32_t BattleFrame, int MissionTime,
                        uint32_t LockstepFrame);
// The pitch ladder quad: screen corners upper-left, upper-right, lower-right, lower-left and
// their atlas texels (not yet divided by 1024).
struct HudLadderQuad {
    Pos2 screen[4];
    Pos2 texel[4];
};
HudLadderQuad HudPitchLadderQuad(const dx::Matrix& world);
