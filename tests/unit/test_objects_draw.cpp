// The object passes of the battle frame on the headless device: which aircraft, weapons,
// stands and ground objects are drawn or culled for their distance and the view cone, with
// their placements, materials and textures, and the shadows' squares.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/objects.h"
#include "core/kinds.h"
#include "records/mission_records.h"
#include "platform/null/null_backend.h"
#include "render/objects_draw.h"
#include "records/vertex_formats.h"
#include "spy_device.h"

namespace {

// Runs the object passes over objects that live on the test's stack and compares what they leave
// behind: the Visible flags, the draw records of the headless log and the materials caught by
// MaterialSpy. The fixture places the camera and builds the meshes; a test then hangs its objects
// on the list heads of the two system structs p and a, calls a pass with d and reads the results.
// Render_CPlane has to run before Render_CWeapon, because a weapon on a pylon follows the Visible
// flag its plane was given. The log and the material list are paired by index, so Reset empties
// them together.
bool SameMatrix(const dx::Matrix& a, const dx::Matrix& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The first three numbers of a row. With the row-vector matrices used here, row 1 of a world
// matrix is the object's up, row 2 its front and row 3 its position.
dx::Vec3 Row(const dx::Matrix& m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2]}; }

// Keeps the material in force at every client-memory draw (the headless log has none).
class MaterialSpy : public spy::Device {
public:
    using spy::Device::Device;
    // One entry per client-memory draw, in drawing order. Entry i belongs to the i-th mesh draw of
    // the log as long as both lists were emptied at the same moment and the pass makes no other
    // client-memory draws.
    std::vector<gfx::Material> materials;
    // Remembers the material and passes it on, so the device behind the spy sees the same calls as
    // without it.
    void SetMaterial(const gfx::Material& m) override {
        last_ = m;
        spy::Device::SetMaterial(m);
    }
    // The material is noted down before the call goes on. Both client-memory draw calls are
    // overridden, so a mesh draw is caught whether it is indexed or not.
    void DrawPrimitiveUP(gfx::Primitive p, uint32_t n, const void* v, uint32_t stride) override {
        materials.push_back(last_);
        spy::Device::DrawPrimitiveUP(p, n, v, stride);
    }
    void DrawIndexedPrimitiveUP(gfx::Primitive p, uint32_t minIndex, uint32_t numVertices, uint32_t n,
                                const uint16_t* idx, const void* v, uint32_t stride) override {
        materials.push_back(last_);
        spy::Device::DrawIndexedPrimitiveUP(p, minIndex, numVertices, n, idx, v, stride);
    }

private:
    // The material of the latest SetMaterial. Reset leaves it alone, since a device too keeps its
    // material from one frame to the next.
    gfx::Material last_;
};

// Two one-triangle subsets: the first textured, the second not.
dx::Mesh* TwoSubsetMesh() {
    std::vector<dx::MeshVertex> v(6);
    // The tests look at the state and number of the draws, not at the shape, so x is the one
    // coordinate that is filled in.
    for (int i = 0; i < 6; ++i) v[i].x = float(i);
    // Indices 0 to 2 make the first triangle and 3 to 5 the second; the list {0, 1} puts them in
    // subsets 0 and 1. A drawn object therefore shows up as two draws, which the counts in the
    // tests rely on.
    return dx::BuildMesh(v, {0, 1, 2, 3, 4, 5}, {0, 1}, 2);
}

// Diffuse and ambient get the same colour, so a material can be told by its diffuse part alone.
gfx::Material Coloured(float r, float g, float b) {
    gfx::Material m;
    m.Diffuse = m.Ambient = gfx::ColorValue{r, g, b, 1.0f};
    return m;
}

// Holds a level camera looking north, along +Z, one mesh shared by planes, weapons and stands, and
// a table of ground object kinds in which just kind 2 is filled.
struct ObjectsDraw : ::testing::Test {
    std::unique_ptr<gfx::Device> device = gfx::CreateDevice({}, nullptr);
    // Wraps the device above it. Members are built in the order of their declaration and destroyed
    // in reverse, so device has to stay before d.
    MaterialSpy d{device.get()};
    MainSystem* p = MainSystem_Create();
    nowarea* a = nowarea_Create();
    CXFile mesh;          // the aircraft, weapon and stand mesh
    // Indexed by OnObjectKind, so 0 to 3 are the kinds that exist. Entry 2 has a mesh; the rest
    // stay empty for the cases that must draw nothing.
    OnObject kinds[4] = {};
    gfx::Texture* texture = nullptr;
    gfx::Texture* shadow = nullptr;
    dx::Matrix view;
    uint32_t pixels[4] = {0xFF808080u, 0xFF808080u, 0xFF808080u, 0xFF808080u};

