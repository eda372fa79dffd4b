// The radar on the recording device: where the blips of both modes stand and how they turn,
// their colours and icons, the full buffer, the drawing into the radar target and back, the
// weapon marks, and a golden draw list of both modes.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "combat_world.h"
#include "core/graphics.h"
#include "draw_dump.h"
#include "platform/null/null_backend.h"
#include "render/radar.h"

namespace {

using nullgfx::Record;

struct Blip {
    VERTEXRHW v[4];  // upper-left, upper-right, lower-left, lower-right
    float cx, cy;
    float U() const { return v[0].u * 1024.0f; }
    float V() const { return v[0].v * 1024.0f; }
};

struct Radar : ::testing::Test {
    combat::World w;
    std::unique_ptr<gfx::Device> device = gfx::CreateDevice({}, nullptr);
    twodimpicRHW rhw[5] = {};
    keyflag k{};
    std::map<uint32_t, std::string> names;
    CPlane* me = nullptr;

    void SetUp() override {
        uint32_t px = 0xFFFFFFFFu;
        const uint32_t* levels[1] = {&px};
        w.a->BattleTexture[5] = device->CreateTexture({1, 1, 1, levels});
        names[w.a->BattleTexture[5]->Id()] = "hud";
        ASSERT_TRUE(BuildQuadBuffer(device.get(), &rhw[4], RadarQuadCount));
        // The backdrop square inside the target, as start-up writes it.
        auto* q = static_cast<VERTEXRHW*>(rhw[4].pVertices) + 4;
        const uint32_t c = dx::ColorValue(0, 0.8f, 0, 0.65f);
        const float s = 175.0f / 1024.0f;
        q[0] = {5, 5, 1, 1, c, 0, s};
        q[1] = {251, 5, 1, 1, c, 0, s};
        q[2] = {5, 251, 1, 1, c, 0, s};
        q[3] = {251, 251, 1, 1, c, 0, s};
        w.a->RadarRenderTarget = device->CreateRenderTarget(256, 256);
        w.a->RadarRenderSurface = w.a->RadarRenderTarget->GetSurfaceLevel0();
        w.a->RadarDepthSurface = device->CreateDepthStencilSurface(256, 256);
        names[w.a->RadarRenderTarget->Id()] = "radar target";
        me = w.Player(2, {80000, 1000, 80000}, {0, 0, 1}, 6.0f);
        w.Enemies(0, 1);
        nullsys::SetTime(250);
        nullgfx::ClearLog();
    }
    void TearDown() override {
        nullgfx::SetRecording(false);
        nullgfx::ClearLog();
        w.p->pWeaponList = nullptr;  // the tests' weapons live on the stack
        rhw[4].pVB->Release();
        rhw[4].pIB->Release();
        w.a->RadarDepthSurface->Release();
        w.a->RadarRenderTarget->Release();
        w.a->BattleTexture[5]->Release();
    }

