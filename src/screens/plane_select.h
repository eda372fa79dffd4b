// Plane selection: the player picks the mission's plane from the owned or the provided list.
// One plane at a time is shown as a portrait that slides sideways when the cursor moves, with
// its name plate, five rating bars and the tab of the shown list.
#pragma once
#include "records/records.h"
#include "render/draw2d.h"
#include "records/vertex_formats.h"

// One frame: keys, slide, drawing. pTitle_MenuST is not used.
void PlaneSelect_Main(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                      twodimpicRHW* pTitle_MenuST, keyflag* pKeyFlagst);
// Draws and presents the frame.
void PlaneSelect_Render(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                        twodimpicRHW* pTitle_MenuST);
// The lowest three decimal digits of Value with leading zeros, hundreds at RenderPos.x + 12.
void PlaneSelect_Render_Number(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                               Pos2 RenderPos, int Value);

// --- what a frame shows (also read by the tests) ---
// The list the screen shows (owned or provided).
const int* PlaneSelect_ShownList(const MainSystem* pMainSystemST);
// Number of planes in a plane-kind list: its count, kept within the 39 entries the list holds.
int PlaneSelect_ListCount(const int* list);
// The kinds at the cursor, before it and after it (wrapping); -777 for an empty list.
int PlaneSelect_CurrentKind(const MainSystem* pMainSystemST);
int PlaneSelect_PreviousKind(const MainSystem* pMainSystemST);
int PlaneSelect_NextKind(const MainSystem* pMainSystemST);

// Where a portrait lies: its texture (0 plane_select01, 1 plane_select02) and the texel of its
// top-left corner. False for a kind without a portrait cell.
struct PlaneSelect_PortraitCell {
    int File;
    float TexelX, TexelY;
};
bool PlaneSelect_Portrait(int Kind, PlaneSelect_PortraitCell* pCell);

// The name plate of the frame: which kind it shows and at which x; the bars' length factor.
struct PlaneSelect_PlateState {
    int Kind;
    float X;
    float BarFactor;
};
PlaneSelect_PlateState PlaneSelect_Plate(const MainSystem* pMainSystemST);
