// The buffers and textures built at start-up, and the per-screen texture sets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <set>

#include "core/graphics.h"
#include "platform/null/null_backend.h"

namespace {

// Builds the start-up buffers, render states and textures on a null-backend device and checks
// their sizes, contents and release. SetUp publishes the device through the global pDevice and
// enters the data tree, because pictures load by relative path; without that tree the tests are
// skipped. Most tests then call InitFVF, which fills the fixture's sky, rhw, p and a. TearDown
// hands the same objects to the release functions while the device is still alive, and destroys
// the device last.
struct Graphics : ::testing::Test {
    std::unique_ptr<gfx::Device> device;
    MainSystem* p = MainSystem_Create();
    nowarea* a = nowarea_Create();
    DB_Status db{};
    twodimpic sky[4] = {};
    twodimpicRHW rhw[5] = {};
    void SetUp() override {
        // This setting lives outside the fixture, so it is reset before and after each test to
        // keep one test from affecting the next.
        nullgfx::FailBufferCreationAfter(-1);
        device = gfx::CreateDevice({}, nullptr);
        pDevice = device.get();
        if (chdir(TIRVANE_DATA) != 0) GTEST_SKIP() << "no data tree at " TIRVANE_DATA;
    }
    // Runs even after a skip or a failed ASSERT, so the release calls must cope with objects that
    // were never filled.
    void TearDown() override {
        FreeDx(p, a, sky, rhw);
        ReleaseRunBuffers(p, a, sky, rhw);
        MainSystem_Destroy(p);
        nowarea_Destroy(a);
        pDevice = nullptr;
        device.reset();
        nullgfx::FailBufferCreationAfter(-1);
    }
};

TEST_F(Graphics, SkyDomeVerticesAndIndices) {
    ASSERT_EQ(InitFVF(p, a, &db, sky, rhw), 0);
    ASSERT_NE(sky[0].pVB, nullptr);
    // 42 vertices of 36 bytes: two poles and five rings of eight. The 240 indices are 80
    // triangles: 8 in each cap and 4 bands of 16.
    EXPECT_EQ(sky[0].pVB->Size(), 1512u);
    EXPECT_EQ(sky[0].pIB->Count(), 240u);
    const auto* v = static_cast<const SkyVertex*>(sky[0].pVertices);
    EXPECT_EQ(v[0].y, -5.0f);
    EXPECT_EQ(v[0].color, 0xFFA3A3A3u);  // 0.64 × 255 + 0.5 = 163
    EXPECT_FLOAT_EQ(v[0].v, 0.95f);
    EXPECT_EQ(v[41].y, 5.0f);
    EXPECT_EQ(v[41].color, 0xFFFCFCFCu);  // 0.99 → 252
    EXPECT_FLOAT_EQ(v[41].v, 0.05f);
    // Ring k = 2, j = 2 (90°): x = 5·cos 90°·cos 45° ≈ 0, z = 5·cos 45°.
    const SkyVertex& r = v[1 + 8 * 2 + 2];
    EXPECT_NEAR(r.x, 0.0f, 1e-5f);
    // Ring 2 starts at vertex 1 + 8 × 2 = 17, so this is vertex 19, at height 2.06 and a quarter
    // of the way round (u = 2 / 8).
    EXPECT_NEAR(r.y, 0.98f * 2 + 0.1f, 1e-6f);
    EXPECT_NEAR(r.z, 5.0f * std::cos(45.0 * M_PI / 180.0), 1e-5f);
    EXPECT_FLOAT_EQ(r.u, 0.25f);
    EXPECT_FLOAT_EQ(r.v, 0.5f);
    // Ring 0 is the horizon grey; rings 1..4 brighten toward the zenith.
    EXPECT_EQ(v[1].color, 0xFFA3A3A3u);
    // For ring 1 this gives 0.99 - 0.478 × 0.8 = 0.6076, which becomes 155 (0x9B) in each colour
    // channel.
    const float c1 = 0.99f - 0.478f * (1.0f - 1.0f / 5.0f);
    EXPECT_EQ(v[9].color, dx::ColorValue(c1, c1, c1, 1.0f));

    const uint16_t* idx = sky[0].pIndices;
    // Bottom cap first, then the bands, then the top cap.
    EXPECT_EQ(idx[0], 0);
    // Bottom cap triangle j is (0, j + 2, j + 1).
    EXPECT_EQ(idx[1], 2);
    EXPECT_EQ(idx[2], 1);
    EXPECT_EQ(idx[21], 0);
    EXPECT_EQ(idx[22], 1);  // j = 7 wraps to vertex 1
    EXPECT_EQ(idx[23], 8);
    // First band triangle pair: a = 2, b = 10, c = 1; then (9, 1, 10).
    const uint16_t band[6] = {2, 10, 1, 9, 1, 10};
    // The bottom cap takes 8 × 3 = 24 indices, so the bands start at 24.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(idx[24 + i], band[i]);
    // The last top cap triangle joins ring 4's last vertex, 40, to its first, 33, and the pole,
    // 41.
    EXPECT_EQ(idx[237], 40);
    EXPECT_EQ(idx[238], 33);
    EXPECT_EQ(idx[239], 41);
    std::set<int> used(idx, idx + 240);
    EXPECT_EQ(used.size(), 42u) << "every vertex is used";
}

TEST_F(Graphics, BattleQuadBuffers) {
    ASSERT_EQ(InitFVF(p, a, &db, sky, rhw), 0);
    EXPECT_EQ(rhw[0].pVB, nullptr);
    // Quads × 4 vertices × 28 bytes; each quad also needs 6 indices, hence 500 × 6 = 3000 below.
    EXPECT_EQ(rhw[2].pVB->Size(), 2u * 4 * 28);
    EXPECT_EQ(rhw[4].pVB->Size(), 500u * 4 * 28);
    EXPECT_EQ(rhw[4].pIB->Count(), 3000u);
    const uint16_t* i = rhw[4].pIndices;
    // Quad 7 starts at vertex 7 × 4 = 28 and index 7 × 6 = 42; its two triangles share the edge
    // 29-30.
    const uint16_t q7[6] = {28, 29, 30, 29, 31, 30};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(i[42 + k], q7[k]);

    const auto* w = static_cast<const VERTEXRHW*>(rhw[2].pVertices);
    EXPECT_EQ(w[0].x, 2.0f);
    EXPECT_EQ(w[3].x, 461.0f);
    EXPECT_EQ(w[3].y, 82.0f);
    EXPECT_EQ(w[0].z, 1.0f);
    // Vertex 4 is the first corner of the second quad.
    EXPECT_EQ(w[4].x, 177.0f);
    EXPECT_EQ(w[4].color, 0x80FFFFFFu);  // alpha 0.5 → 128
    EXPECT_FLOAT_EQ(w[4].u, 0.001f);
    const auto* r = static_cast<const VERTEXRHW*>(rhw[4].pVertices);
    EXPECT_EQ(r[4].color, dx::ColorValue(0, 0.8f, 0, 0.65f));
    EXPECT_EQ(r[5].x, 251.0f);
    // Exactly 175 / 1024.
    EXPECT_FLOAT_EQ(r[7].v, 0.1708984375f);
}

TEST_F(Graphics, BaselineRenderStates) {
    ASSERT_EQ(InitFVF(p, a, &db, sky, rhw), 0);
    EXPECT_EQ(device->GetRenderState(gfx::RS::Lighting), 0u);
    EXPECT_EQ(device->GetRenderState(gfx::RS::AlphaBlendEnable), 1u);
    EXPECT_EQ(device->GetRenderState(gfx::RS::SrcBlend), uint32_t(gfx::BLEND_SRCALPHA));
    EXPECT_EQ(device->GetRenderState(gfx::RS::DestBlend), uint32_t(gfx::BLEND_INVSRCALPHA));
    EXPECT_EQ(device->GetRenderState(gfx::RS::ZEnable), 0u);
    EXPECT_EQ(device->GetRenderState(gfx::RS::CullMode), uint32_t(gfx::CULL_NONE));
    // The comparison is set although the alpha test starts off, so enabling the test later already
    // has its function.
    EXPECT_EQ(device->GetRenderState(gfx::RS::AlphaFunc), uint32_t(gfx::CMP_GREATER));
    EXPECT_EQ(device->GetRenderState(gfx::RS::AlphaTestEnable), 0u);
    EXPECT_EQ(device->GetTextureStageState(0, gfx::TSS::AlphaOp), uint32_t(gfx::TOP_MODULATE));
}

TEST_F(Graphics, StartUpTexturesAtTheirSizesWithTheirKeys) {
    ASSERT_EQ(InitFVF(p, a, &db, sky, rhw), 0);
    ASSERT_NE(a->BattleTexture[5], nullptr) << "HUD atlas";
    EXPECT_EQ(a->BattleTexture[5]->Width(), 1024u);
    // Halving 1024 down to 1 gives 11 levels.
    EXPECT_EQ(a->BattleTexture[5]->Levels(), 11u) << "full mip chain";
    ASSERT_NE(a->BattleTexture[10], nullptr);
    EXPECT_EQ(a->BattleTexture[10]->Width(), 8u);
    EXPECT_EQ(a->BattleTexture[10]->Height(), 128u);
    for (int i = 0; i < 18; ++i) EXPECT_NE(a->BattleTexture[i], nullptr) << "battle texture " << i;
    for (int i = 0; i < 5; ++i) {
        // ASSERT rather than EXPECT, because the next line dereferences the handle.
        ASSERT_NE(p->MapTexture[i], nullptr) << "terrain texture " << i;
        EXPECT_EQ(p->MapTexture[i]->Levels(), i == 0 ? 10u : 1u);
    }
    ASSERT_NE(p->AccessoryTexture, nullptr);
    EXPECT_EQ(p->AccessoryTexture->Width(), 256u);
    EXPECT_EQ(p->AccessoryTexture->Height(), 128u);
    // The loading caption's corner is transparent black; the options panel keys magenta.
    const auto* acc = nullgfx::TexturePixels(p->AccessoryTexture);
    ASSERT_NE(acc, nullptr);
    EXPECT_EQ((*acc)[0], 0u);
    ASSERT_NE(p->OptionTexture, nullptr);
}

TEST_F(Graphics, PerScreenSetsReleaseTwiceOrUnloadedDoNothing) {
    // InitFVF is not called here, so this baseline excludes the start-up textures.
    const uint32_t live = nullgfx::LiveTextureCount();
    TC_Title_Release(device.get(), p);  // never loaded
    TC_Title_Load(device.get(), p);
    EXPECT_NE(p->TitleTexture, nullptr);
    EXPECT_NE(p->TitleMenuTexture, nullptr);
    TC_Title_Release(device.get(), p);
    // The first release must clear the handles, or this one would release the same textures again.
    TC_Title_Release(device.get(), p);
    EXPECT_EQ(p->TitleTexture, nullptr);

    TC_GameMenu_Load(device.get(), p);
    TC_Briefing_Load(device.get(), p);
    TC_Debriefing_Load(device.get(), p, &db);
    TC_Shop_Load(device.get(), p);
    for (auto* t : p->PlaneSelectTexture) EXPECT_NE(t, nullptr);
    EXPECT_NE(db.DBPanelTexture, nullptr);
    EXPECT_NE(p->ShopST.ShopPlaneNameTexture, nullptr);
    TC_GameMenu_Release(device.get(), p);
    TC_Briefing_Release(device.get(), p);
    TC_Debriefing_Release(device.get(), p, &db);
    TC_Shop_Release(device.get(), p);
    TC_Shop_Release(device.get(), p);
    // Back at the baseline: a leaked texture would leave the count higher.
    EXPECT_EQ(nullgfx::LiveTextureCount(), live);
}

TEST_F(Graphics, MissingPictureLeavesItsHandleEmpty) {
    // A missing file yields a null handle, so callers can test for it.
    EXPECT_EQ(LoadTexture(device.get(), "picture/NoSuchPicture.PNG", 64, 64), nullptr);
}

TEST_F(Graphics, RenderTargetsOfTheOverlays) {
    OnObject kinds[4] = {};
    ASSERT_EQ(InitD3d(a, kinds), gfx::OK);
    // InitD3d made its own device; use it for the checks, then let TearDown release.
    ASSERT_NE(a->CommRenderTarget, nullptr);
    EXPECT_EQ(a->CommRenderTarget->Width(), 461u);
    EXPECT_EQ(a->CommRenderTarget->Height(), 83u);
    // The depth surface covers the 461 × 83 target with power-of-two sides; it may be larger than
    // the target but not smaller.
    EXPECT_EQ(a->CommDepthSurface->Width(), 512u);
    EXPECT_EQ(a->CommDepthSurface->Height(), 128u);
    EXPECT_EQ(a->RadarRenderTarget->Width(), 256u);
    // The surface is the texture's own top level, so what is drawn to it can be sampled from the
    // texture.
    EXPECT_EQ(a->RadarRenderSurface, a->RadarRenderTarget->GetSurfaceLevel0());
    // Everything made on InitD3d's device goes before ReleaseD3d.
    for (OnObject& k : kinds) OnObject_Release(&k);
    ReleaseRunBuffers(p, a, sky, rhw);
    ReleaseD3d();
    // TearDown releases again, so pDevice must point at a live device, the fixture's own.
    pDevice = device.get();
}

}  // namespace
