// The back buffer drawn straight into a 640×480 window against the device's own framebuffer
// object (copied to the window, scaled, at other sizes): the same picture either way, and a
// window of another size still shows it.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "platform/sdl/sdl_backend.h"

namespace gltest {
namespace {

using gfx::RS;
using gfx::SS;
using gfx::TSS;

// A small generator of its own, so the scene is the same in every run.
struct Lcg {
    uint32_t s = 12345;
    uint32_t Next() { return s = s * 1664525u + 1013904223u; }
    float Unit() { return float(Next() >> 8) / float(1u << 24); }
};

// A frame that touches what turns over with the window's rows: a partial viewport and its
// clear, culling both ways, depth tests, lit and fogged meshes, a mipmapped texture sampled
// between texels, a render target drawn and then sampled, pre-transformed quads with
// fractional edges, lines and points, and random triangles whose edges cross pixel centres.
void DrawScene(gfx::Device* d, gfx::Texture* checker, gfx::Texture* target) {
    d->SetRenderTarget(nullptr);
    d->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF303848u, 1.0f, 0);
    d->SetViewport(dx::Viewport{100, 40, 300, 200, 0.0f, 1.0f});
    d->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF204060u, 1.0f, 0);

    // 3-D: a fan of lit, textured, fogged triangles of both windings, culled CCW.
    d->SetTransform(gfx::TransformType::World, dx::MatrixRotationY(0.3f));
    d->SetTransform(gfx::TransformType::View, dx::MatrixLookAtLH({0, 3, -9}, {0, 0, 0}, {0, 1, 0}));
    d->SetTransform(gfx::TransformType::Projection,
                    dx::MatrixPerspectiveFovLH(dx::Pi / 4.0f, 4.0f / 3.0f, 1.0f, 100.0f));
    gfx::Light l;
    l.Diffuse = {0.9f, 0.8f, 0.7f, 1};
    l.Ambient = {0.2f, 0.2f, 0.2f, 1};
    l.Direction = {0.3f, -1.0f, 0.5f};
    d->SetLight(0, l);
    d->LightEnable(0, true);
    gfx::Material m;
    m.Diffuse = {1, 1, 1, 1};
    m.Ambient = {1, 1, 1, 1};
    d->SetMaterial(m);
    d->SetRenderState(RS::Lighting, 1);
    d->SetRenderState(RS::Ambient, 0xFF404040u);
    d->SetRenderState(RS::ZEnable, 1);
    d->SetRenderState(RS::ZWriteEnable, 1);
    d->SetRenderState(RS::AlphaBlendEnable, 0);
    d->SetRenderState(RS::CullMode, gfx::CULL_CCW);
    d->SetRenderState(RS::FogEnable, 1);
    d->SetRenderState(RS::FogVertexMode, gfx::FOG_LINEAR);
    d->SetRenderState(RS::FogColor, 0xFF8090A0u);
    d->SetRenderState(RS::FogStart, gfx::FtoDW(6.0f));
    d->SetRenderState(RS::FogEnd, gfx::FtoDW(14.0f));
    d->SetTextureStageState(0, TSS::ColorOp, gfx::TOP_MODULATE);
    d->SetTextureStageState(0, TSS::ColorArg1, gfx::TA_TEXTURE);
    d->SetTextureStageState(0, TSS::ColorArg2, gfx::TA_DIFFUSE);
    d->SetSamplerState(0, SS::MinFilter, gfx::TEXF_LINEAR);
    d->SetSamplerState(0, SS::MagFilter, gfx::TEXF_LINEAR);
    d->SetSamplerState(0, SS::MipFilter, gfx::TEXF_LINEAR);
    d->SetTexture(0, checker);
    d->SetFVF(gfx::FVF_MESH);
    Lcg g;
    std::vector<Mesh> tris;
    for (int i = 0; i < 60; ++i) {
        const float cx = g.Unit() * 8 - 4, cy = g.Unit() * 4 - 2, cz = g.Unit() * 8 - 4;
        for (int k = 0; k < 3; ++k)
            tris.push_back({cx + g.Unit() * 3 - 1.5f, cy + g.Unit() * 3 - 1.5f, cz + g.Unit() * 3 - 1.5f,
                            g.Unit() - 0.5f, 1, g.Unit() - 0.5f, g.Unit() * 4, g.Unit() * 4});
    }
    d->DrawPrimitiveUP(gfx::Primitive::TriangleList, 60, tris.data(), sizeof(Mesh));
    d->SetRenderState(RS::FogEnable, 0);
    d->SetRenderState(RS::Lighting, 0);

