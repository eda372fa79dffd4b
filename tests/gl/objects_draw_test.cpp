// The object passes on the real device: a plane of the generated data tree flying low over a
// flat field, seen from behind and above. The plane's pixels lie where the projection of its
// position says, its shadow darkens the field right under it, and a ship on the field is drawn
// where its position projects.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/objects.h"
#include "core/graphics.h"
#include "core/kinds.h"
#include "records/mission_records.h"
#include "gl_fixture.h"
#include "render/objects_draw.h"
#include "records/vertex_formats.h"

namespace {

constexpr uint32_t kSky = 0xFF5A78B4u;
constexpr uint32_t kField = 0xFF60B060u;
const gltest::Rgb kFieldRgb{0x60, 0xB0, 0x60};

int Diff(gltest::Rgb a, gltest::Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

class ObjectsDrawGl : public gltest::GlTest {
protected:
    void TearDown() override {
        if (p) {
            p->pPlaneList = nullptr;
            p->pViewPlane = nullptr;
            a->pOnObjectList = nullptr;
            for (OnObject& k : kinds) OnObject_Release(&k);
            mesh.UnloadXFile();
            FreeDx(p, a, sky, rhw);
            ReleaseRunBuffers(p, a, sky, rhw);
            MainSystem_Destroy(p);
            nowarea_Destroy(a);
        }
        pDevice = nullptr;
        gltest::GlTest::TearDown();
    }

    // The records and the battle textures as the game loads them, one plane mesh, and the
    // plane 20 units above the field, heading north; the eye behind it and above.
    void Prepare() {
        ASSERT_EQ(chdir(TIRVANE_DATA), 0) << "no data tree at " TIRVANE_DATA;
        pDevice = D();
        p = MainSystem_Create();
        a = nowarea_Create();
        areasettings(a);
        ASSERT_EQ(InitFVF(p, a, &db, sky, rhw), 0);
        ASSERT_NE(a->BattleTexture[0], nullptr) << "picture/shadow.PNG";
        ASSERT_EQ(mesh.LoadXFileEx(D(), "XFile/F_22_RAPTOR.x", 2), 1);
        ASSERT_GT(mesh.dwNumMaterials, 0u);

        plane.SetXFile(&mesh);
        plane.SetPositionAndPosture({0, 0, 1}, {0, 1, 0}, planePos);
        plane.HeightAboveGround = planePos.y - 1.3f;  // the field is at height 0
        p->pPlaneList = &plane;
        p->MainFlag = 1000;
        a->CameraMode = 1;
        a->CameraEye = dx::Vec3{0, 45, -75};
        a->CameraTarget = dx::Vec3{0, 8, 0};
        a->CameraUp = dx::Vec3{0, 1, 0};
        view = dx::MatrixLookAtLH(a->CameraEye, a->CameraTarget, a->CameraUp);
    }

    // The part of a battle frame the objects need: the field in place of the terrain (unlit,
    // then the depth cleared as after the terrain), the sun, lighting on, depth on, culling of
    // counter-clockwise faces; then the shadow, plane and ground-object passes.
    void Frame(bool groundObjects = false) {
        D()->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, kSky, 1.0f, 0);
        ASSERT_EQ(D()->BeginScene(), gfx::OK);
        D()->SetRenderState(gfx::RS::ZEnable, 1);
        D()->SetRenderState(gfx::RS::CullMode, gfx::CULL_CCW);
        D()->SetRenderState(gfx::RS::Ambient, 0xFF646464u);
        gfx::Light sun;
        sun.Diffuse = sun.Specular = gfx::ColorValue{0.8f, 0.8f, 0.8f, 0};
        sun.Direction = a->LightDirection;
        D()->SetLight(0, sun);
        D()->LightEnable(0, true);
        D()->SetSamplerState(0, gfx::SS::MinFilter, gfx::TEXF_LINEAR);
        D()->SetSamplerState(0, gfx::SS::MagFilter, gfx::TEXF_LINEAR);

        D()->SetRenderState(gfx::RS::Lighting, 0);
        D()->SetTransform(gfx::TransformType::World, dx::MatrixIdentity());
        D()->SetTransform(gfx::TransformType::View, view);
        D()->SetTransform(gfx::TransformType::Projection,
                          dx::MatrixPerspectiveFovLH(a->FieldOfView, 4.0f / 3.0f, 1.0f, 9999999.0f));
        D()->SetTexture(0, nullptr);
        D()->SetFVF(gfx::FVF_VERTEX2);
        const float s = 2000;
        const VERTEX2 field[4] = {{s, 0, -s, kField, 0, 0}, {-s, 0, -s, kField, 0, 0},
                                  {-s, 0, s, kField, 0, 0}, {s, 0, s, kField, 0, 0}};
        D()->DrawPrimitiveUP(gfx::Primitive::TriangleFan, 2, field, sizeof(VERTEX2));
        D()->SetRenderState(gfx::RS::Lighting, 1);
        D()->Clear(gfx::CLEAR_ZBUFFER, 0, 1.0f, 0);

        Render_PlaneShadow(D(), &view, p, a);
        Render_CPlane(D(), p, a);
        if (groundObjects) render_OnObject(D(), &view, p, a, kinds, rhw, nullptr);
        D()->EndScene();
    }

    // Screen position of a world point with the viewport and the projection the pass drew with.
    dx::Vec3 Project(dx::Vec3 v, float far) {
        return dx::Vec3Project(v, D()->GetViewport(),
                               dx::MatrixPerspectiveFovLH(a->FieldOfView, 4.0f / 3.0f, 1.0f, far),
                               view, dx::MatrixIdentity());
    }

    // Pixels of a (2r+1)² square around a point that differ between two frames.
    int Changed(const std::vector<uint8_t>& f0, const std::vector<uint8_t>& f1, uint32_t w,
                dx::Vec3 at, int r) {
        int n = 0;
        for (int y = int(at.y) - r; y <= int(at.y) + r; ++y)
            for (int x = int(at.x) - r; x <= int(at.x) + r; ++x) {
                const size_t i = (size_t(y) * w + x) * 4;
                n += Diff({f0[i], f0[i + 1], f0[i + 2]}, {f1[i], f1[i + 1], f1[i + 2]}) > 24;
            }
        return n;
    }

    void Shot(const char* name) {
        if (const char* dir = std::getenv("TIRVANE_TEST_SHOTS"))
            gldebug::SaveBackBuffer(D(), std::string(dir) + "/" + name);
    }

    MainSystem* p = nullptr;
    nowarea* a = nullptr;
    DB_Status db{};
    twodimpic sky[4] = {};
    twodimpicRHW rhw[5] = {};
    OnObject kinds[4] = {};
    CXFile mesh;
    CPlane plane;
    dx::Matrix view;
    const dx::Vec3 planePos{0, 20, 0};
};

TEST_F(ObjectsDrawGl, PlaneWhereItProjectsAndItsShadowUnderIt) {
    if (!D()) return;
    Prepare();
    if (HasFatalFailure()) return;
    std::vector<uint8_t> with, without;
    uint32_t w = 0, h = 0;

    Frame();
    ASSERT_EQ(plane.Visible, 1);
    Shot("objects_plane_shadow.png");
    ASSERT_TRUE(gldebug::ReadPixels(D(), true, &with, &w, &h));

    // The same frame with the plane destroyed: neither plane nor shadow.
    plane.Damage = 100;
    Frame();
    ASSERT_EQ(plane.Visible, 0);
    ASSERT_TRUE(gldebug::ReadPixels(D(), true, &without, &w, &h));
    EXPECT_TRUE(Region(300, 460, 340, 480, kFieldRgb, 3)) << "the bare field, unlit";

    // The plane: its position projects onto the middle of its pixels.
    const dx::Vec3 at = Project(planePos, ShadowFarPlane);
    ASSERT_GT(at.x, 20);
    ASSERT_LT(at.x, 620);
    ASSERT_GT(at.y, 20);
    ASSERT_LT(at.y, 460);
    EXPECT_GE(Changed(without, with, w, at, 3), 25) << "the plane at (" << at.x << ", " << at.y << ")";
    // Far to the side nothing differs.
    EXPECT_EQ(Changed(without, with, w, {60, at.y, 0}, 3), 0);
    EXPECT_EQ(Changed(without, with, w, {580, at.y, 0}, 3), 0);

    // The shadow: 1.3 above the field right under the plane, below it on the screen, the
    // field darkened there (the shadow's dark oval at about half strength).
    const dx::Vec3 under = Project({planePos.x, 1.3f, planePos.z}, ShadowFarPlane);
    ASSERT_GT(under.y, at.y + 30) << "the shadow lies below the plane on the screen";
    auto rgb = [&](const std::vector<uint8_t>& f, dx::Vec3 v) {
        const size_t i = (size_t(v.y) * w + size_t(v.x)) * 4;
        return gltest::Rgb{f[i], f[i + 1], f[i + 2]};
    };
    const gltest::Rgb bare = rgb(without, under), shaded = rgb(with, under);
    EXPECT_LE(Diff(bare, kFieldRgb), 9) << "the bare field under the plane";
    EXPECT_LT(shaded.g, bare.g * 3 / 4) << "shadow (" << shaded.r << ", " << shaded.g << ", " << shaded.b << ")";
    EXPECT_LT(shaded.r, bare.r);
    EXPECT_GT(shaded.g, shaded.r) << "the field still shows through";
    // Past the square's edge (13 units aside) the field is untouched.
    const dx::Vec3 beside = Project({planePos.x + 16, 0, planePos.z}, ShadowFarPlane);
    EXPECT_EQ(Diff(rgb(with, beside), rgb(without, beside)), 0);
}

TEST_F(ObjectsDrawGl, ShipWhereItProjects) {
    if (!D()) return;
    Prepare();
    if (HasFatalFailure()) return;
    OnObject_Initialize_Main(D(), kinds);
    ASSERT_NE(kinds[0].pMesh, nullptr) << "the ship kind";
    p->pPlaneList = nullptr;
    p->pViewPlane = &plane;
    const dx::Vec3 shipPos{-30, 0, 120};
    OnObjectEachState ship{};
    ship.Pos = dx::Vec4{shipPos.x, shipPos.y, shipPos.z, 1};
    ship.OnObjectKind = 0;
    ship.WorldAngle[0] = 90;  // broadside to the eye
    std::vector<uint8_t> with, without;
    uint32_t w = 0, h = 0;

    Frame(true);
    ASSERT_TRUE(gldebug::ReadPixels(D(), true, &without, &w, &h));
    a->pOnObjectList = &ship;
    Frame(true);
    Shot("objects_ship.png");
    ASSERT_TRUE(gldebug::ReadPixels(D(), true, &with, &w, &h));

    const dx::Vec3 at = Project(shipPos, planePos.y * 0.5f + 11000.0f);
    ASSERT_GT(at.x, 20);
    ASSERT_LT(at.x, 620);
    EXPECT_GE(Changed(without, with, w, at, 2), 10) << "the ship at (" << at.x << ", " << at.y << ")";
    EXPECT_EQ(Changed(without, with, w, {600, 460, 0}, 3), 0);

    // Moved just behind the eye: not drawn at all.
    ship.Pos = dx::Vec4{0, 45, -80, 1};
    Frame(true);
    ASSERT_TRUE(gldebug::ReadPixels(D(), true, &with, &w, &h));
    EXPECT_EQ(with, without);
}

}  // namespace