    // The tests give their positions as offsets from this point, so distances and angles can be
    // read straight from the tables.
    const dx::Vec3 eye{1000, 500, 1000};

    // Makes a 2 by 2 texture with a single level from the pixels above. Its content is not looked
    // at; the tests tell textures apart by Id. The texture belongs to the caller, who has to
    // release it.
    gfx::Texture* MakeTexture() {
        const uint32_t* levels[1] = {pixels};
        gfx::TextureData t;
        t.Width = t.Height = 2;
        t.Pixels = levels;
        return device->CreateTexture(t);
    }

    void SetUp() override {
        areasettings(a);
        p->MainFlag = 1000;
        // Looking north, level.
        a->CameraEye = eye;
        // The target sets the direction of view; the view matrix does not depend on how far away
        // it lies.
        a->CameraTarget = eye + dx::Vec3{0, 0, 1000};
        a->CameraUp = dx::Vec3{0, 1, 0};
        // An outside view. The cockpit cases switch to mode 0, in which the viewed plane is
        // expected to be hidden.
        a->CameraMode = 1;
        view = dx::MatrixLookAtLH(a->CameraEye, a->CameraTarget, a->CameraUp);

        texture = MakeTexture();
        shadow = MakeTexture();
        a->BattleTexture[0] = shadow;
        mesh.pMesh = TwoSubsetMesh();
        mesh.dwNumMaterials = 2;
        // Red for subset 0 and blue for subset 1, so a swapped or repeated material shows in the r
        // and b that ExpectMeshDrawnAt compares.
        mesh.pMeshMaterials = new gfx::Material[2]{Coloured(1, 0, 0), Coloured(0, 0, 1)};
        mesh.pMeshTextures = new gfx::Texture*[2]{MakeTexture(), nullptr};
        // Kind 2 has a mesh of its own; the others none.
        kinds[2].pMesh = TwoSubsetMesh();
        kinds[2].dwNumMaterials = 2;
        kinds[2].pMeshMaterials = new gfx::Material[2]{Coloured(0, 1, 0), Coloured(1, 1, 0)};
        // This entry is the fixture's own texture, so its Id can be compared later. TearDown
        // releases it through the texture member and deletes just the array here.
        kinds[2].pMeshTextures = new gfx::Texture*[2]{texture, nullptr};
        // Recording starts last, with an empty log, so nothing from the set-up is counted as a
        // draw of the pass under test.
        nullgfx::ClearLog();
        nullgfx::SetRecording(true);
    }
    void TearDown() override {
        nullgfx::SetRecording(false);
        nullgfx::ClearLog();
        kinds[2].pMesh->Release();
        delete[] kinds[2].pMeshMaterials;
        delete[] kinds[2].pMeshTextures;
        mesh.UnloadXFile();
        texture->Release();
        shadow->Release();
        // The list heads may still point at locals of the test body, which are gone by the time
        // TearDown runs. They are cleared before the structs are destroyed.
        p->pPlaneList = nullptr;
        p->pWeaponList = nullptr;
        p->pOnObjectNMList = nullptr;
        p->pViewPlane = nullptr;
        a->pOnObjectList = nullptr;
        MainSystem_Destroy(p);
        nowarea_Destroy(a);
    }