    // The render target: cleared, a quad drawn into its top-left quarter; back to the back
    // buffer, whose viewport the switch resets to the whole target.
    d->SetRenderTarget(target->GetSurfaceLevel0());
    d->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF800000u, 1.0f, 0);
    d->SetRenderState(RS::ZEnable, 0);
    d->SetRenderState(RS::CullMode, gfx::CULL_NONE);
    d->SetTexture(0, nullptr);
    d->SetFVF(gfx::FVF_VERTEXRHW);
    const Rhw corner[4] = {{0, 0, 0.5f, 1, 0xFF00FF00u, 0, 0}, {32, 0, 0.5f, 1, 0xFF00FF00u, 0, 0},
                           {32, 32, 0.5f, 1, 0xFF00FF00u, 0, 0}, {0, 32, 0.5f, 1, 0xFF00FF00u, 0, 0}};
    d->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, corner, sizeof(Rhw));
    d->SetRenderTarget(nullptr);

    // Random pre-transformed triangles at half-pixel positions, blended, depth-tested, culled CW.
    d->SetRenderState(RS::AlphaBlendEnable, 1);
    d->SetRenderState(RS::SrcBlend, gfx::BLEND_SRCALPHA);
    d->SetRenderState(RS::DestBlend, gfx::BLEND_INVSRCALPHA);
    d->SetRenderState(RS::ZEnable, 1);
    d->SetRenderState(RS::CullMode, gfx::CULL_CW);
    std::vector<Rhw> flat;
    for (int i = 0; i < 150; ++i) {
        const uint32_t c = 0x80000000u | (g.Next() & 0xFFFFFFu);
        const float z = g.Unit();
        for (int k = 0; k < 3; ++k)
            flat.push_back({float(g.Next() % 1280) * 0.5f, float(g.Next() % 960) * 0.5f, z, 1, c, 0, 0});
    }
    d->DrawPrimitiveUP(gfx::Primitive::TriangleList, 150, flat.data(), sizeof(Rhw));
    d->SetRenderState(RS::CullMode, gfx::CULL_NONE);
    d->SetRenderState(RS::ZEnable, 0);

    // Pre-transformed: the render target on a quad with fractional edges, blended.
    d->SetTexture(0, target);
    d->SetSamplerState(0, SS::MipFilter, gfx::TEXF_NONE);
    const Rhw rt[4] = {{420.25f, 300.5f, 0.5f, 1, 0xC0FFFFFFu, 0, 0},
                       {500.75f, 300.5f, 0.5f, 1, 0xC0FFFFFFu, 1, 0},
                       {500.75f, 380.5f, 0.5f, 1, 0xC0FFFFFFu, 1, 1},
                       {420.25f, 380.5f, 0.5f, 1, 0xC0FFFFFFu, 0, 1}};
    d->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, rt, sizeof(Rhw));
    d->SetTexture(0, nullptr);

    const Rhw lines[4] = {{10.5f, 470.5f, 0.5f, 1, 0xFFFFFF00u, 0, 0}, {630.5f, 400.25f, 0.5f, 1, 0xFFFFFF00u, 0, 0},
                          {600.5f, 10.5f, 0.5f, 1, 0xFF00FFFFu, 0, 0}, {600.5f, 200.5f, 0.5f, 1, 0xFF00FFFFu, 0, 0}};
    d->DrawPrimitiveUP(gfx::Primitive::LineList, 2, lines, sizeof(Rhw));
    const Rhw pt[1] = {{20.5f, 20.5f, 0.5f, 1, 0xFFFF00FFu, 0, 0}};
    d->DrawPrimitiveUP(gfx::Primitive::PointList, 1, pt, sizeof(Rhw));
}

