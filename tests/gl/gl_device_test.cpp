// The OpenGL device's state shadowing, defaults, presentation, frame capture and buffers.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "dx_texture.h"
#include "gl_fixture.h"
#include "platform/sdl/sdl_backend.h"

namespace gltest {
namespace {

using gfx::RS;
using gfx::SS;
using gfx::TSS;

// Nothing is set before these reads, so they see the device as CreateDevice leaves it. Calling
// Baseline2D first would break the test, since it changes lighting, blending, depth, culling and
// the alpha operation of stage 0.
TEST_F(GlTest, DefaultStatesAreDirect3DDefaults) {
    gfx::Device* d = D();
    EXPECT_EQ(d->GetRenderState(RS::ZEnable), 1u);
    EXPECT_EQ(d->GetRenderState(RS::ZWriteEnable), 1u);
    EXPECT_EQ(d->GetRenderState(RS::Lighting), 1u);
    EXPECT_EQ(d->GetRenderState(RS::SpecularEnable), 0u);
    EXPECT_EQ(d->GetRenderState(RS::AlphaBlendEnable), 0u);
    EXPECT_EQ(d->GetRenderState(RS::SrcBlend), uint32_t(gfx::BLEND_ONE));
    EXPECT_EQ(d->GetRenderState(RS::DestBlend), uint32_t(gfx::BLEND_ZERO));
    EXPECT_EQ(d->GetRenderState(RS::CullMode), uint32_t(gfx::CULL_CCW));
    EXPECT_EQ(d->GetRenderState(RS::FogEnable), 0u);
    EXPECT_EQ(d->GetRenderState(RS::FogColor), 0u);
    // Fog distances are kept as the bits of a float in a 32-bit state, so they go through DWtoF
    // before the comparison: 1.0f is held as 0x3F800000, not as 1.
    EXPECT_EQ(gfx::DWtoF(d->GetRenderState(RS::FogStart)), 0.0f);
    EXPECT_EQ(gfx::DWtoF(d->GetRenderState(RS::FogEnd)), 1.0f);
    EXPECT_EQ(d->GetRenderState(RS::RangeFogEnable), 0u);
    EXPECT_EQ(d->GetRenderState(RS::Ambient), 0u);
    EXPECT_EQ(d->GetRenderState(RS::AlphaTestEnable), 0u);
    EXPECT_EQ(d->GetRenderState(RS::AlphaRef), 0u);
    EXPECT_EQ(d->GetRenderState(RS::AlphaFunc), uint32_t(gfx::CMP_ALWAYS));
    // Only stage 0 works at the start; the disabled colour operation of stage 1 ends the chain
    // there. Stage 0 multiplies colour but takes alpha from its first argument alone, which is why
    // Baseline2D has to set AlphaOp before vertex alpha counts.
    for (uint32_t s = 0; s < 4; ++s) {
        EXPECT_EQ(d->GetTextureStageState(s, TSS::ColorOp),
                  s == 0 ? uint32_t(gfx::TOP_MODULATE) : uint32_t(gfx::TOP_DISABLE));
        EXPECT_EQ(d->GetTextureStageState(s, TSS::AlphaOp),
                  s == 0 ? uint32_t(gfx::TOP_SELECTARG1) : uint32_t(gfx::TOP_DISABLE));
        EXPECT_EQ(d->GetTextureStageState(s, TSS::ColorArg1), uint32_t(gfx::TA_TEXTURE));
        EXPECT_EQ(d->GetTextureStageState(s, TSS::ColorArg2), uint32_t(gfx::TA_CURRENT));
        EXPECT_EQ(d->GetTextureStageState(s, TSS::AlphaArg1), uint32_t(gfx::TA_TEXTURE));
        EXPECT_EQ(d->GetTextureStageState(s, TSS::AlphaArg2), uint32_t(gfx::TA_CURRENT));
        // A stage begins with the texture coordinate set of its own number, so stage 1 reads the
        // second pair of a two-texture vertex without further set-up.
        EXPECT_EQ(d->GetTextureStageState(s, TSS::TexCoordIndex), s);
        EXPECT_EQ(d->GetSamplerState(s, SS::AddressU), uint32_t(gfx::TADDRESS_WRAP));
        EXPECT_EQ(d->GetSamplerState(s, SS::AddressV), uint32_t(gfx::TADDRESS_WRAP));
        EXPECT_EQ(d->GetSamplerState(s, SS::MagFilter), uint32_t(gfx::TEXF_POINT));
        EXPECT_EQ(d->GetSamplerState(s, SS::MinFilter), uint32_t(gfx::TEXF_POINT));
        EXPECT_EQ(d->GetSamplerState(s, SS::MipFilter), uint32_t(gfx::TEXF_NONE));
        EXPECT_EQ(d->GetTexture(s), nullptr);
    }
    const dx::Matrix w = d->GetTransform(gfx::TransformType::World);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(w.m[i][j], i == j ? 1.0f : 0.0f);
    const dx::Viewport vp = d->GetViewport();
    EXPECT_EQ(vp.X, 0u);
    EXPECT_EQ(vp.Y, 0u);
    EXPECT_EQ(vp.Width, 640u);
    EXPECT_EQ(vp.Height, 480u);
    EXPECT_EQ(vp.MinZ, 0.0f);
    EXPECT_EQ(vp.MaxZ, 1.0f);
    EXPECT_EQ(d->GetRenderTarget(), d->GetBackBuffer());
    EXPECT_NE(d->GetDepthStencilSurface(), nullptr);
    EXPECT_EQ(d->GetFVF(), 0u);
}

TEST_F(GlTest, StatesReadBackWhatWasSet) {
    gfx::Device* d = D();
    // Values such as 1000 for state 0 and 1001 for state 1 are no real settings for an enumerated
    // state. The device must still hand them back unchanged, without clamping or refusing them,
    // and they stay in force for the draw at the end of this test.
    for (uint32_t s = 0; s < uint32_t(RS::Count); ++s) {
        d->SetRenderState(RS(s), 1000 + s);
        EXPECT_EQ(d->GetRenderState(RS(s)), 1000 + s);
    }
    d->SetTextureStageState(2, TSS::ColorOp, gfx::TOP_BLENDTEXTUREALPHA);
    EXPECT_EQ(d->GetTextureStageState(2, TSS::ColorOp), uint32_t(gfx::TOP_BLENDTEXTUREALPHA));
    d->SetSamplerState(1, SS::AddressU, gfx::TADDRESS_CLAMP);
    EXPECT_EQ(d->GetSamplerState(1, SS::AddressU), uint32_t(gfx::TADDRESS_CLAMP));
    dx::Matrix m = dx::MatrixTranslation(1, 2, 3);
    d->SetTransform(gfx::TransformType::View, m);
    // The translation sits in the last row of the matrix (row vectors), so the z offset of 3 is at
    // m[3][2].
    EXPECT_EQ(d->GetTransform(gfx::TransformType::View).m[3][2], 3.0f);
    d->SetFVF(gfx::FVF_SKYVERTEX);
    EXPECT_EQ(d->GetFVF(), gfx::FVF_SKYVERTEX);
    gfx::Surface* depth = d->CreateDepthStencilSurface(256, 256);
    // This must be fetched before the switch, because both ways back are checked against it:
    // setting it explicitly and passing null.
    gfx::Surface* own = d->GetDepthStencilSurface();
    d->SetDepthStencilSurface(depth);
    EXPECT_EQ(d->GetDepthStencilSurface(), depth);
    d->SetDepthStencilSurface(own);
    EXPECT_EQ(d->GetDepthStencilSurface(), own);
    d->SetDepthStencilSurface(depth);
    // Null does not mean "no depth buffer" here; it brings back the device's own surface. It also
    // unbinds depth before its Release below.
    d->SetDepthStencilSurface(nullptr);
    EXPECT_EQ(d->GetDepthStencilSurface(), own);
    depth->Release();
    // Drawing with junk states set above must not crash.
    d->SetFVF(gfx::FVF_VERTEXRHW);
    const Rhw q[3] = {{0, 0, 0.5f, 1, 0xFFFFFFFFu, 0, 0}, {10, 0, 0.5f, 1, 0xFFFFFFFFu, 0, 0},
                      {0, 10, 0.5f, 1, 0xFFFFFFFFu, 0, 0}};
    d->DrawPrimitiveUP(gfx::Primitive::TriangleList, 1, q, sizeof(Rhw));
}

TEST_F(GlTest, EveryVertexFormatDraws) {
    // Lighting off, identity transforms and a pixel-to-clip world matrix: each format puts a
    // white square at its own place.
    dx::Matrix m = dx::MatrixIdentity();
    // The matrix maps x to x·2/640 − 1 and y to 1 − y·2/480, so pixel (320, 240) becomes clip (0,
    // 0) and (640, 480) becomes (1, −1). The minus sign makes y run down the screen; z passes
    // through unchanged.
    m.m[0][0] = 2.0f / 640;
    m.m[1][1] = -2.0f / 480;
    m.m[3][0] = -1;
    m.m[3][1] = 1;
    D()->SetTransform(gfx::TransformType::World, m);
    D()->SetRenderState(RS::Lighting, 0);
    D()->SetRenderState(RS::ZEnable, 0);
    D()->SetRenderState(RS::CullMode, gfx::CULL_NONE);
    D()->Clear(gfx::CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    // This is (150, 100, 100): red differs from blue, so swapped colour bytes would show in the
    // checks below.
    const uint32_t c = 0xFF966464u;
    {
        const V2 q[4] = {{0, 0, 0.5f, c, 0, 0}, {20, 0, 0.5f, c, 0, 0}, {20, 20, 0.5f, c, 0, 0},
                         {0, 20, 0.5f, c, 0, 0}};
        D()->SetFVF(gfx::FVF_VERTEX2);
        D()->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, q, sizeof(V2));
    }
    {
        // The fields must lie in the order the vertex format is read: position, normal, colour,
        // one coordinate pair, or 6·4 + 4 + 2·4 = 36 bytes. The normals can stay zero because
        // lighting is off.
        struct Sky { float x, y, z, nx, ny, nz; uint32_t c; float u, v; };
        static_assert(sizeof(Sky) == 36);
        const Sky q[4] = {{30, 0, 0.5f, 0, 0, 0, c, 0, 0}, {50, 0, 0.5f, 0, 0, 0, c, 0, 0},
                          {50, 20, 0.5f, 0, 0, 0, c, 0, 0}, {30, 20, 0.5f, 0, 0, 0, c, 0, 0}};
        D()->SetFVF(gfx::FVF_SKYVERTEX);
        D()->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, q, sizeof(Sky));
    }
    {
        const Tex2 q[4] = {{60, 0, 0.5f, 0, 0, 0, c, 0, 0, 0, 0}, {80, 0, 0.5f, 0, 0, 0, c, 0, 0, 0, 0},
                           {80, 20, 0.5f, 0, 0, 0, c, 0, 0, 0, 0}, {60, 20, 0.5f, 0, 0, 0, c, 0, 0, 0, 0}};
        D()->SetFVF(gfx::FVF_VERTEX_TEX2);
        D()->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, q, sizeof(Tex2));
    }
    {
        // No colour in the format: unlit, it draws white.
        const Mesh q[4] = {{90, 0, 0.5f, 0, 0, 0, 0, 0}, {110, 0, 0.5f, 0, 0, 0, 0, 0},
                           {110, 20, 0.5f, 0, 0, 0, 0, 0}, {90, 20, 0.5f, 0, 0, 0, 0, 0}};
        D()->SetFVF(gfx::FVF_MESH);
        D()->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, q, sizeof(Mesh));
        // Indexed, from a user pointer.
        const Mesh q2[4] = {{120, 0, 0.5f, 0, 0, 0, 0, 0}, {140, 0, 0.5f, 0, 0, 0, 0, 0},
                            {120, 20, 0.5f, 0, 0, 0, 0, 0}, {140, 20, 0.5f, 0, 0, 0, 0, 0}};
        // The vertices come as upper-left, upper-right, lower-left, lower-right, so the two
        // triangles share the edge from 1 to 2.
        const uint16_t idx[6] = {0, 1, 2, 1, 3, 2};
        D()->DrawIndexedPrimitiveUP(gfx::Primitive::TriangleList, 0, 4, 2, idx, q2, sizeof(Mesh));
    }
    EXPECT_TRUE(Region(0, 0, 20, 20, {150, 100, 100}, 1));
    EXPECT_TRUE(Region(30, 0, 50, 20, {150, 100, 100}, 1));
    EXPECT_TRUE(Region(60, 0, 80, 20, {150, 100, 100}, 1));
    EXPECT_TRUE(Region(90, 0, 110, 20, {255, 255, 255}, 0));
    EXPECT_TRUE(Region(120, 0, 140, 20, {255, 255, 255}, 0));
    // The gap between the first two squares must still hold the clear colour, which catches a
    // square that spills over its edge.
    EXPECT_TRUE(Region(20, 0, 30, 20, {0, 0, 0}, 0));
}