    // The mesh draws of the log: two per drawn object, with the world translation of each.
    std::vector<const nullgfx::Record*> MeshDraws() const {
        // The result points into the log itself, so it has to be used before the next Reset or
        // ClearLog.
        std::vector<const nullgfx::Record*> out;
        for (const nullgfx::Record& r : nullgfx::Log())
            if (r.kind == nullgfx::Record::Draw && r.fvf == gfx::FVF_MESH) out.push_back(&r);
        return out;
    }
    // Checks that the mesh was drawn once with the given world matrix: each subset with its
    // own material and texture.
    void ExpectMeshDrawnAt(const dx::Matrix& world, const CXFile& x, const char* what) {
        const auto draws = MeshDraws();
        // A failed ASSERT leaves this helper but not the calling test, which goes on with its next
        // case. The two sizes are checked first because the loop below indexes both lists.
        ASSERT_EQ(draws.size(), 2u) << what;
        ASSERT_EQ(d.materials.size(), 2u) << what;
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(SameMatrix(draws[i]->world, world)) << what << " subset " << i;
            EXPECT_EQ(d.materials[i].Diffuse.r, x.pMeshMaterials[i].Diffuse.r) << what;
            EXPECT_EQ(d.materials[i].Diffuse.b, x.pMeshMaterials[i].Diffuse.b) << what;
            // A subset without a texture must be drawn with none bound, which the record shows as
            // 0. A texture left over from the subset before would fail here.
            const uint32_t id = x.pMeshTextures[i] ? x.pMeshTextures[i]->Id() : 0;
            EXPECT_EQ(draws[i]->texture[0], id) << what << " subset " << i;
        }
    }
    // Called before each pass whose draws are counted from zero. Clearing the log without the
    // materials would shift the pairing of materials[i] with draws[i].
    void Reset() {
        nullgfx::ClearLog();
        d.materials.clear();
        d.events.clear();
    }
};

// A point at a distance from the eye and an angle off the view direction (to the right).
dx::Vec3 At(dx::Vec3 eye, float dist, float degreesOff) {
    // Degrees to radians, the factor being pi / 180.
    const float r = degreesOff * 0.017453292f;
    // With 0 degrees the sine is 0 and the cosine 1, so a distance of 8000 from the eye gives
    // exactly {1000, 500, 9000} and the limit can be tested without rounding. For 101 at 70
    // degrees the offset is about {94.9, 0, 34.5}.
    return eye + dx::Vec3{std::sin(r) * dist, 0, std::cos(r) * dist};
}