// One device on a fresh game window: the scene drawn and presented twice (the second frame
// after a swap), the back buffer and the window read back.
struct Frame {
    bool made = false;
    bool window = false;  // drawn straight into the window
    std::vector<uint8_t> back, shown;
    uint32_t w = 0, h = 0, sw = 0, sh = 0;
};

Frame DrawOnce(bool fullScreen, bool noDirect) {
    Frame f;
    if (noDirect) setenv("TIRVANE_GL_NO_DIRECT", "1", 1);
    if (!sys::CreateGameWindow("window test", nullptr, fullScreen)) {
        unsetenv("TIRVANE_GL_NO_DIRECT");
        return f;
    }
    bool fallback = false;
    std::unique_ptr<gfx::Device> d = gfx::CreateDevice(gfx::DeviceParams{fullScreen}, &fallback);
    unsetenv("TIRVANE_GL_NO_DIRECT");
    if (d) {
        std::vector<uint32_t> px(64 * 64), half(32 * 32);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) px[y * 64 + x] = ((x / 8 + y / 8) & 1) ? 0xFFF0C080u : 0xFF3060A0u;
        for (auto& p : half) p = 0xFF909090u;
        const uint32_t* levels[2] = {px.data(), half.data()};
        gfx::TextureData td;
        td.Width = td.Height = 64;
        td.Levels = 2;
        td.Pixels = levels;
        gfx::Texture* checker = d->CreateTexture(td);
        gfx::Texture* target = d->CreateRenderTarget(64, 64);
        if (checker && target) {
            for (int frame = 0; frame < 2; ++frame) {
                DrawScene(d.get(), checker, target);
                if (frame == 1) {
                    f.window = gldebug::BackBufferIsWindow(d.get());
                    f.made = gldebug::ReadPixels(d.get(), true, &f.back, &f.w, &f.h);
                }
                d->Present();
            }
            f.made = f.made && gldebug::ReadWindowPixels(d.get(), &f.shown, &f.sw, &f.sh);
        }
        if (checker) checker->Release();
        if (target) target->Release();
    }
    d.reset();
    sys::DestroyGameWindow();
    return f;
}

size_t Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return ~size_t(0);
    size_t n = 0;
    for (size_t i = 0; i < a.size(); i += 4)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++n;
    return n;
}

TEST(GlWindow, DrawingIntoTheWindowGivesTheFramebufferObjectsPicture) {
    const Frame direct = DrawOnce(false, false);
    if (!direct.made) GTEST_SKIP() << "no OpenGL window can be made here";
    const Frame copied = DrawOnce(false, true);
    const Frame full = DrawOnce(true, false);
    ASSERT_TRUE(copied.made);
    EXPECT_TRUE(direct.window) << "the 640x480 window did not take the frame straight";
    EXPECT_FALSE(copied.window);
    ASSERT_EQ(direct.w, 640u);
    ASSERT_EQ(direct.h, 480u);
    EXPECT_EQ(Differing(direct.back, copied.back), 0u) << "pixels differ from the FBO's";
    // What the window shows is the back buffer, the same way up, in both.
    ASSERT_EQ(direct.sw, 640u);
    ASSERT_EQ(direct.sh, 480u);
    if (Differing(direct.shown, std::vector<uint8_t>(direct.shown.size(), 0)) > 0) {
        EXPECT_EQ(Differing(direct.shown, direct.back), 0u);
        EXPECT_EQ(Differing(copied.shown, copied.back), 0u);
    }
    if (full.made) {
        EXPECT_FALSE(full.window) << "a " << full.sw << "x" << full.sh << " screen";
        EXPECT_EQ(Differing(direct.back, full.back), 0u) << "pixels differ from the full screen's";
    }
    // The scene is not empty: the render target's green corner sits at the top left of its
    // quad, upright.
    const uint8_t* q = &direct.back[(size_t(305) * 640 + 430) * 4];
    EXPECT_GT(q[1], 180);
    EXPECT_LT(q[0], 70);
}

