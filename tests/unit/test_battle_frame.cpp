// The battle frame on the headless device: the order of its clears, scene calls and draws with
// the states each pass sees, the fog, the light, the phase step, a scene that fails to begin,
// and the sky dome's recolouring.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "core/objects.h"
#include "core/graphics.h"
#include "platform/null/null_backend.h"
#include "render/battle_frame.h"
#include "render/terrain.h"
#include "battle_frame_world.h"
#include "spy_device.h"

namespace {

bool SameMatrix(const dx::Matrix& a, const dx::Matrix& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The world with the terrain shaded and its tiles filled.
struct BattleFrame : BattleFrameWorld {
    void SetUp() override {
        BattleFrameWorld::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        MapRelation_SetTerrainShade(p, a);
        MapRelation_SetVertexBufferAll(device.get(), p, a);
    }
};

TEST_F(BattleFrame, PassesInTheirOrderWithTheirStates) {
    const float H[3] = {0.5f, 0.6f, 0.7f}, Z[3] = {0.1f, 0.2f, 0.9f};
    for (int c = 0; c < 3; ++c) {
        a->SkyHorizonColor[c] = H[c];
        a->SkyZenithColor[c] = Z[c];
    }
    spy::Device d(device.get());
    Frame(&d);

    // One clear before the scene; the terrain, then the sky behind it, then the depth cleared
    // for the objects and again for the overlays.
    // The terrain draws once for each pair of texture layers.
    const std::vector<spy::Event>& e = d.events;
    std::vector<std::string> sequence;
    for (const spy::Event& ev : e) {
        const bool terrain = ev.kind == spy::Event::DrawIndexed && ev.fvf == gfx::FVF_VERTEX_TEX2;
        std::string name = terrain ? "Terrain*" : ev.kind == spy::Event::Draw ? "Draw*" : ev.Name();
        if (sequence.empty() || sequence.back() != name || name.back() != '*') sequence.push_back(name);
    }
    const std::vector<std::string> want = {"ClearAll", "Begin", "Terrain*", "DrawIndexed", "ClearZ", "ClearZ",
                                           "Draw*",    "End",   "Present"};  // the last draws: the head-up display
    ASSERT_EQ(sequence, want);
    for (const spy::Event& ev : e)
        if (ev.kind == spy::Event::Clear && ev.clearFlags != gfx::CLEAR_ZBUFFER) {
            EXPECT_EQ(ev.clearFlags, gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER);
            EXPECT_EQ(ev.clearColor, 0xFF966464u);
        }

    const dx::Matrix view = dx::MatrixLookAtLH(a->CameraEye, a->CameraTarget, a->CameraUp);
    // The terrain: unlit, depth-tested, U clamped, still fogged, with the sun already set, on
    // the nearest mip level.
    size_t first = 2, last = first;
    while (last + 1 < e.size() && e[last + 1].fvf == gfx::FVF_VERTEX_TEX2) ++last;
    uint32_t tiles = 0;
    for (size_t i = first; i <= last; ++i) tiles += e[i].numVertices / 10;
    EXPECT_GT(tiles, 50u);
    EXPECT_LE(tiles, 324u);
    EXPECT_LE(last - first + 1, 30u) << "one draw for each pair of texture layers";
    for (size_t i = first; i <= last; ++i) {
        EXPECT_EQ(e[i].RS(gfx::RS::Lighting), 0u);
        EXPECT_EQ(e[i].RS(gfx::RS::ZEnable), 1u);
        EXPECT_EQ(e[i].RS(gfx::RS::FogEnable), 1u);
        EXPECT_EQ(e[i].SS0(gfx::SS::AddressU), gfx::TADDRESS_CLAMP);
        EXPECT_EQ(e[i].SS0(gfx::SS::MipFilter), gfx::TEXF_POINT);
        EXPECT_EQ(e[i].SS0(gfx::SS::MinFilter), gfx::TEXF_LINEAR);
        EXPECT_EQ(e[i].fvf, gfx::FVF_VERTEX_TEX2);
        EXPECT_TRUE(e[i].lightEnabled);
        EXPECT_TRUE(SameMatrix(e[i].view, view));
        EXPECT_EQ(e[i].viewport.MinZ, 0.0f);
        EXPECT_EQ(e[i].viewport.MaxZ, 1.0f);
    }

    // The sky: around the eye, its own far plane, unlit, culled counter-clockwise, fogged, at
    // the far end of the depth range with the depth test on (it fills only what the terrain
    // left), U wrapping, without mips.
    const spy::Event& skyDraw = e[last + 1];
    EXPECT_EQ(skyDraw.prim, gfx::Primitive::TriangleList);
    EXPECT_EQ(skyDraw.numVertices, 42u);
    EXPECT_EQ(skyDraw.primCount, 80u);
    EXPECT_EQ(skyDraw.stream, sky[0].pVB);
    EXPECT_EQ(skyDraw.stride, 36u);
    EXPECT_EQ(skyDraw.fvf, gfx::FVF_SKYVERTEX);
    EXPECT_TRUE(SameMatrix(skyDraw.world, dx::MatrixTranslation(80000, 2500, 42000)));
    EXPECT_TRUE(SameMatrix(skyDraw.view, view));
    EXPECT_TRUE(SameMatrix(skyDraw.projection,
                           dx::MatrixPerspectiveFovLH(a->FieldOfView, 4.0f / 3.0f, 1.0f, 4266.6665f)));
    EXPECT_EQ(skyDraw.texture[0], a->BattleTexture[2]);
    EXPECT_EQ(skyDraw.TSS(0, gfx::TSS::ColorArg1), gfx::TA_TEXTURE);
    EXPECT_EQ(skyDraw.TSS(0, gfx::TSS::ColorOp), gfx::TOP_MODULATE);
    EXPECT_EQ(skyDraw.TSS(1, gfx::TSS::ColorOp), gfx::TOP_DISABLE);
    EXPECT_EQ(skyDraw.RS(gfx::RS::Lighting), 0u);
    EXPECT_EQ(skyDraw.RS(gfx::RS::CullMode), gfx::CULL_CCW);
    EXPECT_EQ(skyDraw.RS(gfx::RS::ZEnable), 1u);
    EXPECT_EQ(skyDraw.viewport.MinZ, 1.0f);
    EXPECT_EQ(skyDraw.viewport.MaxZ, 1.0f);
    EXPECT_EQ(skyDraw.SS0(gfx::SS::AddressU), gfx::TADDRESS_WRAP);
    EXPECT_EQ(skyDraw.RS(gfx::RS::FogEnable), 1u);
    EXPECT_EQ(skyDraw.RS(gfx::RS::RangeFogEnable), 1u);
    EXPECT_EQ(skyDraw.RS(gfx::RS::FogVertexMode), gfx::FOG_LINEAR);
    EXPECT_EQ(skyDraw.RS(gfx::RS::FogColor), dx::ColorValue(0.5f, 0.6f, 0.7f, 1.0f));
    EXPECT_EQ(gfx::DWtoF(skyDraw.RS(gfx::RS::FogStart)), 1.0f);
    EXPECT_EQ(gfx::DWtoF(skyDraw.RS(gfx::RS::FogEnd)), 2500.0f * 0.4f + 7300.0f);
    EXPECT_EQ(skyDraw.SS0(gfx::SS::MipFilter), gfx::TEXF_NONE);
    for (gfx::SS s : {gfx::SS::MinFilter, gfx::SS::MagFilter}) EXPECT_EQ(skyDraw.SS0(s), gfx::TEXF_LINEAR);

    // The sun: the mean of the two sky colours with alpha 0, no ambient, along LightDirection.
    const gfx::Light& sun = e[first].light;
    const float mean[3] = {(0.5f + 0.1f) / 2, (0.6f + 0.2f) / 2, (0.7f + 0.9f) / 2};
    EXPECT_FLOAT_EQ(sun.Diffuse.r, mean[0]);
    EXPECT_FLOAT_EQ(sun.Diffuse.g, mean[1]);
    EXPECT_FLOAT_EQ(sun.Diffuse.b, mean[2]);
    EXPECT_EQ(sun.Diffuse.a, 0.0f);
    EXPECT_FLOAT_EQ(sun.Specular.b, mean[2]);
    EXPECT_EQ(sun.Specular.a, 0.0f);
    EXPECT_EQ(sun.Ambient.r + sun.Ambient.g + sun.Ambient.b + sun.Ambient.a, 0.0f);
    EXPECT_TRUE(sun.Direction == a->LightDirection);

    // After the sky: lit again with U wrapping, the full depth range, for the meshes.
    const spy::Event& afterTerrain = e[last + 2];
    EXPECT_EQ(afterTerrain.kind, spy::Event::Clear);
    EXPECT_EQ(afterTerrain.viewport.MinZ, 0.0f);
    EXPECT_EQ(afterTerrain.SS0(gfx::SS::MipFilter), gfx::TEXF_LINEAR);
    EXPECT_EQ(afterTerrain.RS(gfx::RS::Lighting), 1u);
    EXPECT_EQ(afterTerrain.SS0(gfx::SS::AddressU), gfx::TADDRESS_WRAP);
    EXPECT_EQ(afterTerrain.TSS(1, gfx::TSS::ColorOp), gfx::TOP_DISABLE);

    // The overlays' clear: fog and lighting off, depth writes on, normal blending.
    const spy::Event& overlays = e[last + 3];
    EXPECT_EQ(overlays.RS(gfx::RS::FogEnable), 0u);
    EXPECT_EQ(overlays.RS(gfx::RS::Lighting), 0u);
    EXPECT_EQ(overlays.RS(gfx::RS::ZWriteEnable), 1u);
    EXPECT_EQ(overlays.RS(gfx::RS::SrcBlend), gfx::BLEND_SRCALPHA);
    EXPECT_EQ(overlays.RS(gfx::RS::DestBlend), gfx::BLEND_INVSRCALPHA);
    EXPECT_EQ(overlays.texture[0], a->BattleTexture[14]) << "the debris passes' cloud texture";
    EXPECT_EQ(overlays.fvf, gfx::FVF_VERTEX2);

    // What the frame leaves: culling none, point filters for the 2-D overlays.
    const spy::Event& present = e.back();
    EXPECT_EQ(present.RS(gfx::RS::CullMode), gfx::CULL_NONE);
    for (gfx::SS s : {gfx::SS::MipFilter, gfx::SS::MinFilter, gfx::SS::MagFilter})
        EXPECT_EQ(present.SS0(s), gfx::TEXF_NONE);
    EXPECT_EQ(present.TSS(0, gfx::TSS::ColorOp), gfx::TOP_MODULATE);
}

TEST_F(BattleFrame, FogEndFollowsTheViewedPlanesHeight) {
    struct Case {
        float height;
        bool plane;
        float fogEnd;
    } cases[] = {{0, true, 7300}, {10000, true, 11300}, {2500, true, 8300}, {0, false, 7300}};
    for (const Case& c : cases) {
        plane.SetPositionAndPosture({0, 0, 1}, {0, 1, 0}, {80000, c.height, 42000});
        p->pViewPlane = c.plane ? &plane : nullptr;
        EXPECT_EQ(BattleFogEnd(p), c.fogEnd);
        Frame(device.get());
        EXPECT_EQ(gfx::DWtoF(device->GetRenderState(gfx::RS::FogEnd)), c.fogEnd);
    }
}

TEST_F(BattleFrame, PhaseStepToTheGameOverCamera) {
    struct Case {
        int mainFlag, phase;
        int wantFlag, wantPhase;
    } cases[] = {
        {1000, 30100, 1700, 30101},  // the mission lost by its script
        {1050, 30100, 1700, 30101},  // paused in that frame: still
        {1000, 30101, 1000, 30101},
        {1000, 29999, 1000, 29999},
        {1700, 30100, 1700, 30100},  // game-over states: no more phase step
        {1710, 30100, 1710, 30100},
    };
    for (const Case& c : cases) {
        p->MainFlag = c.mainFlag;
        a->PhaseNo = c.phase;
        const uint32_t presents = nullgfx::PresentCount();
        Frame(device.get());
        EXPECT_EQ(p->MainFlag, c.wantFlag) << c.mainFlag << " " << c.phase;
        EXPECT_EQ(a->PhaseNo, c.wantPhase) << c.mainFlag << " " << c.phase;
        EXPECT_EQ(nullgfx::PresentCount(), presents + 1);
    }
    // It fires once: the next frame leaves the game-over camera alone.
    p->MainFlag = 1000;
    a->PhaseNo = 30100;
    Frame(device.get());
    Frame(device.get());
    EXPECT_EQ(p->MainFlag, 1700);
    EXPECT_EQ(a->PhaseNo, 30101);
}

TEST_F(BattleFrame, SceneThatFailsToBeginSkipsTheFrame) {
    a->PhaseNo = 30100;
    keys.f_MapView = 1;
    a->f_MapViewNow = 0;
    nullgfx::SetFailBeginScene(true);
    spy::Device d(device.get());
    const uint32_t presents = nullgfx::PresentCount();
    Frame(&d);
    EXPECT_EQ(d.Sequence(), std::vector<std::string>{"ClearAll"});
    EXPECT_EQ(nullgfx::PresentCount(), presents);
    EXPECT_EQ(p->MainFlag, 1000) << "no phase step";
    EXPECT_EQ(a->PhaseNo, 30100);
    EXPECT_EQ(a->f_MapViewNow, 1) << "the map key is copied first";
    EXPECT_EQ(device->GetRenderState(gfx::RS::FogEnable), 1u) << "the fog was set before the begin";

    nullgfx::SetFailBeginScene(false);
    Frame(device.get());
    EXPECT_EQ(nullgfx::PresentCount(), presents + 1) << "the next frame starts afresh";
    EXPECT_EQ(p->MainFlag, 1700);
}

TEST_F(BattleFrame, SkyRecolouring) {
    const auto* v = static_cast<const SkyVertex*>(sky[0].pVertices);
    SkyVertex before[42];
    std::memcpy(before, v, sizeof before);
    struct Case {
        float H[3], Z[3];
        // Expected channels (hand-computed) of ring 0 (and the bottom), rings 1 and 4, the top.
        float ring0[3], ring1[3], ring4[3], top[3];
    } cases[] = {
        {{0.64f, 0.64f, 0.64f}, {0.99f, 0.99f, 0.99f},
         {0.64f, 0.64f, 0.64f}, {0.6076f, 0.6076f, 0.6076f}, {0.8944f, 0.8944f, 0.8944f}, {0.99f, 0.99f, 0.99f}},
        // ring k = (1 − k/5)·(0.8·H − Z) + Z
        {{1.0f, 0.5f, 0.0f}, {0.0f, 0.5f, 1.0f},
         {1.0f, 0.5f, 0.0f}, {0.64f, 0.42f, 0.2f}, {0.16f, 0.48f, 0.8f}, {0.0f, 0.5f, 1.0f}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) {
            a->SkyHorizonColor[i] = c.H[i];
            a->SkyZenithColor[i] = c.Z[i];
        }
        Movement_SkyColor(a, sky);
        auto col = [](const float* f) { return dx::ColorValue(f[0], f[1], f[2], 1.0f); };
        EXPECT_EQ(v[0].color, col(c.ring0));
        for (int j = 0; j < 8; ++j) {
            EXPECT_EQ(v[1 + j].color, col(c.ring0)) << j;
            EXPECT_EQ(v[9 + j].color, col(c.ring1)) << j;
            EXPECT_EQ(v[33 + j].color, col(c.ring4)) << j;
        }
        EXPECT_EQ(v[41].color, col(c.top));
        for (int k = 0; k < 42; ++k) {
            EXPECT_EQ(v[k].x, before[k].x);
            EXPECT_EQ(v[k].y, before[k].y);
            EXPECT_EQ(v[k].z, before[k].z);
            EXPECT_EQ(v[k].u, before[k].u);
            EXPECT_EQ(v[k].v, before[k].v);
        }
    }
    // Ring 1's grey: 0.6076 × 255 + 0.5 truncates to 155.
    a->SkyHorizonColor[0] = a->SkyHorizonColor[1] = a->SkyHorizonColor[2] = 0.64f;
    a->SkyZenithColor[0] = a->SkyZenithColor[1] = a->SkyZenithColor[2] = 0.99f;
    Movement_SkyColor(a, sky);
    EXPECT_EQ(v[9].color, 0xFF9B9B9Bu);
    EXPECT_EQ(v[33].color, 0xFFE4E4E4u);
}

}  // namespace