TEST_F(GlTest, LinesAndPointsDraw) {
    Baseline2D();
    D()->SetRenderState(RS::AlphaBlendEnable, 0);
    D()->Clear(gfx::CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    // Half-pixel coordinates put the ends in the middle of pixels, so the line stays in row 10 and
    // the point in pixel (200, 200). The check runs only from x = 20 to 90, because coverage of
    // the end pixels is a finer rule than this test is about.
    const Rhw line[2] = {{10.5f, 10.5f, 0.5f, 1, 0xFFFFFFFFu, 0, 0},
                         {100.5f, 10.5f, 0.5f, 1, 0xFFFFFFFFu, 0, 0}};
    D()->DrawPrimitiveUP(gfx::Primitive::LineList, 1, line, sizeof(Rhw));
    const Rhw pt[1] = {{200.5f, 200.5f, 0.5f, 1, 0xFF00FF00u, 0, 0}};
    D()->DrawPrimitiveUP(gfx::Primitive::PointList, 1, pt, sizeof(Rhw));
    EXPECT_TRUE(Region(20, 10, 90, 11, {255, 255, 255}, 0));
    EXPECT_TRUE(Near(Pixel(200, 200), {0, 255, 0}, 0));
}

TEST_F(GlTest, TexturesHaveIdsAndSizes) {
    std::vector<uint32_t> px(4 * 2, 0xFF123456u);
    gfx::Texture* a = MakeTexture(4, 2, px);
    gfx::Texture* b = MakeTexture(4, 2, px);
    gfx::Texture* rt = D()->CreateRenderTarget(256, 256);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(rt, nullptr);
    EXPECT_NE(a->Id(), b->Id());
    EXPECT_NE(a->Id(), rt->Id());
    EXPECT_EQ(a->Width(), 4u);
    EXPECT_EQ(a->Height(), 2u);
    EXPECT_EQ(a->Levels(), 1u);
    EXPECT_FALSE(a->IsRenderTarget());
    EXPECT_EQ(a->GetSurfaceLevel0(), nullptr);
    EXPECT_TRUE(rt->IsRenderTarget());
    // This has to be an ASSERT, since the next line dereferences the surface.
    ASSERT_NE(rt->GetSurfaceLevel0(), nullptr);
    EXPECT_EQ(rt->GetSurfaceLevel0()->Width(), 256u);
    // Bad creations fail cleanly.
    gfx::TextureData bad;
    // The description is passed as constructed, with no size or pixels filled in, and the next two
    // calls ask for a zero size. Each must return null.
    EXPECT_EQ(D()->CreateTexture(bad), nullptr);
    EXPECT_EQ(D()->CreateRenderTarget(0, 10), nullptr);
    EXPECT_EQ(D()->CreateDepthStencilSurface(0, 0), nullptr);
    // Releasing the current target falls back to the back buffer.
    D()->SetRenderTarget(rt->GetSurfaceLevel0());
    rt->Release();
    EXPECT_EQ(D()->GetRenderTarget(), D()->GetBackBuffer());
    a->Release();
    b->Release();
}

TEST_F(GlTest, TextureFromFileThroughTheLoader) {
    // A PNG written from the back buffer (magenta left half, a colour right half), loaded by
    // the common loader with the magenta key and drawn through this device.
    Baseline2D();
    D()->SetRenderState(RS::AlphaBlendEnable, 0);
    D()->Clear(gfx::CLEAR_TARGET, dx::COLORKEY_MAGENTA, 1.0f, 0);
    Quad(320, 0, 640, 480, 0.5f, 0xFF0AC81Eu);  // (10, 200, 30)
    // The process id keeps two test runs at the same time from writing over each other's file in
    // the shared temporary directory.
    const std::string path = ::testing::TempDir() + "/gl_loader_" + std::to_string(::getpid()) + ".png";
    ASSERT_TRUE(gldebug::SaveBackBuffer(D(), path));
    dx::TextureLoad opt;
    opt.ColorKey = dx::COLORKEY_MAGENTA;
    opt.Levels = 1;
    gfx::Texture* t = dx::CreateTextureFromFile(D(), path, opt);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Width(), 640u);
    EXPECT_EQ(t->Height(), 480u);
    // The loader turns keyed texels transparent, which shows only with blending on: the blue clear
    // has to come through the left half.
    D()->SetRenderState(RS::AlphaBlendEnable, 1);
    D()->Clear(gfx::CLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
    D()->SetTexture(0, t);
    // The 640×480 picture shrinks tenfold, so the colour border at texel 320 lands on x = 32.
    // Point sampling, the default, takes one texel per pixel, so no mixed colour appears at the
    // border.
    Quad(0, 0, 64, 48, 0.5f, 0xFFFFFFFFu);
    EXPECT_TRUE(Region(0, 0, 32, 48, {0, 0, 255}, 0));
    EXPECT_TRUE(Region(32, 0, 64, 48, {10, 200, 30}, 1));
    D()->SetTexture(0, nullptr);
    t->Release();
    std::remove(path.c_str());
}

TEST_F(GlTest, PresentKeepsTheBackBufferAndState) {
    Baseline2D();
    D()->SetRenderState(RS::AlphaBlendEnable, 0);
    D()->Clear(gfx::CLEAR_TARGET, 0xFF966464u, 1.0f, 0);
    ASSERT_EQ(D()->BeginScene(), gfx::OK);
    Quad(0, 0, 10, 10, 0.5f, 0xFF00FF00u);
    D()->EndScene();
    // Only the difference is checked, so the test does not depend on where the counter starts.
    const uint32_t before = gldebug::PresentCount(D());
    EXPECT_EQ(D()->Present(), gfx::OK);
    EXPECT_EQ(gldebug::PresentCount(D()), before + 1);
    // Drawing after a present uses the same state (the presentation restores nothing the
    // game set).
    Quad(10, 0, 20, 10, 0.5f, 0xFF00FF00u);
    EXPECT_TRUE(Region(10, 0, 20, 10, {0, 255, 0}, 0));
    // This area was last painted by the Clear before Present, so it shows that the buffer's
    // contents survived the presentation.
    EXPECT_TRUE(Region(30, 30, 40, 40, {150, 100, 100}, 1));
}

TEST_F(GlTest, PresentShowsTheBackBufferUprightInTheWindow) {
    Baseline2D();
    D()->SetRenderState(RS::AlphaBlendEnable, 0);
    D()->Clear(gfx::CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    Quad(0, 0, 320, 40, 0.5f, 0xFFFF0000u);      // top band red
    Quad(0, 440, 640, 480, 0.5f, 0xFF00FF00u);   // bottom band green
    D()->Present();
    std::vector<uint8_t> px;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(gldebug::ReadWindowPixels(D(), &px, &w, &h));
    ASSERT_EQ(w, 640u);
    ASSERT_EQ(h, 480u);
    // A pixel is four bytes, red first, with rows from the top. Packing it as 0xFFRRGGBB, with the
    // fourth byte left out, allows a direct comparison with the colours given to Quad.
    auto at = [&](int x, int y) {
        const uint8_t* q = &px[(size_t(y) * w + x) * 4];
        return (0xFFu << 24) | (uint32_t(q[0]) << 16) | (uint32_t(q[1]) << 8) | q[2];
    };
    // An upside-down picture would still have a coloured band at both places, so it does not skip
    // but goes on to fail below. Only a frame that is black at both is taken as not kept.
    if (at(10, 10) == 0xFF000000u && at(10, 470) == 0xFF000000u)
        GTEST_SKIP() << "this window system keeps no copy of the presented frame";
    EXPECT_EQ(at(10, 10), 0xFFFF0000u);
    // (319, 39) is the last red pixel of the band and (320, 10) lies just outside it, so a shift
    // or a change of scale is noticed as well as a flip.
    EXPECT_EQ(at(319, 39), 0xFFFF0000u);
    EXPECT_EQ(at(320, 10), 0xFF000000u);
    EXPECT_EQ(at(10, 470), 0xFF00FF00u);
    EXPECT_EQ(at(639, 479), 0xFF00FF00u);
    EXPECT_EQ(at(300, 240), 0xFF000000u);
}

// The GlTest fixture makes a windowed device, so this test makes its own and must free the device
// and then the window on its normal and skipping exits.
TEST(GlFullScreen, PresentScalesTheBackBufferToTheScreen) {
    if (!sys::CreateGameWindow("full screen test", nullptr, true)) GTEST_SKIP() << "no window";
    bool fallback = false;
    std::unique_ptr<gfx::Device> d = gfx::CreateDevice(gfx::DeviceParams{true}, &fallback);
    if (!d) {
        // GTEST_SKIP returns from the test at once, so the window has to be destroyed before it.
        sys::DestroyGameWindow();
        GTEST_SKIP() << "no OpenGL context can be made here";
    }
    d->SetRenderState(RS::Lighting, 0);
    d->SetRenderState(RS::ZEnable, 0);
    d->SetFVF(gfx::FVF_VERTEXRHW);
    d->Clear(gfx::CLEAR_TARGET, 0xFF00FF00u, 1.0f, 0);
    const Rhw q[4] = {{0, 0, 0.5f, 1, 0xFFFF0000u, 0, 0}, {640, 0, 0.5f, 1, 0xFFFF0000u, 0, 0},
                      {640, 240, 0.5f, 1, 0xFFFF0000u, 0, 0}, {0, 240, 0.5f, 1, 0xFFFF0000u, 0, 0}};
    d->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, q, sizeof(Rhw));  // top half red
    d->Present();
    std::vector<uint8_t> px;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(gldebug::ReadWindowPixels(d.get(), &px, &w, &h));
    // The screen can have any size, so the sample positions come from PresentRect. On 1920×1080
    // the picture is 1440×1080 at x = 240.
    const sdlb::Rect r = sdlb::PresentRect(int(w), int(h));
    auto at = [&](int x, int y) {
        const uint8_t* p = &px[(size_t(y) * w + x) * 4];
        return (0xFFu << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    };
    const int cx = r.x + r.w / 2;
    if (at(cx, r.y + 2) == 0xFF000000u && at(cx, r.y + r.h - 3) == 0xFF000000u) {
        d.reset();
        sys::DestroyGameWindow();
        GTEST_SKIP() << "this window system keeps no copy of the presented frame";
    }
    EXPECT_EQ(at(cx, r.y + 2), 0xFFFF0000u) << w << "x" << h;
    // The colours meet at half the height. Rows at a quarter and three quarters stay clear of any
    // mixing at that seam: with r.y = 0 and r.h = 1080 they are 270 and 810.
    EXPECT_EQ(at(cx, r.y + r.h / 4), 0xFFFF0000u);
    EXPECT_EQ(at(cx, r.y + 3 * r.h / 4), 0xFF00FF00u);
    EXPECT_EQ(at(cx, r.y + r.h - 3), 0xFF00FF00u);
    // Bars exist only where the screen is not 4:3. The sample is the middle of the left bar; when
    // the offset is 0 there is nothing to read.
    if (r.x > 0) {
        EXPECT_EQ(at(r.x / 2, h / 2), 0xFF000000u);  // the bars are black
    }
    if (r.y > 0) {
        EXPECT_EQ(at(w / 2, r.y / 2), 0xFF000000u);
    }
    std::printf("full screen: %ux%u, picture at %d,%d %dx%d\n", w, h, r.x, r.y, r.w, r.h);
    d.reset();
    sys::DestroyGameWindow();
}

TEST(GlPresent, LetterboxKeepsTheAspect) {
    sdlb::Rect r = sdlb::PresentRect(640, 480);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.w, 640);
    EXPECT_EQ(r.h, 480);
    // The smaller scale wins: 1920/640 = 3 but 1080/480 = 2.25, giving 1440×1080. The 480 spare
    // columns are split, 240 on each side.
    r = sdlb::PresentRect(1920, 1080);
    EXPECT_EQ(r.x, 240);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.w, 1440);
    EXPECT_EQ(r.h, 1080);
    // Here the width is the limit: 1280/640 = 2 against 1024/480 ≈ 2.13. The picture is 960 high
    // and the 64 spare rows leave 32 above it.
    r = sdlb::PresentRect(1280, 1024);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.w, 1280);
    EXPECT_EQ(r.h, 960);
    EXPECT_EQ(r.y, 32);
}

