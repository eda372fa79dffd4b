// Shared set-up of the pixel tests of the OpenGL device: the game window under SDL's
// offscreen driver, a device per test, and helpers to draw quads and read pixels.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "dx.h"
#include "gfx.h"
#include "platform/sdl/gl_debug.h"
#include "sys.h"

namespace gltest {

// Vertex already in target pixels: x and y are not transformed, z is the depth from 0 to 1. Draw
// calls read it as raw bytes with sizeof as the stride, so the fields must keep the order of
// FVF_VERTEXRHW.
struct Rhw {
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};
// Seven 4-byte fields; padding or an added field would shift what the device reads.
static_assert(sizeof(Rhw) == 28);

// Position, colour and one coordinate pair for FVF_VERTEX2. Without rhw it goes through the world,
// view and projection matrices, and without a normal a light adds no diffuse part.
struct V2 {
    float x, y, z;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(V2) == 24);

// Layout of FVF_VERTEX_TEX2: the second coordinate pair serves texture stage 1.
struct Tex2 {
    float x, y, z, nx, ny, nz;
    uint32_t color;
    float u0, v0, u1, v1;
};
static_assert(sizeof(Tex2) == 44);

// Layout of FVF_MESH. It carries no colour, so unlit it draws white and lit it takes its colour
// from the material.
struct Mesh {
    float x, y, z, nx, ny, nz, u, v;
};
static_assert(sizeof(Mesh) == 32);

// Signed channels, so that differences can be negative before std::abs.
struct Rgb {
    int r, g, b;
};

// Alpha is dropped: 0xFF966464 gives (150, 100, 100).
inline Rgb RgbOf(uint32_t argb) {
    return {int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF)};
}