    OnObjectEachState* Ground(dx::Vec3 pos, int belong = 1, int targetKind = 0) {
        OnObjectEachState* o = w.Ground(0, pos, belong);
        o->f_Destroy = 1;
        o->TargetKind = targetKind;
        return o;
    }
    // The blips written this frame, and the quad counter after them.
    std::vector<Blip> Blips(int* count = nullptr) {
        int num = 2;
        movement_radar_target(w.p, w.a, rhw, &k, &num);
        if (count) *count = num;
        std::vector<Blip> out;
        const auto* q = static_cast<const VERTEXRHW*>(rhw[4].pVertices);
        for (int i = 2; i < num; ++i) {
            Blip b;
            for (int j = 0; j < 4; ++j) b.v[j] = q[4 * i + j];
            b.cx = (b.v[0].x + b.v[1].x + b.v[2].x + b.v[3].x) / 4;
            b.cy = (b.v[0].y + b.v[1].y + b.v[2].y + b.v[3].y) / 4;
            out.push_back(b);
        }
        return out;
    }
    const VERTEXRHW* Quad0() const { return static_cast<const VERTEXRHW*>(rhw[4].pVertices); }
};

dx::Vec3 Heading(float deg) { return {std::sin(deg * dx::DegToRad), 0, std::cos(deg * dx::DegToRad)}; }

TEST_F(Radar, HeadingUpPlacesAndTurnsTheBlips) {
    struct Case {
        const char* what;
        float viewHeading;
        bool ground;
        dx::Vec3 pos;
        float heading;       // of a plane
        float cx, cy;        // blip centre in target pixels
        float ulx, uly;      // upper-left corner (the icon's top-left texel) from the centre
    } cases[] = {
        {"plane 1000 ahead, same heading: upright", 0, false, {80000, 1000, 81000}, 0, 75, 53, -5, -5},
        {"plane 1000 east, flying east: top to the right", 0, false, {81000, 1000, 80000}, 90, 97, 75, 5, -5},
        {"ground object 1000 behind: upside down", 0, true, {80000, 0, 79000}, 0, 75, 97, 5, 5},
        {"heading east, plane 1000 east is ahead", 90, false, {81000, 1000, 80000}, 90, 75, 53, -5, -5},
        {"heading east, plane 1000 north is to the left", 90, false, {80000, 1000, 81000}, 90, 53, 75, -5, -5},
    };
    for (const Case& c : cases) {
        me->SetPositionAndPosture(Heading(c.viewHeading), {0, 1, 0}, {80000, 1000, 80000});
        if (c.ground) Ground(c.pos);
        else w.Cpu(1, c.pos, Heading(c.heading), 1);
        const auto b = Blips();
        ASSERT_EQ(b.size(), 2u) << c.what;  // the object and the own marker
        EXPECT_NEAR(b[0].cx, c.cx, 0.01f) << c.what;
        EXPECT_NEAR(b[0].cy, c.cy, 0.01f) << c.what;
        EXPECT_NEAR(b[0].v[0].x - b[0].cx, c.ulx, 0.01f) << c.what;
        EXPECT_NEAR(b[0].v[0].y - b[0].cy, c.uly, 0.01f) << c.what;
        // The own marker: upright in the centre, 15 × 18, green.
        EXPECT_NEAR(b[1].cx, 75.0f, 1e-3f) << c.what;
        EXPECT_NEAR(b[1].cy, 75.0f, 1e-3f) << c.what;
        EXPECT_NEAR(b[1].v[3].x - b[1].v[0].x, 15.0f, 1e-3f) << c.what;
        EXPECT_NEAR(b[1].v[3].y - b[1].v[0].y, 18.0f, 1e-3f) << c.what;
        EXPECT_EQ(b[1].v[0].color, dx::ColorValue(0, 1, 0, 1)) << c.what;
        Release_CPlane_All(w.p, w.a);
        me = w.Player(2, {80000, 1000, 80000}, Heading(c.viewHeading), 6.0f);
        Release_OnObjectAll(w.p, w.a);
    }
    // The panel shows target texels 5..146 as (10, 310)–(160, 460): the blip 1000 ahead is at
    // about (84.5, 361) on the screen.
    Blips();
    const VERTEXRHW* q = Quad0();
    EXPECT_EQ(q[0].x, 10.0f);
    EXPECT_EQ(q[0].y, 310.0f);
    EXPECT_EQ(q[3].x, 160.0f);
    EXPECT_EQ(q[3].y, 460.0f);
    EXPECT_EQ(q[0].u, 5.0f / 256.0f);
    EXPECT_EQ(q[3].v, 146.0f / 256.0f);
    const float sx = q[0].x + (75.0f - 5.0f) / (146.0f - 5.0f) * (q[3].x - q[0].x);
    const float sy = q[0].y + (53.0f - 5.0f) / (146.0f - 5.0f) * (q[3].y - q[0].y);
    EXPECT_NEAR(sx, 84.5f, 0.1f);
    EXPECT_NEAR(sy, 361.0f, 0.1f);
}

TEST_F(Radar, AreaMapIsNorthUpOverTheWholeArea) {
    k.f_MapView = 1;
    me->SetPositionAndPosture(Heading(90), {0, 1, 0}, {80000, 1000, 80000});
    Ground({20000, 0, 140000});
    w.Cpu(1, {80000, 1000, 84800}, Heading(0), 1);
    const auto b = Blips();
    // Ground object, both planes of the list (the viewed one among them), the own marker.
    ASSERT_EQ(b.size(), 4u);
    const float q = std::sqrt(50.0f);
    struct Want {
        float cx, cy, rho, q;
        uint32_t color;
    } want[] = {
        {5, 5, 10, q, dx::ColorValue(1, 1, 1, 0.7f)},
        {130, 130, 90, q, dx::ColorValue(0.4f, 0.8f, 1, 1)},
        {130, 120, 0, q, dx::ColorValue(1, 1, 1, 0.7f)},
        {130, 130, 90, std::sqrt(128.0f), dx::ColorValue(0, 1, 0, 1)},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(b[i].cx, want[i].cx, 1e-3f) << i;
        EXPECT_NEAR(b[i].cy, want[i].cy, 1e-3f) << i;
        const float t = (want[i].rho - 45.0f) * dx::DegToRad;
        EXPECT_NEAR(b[i].v[0].x - b[i].cx, want[i].q * std::sin(t), 1e-3f) << i;
        EXPECT_NEAR(b[i].v[0].y - b[i].cy, -want[i].q * std::cos(t), 1e-3f) << i;
        EXPECT_EQ(b[i].v[0].color, want[i].color) << i;
    }
    const VERTEXRHW* p = Quad0();
    EXPECT_EQ(p[0].x, 10.0f);
    EXPECT_EQ(p[0].y, 210.0f);
    EXPECT_EQ(p[3].x, 260.0f);
    EXPECT_EQ(p[3].y, 460.0f);
    EXPECT_EQ(p[3].u, 251.0f / 256.0f);
}

TEST_F(Radar, ColoursAndIcons) {
    OnObjectEachState* friendGround = Ground({80000, 0, 80500}, 0, 21);
    OnObjectEachState* hostileGround = Ground({80500, 0, 80000}, 1, 0);
    OnObjectEachState* scenery = Ground({80000, 0, 79500}, 1, 0);
    scenery->f_Destroy = 0;  // not a target: not on the radar
    CPlane* held = w.Cpu(1, {80000, 1000, 82000}, Heading(0), 1);
    held->TargetKind = 11;
    CPlane* second = w.Cpu(2, {82000, 1000, 80000}, Heading(0), 1);
    me->MissileSeeker[0].pLockCPlane = held;
    me->MissileSeeker[1].pLockCPlane = second;  // only the first seeker's target blinks
    (void)friendGround;
    (void)hostileGround;

    struct Case {
        uint32_t ms;
        float heldAlpha;
    } cases[] = {{250, 0.2f}, {500, 0.2f}, {501, 1.0f}, {999, 1.0f}, {1000, 0.2f}, {1750, 1.0f}};
    for (const Case& c : cases) {
        nullsys::SetTime(c.ms);
        const auto b = Blips();
        ASSERT_EQ(b.size(), 5u);
        EXPECT_EQ(b[0].v[0].color, dx::ColorValue(0.4f, 0.8f, 1, 1));
        EXPECT_EQ(b[1].v[0].color, dx::ColorValue(1, 1, 1, 0.7f));
        EXPECT_EQ(b[2].v[0].color, dx::ColorValue(1, 1, 0, c.heldAlpha)) << c.ms;
        EXPECT_EQ(b[3].v[0].color, dx::ColorValue(1, 1, 1, 0.7f));
    }
    const auto b = Blips();
    struct Icon {
        float u0, v0, u1, v1;
    } icon[] = {{5, 552, 48, 598}, {50, 552, 93, 598}, {50, 600, 93, 646}, {5, 600, 46, 640},
                {5, 600, 46, 640}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(b[i].v[0].u * 1024.0f, icon[i].u0) << i;
        EXPECT_EQ(b[i].v[0].v * 1024.0f, icon[i].v0) << i;
        EXPECT_EQ(b[i].v[3].u * 1024.0f, icon[i].u1) << i;
        EXPECT_EQ(b[i].v[3].v * 1024.0f, icon[i].v1) << i;
    }
}

TEST_F(Radar, AFullBufferLeavesTheRestOut) {
    for (int i = 0; i < 600; ++i) Ground({80000.0f + 10.0f * i, 0, 80000});
    int num = 0;
    const auto b = Blips(&num);
    EXPECT_EQ(num, RadarQuadCount);
    EXPECT_EQ(b.size(), 498u);
    EXPECT_NEAR(b.back().cx, 75.0f + 0.022f * 4970.0f, 0.01f);  // the 498th object
    nullgfx::SetRecording(true);
    render_rader(device.get(), w.p, w.a, rhw, num - 1, 0);
    int indexed = 0;
    for (const Record& r : nullgfx::Log())
        if (r.kind == Record::Draw && r.indexed && indexed++ == 0) {
            EXPECT_EQ(r.primCount, 998u);
        }
    EXPECT_EQ(indexed, 2);
    // A counter past the buffer draws only what the buffer holds.
    nullgfx::ClearLog();
    render_rader(device.get(), w.p, w.a, rhw, 5000, 0);
    ASSERT_FALSE(nullgfx::Log().empty());
    for (const Record& r : nullgfx::Log())
        if (r.kind == Record::Draw && r.indexed) {
            EXPECT_LE(r.primCount, 998u);
        }
}

TEST_F(Radar, DrawsIntoItsTargetAndShowsItAsThePanel) {
    CWeapon flying, hung;
    flying.WorldMatrix.m[3][0] = 80000;
    flying.WorldMatrix.m[3][2] = 81000;
    flying.WeaponState = WeaponState_Fly;
    hung.WorldMatrix = flying.WorldMatrix;
    hung.WeaponState = WeaponState_Pylon;  // on its pylon: no mark
    flying.pNext = &hung;
    w.p->pWeaponList = &flying;
    w.Cpu(1, {80000, 1000, 81000}, Heading(0), 1);

    for (int map = 0; map < 2; ++map) {
        k.f_MapView = map;
        int num = 2;
        movement_radar_target(w.p, w.a, rhw, &k, &num);
        nullgfx::ClearLog();
        nullgfx::SetRecording(true);
        render_rader(device.get(), w.p, w.a, rhw, num - 1, map);
        nullgfx::SetRecording(false);
        std::vector<std::string> seq;
        for (const Record& r : nullgfx::Log()) {
            if (r.kind == Record::SetRenderTarget) seq.push_back("target " + std::to_string(r.targetWidth));
            if (r.kind == Record::Clear) seq.push_back(r.clearFlags == gfx::CLEAR_ZBUFFER ? "clearZ" : "clear");
            if (r.kind == Record::Draw)
                seq.push_back(std::string(r.indexed ? "indexed " : "fan ") + std::to_string(r.primCount) +
                              " " + names[r.texture[0]]);
        }
        const std::vector<std::string> want =
            map ? std::vector<std::string>{"target 256", "clear", "fan 2 hud", "clearZ", "indexed 8 hud",
                                           "target 640", "indexed 2 radar target"}
                : std::vector<std::string>{"target 256", "clear", "indexed 6 hud", "target 640",
                                           "indexed 2 radar target", "fan 2 hud"};
        EXPECT_EQ(seq, want) << "map " << map;
        EXPECT_EQ(device->GetRenderTarget(), device->GetBackBuffer());
        // The panel is quad 0 as written this frame.
        for (const Record& r : nullgfx::Log())
            if (r.kind == Record::Draw && names[r.texture[0]] == "radar target") {
                const auto v = nullgfx::RhwVertices(r);
                ASSERT_EQ(v.size(), 6u);
                EXPECT_EQ(v[0].y, map ? 210.0f : 310.0f);
            }
    }
}

TEST_F(Radar, WeaponMarks) {
    struct Case {
        const char* what;
        float viewHeading;
        dx::Vec3 pos;
        bool drawn;
        float cx, cy;
    } cases[] = {
        {"2700 ahead", 0, {80000, 500, 82700}, true, 85, 317.5f},
        {"2800 ahead: outside", 0, {80000, 1000, 82800}, false, 0, 0},
        {"1000 to the right", 0, {81000, 1000, 80000}, true, 110, 385},
        {"heading east, 2000 east is ahead", 90, {82000, 1000, 80000}, true, 85, 335},
        {"2000 behind", 0, {80000, 1000, 78000}, true, 85, 435},
    };
    nullgfx::SetRecording(true);
    for (const Case& c : cases) {
        me->SetPositionAndPosture(Heading(c.viewHeading), {0, 1, 0}, {80000, 1000, 80000});
        CWeapon wpn;
        wpn.WorldMatrix.m[3][0] = c.pos.x;
        wpn.WorldMatrix.m[3][1] = c.pos.y;
        wpn.WorldMatrix.m[3][2] = c.pos.z;
        nullgfx::ClearLog();
        Render_Rader_CWeapon(device.get(), w.p, w.a, &wpn);
        std::vector<nullgfx::RhwVertex> v;
        for (const Record& r : nullgfx::Log())
            if (r.kind == Record::Draw) v = nullgfx::RhwVertices(r);
        ASSERT_EQ(!v.empty(), c.drawn) << c.what;
        if (!c.drawn) continue;
        EXPECT_NEAR((v[0].x + v[2].x) / 2, c.cx, 0.01f) << c.what;
        EXPECT_NEAR((v[0].y + v[2].y) / 2, c.cy, 0.01f) << c.what;
        EXPECT_NEAR(v[1].x - v[0].x, 2.683f, 0.01f) << c.what;  // upright, 2.7 × 5.4
        EXPECT_NEAR(v[3].y - v[0].y, 5.367f, 0.01f) << c.what;
        EXPECT_EQ(v[0].color, dx::ColorValue(1, 0, 0, 0.9f)) << c.what;
        EXPECT_EQ(v[0].v * 1024.0f, 175.0f);
    }
}

TEST_F(Radar, GoldenFrame) {
    me->SetPositionAndPosture(Heading(30), {0, 1, 0}, {80000, 1000, 80000});
    Ground({80400, 0, 81200}, 1, 21);
    Ground({79000, 0, 80300}, 0, 0);
    CPlane* held = w.Cpu(1, {80900, 1200, 81400}, Heading(200), 1);
    w.Cpu(2, {78500, 900, 79000}, Heading(45), 0);
    me->MissileSeeker[0].pLockCPlane = held;
    CWeapon wpn;
    wpn.WorldMatrix.m[3][0] = 80600;
    wpn.WorldMatrix.m[3][2] = 80900;
    wpn.WeaponState = WeaponState_Fly;
    w.p->pWeaponList = &wpn;
    nullsys::SetTime(1700);
    nullgfx::SetRecording(true);
    for (int map = 0; map < 2; ++map) {
        k.f_MapView = map;
        int num = 2;
        movement_radar_target(w.p, w.a, rhw, &k, &num);
        render_rader(device.get(), w.p, w.a, rhw, num - 1, map);
    }
    drawdump::ExpectGolden(drawdump::Dump(names), "radar_frame.txt");
}

}  // namespace
