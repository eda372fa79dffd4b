// A battle frame's world on the headless device, as a test fixture: the records, the start-up
// buffers and textures of the data tree, one vertex buffer per terrain tile and the player's
// plane at the first mission's start, level, heading north, seen from its cockpit. The data
// tree is the working directory while a test runs; without one the test is skipped.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

#include "core/objects.h"
#include "core/graphics.h"
#include "platform/null/null_backend.h"
#include "render/battle_frame.h"
#include "render/terrain.h"

struct BattleFrameWorld : ::testing::Test {
    std::unique_ptr<gfx::Device> device;
    MainSystem* p = MainSystem_Create();
    nowarea* a = nowarea_Create();
    DB_Status db{};
    OnObject onObjects[4] = {};
    twodimpic sky[4] = {};
    twodimpicRHW rhw[5] = {};
    keyflag keys{};
    CPlane plane;
    char saved[4096] = {};

    void SetUp() override {
        nullgfx::FailBufferCreationAfter(-1);
        nullgfx::SetFailBeginScene(false);
        device = gfx::CreateDevice({}, nullptr);
        pDevice = device.get();
        ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
        if (chdir(TIRVANE_DATA) != 0) GTEST_SKIP() << "no data tree at " TIRVANE_DATA;
        areasettings(a);
        testing::internal::CaptureStderr();  // pictures the data tree may not have yet
        ASSERT_EQ(InitFVF(p, a, &db, sky, rhw), 0);
        testing::internal::GetCapturedStderr();
        for (int x = 0; x < 160; ++x)
            for (int z = 0; z < 160; ++z)
                p->TileVertexBuffers[x][z] = device->CreateVertexBuffer(440, gfx::FVF_VERTEX_TEX2);
        plane.SetPositionAndPosture({0, 0, 1}, {0, 1, 0}, {80000, 2500, 42000});
        p->pViewPlane = &plane;
        a->CameraEye = dx::Vec3{80000, 2500, 42000};
        a->CameraTarget = dx::Vec3{80000, 2500, 43000};
        a->CameraUp = dx::Vec3{0, 1, 0};
        p->MainFlag = 1000;
    }
    void TearDown() override {
        nullgfx::SetFailBeginScene(false);
        p->pViewPlane = nullptr;
        FreeDx(p, a, sky, rhw);
        ReleaseRunBuffers(p, a, sky, rhw);
        MainSystem_Destroy(p);
        nowarea_Destroy(a);
        pDevice = nullptr;
        device.reset();
        if (chdir(saved) != 0) ADD_FAILURE() << "cannot return to " << saved;
    }
    void Frame(gfx::Device* d) { Render(d, p, a, onObjects, sky, rhw, &keys); }
};
