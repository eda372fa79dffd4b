// Mission-name card: the mission's name picture on a 40 × 40 mesh seen from straight above,
// lifted and brightened by one ripple spreading from the middle, for up to ten seconds before
// the briefing. The view zooms in and the card darkens as the time runs out; the next-mission
// caption slides in from the right and fades. Decide ends the card at once.
#pragma once
#include "records/records.h"
#include "dx.h"

// Camera, ripple grids (one impulse in the middle), the two pictures, the ten-second deadline.
void MissionName_Initialize(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);
// One card frame: movement, decide, and either drawing or the end of the card (briefing set-up
// next).
void MissionName_Main(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                      keyflag* pKeyFlagst);
// The field of view for the time left, and one ripple step.
void MissionName_Movement(MainSystem* pMainSystemST, nowarea* pareast);
// Draws and presents the frame.
void MissionName_Render(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);
// The rippled picture, seen through the given view.
void MissionName_TexRender(gfx::Device* pDevice, const dx::Matrix& matView, MainSystem* pMainSystemST,
                           nowarea* pareast);
// Field of view back to the battle's; both card pictures released.
void MissionName_Release(MainSystem* pMainSystemST, nowarea* pareast);

// Seconds left on the card (0 once the deadline has passed).
float MissionName_SecondsLeft(const MainSystem* pMainSystemST);
