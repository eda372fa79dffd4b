/*
 * Draws textured, tinted quads directly in screen pixels from vertices built on the stack, so no
 * vertex buffer is involved. The general quad, number and plane-name functions share one fan
 * helper that takes opposite corners and a single colour; the loading banner has its own, because
 * its alpha differs from side to side. Texture and vertex format stay set on the device after a
 * draw. The quad functions expect an open scene, while the loading screen opens, closes and
 * presents its own.
 */
#include "render/draw2d.h"

#include "records/vertex_formats.h"
#include "sys.h"

namespace {

// A quad on the stack as a two-triangle fan: upper-left, upper-right, lower-right, lower-left.
void DrawQuadFan(gfx::Device* d, Pos2 ul, Pos2 dr, Pos2 tul, Pos2 tdr, Color4 c) {
    const uint32_t color = dx::ColorValue(c.r, c.g, c.b, c.a);
    const VERTEXRHW v[4] = {
        {ul.x, ul.y, 0.5f, 1.0f, color, tul.x, tul.y},
        {dr.x, ul.y, 0.5f, 1.0f, color, tdr.x, tul.y},
        {dr.x, dr.y, 0.5f, 1.0f, color, tdr.x, tdr.y},
        {ul.x, dr.y, 0.5f, 1.0f, color, tul.x, tdr.y},
    };
    d->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, v, sizeof(VERTEXRHW));
}

// One piece of the loading banner: strip fractions [p0, p1] with an alpha per side.
void BannerPiece(gfx::Device* d, float p0, float p1, float alphaLeft, float alphaRight) {
    constexpr float r = 0.79f, g = 0.99f, b = 0.79f;
    const uint32_t cl = dx::ColorValue(r, g, b, alphaLeft);
    const uint32_t cr = dx::ColorValue(r, g, b, alphaRight);
    // Position and texture coordinate both advance 162 units over the strip, so moving a border
    // uncovers the picture without stretching it. Fraction 0.5 gives x 549 and texel 86.
    const float x0 = 468.0f + 162.0f * p0, x1 = 468.0f + 162.0f * p1;
    const float u0 = (5.0f + 162.0f * p0) / 256.0f, u1 = (5.0f + 162.0f * p1) / 256.0f;
    const float v0 = 5.0f / 128.0f, v1 = 30.0f / 128.0f;
    const VERTEXRHW v[4] = {
        {x0, 445.0f, 0.5f, 1.0f, cl, u0, v0},
        {x1, 445.0f, 0.5f, 1.0f, cr, u1, v0},
        {x1, 470.0f, 0.5f, 1.0f, cr, u1, v1},
        {x0, 470.0f, 0.5f, 1.0f, cl, u0, v1},
    };
    d->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, v, sizeof(VERTEXRHW));
}

float Clamp01(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }

}  // namespace

void Render_RHW_Full(gfx::Device* d, Pos2 ul, Pos2 dr, Pos2 tul, Pos2 tdr, Color4 c,
                     gfx::Texture* tex) {
    d->SetTexture(0, tex);
    d->SetFVF(gfx::FVF_VERTEXRHW);
    DrawQuadFan(d, ul, dr, tul, tdr, c);
}

// Relies on the texture and the VERTEXRHW format already set on the device, as Render_RHW_Full
// leaves them, so further quads from one texture need no state changes.
void Render_RHW_NoSettings(gfx::Device* d, Pos2 ul, Pos2 dr, Pos2 tul, Pos2 tdr, Color4 c) {
    DrawQuadFan(d, ul, dr, tul, tdr, c);
}

void Render_Number(gfx::Device* d, MainSystem*, nowarea* a, Pos2 pos, int Numer, int Keta,
                   int Keta2, Color4 color) {
    if (Numer < 0) Numer = 0;
    // The upper limit of 5 matches the digits array; a rejected width returns before device state
    // is touched.
    if (Keta != 2 && Keta != 4 && Keta != 5) return;
    if (Keta2 <= 0) return;  // a modulus of zero would divide by zero
    // The remainder by Keta2 drops the higher digits, and leading zeros are drawn: 1234 with Keta
    // 4 and Keta2 1000 shows 0234.
    int v = Numer - (Numer / Keta2) * Keta2;
    int digits[5] = {};
    for (int i = Keta - 1; i >= 0; --i) {
        digits[i] = v % 10;
        v /= 10;
    }
    d->SetTexture(0, a->BattleTexture[5]);
    d->SetFVF(gfx::FVF_VERTEXRHW);
    for (int i = 0; i < Keta; ++i) {
        const float n = static_cast<float>(digits[i]);
        const float x = pos.x + 30.0f + 9.0f * static_cast<float>(i);
        DrawQuadFan(d, {x, pos.y + 5.0f}, {x + 7.0f, pos.y + 18.0f},
                    {(10.0f * n + 1.0f) / 1024.0f, 469.0f / 1024.0f},
                    {(10.0f * n + 10.0f) / 1024.0f, 480.0f / 1024.0f}, color);
    }
}

