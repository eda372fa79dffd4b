// The 2-D helpers and the loading screen on the recording device.
#include <gtest/gtest.h>

#include "platform/null/null_backend.h"
#include "render/draw2d.h"
#include "sys.h"

namespace {

using nullgfx::Record;

// The recording log, clock and begin-scene failure switch belong to the null backend rather than
// to the fixture, so every test starts by resetting them. The tests then call a drawing helper and
// read back what the device logged.
struct Draw2D : ::testing::Test {
    std::unique_ptr<gfx::Device> device = gfx::CreateDevice({}, nullptr);
    MainSystem* p = MainSystem_Create();
    nowarea* a = nowarea_Create();
    gfx::Texture* hud = nullptr;
    gfx::Texture* names = nullptr;
    void SetUp() override {
        nullsys::ResetAll();
        nullgfx::ClearLog();
        nullgfx::SetRecording(true);
        // The switch outlives a single test, so a value left on by an earlier one would make later
        // frames draw nothing.
        nullgfx::SetFailBeginScene(false);
        uint32_t px = 0xFFFFFFFFu;
        const uint32_t* levels[1] = {&px};
        gfx::TextureData one{1, 1, 1, levels};
        hud = device->CreateTexture(one);
        names = device->CreateTexture(one);
        p->AccessoryTexture = device->CreateTexture(one);
        // The number helper takes no texture argument; placing hud in slot 5 lets the digit test
        // recognise its draws by that texture's id.
        a->BattleTexture[5] = hud;
    }
    void TearDown() override {
        nullgfx::SetRecording(false);
        nullgfx::ClearLog();
        hud->Release();
        names->Release();
        // The texture is reached through p, so it has to be released before p is destroyed.
        p->AccessoryTexture->Release();
        MainSystem_Destroy(p);
        nowarea_Destroy(a);
    }
    // The pointers refer to records inside the log itself, so they must not be used after
    // ClearLog; tests fetch a new list after each clearing.
    std::vector<const Record*> Draws() {
        std::vector<const Record*> out;
        for (const Record& r : nullgfx::Log())
            if (r.kind == Record::Draw) out.push_back(&r);
        return out;
    }
};

TEST_F(Draw2D, QuadCornersAsAFan) {
    Render_RHW_Full(device.get(), {10, 20}, {110, 70}, {0.25f, 0.5f}, {0.75f, 1.0f},
                    {1.0f, 0.5f, 0.0f, 0.2f}, hud);
    auto d = Draws();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0]->prim, gfx::Primitive::TriangleFan);
    EXPECT_EQ(d[0]->primCount, 2u);
    EXPECT_EQ(d[0]->fvf, gfx::FVF_VERTEXRHW);
    EXPECT_EQ(d[0]->texture[0], hud->Id());
    auto v = nullgfx::RhwVertices(*d[0]);
    ASSERT_EQ(v.size(), 4u);
    // Corners run upper left, upper right, lower right, lower left, each pairing its screen
    // position with the matching texture corner.
    const float want[4][4] = {{10, 20, 0.25f, 0.5f}, {110, 20, 0.75f, 0.5f},
                              {110, 70, 0.75f, 1.0f}, {10, 70, 0.25f, 1.0f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, want[i][0]);
        EXPECT_EQ(v[i].y, want[i][1]);
        EXPECT_EQ(v[i].u, want[i][2]);
        EXPECT_EQ(v[i].v, want[i][3]);
        EXPECT_EQ(v[i].z, 0.5f);
        EXPECT_EQ(v[i].rhw, 1.0f);
        // The argument is ordered red, green, blue, alpha, while the packed value has alpha in the
        // top byte: 33 FF 80 00.
        EXPECT_EQ(v[i].color, 0x33FF8000u);  // 0.2 → 51, 0.5 → 128
    }
    // The no-settings form keeps the texture already set.
    device->SetTexture(0, names);
    Render_RHW_NoSettings(device.get(), {0, 0}, {1, 1}, {0, 0}, {1, 1}, {1, 1, 1, 1});
    // The earlier quad is still in the log, so the newest draw is the last one.
    EXPECT_EQ(Draws().back()->texture[0], names->Id());
}

