// Two-dimensional drawing helpers (single screen-space quads cut from a texture atlas), the
// digit writer of the head-up display, the big plane-name caption and the loading screen.
// The helpers set no render state: blending and the stage operation are the caller's.
#pragma once
#include "records/records.h"

struct Pos2 {
    float x, y;
};
struct Color4 {
    float r, g, b, a;
};

void Render_RHW_Full(gfx::Device* pDevice, Pos2 RenderPosUL, Pos2 RenderPosDR, Pos2 TexPosUL,
                     Pos2 TexPosDR, Color4 Color, gfx::Texture* TexFileName);
void Render_RHW_NoSettings(gfx::Device* pDevice, Pos2 RenderPosUL, Pos2 RenderPosDR,
                           Pos2 TexPosUL, Pos2 TexPosDR, Color4 Color);
void Render_Number(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast, Pos2 Pos,
                   int Numer, int Keta, int Keta2, Color4 color);
void Render_PlaneName_Big(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                          Pos2 Position, int PlaneNo, gfx::Texture* TexFileName);
void Render_NowLoadingMain(gfx::Device* pDevice, MainSystem* pMainSystemST);
void Render_NowLoading(gfx::Device* pDevice, MainSystem* pMainSystemST);