// Frame capture: TIRVANE_SHOT_DIR and TIRVANE_SHOT_FRAMES, read when the device is made.
class GlCaptureTest : public GlTest {
protected:
    void SetUp() override {
        dir_ = ::testing::TempDir() + "/gl_shots_" + std::to_string(::getpid());
        ::mkdir(dir_.c_str(), 0755);
        // The variables must be set before GlTest::SetUp makes the device, and are removed right
        // after so that devices of later tests capture nothing. A skip inside GlTest::SetUp
        // returns only from that function, so the removal still runs.
        setenv("TIRVANE_SHOT_DIR", dir_.c_str(), 1);
        // The list mixes a leading space, a word that is no number and a zero with the valid
        // entries 2 and 3, to show that such entries do not spoil the valid ones.
        setenv("TIRVANE_SHOT_FRAMES", "2, 3,x,0", 1);
        GlTest::SetUp();
        unsetenv("TIRVANE_SHOT_DIR");
        unsetenv("TIRVANE_SHOT_FRAMES");
    }
    std::string dir_;
};

TEST_F(GlCaptureTest, SavesTheListedPresents) {
    Baseline2D();
    D()->SetRenderState(RS::AlphaBlendEnable, 0);
    // Presents are counted from 1, so the loop variable is the number that appears in the file
    // name.
    for (int frame = 1; frame <= 4; ++frame) {
        D()->Clear(gfx::CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        // Frame 2 has a colour of its own, so its file can be told from a capture of a
        // neighbouring frame.
        Quad(0, 0, 320, 240, 0.5f, frame == 2 ? 0xFF966464u : 0xFF00FF00u);
        D()->Present();
    }
    auto exists = [&](int n) {
        char name[32];
        // The number is padded to five digits, so frame 2 is shot_00002.png.
        std::snprintf(name, sizeof name, "/shot_%05d.png", n);
        struct stat st {};
        return ::stat((dir_ + name).c_str(), &st) == 0 && st.st_size > 0;
    };
    EXPECT_FALSE(exists(1));
    EXPECT_TRUE(exists(2));
    EXPECT_TRUE(exists(3));
    EXPECT_FALSE(exists(4));
    dx::Image img;
    ASSERT_TRUE(dx::LoadImageFile(dir_ + "/shot_00002.png", &img));
    ASSERT_EQ(img.Width, 640u);
    ASSERT_EQ(img.Height, 480u);
    // Top row first in the file too: the quad is in the top-left quarter.
    EXPECT_EQ(img.Pixels[0], 0xFF966464u);
    // Row 300, column 400 lies right of and below the 320×240 quad, so it must show the clear
    // colour.
    EXPECT_EQ(img.Pixels[size_t(300) * 640 + 400], 0xFF000000u);
    // The directory can be removed only when empty, so the files go first. Trying the numbers that
    // were not saved does no harm.
    for (int n = 1; n <= 4; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/shot_%05d.png", n);
        std::remove((dir_ + name).c_str());
    }
    ::rmdir(dir_.c_str());
}

TEST_F(GlTest, SaveBackBufferWritesAPng) {
    Baseline2D();
    D()->Clear(gfx::CLEAR_TARGET, 0xFF9BFF9Bu, 1.0f, 0);
    const std::string path = ::testing::TempDir() + "/gl_save_" + std::to_string(::getpid()) + ".png";
    ASSERT_TRUE(gldebug::SaveBackBuffer(D(), path));
    dx::Image img;
    ASSERT_TRUE(dx::LoadImageFile(path, &img));
    // The whole buffer has one colour, so one sample is enough; index 1234 is row 1, column 594.
    EXPECT_EQ(img.Pixels[1234], 0xFF9BFF9Bu);
    std::remove(path.c_str());
}

}  // namespace
}  // namespace gltest