// The cases pair keta, the number of digits, with keta2, ten to that power. Higher digits are
// dropped (123456 with 5 digits gives 23456), short numbers are padded with zeros, and a negative
// number shows as zeros. With 1, 3 or 6 digits nothing is drawn.
TEST_F(Draw2D, NumberDigitsTable) {
    struct Case {
        int numer, keta, keta2;
        std::vector<int> digits;
    } cases[] = {
        {1234, 4, 10000, {1, 2, 3, 4}}, {123, 2, 100, {2, 3}},      {-5, 2, 100, {0, 0}},
        {7, 5, 100000, {0, 0, 0, 0, 7}}, {123456, 5, 100000, {2, 3, 4, 5, 6}},
        {42, 3, 1000, {}},               {42, 1, 10, {}},            {42, 6, 1000000, {}},
    };
    for (const Case& c : cases) {
        nullgfx::ClearLog();
        // Clearing the texture first lets the cases without digits show that not even a texture
        // was set.
        device->SetTexture(0, nullptr);
        Render_Number(device.get(), p, a, {80, 213}, c.numer, c.keta, c.keta2, {1, 1, 1, 1});
        auto d = Draws();
        ASSERT_EQ(d.size(), c.digits.size()) << c.numer << " keta " << c.keta;
        if (c.digits.empty()) {
            EXPECT_EQ(device->GetTexture(0), nullptr) << "no device call for keta " << c.keta;
            continue;
        }
        for (size_t i = 0; i < d.size(); ++i) {
            auto v = nullgfx::RhwVertices(*d[i]);
            // Digits start 30 right of and 5 below the given point, so 80 gives 110 and 213 gives
            // 218; each is 7 wide, 13 high and 9 further right than the last.
            EXPECT_EQ(v[0].x, 110.0f + 9.0f * i);
            EXPECT_EQ(v[2].x, 117.0f + 9.0f * i);
            EXPECT_EQ(v[0].y, 218.0f);
            EXPECT_EQ(v[2].y, 231.0f);
            // Texture coordinates are scaled for a sheet 1024 wide, with 10 texels per digit: a 3
            // spans 31 to 40.
            EXPECT_FLOAT_EQ(v[0].u * 1024.0f, 10.0f * c.digits[i] + 1.0f);
            EXPECT_FLOAT_EQ(v[2].u * 1024.0f, 10.0f * c.digits[i] + 10.0f);
            EXPECT_FLOAT_EQ(v[0].v * 1024.0f, 469.0f);
            EXPECT_FLOAT_EQ(v[2].v * 1024.0f, 480.0f);
            EXPECT_EQ(d[i]->texture[0], hud->Id());
        }
    }
}

// Name rows are 45 texels apart with the top edge 5 in: index 2 gives 2 × 45 + 5 = 95, while index
// -1 falls to row 9, giving 410.
TEST_F(Draw2D, PlaneNameCaptionRows) {
    Render_PlaneName_Big(device.get(), p, a, {100, 50}, -1, names);
    Render_PlaneName_Big(device.get(), p, a, {100, 50}, 2, names);
    auto d = Draws();
    ASSERT_EQ(d.size(), 2u);
    auto v = nullgfx::RhwVertices(*d[0]);
    EXPECT_EQ(v[2].x, 349.0f);
    EXPECT_EQ(v[2].y, 94.0f);
    EXPECT_FLOAT_EQ(v[0].v * 1024.0f, 410.0f);  // row 9
    EXPECT_FLOAT_EQ(v[2].v * 1024.0f, 453.0f);
    EXPECT_FLOAT_EQ(v[0].u * 1024.0f, 5.0f);
    EXPECT_FLOAT_EQ(v[2].u * 1024.0f, 254.0f);
    EXPECT_EQ(v[0].color, dx::ColorValue(0.2f, 0.6f, 0.2f, 0.9f));
    auto w = nullgfx::RhwVertices(*d[1]);
    EXPECT_FLOAT_EQ(w[0].v * 1024.0f, 95.0f);
}