// The table brackets the limits of the rule. A plane is kept up to and including 8000; up to 100
// the direction does not matter, beyond that it must lie within a cone whose edge falls between 59
// and 61 degrees off the view. Damage of 100 hides it, 99.5 does not. The viewed plane is hidden
// in camera mode 0, except in the cases with phase 30000 or main flag 1700.
TEST_F(ObjectsDraw, PlanesAndTheirPylonWeaponsByDistanceConeAndCockpit) {
    struct Case {
        const char* what;
        float dist, degreesOff;
        float damage;
        bool viewed;
        int cameraMode, mainFlag, phase;
        // Expected for the plane and for the weapon on its pylon alike.
        bool drawn;
    } cases[] = {
        {"ahead", 5000, 0, 0, false, 1, 1000, 0, true},
        {"exactly 8000 ahead", 8000, 0, 0, false, 1, 1000, 0, true},
        {"8001 ahead", 8001, 0, 0, false, 1, 1000, 0, false},
        {"90 behind", 90, 180, 0, false, 1, 1000, 0, true},
        {"100 behind", 100, 180, 0, false, 1, 1000, 0, true},
        {"101 at 70 degrees", 101, 70, 0, false, 1, 1000, 0, false},
        {"101 at 50 degrees", 101, 50, 0, false, 1, 1000, 0, true},
        {"3000 at 59 degrees", 3000, 59, 0, false, 1, 1000, 0, true},
        {"3000 at 61 degrees", 3000, 61, 0, false, 1, 1000, 0, false},
        {"3000 behind", 3000, 180, 0, false, 1, 1000, 0, false},
        {"destroyed", 500, 0, 100, false, 1, 1000, 0, false},
        {"badly damaged", 500, 0, 99.5f, false, 1, 1000, 0, true},
        {"own cockpit", 0, 0, 0, true, 0, 1000, 0, false},
        {"own cockpit, paused", 0, 0, 0, true, 0, 1050, 29999, false},
        {"own cockpit, mission over", 0, 0, 0, true, 0, 1000, 30000, true},
        {"own cockpit, game-over camera", 0, 0, 0, true, 0, 1700, 0, true},
        {"chase view of the own plane", 30, 0, 0, true, 1, 1000, 0, true},
        {"another plane near the cockpit", 20, 0, 0, false, 0, 1000, 0, true},
    };
    for (const Case& c : cases) {
        // A fresh plane and weapon per case, so no flag or matrix is carried over from the case
        // before.
        CPlane plane;
        plane.SetXFile(&mesh);
        plane.SetPositionAndPosture({0, 0, 1}, {0, 1, 0}, At(eye, c.dist, c.degreesOff));
        plane.Damage = c.damage;
        // The flag starts as the opposite of what is expected, so a pass that leaves it untouched
        // fails in both directions.
        plane.Visible = c.drawn ? 0 : 1;  // rewritten either way
        CWeapon pylon;
        pylon.SetXFile(&mesh);
        pylon.pCPlane_Launch = &plane;
        // Together with the launcher above, this state ties the weapon to its plane's Visible flag
        // instead of its own distance.
        pylon.WeaponState = WeaponState_Pylon;
        // Unlike the plane's placement, so the draw shows whose matrix was used. The spot is about
        // 1497 from the eye, well within 8000: by distance alone the weapon would be drawn in
        // every case, so the hidden ones prove that the plane's flag decides.
        pylon.WorkMatrix = pylon.WorldMatrix = dx::MatrixTranslation(1, 2, 3);
        pylon.Visible = plane.Visible;
        p->pPlaneList = &plane;
        p->pWeaponList = &pylon;
        // With no viewed plane the cockpit rule must not hide anything, as the last case shows in
        // camera mode 0.
        p->pViewPlane = c.viewed ? &plane : nullptr;
        a->CameraMode = c.cameraMode;
        p->MainFlag = c.mainFlag;
        a->PhaseNo = c.phase;

        Reset();
        Render_CPlane(&d, p, a);
        EXPECT_EQ(plane.Visible, c.drawn ? 1 : 0) << c.what;
        if (c.drawn)
            ExpectMeshDrawnAt(plane.WorldMatrix, mesh, c.what);
        else
            EXPECT_TRUE(MeshDraws().empty()) << c.what;

        // The weapon on its pylon shares the plane's fate in the same frame.
        Reset();
        // Relies on the plane pass just above having written plane.Visible; run first, it would
        // find the opposite starting value.
        Render_CWeapon(&d, p, a);
        EXPECT_EQ(pylon.Visible, c.drawn ? 1 : 0) << c.what << " (pylon)";
        if (c.drawn)
            ExpectMeshDrawnAt(dx::MatrixTranslation(1, 2, 3), mesh, c.what);
        else
            EXPECT_TRUE(MeshDraws().empty()) << c.what << " (pylon)";
    }
}

// The hidden plane stands in the middle of the list, so the draws of the third prove that the walk
// goes on past a culled object.
TEST_F(ObjectsDraw, PlanesInListOrderEachWithItsOwnPlacement) {
    CPlane first, second, third;
    for (CPlane* c : {&first, &second, &third}) c->SetXFile(&mesh);
    // The headings differ, so the two drawn planes have different rotations as well as positions,
    // and a matrix used twice would be noticed.
    first.SetPositionAndPosture({1, 0, 0}, {0, 1, 0}, eye + dx::Vec3{0, 0, 300});
    second.SetPositionAndPosture({0, 0, 1}, {0, 1, 0}, eye + dx::Vec3{0, 0, -3000});  // behind
    // About 3 degrees off the view direction and 2000 away, well inside the cone.
    third.SetPositionAndPosture({0, 0, -1}, {0, 1, 0}, eye + dx::Vec3{100, 50, 2000});
    first.pNext = &second;
    second.pNext = &third;
    p->pPlaneList = &first;
    const dx::Matrix projection = dx::MatrixPerspectiveFovLH(a->FieldOfView, 4.0f / 3.0f, 1.0f, 8500.0f);
    // Set straight on the device, as the frame does before its object passes. The records must
    // carry these same matrices.
    device->SetTransform(gfx::TransformType::View, view);
    device->SetTransform(gfx::TransformType::Projection, projection);
    Render_CPlane(&d, p, a);
    EXPECT_EQ(first.Visible, 1);
    EXPECT_EQ(second.Visible, 0);
    EXPECT_EQ(third.Visible, 1);
    const auto draws = MeshDraws();
    // Two visible planes with two subsets each: records 0 and 1 belong to the first, 2 and 3 to
    // the third.
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_TRUE(SameMatrix(draws[0]->world, first.WorldMatrix));
    EXPECT_TRUE(SameMatrix(draws[1]->world, first.WorldMatrix));
    EXPECT_TRUE(SameMatrix(draws[2]->world, third.WorldMatrix));
    EXPECT_TRUE(SameMatrix(draws[3]->world, third.WorldMatrix));
    // No view or projection of its own: drawn with the frame's.
    for (const nullgfx::Record* r : draws) {
        EXPECT_TRUE(SameMatrix(r->view, view));
        EXPECT_TRUE(SameMatrix(r->projection, projection));
    }
}