void Render_PlaneName_Big(gfx::Device* d, MainSystem*, nowarea*, Pos2 position, int PlaneNo,
                          gfx::Texture* tex) {
    // Negative numbers count back from row 10: -1 becomes row 9, whose texels start at 5 + 405 =
    // 410.
    if (PlaneNo < 0) PlaneNo += 10;
    const float row = 45.0f * static_cast<float>(PlaneNo);
    d->SetTexture(0, tex);
    d->SetFVF(gfx::FVF_VERTEXRHW);
    DrawQuadFan(d, position, {position.x + 249.0f, position.y + 44.0f},
                {5.0f / 1024.0f, (5.0f + row) / 1024.0f}, {254.0f / 1024.0f, (48.0f + row) / 1024.0f},
                {0.2f, 0.6f, 0.2f, 0.9f});
}

void Render_NowLoading(gfx::Device* d, MainSystem* p) {
    const uint32_t t = sys::timeGetTime();
    float aLeft = 0.0f, aRight = 1.0f;  // first half of the second: wiped away from the left
    if (t % 1000 >= 500) {
        aLeft = 1.0f;  // second half: written in from the left
        aRight = 0.0f;
    }
    // Each half-second holds the banner still for its first 50 ms, then moves the border across in
    // 400 ms.
    const float u = static_cast<float>(t % 500);
    const float edge = (u - 50.0f) / 400.0f;
    const float e2 = Clamp01(edge);
    // The soft edge trails by an eighth of the strip. At u = 250, e2 is 0.5 and e1 0.375: alpha is
    // aLeft up to 0.375, blends to aRight at 0.5 and stays there. Clamping makes pieces zero-width
    // at the ends instead of reversing them.
    const float e1 = Clamp01(edge - 0.125f);
    d->SetTexture(0, p->AccessoryTexture);
    d->SetFVF(gfx::FVF_VERTEXRHW);
    BannerPiece(d, 0.0f, e1, aLeft, aLeft);
    BannerPiece(d, e1, e2, aLeft, aRight);
    BannerPiece(d, e2, 1.0f, aRight, aRight);
}

void Render_NowLoadingMain(gfx::Device* d, MainSystem* p) {
    using gfx::RS;
    d->SetRenderState(RS::ZWriteEnable, 1);
    d->SetRenderState(RS::ZEnable, 1);
    d->SetRenderState(RS::FogEnable, 0);
    d->SetRenderState(RS::RangeFogEnable, 1);
    d->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    // On failure the banner and the present are skipped, but the states set above remain changed.
    if (d->BeginScene() != gfx::OK) return;

    d->SetTransform(gfx::TransformType::World, dx::MatrixIdentity());
    d->SetTransform(gfx::TransformType::View,
                    dx::MatrixLookAtLH({0, 10, -20}, {0, 0, 0}, {0, 1, 0}));
    d->SetTransform(gfx::TransformType::Projection,
                    dx::MatrixPerspectiveFovLH(dx::Pi / 4.0f, 4.0f / 3.0f, 1.0f, 1000000000.0f));

    d->SetRenderState(RS::Lighting, 1);
    d->SetRenderState(RS::CullMode, gfx::CULL_CCW);
    d->SetRenderState(RS::FogEnable, 0);
    d->SetRenderState(RS::Lighting, 0);
    d->SetRenderState(RS::SrcBlend, gfx::BLEND_SRCALPHA);
    // The clear left destination alpha at 1, so the banner is added to black in proportion to its
    // own alpha. Only the factors are set here; they act while blending is enabled on the device.
    d->SetRenderState(RS::DestBlend, gfx::BLEND_DESTALPHA);
    d->SetRenderState(RS::ZWriteEnable, 0);
    d->SetSamplerState(0, gfx::SS::MipFilter, gfx::TEXF_NONE);
    d->SetSamplerState(0, gfx::SS::MinFilter, gfx::TEXF_NONE);
    d->SetSamplerState(0, gfx::SS::MagFilter, gfx::TEXF_NONE);

    Render_NowLoading(d, p);

    // Depth writes and the usual alpha blend return for later drawing; fog, lighting and texture
    // filtering stay off.
    d->SetRenderState(RS::ZWriteEnable, 1);
    d->SetRenderState(RS::SrcBlend, gfx::BLEND_SRCALPHA);
    d->SetRenderState(RS::DestBlend, gfx::BLEND_INVSRCALPHA);
    d->SetRenderState(RS::CullMode, gfx::CULL_NONE);
    d->EndScene();
    d->Present();
}