// The window resized while the game runs: away from 640×480 the frame goes through the FBO
// and its scaled copy; back at 640×480 it is drawn straight into the window again.
TEST_F(GlTest, AResizedWindowStillShowsThePicture) {
    SDL_Window* win = sdlb::GameWindow();
    ASSERT_NE(win, nullptr);
    auto frame = [&]() {
        Baseline2D();
        D()->SetRenderState(RS::AlphaBlendEnable, 0);
        D()->Clear(gfx::CLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
        Quad(0, 0, 640, 240, 0.5f, 0xFFFF0000u);  // top half red, bottom half blue
        EXPECT_TRUE(Region(0, 0, 640, 240, {255, 0, 0}, 0));
        EXPECT_TRUE(Region(0, 240, 640, 480, {0, 0, 255}, 0));
        D()->Present();
    };
    auto shown = [&](int x, int y, uint32_t* w, uint32_t* h) {
        std::vector<uint8_t> px;
        if (!gldebug::ReadWindowPixels(D(), &px, w, h) || x >= int(*w) || y >= int(*h)) return 0u;
        const uint8_t* q = &px[(size_t(y) * *w + x) * 4];
        return (0xFFu << 24) | (uint32_t(q[0]) << 16) | (uint32_t(q[1]) << 8) | q[2];
    };
    uint32_t w = 0, h = 0;
    frame();
    EXPECT_TRUE(gldebug::BackBufferIsWindow(D()));
    if (shown(320, 100, &w, &h) == 0xFF000000u) GTEST_SKIP() << "this window system keeps no copy of the presented frame";

    // Smaller (the offscreen driver's surface keeps its size, so only a smaller window reads
    // back as a window system's would).
    SDL_SetWindowSize(win, 320, 240);
    frame();
    EXPECT_FALSE(gldebug::BackBufferIsWindow(D()));
    EXPECT_EQ(shown(160, 60, &w, &h), 0xFFFF0000u);
    EXPECT_EQ(w, 320u);
    EXPECT_EQ(h, 240u);
    EXPECT_EQ(shown(160, 180, &w, &h), 0xFF0000FFu);
    // Wider than 4:3: bars at the sides, the picture between them.
    SDL_SetWindowSize(win, 400, 240);
    frame();
    EXPECT_EQ(shown(200, 60, &w, &h), 0xFFFF0000u);
    EXPECT_EQ(shown(200, 180, &w, &h), 0xFF0000FFu);
    EXPECT_EQ(shown(10, 120, &w, &h), 0xFF000000u);
    EXPECT_EQ(shown(390, 120, &w, &h), 0xFF000000u);

    SDL_SetWindowSize(win, 640, 480);
    frame();
    EXPECT_TRUE(gldebug::BackBufferIsWindow(D()));
    EXPECT_EQ(shown(320, 100, &w, &h), 0xFFFF0000u);
    EXPECT_EQ(shown(320, 400, &w, &h), 0xFF0000FFu);
}

}  // namespace
}  // namespace gltest