// Weapons off a pylon, or on one without a launcher, go by distance alone: kept up to and
// including 8000 in whatever direction. One on the pylon of a hidden plane stays hidden even at
// 100.
TEST_F(ObjectsDraw, WeaponsOffTheirPylonsAndStandsByDistance) {
    CPlane launcher;
    // No plane pass runs in this test, so the flag keeps this value. The flying weapons share this
    // launcher and are still drawn, which shows that the flag counts on the pylon only.
    launcher.Visible = 0;  // not drawn this frame
    struct Case {
        const char* what;
        int state;
        bool hasLauncher;
        float dist, degreesOff;
        bool drawn;
    } cases[] = {
        {"flying, ahead", WeaponState_Fly, true, 3000, 0, true},
        {"flying, exactly 8000", WeaponState_Fly, true, 8000, 0, true},
        {"flying, 8001", WeaponState_Fly, true, 8001, 0, false},
        {"flying, behind (no cone for weapons)", WeaponState_Fly, true, 2000, 180, true},
        {"finishing, near", WeaponState_End, true, 50, 0, true},
        {"on a pylon with no launcher: its distance", WeaponState_Pylon, false, 100, 180, true},
        {"on a pylon with no launcher, far", WeaponState_Pylon, false, 9000, 0, false},
        {"on the pylon of a hidden plane", WeaponState_Pylon, true, 100, 0, false},
    };
    for (const Case& c : cases) {
        CWeapon w;
        w.SetXFile(&mesh);
        w.WeaponState = c.state;
        w.pCPlane_Launch = c.hasLauncher ? &launcher : nullptr;
        w.SetTransform(nullptr);
        const dx::Vec3 pos = At(eye, c.dist, c.degreesOff);
        // The weapon learns its position from this matrix and nowhere else, and SetTransform runs
        // once more after it, before the pass looks at the distance.
        w.WorkMatrix = dx::MatrixTranslation(pos.x, pos.y, pos.z);
        w.SetTransform(nullptr);
        w.Visible = c.drawn ? 0 : 1;
        p->pWeaponList = &w;
        Reset();
        Render_CWeapon(&d, p, a);
        EXPECT_EQ(w.Visible, c.drawn ? 1 : 0) << c.what;
        EXPECT_EQ(MeshDraws().size(), c.drawn ? 2u : 0u) << c.what;
        // w ends with this turn of the loop, so the list head lets go of it.
        p->pWeaponList = nullptr;

        // A shop stand keeps the same distance rule.
        COnObject_NoMove s;
        s.SetXFile(&mesh);
        s.SetPositionAndPosture({0, 0, 1}, {0, 1, 0}, pos);
        s.Visible = 1;
        p->pOnObjectNMList = &s;
        Reset();
        Render_COnObjectNM(&d, p, a);
        // The stand uses the distance of the weapon's case but not its state or launcher: the last
        // case hides the weapon at 100 and still shows the stand.
        EXPECT_EQ(s.Visible, c.dist <= 8000 ? 1 : 0) << c.what << " (stand)";
        if (s.Visible) ExpectMeshDrawnAt(s.WorldMatrix, mesh, c.what);
        p->pOnObjectNMList = nullptr;
    }
}

// Visible tells that the object passed the distance and cone tests, not that something was drawn.
// A missing mesh has to be skipped without touching the flag.
TEST_F(ObjectsDraw, ObjectWithoutMeshIsNotDrawnButCounts) {
    CPlane plane;  // never given a mesh
    plane.SetPositionAndPosture({0, 0, 1}, {0, 1, 0}, eye + dx::Vec3{0, 0, 500});
    p->pPlaneList = &plane;
    Render_CPlane(&d, p, a);
    EXPECT_EQ(plane.Visible, 1);
    EXPECT_TRUE(MeshDraws().empty());
}