namespace gltest {
namespace {

// The game may destroy its window before the device: nothing may touch the dead window.
TEST(GlLifetime, WindowDestroyedBeforeTheDevice) {
    // The fixture's TearDown frees the device before the window. This test needs the opposite
    // order, so it manages both itself.
    if (!sys::CreateGameWindow("lifetime test", nullptr, false)) GTEST_SKIP() << "no window";
    bool fallback = false;
    std::unique_ptr<gfx::Device> d = gfx::CreateDevice(gfx::DeviceParams{}, &fallback);
    if (!d) {
        sys::DestroyGameWindow();
        GTEST_SKIP() << "no OpenGL context can be made here";
    }
    std::vector<uint32_t> px(4, 0xFFFFFFFFu);
    const uint32_t* levels[1] = {px.data()};
    gfx::TextureData td;
    td.Width = 2;
    td.Height = 2;
    td.Pixels = levels;
    // The texture and the depth surface are made while the window lives, so that the releases
    // below also deal with objects older than its end.
    gfx::Texture* t = d->CreateTexture(td);
    gfx::Surface* depth = d->CreateDepthStencilSurface(64, 64);
    ASSERT_NE(t, nullptr);
    sys::DestroyGameWindow();
    // Presenting without a window must report success, so a caller that is shutting down sees no
    // error.
    EXPECT_EQ(d->Present(), gfx::OK);
    t->Release();
    d.reset();
    depth->Release();  // outliving the device is allowed too
}

}  // namespace
}  // namespace gltest