// Alpha of the loading banner at a strip fraction x, from the three recorded quads.
float BannerAlphaAt(const std::vector<const Record*>& d, float x) {
    // The strip begins at x 468 and is 162 wide, so a fraction of 0.5 is screen x 549.
    const float sx = 468.0f + 162.0f * x;
    for (const Record* r : d) {
        auto v = nullgfx::RhwVertices(*r);
        // Skipping a piece without width also keeps the division below from dividing by zero.
        if (v[1].x <= v[0].x) continue;  // an empty piece
        if (sx < v[0].x || sx > v[1].x) continue;
        // Alpha is blended linearly between the left and right top corners, as the rasteriser
        // would do across the quad.
        const float t = (sx - v[0].x) / (v[1].x - v[0].x);
        const float al = static_cast<float>(v[0].color >> 24) / 255.0f;
        const float ar = static_cast<float>(v[1].color >> 24) / 255.0f;
        return al + (ar - al) * t;
    }
    // No piece covers the point; -1 lies outside the alpha range, so the caller's comparison
    // fails.
    return -1.0f;
}

TEST_F(Draw2D, LoadingBannerSweep) {
    struct Case {
        uint32_t t;
        float x, alpha;
    } cases[] = {
        {25, 0.1f, 1.0f},   {25, 0.9f, 1.0f},                       // fully shown
        {250, 0.2f, 0.0f},  {250, 0.4375f, 0.5f}, {250, 0.8f, 1.0f},  // e1 0.375, e2 0.5
        {460, 0.5f, 0.0f},  {460, 0.95f, 0.5f},                      // a sliver at the right
        {525, 0.1f, 0.0f},  {525, 0.9f, 0.0f},                       // nothing
        {750, 0.2f, 1.0f},  {750, 0.4375f, 0.5f}, {750, 0.8f, 0.0f},  // written in from the left
    };
    for (const Case& c : cases) {
        nullgfx::ClearLog();
        // Adding 77 whole seconds checks that only the position within the second matters.
        nullsys::SetTime(1000u * 77u + c.t);
        Render_NowLoading(device.get(), p);
        auto d = Draws();
        // Three quads are drawn at every phase, even when a piece has no width.
        ASSERT_EQ(d.size(), 3u);
        EXPECT_NEAR(BannerAlphaAt(d, c.x), c.alpha, 0.03f) << "t " << c.t << " x " << c.x;
    }
}

TEST_F(Draw2D, LoadingScreenFrameOrderAndStates) {
    Render_NowLoadingMain(device.get(), p);
    const auto& log = nullgfx::Log();
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[0].kind, Record::Clear);
    EXPECT_EQ(log[0].clearColor, 0xFF000000u);
    EXPECT_EQ(log[0].clearZ, 1.0f);
    EXPECT_EQ(log[1].kind, Record::BeginScene);
    for (int i = 2; i < 5; ++i) {
        EXPECT_EQ(log[i].kind, Record::Draw);
        // Each record keeps the states in force at its draw, so these are the values the banner
        // was drawn with.
        EXPECT_EQ(log[i].states[int(gfx::RS::DestBlend)], uint32_t(gfx::BLEND_DESTALPHA));
        EXPECT_EQ(log[i].states[int(gfx::RS::CullMode)], uint32_t(gfx::CULL_CCW));
        EXPECT_EQ(log[i].states[int(gfx::RS::ZWriteEnable)], 0u);
        EXPECT_EQ(log[i].texture[0], p->AccessoryTexture->Id());
    }
    EXPECT_EQ(log[5].kind, Record::EndScene);
    EXPECT_EQ(log[6].kind, Record::Present);
    // These are read from the device because they are set after the last draw: the frame must
    // leave normal blending and no culling behind.
    EXPECT_EQ(device->GetRenderState(gfx::RS::DestBlend), uint32_t(gfx::BLEND_INVSRCALPHA));
    EXPECT_EQ(device->GetRenderState(gfx::RS::CullMode), uint32_t(gfx::CULL_NONE));
}

TEST_F(Draw2D, FailedBeginSceneSkipsTheFrame) {
    nullgfx::SetFailBeginScene(true);
    const uint32_t presents = nullgfx::PresentCount();
    Render_NowLoadingMain(device.get(), p);
    // The failure is switched off before the checks so that it cannot carry over into another
    // test.
    nullgfx::SetFailBeginScene(false);
    EXPECT_EQ(nullgfx::PresentCount(), presents);
    EXPECT_TRUE(Draws().empty());
}

}  // namespace