// Builds a list entry with everything not named here at zero or its default. The angles are in
// degrees and go in as yaw, pitch, roll.
OnObjectEachState GroundObject(dx::Vec3 pos, int kind, float yaw = 0, float pitch = 0, float roll = 0) {
    OnObjectEachState o{};
    o.Pos = dx::Vec4{pos.x, pos.y, pos.z, 1};
    o.OnObjectKind = kind;
    o.WorldAngle[0] = yaw;
    o.WorldAngle[1] = pitch;
    o.WorldAngle[2] = roll;
    return o;
}

// Ground objects follow another rule than planes: there is no cone, so {6000, 0, 100} is drawn at
// some 89 degrees, but nothing behind the eye is, even 10 away. The limit of 8000 is itself
// outside, where planes and weapons still include it.
TEST_F(ObjectsDraw, GroundObjectsByDistanceAndDepth) {
    CPlane viewed;
    // The height of 4000 matters, because this pass takes its far plane from the height of the
    // viewed plane.
    viewed.SetPositionAndPosture({0, 0, 1}, {0, 1, 0}, {0, 4000, 0});
    p->pViewPlane = &viewed;
    struct Case {
        const char* what;
        dx::Vec3 offset;
        // Kinds 4 and -1 lie outside the table of four and must be turned away before it is
        // indexed; kind 1 is inside but has no mesh.
        int kind;
        bool drawn;
    } cases[] = {
        {"ahead", {0, -400, 3000}, 2, true},
        {"7999 ahead", {0, 0, 7999}, 2, true},
        {"exactly 8000 ahead", {0, 0, 8000}, 2, false},
        {"far off to the side, ahead", {6000, 0, 100}, 2, true},
        {"just behind", {0, 0, -10}, 2, false},
        {"behind and below", {0, -400, -2000}, 2, false},
        // On the camera's own plane the depth is no number; the object is beside the eye.
        {"on the camera plane", {300, 0, 0}, 2, true},
        {"a kind without a mesh", {0, 0, 3000}, 1, false},
        {"a kind beyond the four", {0, 0, 3000}, 4, false},
        {"a negative kind", {0, 0, 3000}, -1, false},
    };
    // Half the viewed plane's height plus 11000, here 13000.
    const float far = 4000 * 0.5f + 11000;
    const dx::Matrix projection = dx::MatrixPerspectiveFovLH(a->FieldOfView, 4.0f / 3.0f, 1.0f, far);
    for (const Case& c : cases) {
        OnObjectEachState o = GroundObject(eye + c.offset, c.kind);
        a->pOnObjectList = &o;
        Reset();
        render_OnObject(&d, &view, p, a, kinds, nullptr, nullptr);
        // This pass sets view and projection itself, unlike the plane pass, and does so even when
        // it draws nothing.
        EXPECT_TRUE(SameMatrix(device->GetTransform(gfx::TransformType::View), view)) << c.what;
        EXPECT_TRUE(SameMatrix(device->GetTransform(gfx::TransformType::Projection), projection)) << c.what;
        const auto draws = MeshDraws();
        ASSERT_EQ(draws.size(), c.drawn ? 2u : 0u) << c.what;
        const dx::Vec3 pos = eye + c.offset;
        for (const nullgfx::Record* r : draws)
            EXPECT_TRUE(SameMatrix(r->world, dx::MatrixTranslation(pos.x, pos.y, pos.z))) << c.what;
    }
}

