// Pixel tests of the OpenGL device, one per Direct3D-versus-GL trap of
// shared/notes/gfx-d3d-vs-gl.md (S-numbers below), under SDL's offscreen driver.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dx_texture.h"
#include "gl_fixture.h"

namespace gltest {
namespace {

using gfx::RS;
using gfx::TSS;
using gfx::SS;

constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;

TEST_F(GlTest, ContextIsMade) {
    // This machine has Mesa: a context must be made (a skip here would hide every test).
    ASSERT_TRUE(D() != nullptr);
    EXPECT_FALSE(gldebug::Renderer(D()).empty());
    EXPECT_EQ(D()->GetBackBuffer()->Width(), 640u);
    EXPECT_EQ(D()->GetBackBuffer()->Height(), 480u);
}

// S5: LESSEQUAL. A z 0.5 quad over a z 0.5 quad draws; a quad at z 1 after a clear to 1.0
// draws; a farther quad stays hidden.
TEST_F(GlTest, DepthTestIsLessEqual) {
    Baseline2D();
    D()->SetRenderState(RS::AlphaBlendEnable, 0);
    D()->SetRenderState(RS::ZEnable, 1);
    D()->SetRenderState(RS::ZWriteEnable, 1);
    D()->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    ASSERT_EQ(D()->BeginScene(), gfx::OK);
    Quad(10, 10, 110, 110, 0.5f, kRed);
    Quad(10, 10, 110, 110, 0.5f, kGreen);   // same depth: passes under LEQUAL
    Quad(200, 10, 300, 110, 1.0f, kBlue);   // on the far plane, depth cleared to 1.0
    Quad(10, 10, 60, 60, 0.75f, kRed);      // behind: hidden
    D()->EndScene();
    EXPECT_TRUE(Region(60, 10, 110, 110, {0, 255, 0}));
    EXPECT_TRUE(Region(10, 10, 60, 60, {0, 255, 0}));
    EXPECT_TRUE(Region(200, 10, 300, 110, {0, 0, 255}));
}

// S8: SRCALPHA × DESTALPHA "additive" on the back buffer adds the source, because the back
// buffer's destination alpha reads as 1 (even when cleared with alpha 0).
TEST_F(GlTest, DestinationAlphaReadsOneOnBackBuffer) {
    Baseline2D();
    D()->Clear(gfx::CLEAR_TARGET, 0x00640000u, 1.0f, 0);  // (100, 0, 0), alpha 0
    D()->SetRenderState(RS::SrcBlend, gfx::BLEND_SRCALPHA);
    D()->SetRenderState(RS::DestBlend, gfx::BLEND_DESTALPHA);
    Quad(0, 0, 100, 100, 0.5f, 0x8000C800u);  // (0, 200, 0) at alpha 128
    EXPECT_TRUE(Region(0, 0, 100, 100, {100, 100, 0}, 3));
    // INVDESTALPHA reads 0 there: the destination is kept as it was.
    D()->SetRenderState(RS::SrcBlend, gfx::BLEND_INVDESTALPHA);
    D()->SetRenderState(RS::DestBlend, gfx::BLEND_ONE);
    Quad(0, 0, 50, 50, 0.5f, 0xFF0000FFu);
    EXPECT_TRUE(Region(0, 0, 50, 50, {100, 100, 0}, 3));
}

// S8, the other side: render targets are A8R8G8B8 and keep real alpha.
TEST_F(GlTest, RenderTargetHasRealAlpha) {
    gfx::Texture* rt = D()->CreateRenderTarget(64, 64);
    ASSERT_NE(rt, nullptr);
    Baseline2D();
    D()->SetRenderTarget(rt->GetSurfaceLevel0());
    D()->Clear(gfx::CLEAR_TARGET, 0x00640000u, 1.0f, 0);  // alpha 0
    D()->SetRenderState(RS::SrcBlend, gfx::BLEND_SRCALPHA);
    D()->SetRenderState(RS::DestBlend, gfx::BLEND_DESTALPHA);
    Quad(0, 0, 64, 64, 0.5f, 0x8000C800u);
    // The destination contributes × 0: red gone.
    EXPECT_TRUE(Region(0, 0, 64, 64, {0, 100, 0}, 3, false));
    D()->SetRenderTarget(D()->GetBackBuffer());
    rt->Release();
}

// S6: clears ignore the depth-write state (and always clear colour).
TEST_F(GlTest, ClearIgnoresDepthWriteOff) {
    Baseline2D();
    D()->SetRenderState(RS::AlphaBlendEnable, 0);
    D()->SetRenderState(RS::ZEnable, 1);
    D()->SetRenderState(RS::ZWriteEnable, 1);
    D()->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    Quad(0, 0, 200, 200, 0.2f, kRed);  // depth 0.2 written
    D()->SetRenderState(RS::ZWriteEnable, 0);
    Quad(300, 300, 310, 310, 0.5f, kBlue);       // a draw, so GL really has writes off
    D()->Clear(gfx::CLEAR_ZBUFFER, 0, 1.0f, 0);  // must still reset depth to 1
    Quad(0, 0, 200, 200, 0.5f, kGreen);          // passes only if the clear happened
    EXPECT_TRUE(Region(0, 0, 200, 200, {0, 255, 0}));
    EXPECT_EQ(D()->GetRenderState(RS::ZWriteEnable), 0u);
    // And depth writes stay off after the clear: a nearer quad drawn now leaves depth at 1.
    Quad(0, 0, 100, 100, 0.1f, kBlue);
    D()->SetRenderState(RS::ZWriteEnable, 1);
    Quad(0, 0, 100, 100, 0.9f, kRed);  // passes against depth 1
    EXPECT_TRUE(Region(0, 0, 100, 100, {255, 0, 0}));
}

// S14: a keyed texel (0x00000000) is transparent under the game's alpha blending.
TEST_F(GlTest, ColourKeyTexelIsTransparent) {
    dx::Image img;
    img.Width = 2;
    img.Height = 2;
    img.Pixels = {0xFF000000u, 0xFFFF0000u,   // opaque black (the key), red
                  0xFF00FF00u, 0xFF010000u};  // green, near-black (not the key)
    dx::ApplyColorKey(&img, dx::COLORKEY_BLACK);
    ASSERT_EQ(img.Pixels[0], 0x00000000u);
    ASSERT_EQ(img.Pixels[3], 0xFF010000u);
    gfx::Texture* t = MakeTexture(2, 2, img.Pixels);
    ASSERT_NE(t, nullptr);
    Baseline2D();
    D()->Clear(gfx::CLEAR_TARGET, kBlue, 1.0f, 0);
    D()->SetTexture(0, t);
    Quad(0, 0, 100, 100, 0.5f, 0xFFFFFFFFu);  // point sampling (the default)
    EXPECT_TRUE(Region(0, 0, 50, 50, {0, 0, 255}));     // keyed: the background
    EXPECT_TRUE(Region(50, 0, 100, 50, {255, 0, 0}));   // red
    EXPECT_TRUE(Region(0, 50, 50, 100, {0, 255, 0}));   // green
    EXPECT_TRUE(Region(50, 50, 100, 100, {1, 0, 0}, 1));  // opaque near-black
    D()->SetTexture(0, nullptr);
    t->Release();
}

// S3: a render target is stored top row first and samples right way up.
TEST_F(GlTest, RenderTargetIsTopRowFirstAndSamplesUpright) {
    gfx::Texture* rt = D()->CreateRenderTarget(64, 32);
    ASSERT_NE(rt, nullptr);
    Baseline2D();
    D()->SetRenderState(RS::AlphaBlendEnable, 0);
    gfx::Surface* saved = D()->GetRenderTarget();
    D()->SetRenderTarget(rt->GetSurfaceLevel0());
    D()->Clear(gfx::CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    Quad(0, 0, 64, 8, 0.5f, kRed);      // top rows red
    Quad(0, 24, 64, 32, 0.5f, kGreen);  // bottom rows green
    Quad(0, 8, 16, 24, 0.5f, kBlue);    // left middle blue
    EXPECT_TRUE(Region(0, 0, 64, 8, {255, 0, 0}, 3, false));
    EXPECT_TRUE(Region(0, 24, 64, 32, {0, 255, 0}, 3, false));
    EXPECT_TRUE(Region(0, 8, 16, 24, {0, 0, 255}, 3, false));
    D()->SetRenderTarget(saved);
    D()->Clear(gfx::CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    D()->SetTexture(0, rt);
    Quad(100, 100, 228, 164, 0.5f, 0xFFFFFFFFu);  // the target at twice its size
    EXPECT_TRUE(Region(100, 100, 228, 116, {255, 0, 0}));
    EXPECT_TRUE(Region(100, 148, 228, 164, {0, 255, 0}));
    EXPECT_TRUE(Region(100, 116, 132, 148, {0, 0, 255}));
    EXPECT_TRUE(Region(132, 116, 228, 148, {0, 0, 0}));
    D()->SetTexture(0, nullptr);
    rt->Release();
}

// S7: setting a render target resets the viewport to the whole target.
TEST_F(GlTest, SetRenderTargetResetsViewport) {
    gfx::Texture* rt = D()->CreateRenderTarget(461, 83);
    ASSERT_NE(rt, nullptr);
    gfx::Surface* depth = D()->CreateDepthStencilSurface(512, 128);
    ASSERT_NE(depth, nullptr);
    dx::Viewport small;
    small.X = 10;
    small.Y = 20;
    small.Width = 30;
    small.Height = 40;
    D()->SetViewport(small);
    EXPECT_EQ(D()->GetViewport().Width, 30u);
    D()->SetRenderTarget(rt->GetSurfaceLevel0());
    D()->SetDepthStencilSurface(depth);
    dx::Viewport vp = D()->GetViewport();
    EXPECT_EQ(vp.X, 0u);
    EXPECT_EQ(vp.Y, 0u);
    EXPECT_EQ(vp.Width, 461u);
    EXPECT_EQ(vp.Height, 83u);
    // The whole target is drawable: a quad to its corners covers it.
    Baseline2D();
    D()->SetRenderState(RS::ZEnable, 1);
    D()->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0, 1.0f, 0);
    Quad(0, 0, 461, 83, 1.0f, kGreen);
    EXPECT_TRUE(Region(0, 0, 461, 83, {0, 255, 0}, 3, false));
    D()->SetViewport(small);
    D()->SetRenderTarget(D()->GetBackBuffer());
    D()->SetDepthStencilSurface(nullptr);
    vp = D()->GetViewport();
    EXPECT_EQ(vp.Width, 640u);
    EXPECT_EQ(vp.Height, 480u);
    D()->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    Quad(0, 0, 640, 480, 1.0f, kRed);
    EXPECT_TRUE(Region(0, 0, 640, 480, {255, 0, 0}, 3));
    depth->Release();
    rt->Release();
}

// A viewport inside the target: clears cover only it, pre-transformed vertices stay in target
// pixels and are clipped to it, and 3-D geometry maps to it as Vec3Project says.
TEST_F(GlTest, ViewportRectangleClipsClearsAndMaps) {
    Baseline2D();
    D()->SetRenderState(RS::AlphaBlendEnable, 0);
    D()->Clear(gfx::CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    dx::Viewport vp;
    vp.X = 100;
    vp.Y = 50;
    vp.Width = 200;
    vp.Height = 100;
    D()->SetViewport(vp);
    D()->Clear(gfx::CLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
    EXPECT_TRUE(Region(100, 50, 300, 150, {0, 0, 255}, 0));
    EXPECT_TRUE(Region(90, 40, 100, 160, {0, 0, 0}, 0));
    EXPECT_TRUE(Region(300, 40, 310, 160, {0, 0, 0}, 0));
    Quad(80, 60, 120, 80, 0.5f, kRed);  // half outside on the left
    EXPECT_TRUE(Region(100, 60, 120, 80, {255, 0, 0}, 0));
    EXPECT_TRUE(Region(80, 60, 100, 80, {0, 0, 0}, 0));
    const dx::Matrix proj = dx::MatrixPerspectiveFovLH(dx::Pi / 4, 2.0f, 1.0f, 100.0f);
    D()->SetTransform(gfx::TransformType::Projection, proj);
    D()->SetFVF(gfx::FVF_VERTEX2);
    const V2 t[3] = {{-1, -1, 5, kGreen, 0, 0}, {0, 1, 5, kGreen, 0, 0}, {1, -1, 5, kGreen, 0, 0}};
    D()->DrawPrimitiveUP(gfx::Primitive::TriangleList, 1, t, sizeof(V2));
    const dx::Vec3 c = dx::Vec3Project({0, -0.3f, 5}, D()->GetViewport(), proj,
                                       dx::MatrixIdentity(), dx::MatrixIdentity());
    EXPECT_NEAR(c.x, 200.0f, 0.01f);
    EXPECT_TRUE(Near(Pixel(int(c.x), int(c.y)), {0, 255, 0}, 0));
}

// S15: A8R8G8B8 vertex colours and clear colours.
TEST_F(GlTest, VertexColoursAreArgb) {
    Baseline2D();
    D()->Clear(gfx::CLEAR_TARGET, 0xFF9BFF9Bu, 1.0f, 0);
    EXPECT_TRUE(Near(Pixel(300, 300), {155, 255, 155}, 1));
    Quad(0, 0, 64, 64, 0.5f, 0xFF966464u);
    EXPECT_TRUE(Region(0, 0, 64, 64, {150, 100, 100}, 1));
    D()->SetRenderState(RS::AlphaBlendEnable, 0);
    Quad(64, 0, 128, 64, 0.5f, 0xE69B9BFFu);
    EXPECT_TRUE(Region(64, 0, 128, 64, {155, 155, 255}, 1));
}

// S4, S16: integer-aligned pre-transformed quads cover exactly their pixels.
TEST_F(GlTest, RhwQuadsLandOnExactPixels) {
    Baseline2D();
    D()->SetRenderState(RS::AlphaBlendEnable, 0);
    D()->Clear(gfx::CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    Quad(218, 100, 401, 150, 0.5f, 0xFFFFFFFFu);
    EXPECT_TRUE(Region(218, 100, 401, 150, {255, 255, 255}, 0));
    EXPECT_TRUE(Region(217, 100, 218, 150, {0, 0, 0}, 0));
    EXPECT_TRUE(Region(401, 100, 402, 150, {0, 0, 0}, 0));
    EXPECT_TRUE(Region(218, 99, 401, 100, {0, 0, 0}, 0));
    EXPECT_TRUE(Region(218, 150, 401, 151, {0, 0, 0}, 0));
    // A one-pixel line of the HUD kind, and the corner pixels of the screen.
    Quad(0, 0, 1, 1, 0.5f, kRed);
    Quad(639, 479, 640, 480, 0.5f, kGreen);
    EXPECT_TRUE(Near(Pixel(0, 0), {255, 0, 0}, 0));
    EXPECT_TRUE(Near(Pixel(1, 0), {0, 0, 0}, 0));
    EXPECT_TRUE(Near(Pixel(639, 479), {0, 255, 0}, 0));
    EXPECT_TRUE(Near(Pixel(638, 479), {0, 0, 0}, 0));
}

// S1, S2: a 3-D triangle through LookAtLH and PerspectiveFovLH lands where Vec3Project says.
TEST_F(GlTest, ProjectedTriangleMatchesVec3Project) {
    const dx::Matrix view =
        dx::MatrixLookAtLH({0, 10, -20}, {0, 0, 0}, {0, 1, 0});
    const dx::Matrix proj = dx::MatrixPerspectiveFovLH(dx::Pi / 4, 4.0f / 3.0f, 1.0f, 1000.0f);
    const dx::Matrix world = dx::MatrixTranslation(1.0f, 0.5f, 2.0f);
    D()->SetTransform(gfx::TransformType::World, world);
    D()->SetTransform(gfx::TransformType::View, view);
    D()->SetTransform(gfx::TransformType::Projection, proj);
    D()->SetRenderState(RS::Lighting, 0);
    D()->SetRenderState(RS::CullMode, gfx::CULL_NONE);
    D()->SetRenderState(RS::ZEnable, 1);
    D()->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    const V2 tri[3] = {{-4, 0, 0, kGreen, 0, 0}, {4, 0, 0, kGreen, 0, 0}, {0, 5, 3, kGreen, 0, 0}};
    D()->SetFVF(gfx::FVF_VERTEX2);
    D()->DrawPrimitiveUP(gfx::Primitive::TriangleList, 1, tri, sizeof(V2));
    const dx::Viewport vp = D()->GetViewport();
    dx::Vec3 s[3];
    for (int i = 0; i < 3; ++i)
        s[i] = dx::Vec3Project({tri[i].x, tri[i].y, tri[i].z}, vp, proj, view, world);
    // Inside: points pulled 15% toward the centroid from each corner; outside: pushed out 15%.
    const float cx = (s[0].x + s[1].x + s[2].x) / 3, cy = (s[0].y + s[1].y + s[2].y) / 3;
    EXPECT_TRUE(Near(Pixel(int(cx), int(cy)), {0, 255, 0}, 0));
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(s[i].z, 0.0f);
        EXPECT_LT(s[i].z, 1.0f);
        const float ix = s[i].x + (cx - s[i].x) * 0.15f, iy = s[i].y + (cy - s[i].y) * 0.15f;
        const float ox = s[i].x - (cx - s[i].x) * 0.15f, oy = s[i].y - (cy - s[i].y) * 0.15f;
        EXPECT_TRUE(Near(Pixel(int(ix), int(iy)), {0, 255, 0}, 0)) << "corner " << i;
        EXPECT_TRUE(Near(Pixel(int(ox), int(oy)), {0, 0, 0}, 0)) << "corner " << i;
    }
    // The apex is up the screen (y down) from the base: the image is not mirrored.
    EXPECT_LT(s[2].y, s[0].y);
    EXPECT_LT(s[0].x, s[1].x);
}

// S2: the depth range: a 3-D quad's depth in the buffer is Direct3D's 0..1 depth, the same
// scale as the z of pre-transformed quads; and geometry nearer than the near plane is clipped.
TEST_F(GlTest, DepthRangeMatchesDirect3D) {
    const dx::Matrix proj = dx::MatrixPerspectiveFovLH(dx::Pi / 4, 4.0f / 3.0f, 1.0f, 10.0f);
    D()->SetTransform(gfx::TransformType::Projection, proj);
    D()->SetRenderState(RS::Lighting, 0);
    D()->SetRenderState(RS::CullMode, gfx::CULL_NONE);
    D()->SetRenderState(RS::ZEnable, 1);
    D()->SetRenderState(RS::ZWriteEnable, 1);
    D()->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    D()->SetFVF(gfx::FVF_VERTEX2);
    const V2 q[4] = {{-1, 1, 2, kRed, 0, 0}, {1, 1, 2, kRed, 0, 0}, {1, -1, 2, kRed, 0, 0},
                     {-1, -1, 2, kRed, 0, 0}};
    D()->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, q, sizeof(V2));
    const dx::Vec3 c = dx::Vec3Project({0, 0, 2}, D()->GetViewport(), proj, dx::MatrixIdentity(),
                                       dx::MatrixIdentity());
    ASSERT_NEAR(c.z, 10.0f / 9.0f * 0.5f, 1e-4);
    Baseline2D();
    D()->SetRenderState(RS::AlphaBlendEnable, 0);
    D()->SetRenderState(RS::ZEnable, 1);
    D()->SetRenderState(RS::ZWriteEnable, 0);
    Quad(c.x - 20, c.y - 20, c.x, c.y + 20, c.z + 0.01f, kGreen);  // behind the 3-D quad
    Quad(c.x, c.y - 20, c.x + 20, c.y + 20, c.z - 0.01f, kBlue);   // in front of it
    EXPECT_TRUE(Near(Pixel(int(c.x) - 10, int(c.y)), {255, 0, 0}, 0));
    EXPECT_TRUE(Near(Pixel(int(c.x) + 10, int(c.y)), {0, 0, 255}, 0));
    // Nearer than the near plane (z = 0.5 < 1): clipped away.
    D()->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    D()->SetRenderState(RS::ZEnable, 0);
    D()->SetFVF(gfx::FVF_VERTEX2);
    const V2 n[4] = {{-0.1f, 0.1f, 0.5f, kRed, 0, 0}, {0.1f, 0.1f, 0.5f, kRed, 0, 0},
                     {0.1f, -0.1f, 0.5f, kRed, 0, 0}, {-0.1f, -0.1f, 0.5f, kRed, 0, 0}};
    D()->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, n, sizeof(V2));
    EXPECT_TRUE(Region(300, 220, 340, 260, {0, 0, 0}, 0));
}

// S13: range-based linear vertex fog grows with the distance, also with lighting off.
TEST_F(GlTest, FogColourGrowsWithDistance) {
    const dx::Matrix proj = dx::MatrixPerspectiveFovLH(dx::Pi / 4, 4.0f / 3.0f, 1.0f, 1000.0f);
    D()->SetTransform(gfx::TransformType::Projection, proj);
    D()->SetTransform(gfx::TransformType::View, dx::MatrixIdentity());
    D()->SetTransform(gfx::TransformType::World, dx::MatrixIdentity());
    D()->SetRenderState(RS::Lighting, 0);
    D()->SetRenderState(RS::ZEnable, 0);
    D()->SetRenderState(RS::CullMode, gfx::CULL_NONE);
    D()->SetRenderState(RS::FogEnable, 1);
    D()->SetRenderState(RS::FogVertexMode, gfx::FOG_LINEAR);
    D()->SetRenderState(RS::RangeFogEnable, 1);
    D()->SetRenderState(RS::FogColor, 0xFF0000FFu);
    D()->SetRenderState(RS::FogStart, gfx::FtoDW(1.0f));
    D()->SetRenderState(RS::FogEnd, gfx::FtoDW(101.0f));
    D()->Clear(gfx::CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    D()->SetFVF(gfx::FVF_VERTEX2);
    auto square = [&](float z, float half) {
        // A square facing the camera at depth z, centred on the view axis... shifted so that
        // the two squares land side by side: x offset proportional to z.
        const float off = z * 0.2f;
        const V2 q[4] = {{off - half, half, z, kRed, 0, 0},
                         {off + half, half, z, kRed, 0, 0},
                         {off + half, -half, z, kRed, 0, 0},
                         {off - half, -half, z, kRed, 0, 0}};
        D()->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, q, sizeof(V2));
    };
    square(-1000, 1);  // behind: not drawn (clipped)
    square(21, 0.5f);  // near: f ≈ (101 − 21.02)/100 ≈ 0.80
    D()->SetTransform(gfx::TransformType::World, dx::MatrixTranslation(-20.0f, 0, 0));
    square(81, 2.0f);  // far: d = |(−20 + 16.2, 0, 81)| ≈ 81.1, f ≈ 0.20
    const dx::Viewport vp = D()->GetViewport();
    const dx::Vec3 pn = dx::Vec3Project({21 * 0.2f, 0, 21}, vp, proj, dx::MatrixIdentity(),
                                        dx::MatrixIdentity());
    const dx::Vec3 pf = dx::Vec3Project({81 * 0.2f, 0, 81}, vp, proj, dx::MatrixIdentity(),
                                        dx::MatrixTranslation(-20.0f, 0, 0));
    const Rgb near = RgbOf(Pixel(int(pn.x), int(pn.y)));
    const Rgb far = RgbOf(Pixel(int(pf.x), int(pf.y)));
    const float dn = std::sqrt(21.0f * 21.0f + 4.2f * 4.2f);
    const float df = std::sqrt(81.0f * 81.0f + 3.8f * 3.8f);
    const float fn = (101.0f - dn) / 100.0f, ff = (101.0f - df) / 100.0f;
    EXPECT_NEAR(near.r, 255 * fn, 4);
    EXPECT_NEAR(near.b, 255 * (1 - fn), 4);
    EXPECT_NEAR(far.r, 255 * ff, 4);
    EXPECT_NEAR(far.b, 255 * (1 - ff), 4);
    EXPECT_GT(far.b, near.b + 100);
    // Pre-transformed quads are never fogged.
    Baseline2D();
    D()->SetRenderState(RS::AlphaBlendEnable, 0);
    Quad(0, 0, 32, 32, 0.5f, kRed);
    EXPECT_TRUE(Region(0, 0, 32, 32, {255, 0, 0}, 0));
}

// S13: without range fog the eye-space z is the distance.
TEST_F(GlTest, PlanarFogUsesEyeZ) {
    const dx::Matrix proj = dx::MatrixPerspectiveFovLH(dx::Pi / 2, 4.0f / 3.0f, 1.0f, 1000.0f);
    D()->SetTransform(gfx::TransformType::Projection, proj);
    D()->SetRenderState(RS::Lighting, 0);
    D()->SetRenderState(RS::ZEnable, 0);
    D()->SetRenderState(RS::CullMode, gfx::CULL_NONE);
    D()->SetRenderState(RS::FogEnable, 1);
    D()->SetRenderState(RS::FogVertexMode, gfx::FOG_LINEAR);
    D()->SetRenderState(RS::FogColor, 0xFF0000FFu);
    D()->SetRenderState(RS::FogStart, gfx::FtoDW(0.0f));
    D()->SetRenderState(RS::FogEnd, gfx::FtoDW(100.0f));
    D()->Clear(gfx::CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    D()->SetFVF(gfx::FVF_VERTEX2);
    // A wide quad at z = 50, off to the side (x 30..40): range fog would use ≈ 59.
    const V2 q[4] = {{30, 5, 50, kRed, 0, 0}, {40, 5, 50, kRed, 0, 0},
                     {40, -5, 50, kRed, 0, 0}, {30, -5, 50, kRed, 0, 0}};
    D()->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, q, sizeof(V2));
    const dx::Vec3 p = dx::Vec3Project({35, 0, 50}, D()->GetViewport(), proj,
                                       dx::MatrixIdentity(), dx::MatrixIdentity());
    const Rgb c = RgbOf(Pixel(int(p.x), int(p.y)));
    EXPECT_NEAR(c.r, 128, 4);
    EXPECT_NEAR(c.b, 128, 4);
}

// S9: an empty texture reads as opaque white: the quad shows its vertex colour.
TEST_F(GlTest, EmptyTextureDrawsVertexColour) {
    Baseline2D();
    D()->Clear(gfx::CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    D()->SetTexture(0, nullptr);
    Quad(0, 0, 64, 64, 0.5f, 0xFF966464u);
    EXPECT_TRUE(Region(0, 0, 64, 64, {150, 100, 100}, 1));
    // Half-transparent vertex colour: blended by its own alpha (texel alpha 1).
    Quad(64, 0, 128, 64, 0.5f, 0x80FFFFFFu);
    EXPECT_TRUE(Region(64, 0, 128, 64, {128, 128, 128}, 2));
    // A released texture leaves its stage empty.
    gfx::Texture* t = MakeTexture(1, 1, {0xFF0000FFu});
    ASSERT_NE(t, nullptr);
    D()->SetTexture(0, t);
    Quad(128, 0, 192, 64, 0.5f, 0xFFFFFFFFu);
    EXPECT_TRUE(Region(128, 0, 192, 64, {0, 0, 255}, 1));
    t->Release();
    EXPECT_EQ(D()->GetTexture(0), nullptr);
    Quad(192, 0, 256, 64, 0.5f, 0xFF00FF00u);
    EXPECT_TRUE(Region(192, 0, 256, 64, {0, 255, 0}, 1));
}

// S18: BeginScene can be made to fail, by the hook or by the environment.
TEST_F(GlTest, BeginSceneFailureIsInjectable) {
    EXPECT_EQ(D()->BeginScene(), gfx::OK);
    D()->EndScene();
    gldebug::SetFailBeginScene(1);
    EXPECT_NE(D()->BeginScene(), gfx::OK);
    gldebug::SetFailBeginScene(0);
    EXPECT_EQ(D()->BeginScene(), gfx::OK);
    D()->EndScene();
    gldebug::SetFailBeginScene(-1);
    setenv("TIRVANE_FAIL_BEGINSCENE", "1", 1);
    EXPECT_EQ(D()->BeginScene(), gfx::E_FAIL);
    unsetenv("TIRVANE_FAIL_BEGINSCENE");
    EXPECT_EQ(D()->BeginScene(), gfx::OK);
    D()->EndScene();
}

// S3: culling in the flipped space. The game's fans (clockwise on the screen) are front
// faces; CCW culling removes the mirrored ones, CW culling the others.
TEST_F(GlTest, CullModesMatchDirect3D) {
    Baseline2D();
    D()->SetRenderState(RS::AlphaBlendEnable, 0);
    D()->Clear(gfx::CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    D()->SetRenderState(RS::CullMode, gfx::CULL_CCW);
    Quad(0, 0, 50, 50, 0.5f, kRed);
    QuadMirrored(50, 0, 100, 50, 0.5f, kRed);
    D()->SetRenderState(RS::CullMode, gfx::CULL_CW);
    Quad(0, 50, 50, 100, 0.5f, kGreen);
    QuadMirrored(50, 50, 100, 100, 0.5f, kGreen);
    D()->SetRenderState(RS::CullMode, gfx::CULL_NONE);
    Quad(0, 100, 50, 150, 0.5f, kBlue);
    QuadMirrored(50, 100, 100, 150, 0.5f, kBlue);
    EXPECT_TRUE(Region(0, 0, 50, 50, {255, 0, 0}));
    EXPECT_TRUE(Region(50, 0, 100, 50, {0, 0, 0}));
    EXPECT_TRUE(Region(0, 50, 50, 100, {0, 0, 0}));
    EXPECT_TRUE(Region(50, 50, 100, 100, {0, 255, 0}));
    EXPECT_TRUE(Region(0, 100, 100, 150, {0, 0, 255}));
}

// S3 for 3-D geometry: a triangle clockwise as seen from the camera is a front face.
TEST_F(GlTest, CullCcwKeepsClockwiseWorldTriangles) {
    const dx::Matrix view = dx::MatrixLookAtLH({0, 0, -10}, {0, 0, 0}, {0, 1, 0});
    const dx::Matrix proj = dx::MatrixPerspectiveFovLH(dx::Pi / 4, 4.0f / 3.0f, 1.0f, 100.0f);
    D()->SetTransform(gfx::TransformType::View, view);
    D()->SetTransform(gfx::TransformType::Projection, proj);
    D()->SetRenderState(RS::Lighting, 0);
    D()->SetRenderState(RS::ZEnable, 0);
    D()->SetRenderState(RS::CullMode, gfx::CULL_CCW);
    D()->Clear(gfx::CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    D()->SetFVF(gfx::FVF_VERTEX2);
    // Left: clockwise seen from -z (top, right-bottom, left-bottom); right: the reverse.
    const V2 cw[3] = {{-2, 1, 0, kGreen, 0, 0}, {-1, -1, 0, kGreen, 0, 0}, {-3, -1, 0, kGreen, 0, 0}};
    const V2 ccw[3] = {{2, 1, 0, kGreen, 0, 0}, {1, -1, 0, kGreen, 0, 0}, {3, -1, 0, kGreen, 0, 0}};
    D()->DrawPrimitiveUP(gfx::Primitive::TriangleList, 1, cw, sizeof(V2));
    D()->DrawPrimitiveUP(gfx::Primitive::TriangleList, 1, ccw, sizeof(V2));
    const dx::Viewport vp = D()->GetViewport();
    const dx::Vec3 l = dx::Vec3Project({-2, -0.3f, 0}, vp, proj, view, dx::MatrixIdentity());
    const dx::Vec3 r = dx::Vec3Project({2, -0.3f, 0}, vp, proj, view, dx::MatrixIdentity());
    EXPECT_TRUE(Near(Pixel(int(l.x), int(l.y)), {0, 255, 0}, 0));
    EXPECT_TRUE(Near(Pixel(int(r.x), int(r.y)), {0, 0, 0}, 0));
}

// S11: a single-level texture under a mipmapping filter samples level 0 (not black), and
// the stage's sampler state is applied at draw time: point gives hard texel edges.
TEST_F(GlTest, SamplerStateBelongsToTheStage) {
    gfx::Texture* t = MakeTexture(2, 1, {0xFFFF0000u, 0xFF00FF00u});
    ASSERT_NE(t, nullptr);
    Baseline2D();
    D()->SetRenderState(RS::AlphaBlendEnable, 0);
    D()->Clear(gfx::CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    D()->SetTexture(0, t);
    D()->SetSamplerState(0, SS::MinFilter, gfx::TEXF_LINEAR);
    D()->SetSamplerState(0, SS::MagFilter, gfx::TEXF_LINEAR);
    D()->SetSamplerState(0, SS::MipFilter, gfx::TEXF_LINEAR);
    D()->SetSamplerState(0, SS::AddressU, gfx::TADDRESS_CLAMP);
    Quad(0, 0, 200, 20, 0.5f, 0xFFFFFFFFu);
    // Linear: a gradient in the middle, pure colours at the clamped ends.
    EXPECT_TRUE(Near(Pixel(5, 10), {255, 0, 0}, 3));
    EXPECT_TRUE(Near(Pixel(195, 10), {0, 255, 0}, 3));
    const Rgb mid = RgbOf(Pixel(100, 10));
    EXPECT_NEAR(mid.r, 128, 12);
    EXPECT_NEAR(mid.g, 128, 12);
    // Filters none: nearest, a hard edge at the middle.
    D()->SetSamplerState(0, SS::MinFilter, gfx::TEXF_NONE);
    D()->SetSamplerState(0, SS::MagFilter, gfx::TEXF_NONE);
    D()->SetSamplerState(0, SS::MipFilter, gfx::TEXF_NONE);
    Quad(0, 20, 200, 40, 0.5f, 0xFFFFFFFFu);
    EXPECT_TRUE(Region(0, 20, 99, 40, {255, 0, 0}, 0));
    EXPECT_TRUE(Region(101, 20, 200, 40, {0, 255, 0}, 0));
    // Wrap on U: the texture repeats.
    D()->SetSamplerState(0, SS::AddressU, gfx::TADDRESS_WRAP);
    Quad(0, 40, 200, 60, 0.5f, 0xFFFFFFFFu, 0, 0, 2, 1);
    EXPECT_TRUE(Region(0, 40, 49, 60, {255, 0, 0}, 0));
    EXPECT_TRUE(Region(51, 40, 99, 60, {0, 255, 0}, 0));
    EXPECT_TRUE(Region(101, 40, 149, 60, {255, 0, 0}, 0));
    D()->SetTexture(0, nullptr);
    t->Release();
}

// S11: a full mip chain with MIPFILTER NONE reads level 0 only.
TEST_F(GlTest, MipFilterNoneUsesLevelZero) {
    std::vector<uint32_t> l0(16 * 16, 0xFFFF0000u), l1(8 * 8, 0xFF00FF00u), l2(16, 0xFF0000FFu),
        l3(4, 0xFFFFFFFFu), l4(1, 0xFFFFFF00u);
    const uint32_t* levels[5] = {l0.data(), l1.data(), l2.data(), l3.data(), l4.data()};
    gfx::TextureData d;
    d.Width = 16;
    d.Height = 16;
    d.Levels = 5;
    d.Pixels = levels;
    gfx::Texture* t = D()->CreateTexture(d);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Levels(), 5u);
    Baseline2D();
    D()->SetRenderState(RS::AlphaBlendEnable, 0);
    D()->SetTexture(0, t);
    D()->SetSamplerState(0, SS::MipFilter, gfx::TEXF_NONE);
    Quad(0, 0, 4, 4, 0.5f, 0xFFFFFFFFu);  // minified 4×: level 2 would be blue
    EXPECT_TRUE(Region(0, 0, 4, 4, {255, 0, 0}, 0));
    D()->SetSamplerState(0, SS::MipFilter, gfx::TEXF_POINT);
    Quad(10, 0, 14, 4, 0.5f, 0xFFFFFFFFu);
    EXPECT_TRUE(Region(10, 0, 14, 4, {0, 0, 255}, 0));
    D()->SetTexture(0, nullptr);
    t->Release();
}

// S9, S10: the terrain's two-texture stages: lerp(tex0, tex1, tex1.a) × diffuse, with
// stage 2 "current × diffuse" on no texture and the alpha of stages 1, 2 left disabled.
TEST_F(GlTest, TerrainStagesBlendAndModulate) {
    gfx::Texture* t0 = MakeTexture(1, 1, {0xFFFF0000u});  // red
    gfx::Texture* t1 = MakeTexture(1, 1, {0x4000FF00u});  // green at alpha 64
    ASSERT_NE(t0, nullptr);
    ASSERT_NE(t1, nullptr);
    Baseline2D();
    D()->SetRenderState(RS::AlphaBlendEnable, 0);
    D()->Clear(gfx::CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    D()->SetTexture(0, t0);
    D()->SetTexture(1, t1);
    D()->SetTexture(2, nullptr);
    D()->SetTextureStageState(0, TSS::ColorOp, gfx::TOP_SELECTARG1);
    D()->SetTextureStageState(0, TSS::ColorArg1, gfx::TA_TEXTURE);
    D()->SetTextureStageState(1, TSS::ColorOp, gfx::TOP_BLENDTEXTUREALPHA);
    D()->SetTextureStageState(1, TSS::ColorArg1, gfx::TA_TEXTURE);
    D()->SetTextureStageState(1, TSS::ColorArg2, gfx::TA_CURRENT);
    D()->SetTextureStageState(2, TSS::ColorOp, gfx::TOP_MODULATE);
    D()->SetTextureStageState(2, TSS::ColorArg1, gfx::TA_CURRENT);
    D()->SetTextureStageState(2, TSS::ColorArg2, gfx::TA_DIFFUSE);
    const Tex2 q[4] = {{0, 0, 0.5f, 0, 0, 0, 0xFF808080u, 0, 0, 0, 0},
                       {64, 0, 0.5f, 0, 0, 0, 0xFF808080u, 1, 0, 1, 0},
                       {64, 64, 0.5f, 0, 0, 0, 0xFF808080u, 1, 1, 1, 1},
                       {0, 64, 0.5f, 0, 0, 0, 0xFF808080u, 0, 1, 0, 1}};
    // VERTEX_TEX2 is not pre-transformed: draw it through an orthographic-like identity with
    // a world matrix mapping pixels to clip space.
    dx::Matrix m = dx::MatrixIdentity();
    m.m[0][0] = 2.0f / 640;
    m.m[1][1] = -2.0f / 480;
    m.m[3][0] = -1;
    m.m[3][1] = 1;
    D()->SetTransform(gfx::TransformType::World, m);
    D()->SetTransform(gfx::TransformType::View, dx::MatrixIdentity());
    D()->SetTransform(gfx::TransformType::Projection, dx::MatrixIdentity());
    D()->SetFVF(gfx::FVF_VERTEX_TEX2);
    D()->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, q, sizeof(Tex2));
    // lerp(red, green, 64/255) × 0.5: r = 255·(1 − 0.251)·0.502 ≈ 96, g = 255·0.251·0.502 ≈ 32.
    EXPECT_TRUE(Region(2, 2, 62, 62, {96, 32, 0}, 3));
    // Stage 1 disabled: stage 0 alone (select texture): pure red, diffuse ignored.
    D()->SetTextureStageState(1, TSS::ColorOp, gfx::TOP_DISABLE);
    m.m[3][0] = -1 + 2.0f * 100 / 640;
    D()->SetTransform(gfx::TransformType::World, m);
    D()->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, q, sizeof(Tex2));
    EXPECT_TRUE(Region(102, 2, 162, 62, {255, 0, 0}, 1));
    for (int s = 0; s < 3; ++s) D()->SetTexture(s, nullptr);
    t0->Release();
    t1->Release();
}

// S12: one directional light; its direction is the way the light travels.
TEST_F(GlTest, DirectionalLightTravelsAlongItsDirection) {
    const dx::Matrix view = dx::MatrixLookAtLH({0, 0, -10}, {0, 0, 0}, {0, 1, 0});
    const dx::Matrix proj = dx::MatrixPerspectiveFovLH(dx::Pi / 4, 4.0f / 3.0f, 1.0f, 100.0f);
    D()->SetTransform(gfx::TransformType::View, view);
    D()->SetTransform(gfx::TransformType::Projection, proj);
    D()->SetRenderState(RS::Lighting, 1);
    D()->SetRenderState(RS::ZEnable, 0);
    D()->SetRenderState(RS::CullMode, gfx::CULL_NONE);
    D()->SetRenderState(RS::Ambient, 0xFF404040u);
    gfx::Material mat;
    mat.Diffuse = {1.0f, 0.5f, 0.25f, 1.0f};
    mat.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    D()->SetMaterial(mat);
    gfx::Light light;
    light.Diffuse = {1, 1, 1, 1};
    light.Direction = {0, 0, 1};  // travels away from the camera: lights faces looking at it
    D()->SetLight(0, light);
    D()->LightEnable(0, true);
    D()->Clear(gfx::CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    D()->SetFVF(gfx::FVF_MESH);
    auto square = [&](float cx, float nz) {
        const Mesh q[4] = {{cx - 1, 1, 0, 0, 0, nz, 0, 0}, {cx + 1, 1, 0, 0, 0, nz, 1, 0},
                           {cx + 1, -1, 0, 0, 0, nz, 1, 1}, {cx - 1, -1, 0, 0, 0, nz, 0, 1}};
        D()->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, q, sizeof(Mesh));
    };
    square(-2, -1);  // faces the camera (and the light's source)
    square(2, 1);    // faces away: ambient only
    const dx::Viewport vp = D()->GetViewport();
    const dx::Vec3 l = dx::Vec3Project({-2, 0, 0}, vp, proj, view, dx::MatrixIdentity());
    const dx::Vec3 r = dx::Vec3Project({2, 0, 0}, vp, proj, view, dx::MatrixIdentity());
    // Lit: ambient 0x40 (64) + diffuse material × 1 → (255, 191, 128).
    EXPECT_TRUE(Near(Pixel(int(l.x), int(l.y)), {255, 64 + 128, 64 + 64}, 3));
    EXPECT_TRUE(Near(Pixel(int(r.x), int(r.y)), {64, 64, 64}, 2));
    // A light that is not enabled lights nothing.
    D()->LightEnable(0, false);
    square(-2, -1);
    EXPECT_TRUE(Near(Pixel(int(l.x), int(l.y)), {64, 64, 64}, 2));
}

// S12: vertices without normals, lit: ambient and emissive only, with the vertex alpha.
TEST_F(GlTest, LitVerticesWithoutNormalsGetAmbientOnly) {
    D()->SetTransform(gfx::TransformType::View, dx::MatrixIdentity());
    D()->SetTransform(gfx::TransformType::Projection,
                      dx::MatrixPerspectiveFovLH(dx::Pi / 4, 4.0f / 3.0f, 1.0f, 100.0f));
    D()->SetRenderState(RS::Lighting, 1);
    D()->SetRenderState(RS::ZEnable, 0);
    D()->SetRenderState(RS::CullMode, gfx::CULL_NONE);
    D()->SetRenderState(RS::Ambient, 0xFF808080u);
    gfx::Material mat;
    mat.Ambient = {0.5f, 1.0f, 0.0f, 1.0f};
    mat.Emissive = {0.0f, 0.0f, 0.25f, 0.0f};
    D()->SetMaterial(mat);
    gfx::Light light;
    light.Diffuse = {1, 1, 1, 1};
    light.Direction = {0, 0, 1};
    D()->SetLight(0, light);
    D()->LightEnable(0, true);
    D()->Clear(gfx::CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    D()->SetFVF(gfx::FVF_VERTEX2);
    const V2 q[4] = {{-1, 1, 5, kRed, 0, 0}, {1, 1, 5, kRed, 0, 0}, {1, -1, 5, kRed, 0, 0},
                     {-1, -1, 5, kRed, 0, 0}};
    D()->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, q, sizeof(V2));
    EXPECT_TRUE(Near(Pixel(320, 240), {64, 128, 64}, 2));
}

// S19: DrawIndexedPrimitive with a base vertex (the radar and message-window buffers).
TEST_F(GlTest, IndexedDrawsHonourBaseVertex) {
    gfx::VertexBuffer* vb = D()->CreateVertexBuffer(8 * sizeof(Rhw), gfx::FVF_VERTEXRHW);
    gfx::IndexBuffer* ib = D()->CreateIndexBuffer(12);
    ASSERT_NE(vb, nullptr);
    ASSERT_NE(ib, nullptr);
    auto* v = static_cast<Rhw*>(vb->Lock());
    EXPECT_EQ(v, vb->Lock());  // the pointer is stable
    auto corners = [](Rhw* o, float x0, float y0, float x1, float y1, uint32_t c) {
        // upper-left, upper-right, lower-left, lower-right
        o[0] = {x0, y0, 0.5f, 1, c, 0, 0};
        o[1] = {x1, y0, 0.5f, 1, c, 1, 0};
        o[2] = {x0, y1, 0.5f, 1, c, 0, 1};
        o[3] = {x1, y1, 0.5f, 1, c, 1, 1};
    };
    corners(v, 0, 0, 50, 50, kRed);
    corners(v + 4, 100, 0, 150, 50, kGreen);
    vb->Unlock();
    uint16_t* idx = ib->Lock();
    const uint16_t pattern[6] = {0, 1, 2, 1, 3, 2};
    for (int i = 0; i < 6; ++i) idx[i] = pattern[i];
    for (int i = 0; i < 6; ++i) idx[6 + i] = uint16_t(pattern[i] + 4);
    ib->Unlock();
    Baseline2D();
    D()->SetRenderState(RS::AlphaBlendEnable, 0);
    D()->SetRenderState(RS::CullMode, gfx::CULL_CCW);  // the buffers' quads are front faces
    D()->Clear(gfx::CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    D()->SetStreamSource(vb, sizeof(Rhw));
    D()->SetIndices(ib);
    D()->SetFVF(gfx::FVF_VERTEXRHW);
    D()->DrawIndexedPrimitive(gfx::Primitive::TriangleList, 4, 0, 4, 0, 2);  // the second quad
    EXPECT_TRUE(Region(0, 0, 50, 50, {0, 0, 0}, 0));
    EXPECT_TRUE(Region(100, 0, 150, 50, {0, 255, 0}, 0));
    D()->DrawPrimitive(gfx::Primitive::TriangleStrip, 0, 2);  // UL UR LL LR as a strip
    EXPECT_TRUE(Region(0, 0, 50, 50, {255, 0, 0}, 0));
    // Out of range: ignored, no crash.
    D()->DrawIndexedPrimitive(gfx::Primitive::TriangleList, 8, 0, 4, 0, 2);
    D()->DrawIndexedPrimitive(gfx::Primitive::TriangleList, 0, 0, 4, 10, 2);
    D()->DrawPrimitive(gfx::Primitive::TriangleList, 6, 2);
    vb->Release();
    ib->Release();
}

// Alpha test: GREATER 0 drops keyed texels even with blending off.
TEST_F(GlTest, AlphaTestDropsTransparentTexels) {
    gfx::Texture* t = MakeTexture(2, 1, {0x00000000u, 0xFFFFFFFFu});
    ASSERT_NE(t, nullptr);
    Baseline2D();
    D()->SetRenderState(RS::AlphaBlendEnable, 0);
    D()->SetRenderState(RS::AlphaTestEnable, 1);
    D()->SetRenderState(RS::AlphaRef, 0);
    D()->SetRenderState(RS::AlphaFunc, gfx::CMP_GREATER);
    D()->Clear(gfx::CLEAR_TARGET, kBlue, 1.0f, 0);
    D()->SetTexture(0, t);
    Quad(0, 0, 100, 10, 0.5f, 0xFFFFFFFFu);
    EXPECT_TRUE(Region(0, 0, 50, 10, {0, 0, 255}, 0));
    EXPECT_TRUE(Region(50, 0, 100, 10, {255, 255, 255}, 0));
    D()->SetRenderState(RS::AlphaTestEnable, 0);
    Quad(0, 10, 100, 20, 0.5f, 0xFFFFFFFFu);
    EXPECT_TRUE(Region(0, 10, 50, 20, {0, 0, 0}, 0));  // the texel's black, not blended
    D()->SetTexture(0, nullptr);
    t->Release();
}

// S12: specular is added after the texture stages, only with SpecularEnable.
TEST_F(GlTest, SpecularAddsAfterTexturing) {
    const dx::Matrix view = dx::MatrixLookAtLH({0, 0, -10}, {0, 0, 0}, {0, 1, 0});
    const dx::Matrix proj = dx::MatrixPerspectiveFovLH(dx::Pi / 4, 4.0f / 3.0f, 1.0f, 100.0f);
    D()->SetTransform(gfx::TransformType::View, view);
    D()->SetTransform(gfx::TransformType::Projection, proj);
    D()->SetRenderState(RS::Lighting, 1);
    D()->SetRenderState(RS::ZEnable, 0);
    D()->SetRenderState(RS::CullMode, gfx::CULL_NONE);
    D()->SetRenderState(RS::Ambient, 0);
    gfx::Material mat;
    mat.Diffuse = {1, 1, 1, 1};
    mat.Specular = {0, 0, 1, 1};
    mat.Power = 1;
    D()->SetMaterial(mat);
    gfx::Light light;
    light.Diffuse = {1, 1, 1, 1};
    light.Specular = {1, 1, 1, 1};
    light.Direction = {0, 0, 1};
    D()->SetLight(0, light);
    D()->LightEnable(0, true);
    gfx::Texture* black = MakeTexture(1, 1, {0xFF000000u});
    ASSERT_NE(black, nullptr);
    D()->SetTexture(0, black);
    D()->SetFVF(gfx::FVF_MESH);
    const Mesh q[4] = {{-1, 1, 0, 0, 0, -1, 0, 0}, {1, 1, 0, 0, 0, -1, 1, 0},
                       {1, -1, 0, 0, 0, -1, 1, 1}, {-1, -1, 0, 0, 0, -1, 0, 1}};
    D()->Clear(gfx::CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    D()->SetRenderState(RS::SpecularEnable, 0);
    D()->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, q, sizeof(Mesh));
    EXPECT_TRUE(Near(Pixel(320, 240), {0, 0, 0}, 1));  // black texel × white diffuse
    D()->SetRenderState(RS::SpecularEnable, 1);
    D()->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, q, sizeof(Mesh));
    // At the centre the half vector is the normal: full blue specular over the black texel.
    EXPECT_TRUE(Near(Pixel(320, 240), {0, 0, 255}, 3));
    D()->SetTexture(0, nullptr);
    black->Release();
}

}  // namespace
}  // namespace gltest
