// Briefing: the mission's map turning slowly under the camera with a marker for every plane
// present at the start, and the pages of briefing text stepped through with decide; on the
// last page the player goes back to the first page or starts (on to plane selection).
#pragma once
#include "records/records.h"

// Values of BriefCursor: the chosen button.
constexpr int BriefCursor_FirstPage = 0;
constexpr int BriefCursor_NextPage = 1;
constexpr int BriefCursor_Start = 2;

// Sets the briefing up for mission MissionNo: pages, map markers, the two textures, and the
// first page's text. A mission without a readable page gets one empty page, so that the
// screen still offers the start.
void Briefing_Initialize(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                         int MissionNo);
// One briefing frame: the map turns, the frame is drawn, decide and up/down act on the
// buttons. Framerate is not used.
void Briefing_Main(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                   keyflag* pKeyFlagst, int Framerate);
// Draws and presents the frame.
void Briefing_Render(gfx::Device* pDevice, nowarea* pareast);
// Draws the map markers (shadows first, then the arrowheads).
void Briefing_PlaneObj_Render(gfx::Device* pDevice, nowarea* pareast);
// Draws the current page's two lines into the message-window render target.
void Briefing_Text_Render(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);
// Frees the pages, the two textures and the markers.
void Briefing_Release(gfx::Device* pDevice, nowarea* pareast);