// Each case turns the object about one axis at most, and the expected front and up are written out
// as vectors. A pitch of 30 gives a front of {0, sin 30, cos 30} = {0, 0.5, 0.866} and tips the up
// back to {0, 0.866, -0.5}.
TEST_F(ObjectsDraw, GroundObjectPlacementMaterialsAndTextures) {
    struct Case {
        float yaw, pitch, roll;
        dx::Vec3 front, up;
    } cases[] = {
        {0, 0, 0, {0, 0, 1}, {0, 1, 0}},
        {90, 0, 0, {1, 0, 0}, {0, 1, 0}},        // yaw turns the front to the east
        {0, 30, 0, {0, 0.5f, 0.8660254f}, {0, 0.8660254f, -0.5f}},  // a positive pitch raises it
        {0, 0, 90, {0, 0, 1}, {-1, 0, 0}},       // a roll of 90 lays it on its side
    };
    // Ahead of the eye and in range, so the object is drawn whatever its angles.
    const dx::Vec3 pos = eye + dx::Vec3{10, -450, 2000};
    for (const Case& c : cases) {
        OnObjectEachState o = GroundObject(pos, 2, c.yaw, c.pitch, c.roll);
        a->pOnObjectList = &o;
        Reset();
        render_OnObject(&d, &view, p, a, kinds, nullptr, nullptr);
        const auto draws = MeshDraws();
        ASSERT_EQ(draws.size(), 2u);
        const dx::Matrix& w = draws[0]->world;
        const dx::Vec3 front = Row(w, 2), up = Row(w, 1);
        const std::string what = std::to_string(c.yaw) + " " + std::to_string(c.pitch) + " " +
                                 std::to_string(c.roll);
        // Sines and cosines are rounded, hence the tolerance. The position is copied without
        // arithmetic and is compared exactly further down.
        EXPECT_NEAR(front.x, c.front.x, 1e-5f) << what;
        EXPECT_NEAR(front.y, c.front.y, 1e-5f) << what;
        EXPECT_NEAR(front.z, c.front.z, 1e-5f) << what;
        EXPECT_NEAR(up.x, c.up.x, 1e-5f) << what;
        EXPECT_NEAR(up.y, c.up.y, 1e-5f) << what;
        EXPECT_NEAR(up.z, c.up.z, 1e-5f) << what;
        EXPECT_TRUE(Row(w, 3) == pos);
        EXPECT_EQ(w.m[3][3], 1.0f);
        // Each subset with its material and texture, none on the untextured one.
        EXPECT_EQ(d.materials[0].Diffuse.g, 1.0f);
        // Red is what tells the two materials of kind 2 apart: 0 in the green one, 1 in the
        // yellow.
        EXPECT_EQ(d.materials[1].Diffuse.r, 1.0f);
        EXPECT_EQ(draws[0]->texture[0], texture->Id());
        EXPECT_EQ(draws[1]->texture[0], 0u);
    }
}

// The middle object lies behind the eye; the draws must skip it and go on to the third.
TEST_F(ObjectsDraw, GroundObjectsInListOrder) {
    OnObjectEachState o1 = GroundObject(eye + dx::Vec3{0, 0, 1000}, 2);
    OnObjectEachState o2 = GroundObject(eye + dx::Vec3{0, 0, -1000}, 2);
    OnObjectEachState o3 = GroundObject(eye + dx::Vec3{-200, 0, 1500}, 2);
    o1.pNext = &o2;
    o2.pNext = &o3;
    a->pOnObjectList = &o1;
    render_OnObject(&d, &view, p, a, kinds, nullptr, nullptr);
    const auto draws = MeshDraws();
    ASSERT_EQ(draws.size(), 4u);
    // Records 0 and 2 are the first subsets of the two drawn objects, at z 2000 and 2500.
    EXPECT_EQ(draws[0]->world.m[3][2], eye.z + 1000);
    EXPECT_EQ(draws[2]->world.m[3][2], eye.z + 1500);
    // No kinds handed over: nothing drawn, nothing read.
    Reset();
    // The three objects are still on the list, so the pass has to notice the missing table before
    // it looks up a kind.
    render_OnObject(&d, &view, p, a, nullptr, nullptr, nullptr);
    EXPECT_TRUE(MeshDraws().empty());
}