// The tolerance is inclusive and applies to each channel alone: with 3, a wanted 128 accepts 125
// to 131.
inline ::testing::AssertionResult Near(uint32_t argb, Rgb want, int tol = 3) {
    const Rgb got = RgbOf(argb);
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol &&
        std::abs(got.b - want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << got.r << ", " << got.g << ", " << got.b << "), want (" << want.r << ", "
           << want.g << ", " << want.b << ") within " << tol;
}

class GlTest : public ::testing::Test {
protected:
    // The window comes first because the device is made for it. Google Test runs TearDown even
    // after a skip here, so dev_ may be null there.
    void SetUp() override {
        if (!sys::CreateGameWindow("gl test", nullptr, false))
            GTEST_SKIP() << "no SDL window can be made here";
        dev_ = gfx::CreateDevice(gfx::DeviceParams{}, &fallback_);
        if (!dev_) GTEST_SKIP() << "no OpenGL context can be made here";
        // The hook takes no device, so a failure forced by an earlier test could carry over; −1
        // ends the forcing and leaves TIRVANE_FAIL_BEGINSCENE in charge.
        gldebug::SetFailBeginScene(-1);
    }
    void TearDown() override {
        dev_.reset();
        sys::DestroyGameWindow();
    }

    // The fixture keeps ownership; callers must not delete the pointer.
    gfx::Device* D() { return dev_.get(); }

    // The 2-D baseline of the game (InitFVF): lighting off, normal alpha blending, no depth,
    // no culling, stage 0 modulate.
    void Baseline2D() {
        D()->SetRenderState(gfx::RS::Lighting, 0);
        D()->SetRenderState(gfx::RS::AlphaBlendEnable, 1);
        D()->SetRenderState(gfx::RS::SrcBlend, gfx::BLEND_SRCALPHA);
        D()->SetRenderState(gfx::RS::DestBlend, gfx::BLEND_INVSRCALPHA);
        D()->SetRenderState(gfx::RS::ZEnable, 0);
        D()->SetRenderState(gfx::RS::CullMode, gfx::CULL_NONE);
        D()->SetTextureStageState(0, gfx::TSS::ColorOp, gfx::TOP_MODULATE);
        // Alpha becomes texture × vertex alpha. With the device's default, SELECTARG1, the vertex
        // alpha would have no effect.
        D()->SetTextureStageState(0, gfx::TSS::AlphaOp, gfx::TOP_MODULATE);
        D()->SetTextureStageState(0, gfx::TSS::AlphaArg2, gfx::TA_DIFFUSE);
        D()->SetTextureStageState(0, gfx::TSS::ColorArg2, gfx::TA_DIFFUSE);
        D()->SetFVF(gfx::FVF_VERTEXRHW);
    }

    // A quad as the game's 2-D helpers draw it: a fan upper-left, upper-right, lower-right,
    // lower-left (clockwise on the screen).
    void Quad(float x0, float y0, float x1, float y1, float z, uint32_t color, float u0 = 0,
              float v0 = 0, float u1 = 1, float v1 = 1) {
        const Rhw q[4] = {{x0, y0, z, 1, color, u0, v0},
                          {x1, y0, z, 1, color, u1, v0},
                          {x1, y1, z, 1, color, u1, v1},
                          {x0, y1, z, 1, color, u0, v1}};
        // The format is set again because a test may have drawn another vertex type since
        // Baseline2D.
        D()->SetFVF(gfx::FVF_VERTEXRHW);
        D()->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, q, sizeof(Rhw));
    }

    // The same quad wound the other way (mirrored).
    void QuadMirrored(float x0, float y0, float x1, float y1, float z, uint32_t color) {
        // Each corner keeps its texture coordinates; only the order changes, to upper-left,
        // lower-left, lower-right, upper-right, so culling sees the other face.
        const Rhw q[4] = {{x0, y0, z, 1, color, 0, 0},
                          {x0, y1, z, 1, color, 0, 1},
                          {x1, y1, z, 1, color, 1, 1},
                          {x1, y0, z, 1, color, 1, 0}};
        D()->SetFVF(gfx::FVF_VERTEXRHW);
        D()->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, q, sizeof(Rhw));
    }

    // The vector must hold w·h ARGB values, top row first. The caller owns the result and must
    // release it; null means that creation failed.
    gfx::Texture* MakeTexture(uint32_t w, uint32_t h, const std::vector<uint32_t>& pixels) {
        const uint32_t* levels[1] = {pixels.data()};
        gfx::TextureData d;
        d.Width = w;
        d.Height = h;
        d.Levels = 1;
        d.Pixels = levels;
        return D()->CreateTexture(d);
    }

    // Counts from the top-left corner; false for backBuffer reads the render target in use
    // instead.
    uint32_t Pixel(int x, int y, bool backBuffer = true) {
        return gldebug::ReadPixel(D(), backBuffer, uint32_t(x), uint32_t(y));
    }

    // Every pixel of [x0, x1) × [y0, y1) near the colour.
    ::testing::AssertionResult Region(int x0, int y0, int x1, int y1, Rgb want, int tol = 3,
                                      bool backBuffer = true) {
        // One read fetches the whole surface, so the loops make no further device calls.
        std::vector<uint8_t> p;
        uint32_t w = 0, h = 0;
        if (!gldebug::ReadPixels(D(), backBuffer, &p, &w, &h))
            return ::testing::AssertionFailure() << "cannot read pixels";
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // Checked before indexing, so a rectangle beyond the surface fails with a message
                // instead of reading past the vector.
                if (x < 0 || y < 0 || x >= int(w) || y >= int(h))
                    return ::testing::AssertionFailure() << "(" << x << ", " << y << ") outside";
                const uint8_t* q = &p[(size_t(y) * w + x) * 4];
                const Rgb got{q[0], q[1], q[2]};
                if (std::abs(got.r - want.r) > tol || std::abs(got.g - want.g) > tol ||
                    std::abs(got.b - want.b) > tol)
                    return ::testing::AssertionFailure()
                           << "pixel (" << x << ", " << y << ") is (" << got.r << ", " << got.g
                           << ", " << got.b << "), want (" << want.r << ", " << want.g << ", "
                           << want.b << ")";
            }
        // An empty rectangle also ends here, with no pixel compared.
        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<gfx::Device> dev_;
    bool fallback_ = false;
};

}  // namespace gltest