namespace gltest {
namespace {

// Blending is left out where every fragment is opaque (the same pixels, less work); wherever
// some alpha below 255 can reach a fragment it must still blend: a translucent texel in a
// mip level, a vertex, a vertex buffer changed after a first opaque draw, the material of a
// lit mesh, an operation that does not keep alpha 1.
TEST_F(GlTest, OpaqueSkipsBlendingOnlyWhereEveryAlphaIsOne) {
    using gfx::RS;
    using gfx::TSS;
    std::vector<uint32_t> opaque(4 * 4, 0xFFFF0000u), level1(2 * 2, 0xFFFF0000u);
    level1[3] = 0x80FF0000u;  // translucent in the smaller level only
    const uint32_t* levels[2] = {opaque.data(), level1.data()};
    gfx::TextureData td;
    td.Width = td.Height = 4;
    td.Levels = 1;
    td.Pixels = levels;
    gfx::Texture* solid = D()->CreateTexture(td);
    td.Levels = 2;
    gfx::Texture* mixed = D()->CreateTexture(td);
    ASSERT_TRUE(solid && mixed);
    gfx::VertexBuffer* vb = D()->CreateVertexBuffer(4 * sizeof(Rhw), gfx::FVF_VERTEXRHW);
    ASSERT_NE(vb, nullptr);
    auto fill = [&](uint32_t colour) {
        auto* v = static_cast<Rhw*>(vb->Lock());
        const Rhw q[4] = {{0, 0, 0.5f, 1, colour, 0, 0}, {40, 0, 0.5f, 1, colour, 1, 0},
                          {40, 40, 0.5f, 1, colour, 1, 1}, {0, 40, 0.5f, 1, colour, 0, 1}};
        std::copy(q, q + 4, v);
        vb->Unlock();
    };

    struct Case {
        const char* what;
        gfx::Texture* tex;
        uint32_t vertex;     // diffuse colour of the quad
        uint32_t alphaOp;    // stage 0
        uint32_t srcBlend, destBlend;
        bool fromBuffer;     // drawn from the vertex buffer (after an opaque draw from it)
        bool blends;         // the green under it shows through
    };
    const Case cases[] = {
        {"opaque texture and vertices", solid, 0xFFFFFFFFu, gfx::TOP_MODULATE, gfx::BLEND_SRCALPHA, gfx::BLEND_INVSRCALPHA, false, false},
        {"opaque, from a buffer", solid, 0xFFFFFFFFu, gfx::TOP_MODULATE, gfx::BLEND_SRCALPHA, gfx::BLEND_INVSRCALPHA, true, false},
        {"translucent texel in level 1", mixed, 0xFFFFFFFFu, gfx::TOP_MODULATE, gfx::BLEND_SRCALPHA, gfx::BLEND_INVSRCALPHA, false, true},
        {"translucent vertex", solid, 0x80FFFFFFu, gfx::TOP_MODULATE, gfx::BLEND_SRCALPHA, gfx::BLEND_INVSRCALPHA, false, true},
        {"buffer made translucent", solid, 0x80FFFFFFu, gfx::TOP_MODULATE, gfx::BLEND_SRCALPHA, gfx::BLEND_INVSRCALPHA, true, true},
        {"alpha from the vertex alone", solid, 0x80FFFFFFu, gfx::TOP_SELECTARG2, gfx::BLEND_SRCALPHA, gfx::BLEND_INVSRCALPHA, false, true},
        {"alpha from the opaque texture alone", solid, 0x80FFFFFFu, gfx::TOP_SELECTARG1, gfx::BLEND_SRCALPHA, gfx::BLEND_INVSRCALPHA, false, false},
        {"additive blending", solid, 0xFFFFFFFFu, gfx::TOP_MODULATE, gfx::BLEND_ONE, gfx::BLEND_ONE, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Baseline2D();
        D()->SetRenderState(RS::AlphaBlendEnable, 0);
        D()->Clear(gfx::CLEAR_TARGET, 0xFF00FF00u, 1.0f, 0);
        D()->SetRenderState(RS::AlphaBlendEnable, 1);
        D()->SetRenderState(RS::SrcBlend, c.srcBlend);
        D()->SetRenderState(RS::DestBlend, c.destBlend);
        D()->SetTextureStageState(0, TSS::ColorArg1, gfx::TA_TEXTURE);
        D()->SetTextureStageState(0, TSS::AlphaArg1, gfx::TA_TEXTURE);
        D()->SetTextureStageState(0, TSS::AlphaOp, c.alphaOp);
        D()->SetSamplerState(0, gfx::SS::MipFilter, gfx::TEXF_POINT);
        D()->SetTexture(0, c.tex);
        if (c.fromBuffer) {
            fill(0xFFFFFFFFu);
            D()->SetStreamSource(vb, sizeof(Rhw));
            D()->DrawPrimitive(gfx::Primitive::TriangleFan, 0, 2);  // opaque: seen as such
            D()->Clear(gfx::CLEAR_TARGET, 0xFF00FF00u, 1.0f, 0);
            fill(c.vertex);
            D()->DrawPrimitive(gfx::Primitive::TriangleFan, 0, 2);
        } else {
            // Drawn at a quarter size, so the translucent level is the one sampled.
            const float s = c.tex == mixed ? 2.0f : 40.0f;
            Quad(0, 0, s, s, 0.5f, c.vertex);
        }
        const uint32_t px = Pixel(1, 1);
        if (c.blends)
            EXPECT_GT(RgbOf(px).g, 40) << std::hex << px;
        else
            EXPECT_TRUE(Near(px, {255, 0, 0}, 0));
    }
    D()->SetTexture(0, nullptr);
    vb->Release();
    solid->Release();
    mixed->Release();
}

}  // namespace
}  // namespace gltest