// A plane casts a shadow from height 0 upwards, as long as it is not destroyed. A negative height,
// be it -777 or -0.01, casts none.
TEST_F(ObjectsDraw, ShadowsOfLowPlanes) {
    struct Case {
        const char* what;
        float height, damage;
        bool cast;
    } cases[] = {
        {"on the ground", 0, 0, true},
        {"40 above", 40, 0, true},
        {"no reading", -777, 0, false},
        {"destroyed", 10, 100, false},
        {"just below zero", -0.01f, 0, false},
    };
    const dx::Vec3 pos{80000, 120, 42000};
    for (const Case& c : cases) {
        CPlane plane;
        plane.SetPositionAndPosture({1, 0, 1}, {0, 1, 0}, pos);  // its heading does not turn the square
        plane.HeightAboveGround = c.height;
        plane.Damage = c.damage;
        p->pPlaneList = &plane;
        // Lighting on and a shifted world matrix are the wrong state for the square, so the pass
        // has to change both itself. Lighting must be back at 1 afterwards.
        device->SetRenderState(gfx::RS::Lighting, 1);
        device->SetTransform(gfx::TransformType::World, dx::MatrixTranslation(5, 5, 5));
        Reset();
        Render_PlaneShadow(&d, &view, p, a);
        // These three hold for the cases without a shadow as well: the pass sets its texture and
        // vertex format whether or not a plane casts one.
        EXPECT_EQ(device->GetRenderState(gfx::RS::Lighting), 1u) << c.what << ": lighting given back";
        EXPECT_EQ(device->GetTexture(0), shadow) << c.what;
        EXPECT_EQ(device->GetFVF(), gfx::FVF_VERTEX2) << c.what;
        const auto& log = nullgfx::Log();
        // The whole log is counted, not just the mesh draws, so a stray draw of another kind would
        // fail too.
        ASSERT_EQ(log.size(), c.cast ? 1u : 0u) << c.what;
        if (!c.cast) continue;
        const nullgfx::Record& r = log[0];
        EXPECT_EQ(r.prim, gfx::Primitive::TriangleFan);
        EXPECT_EQ(r.primCount, 2u);
        EXPECT_EQ(r.fvf, gfx::FVF_VERTEX2);
        // Three floats of position, four bytes of colour and two floats of texture coordinates: 12
        // + 4 + 8 = 24.
        EXPECT_EQ(r.stride, 24u);
        EXPECT_EQ(r.texture[0], shadow->Id());
        EXPECT_EQ(r.states[static_cast<int>(gfx::RS::Lighting)], 0u) << "drawn in its own colour";
        EXPECT_TRUE(SameMatrix(r.world, dx::MatrixIdentity()));
        EXPECT_TRUE(SameMatrix(r.view, view));
        EXPECT_TRUE(SameMatrix(r.projection, dx::MatrixPerspectiveFovLH(a->FieldOfView, 4.0f / 3.0f, 1.0f, 8500.0f)));
        ASSERT_EQ(r.vertices.size(), 4 * sizeof(VERTEX2));
        VERTEX2 v[4];
        // The record keeps the vertices as raw bytes; copying them into the typed array avoids
        // reading them through a cast pointer.
        std::memcpy(v, r.vertices.data(), sizeof v);
        // The height of the ground under the plane. For "40 above" it is 120 - 40 = 80.
        const float y = pos.y - c.height;
        // A square of 26 by 26 centred under the plane, its corners in order round the edge as the
        // fan needs them. It runs from 79987 to 80013 in x whatever the heading; these sums are
        // exact in a float, so they can be compared without tolerance.
        const VERTEX2 want[4] = {{pos.x + 13, y, pos.z - 13, 0x80FFFFFFu, 1, 0},
                                 {pos.x - 13, y, pos.z - 13, 0x80FFFFFFu, 0, 0},
                                 {pos.x - 13, y, pos.z + 13, 0x80FFFFFFu, 0, 1},
                                 {pos.x + 13, y, pos.z + 13, 0x80FFFFFFu, 1, 1}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(v[i].x, want[i].x) << c.what << " " << i;
            EXPECT_EQ(v[i].y, want[i].y) << c.what << " " << i;
            EXPECT_EQ(v[i].z, want[i].z) << c.what << " " << i;
            EXPECT_EQ(v[i].color, want[i].color) << c.what << " " << i;
            EXPECT_EQ(v[i].u, want[i].u) << c.what << " " << i;
            EXPECT_EQ(v[i].v, want[i].v) << c.what << " " << i;
        }
    }
}

// The counterpart of the test above, which starts with lighting on: the pass must put back the
// value it found, not simply switch lighting on.
TEST_F(ObjectsDraw, ShadowPassKeepsTheFramesLightingOff) {
    CPlane plane;
    plane.HeightAboveGround = 5;
    p->pPlaneList = &plane;
    device->SetRenderState(gfx::RS::Lighting, 0);
    Render_PlaneShadow(&d, &view, p, a);
    EXPECT_EQ(device->GetRenderState(gfx::RS::Lighting), 0u);
}

}  // namespace
