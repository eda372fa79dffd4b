// The kind tables and their meshes: list order, the lookups, the generated meshes against the
// numbers of their kinds, and the ground-object kinds with their failure messages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <set>

#include "core/objects.h"
#include "core/kinds.h"
#include "platform/null/null_backend.h"

namespace {

// Runs inside the data tree, since the meshes and pictures are opened by relative paths, and goes
// back to the starting directory afterwards.
struct Kinds : ::testing::Test {
    std::unique_ptr<gfx::Device> device;
    MainSystem* p = MainSystem_Create();
    char saved[PATH_MAX] = {};
    void SetUp() override {
        device = gfx::CreateDevice({}, nullptr);
        // Must come before the change of directory, as TearDown returns to this path.
        ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
        // A skip here leaves out the test body, but TearDown still runs, so its releases also meet
        // lists that were never built.
        if (chdir(TIRVANE_DATA) != 0) GTEST_SKIP() << "no data tree at " TIRVANE_DATA;
        nullsys::ResetAll();
    }
    void TearDown() override {
        // The kinds point into the mesh lists and go first; the device goes last, after everything
        // that was created with it.
        Release_STPlaneKindDiffSt(p);
        Release_STWeaponKindDiffSt(p);
        Release_STOnObjectNMKindDiffSt(p);
        Release_CXFile(p);
        MainSystem_Destroy(p);
        device.reset();
        if (chdir(saved) != 0) ADD_FAILURE() << "cannot return to " << saved;
    }
    // The meshes come first because each kind looks up its mesh in those lists while it is being
    // built.
    void BuildAll() {
        CXFile_Initialize(device.get(), p);
        STPlaneKindDiffSt_Initialize_Main(p);
        STWeaponKindDiffSt_Initialize_Main(p);
        STOnObjectNMKindDiffSt_Initialize_Main(p);
    }
};

// An empty list, given as null, counts 0.
int Count(CXFile* x) {
    int n = 0;
    for (; x; x = x->pNext) ++n;
    return n;
}

// Meshes and kinds are counted apart: the weapon kinds run from 0 to 5 but share three meshes,
// whereas each plane kind has the mesh of its own number. A number past either end of a table
// finds null.
TEST_F(Kinds, ListsAreBuiltInTableOrderAndLookupsStopAtTheirEnds) {
    BuildAll();
    EXPECT_EQ(Count(p->pPlaneXFileList), 12);
    EXPECT_EQ(Count(p->pWeaponXFileList), 3);
    EXPECT_EQ(Count(p->pOnObjectNMXFileList), 1);
    for (int k = 0; k < PLANE_KIND_COUNT; ++k) {
        STPlaneKindDiffSt* kind = STPlaneKindDiffSt_Find(p, k);
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(kind->NameNo, k);
        EXPECT_EQ(kind->pXFile, CXFile_Find(p->pPlaneXFileList, k));
        // A kind without an afterburner is marked by NO_BURNER in the z of BurnerPos, so the x and
        // y of such a position mean nothing.
        const bool noBurner = k == 0 || k == 1 || k == 7 || k == 8 || k == 11;
        EXPECT_EQ(kind->BurnerPos.z == NO_BURNER, noBurner) << "kind " << k;
    }
    EXPECT_EQ(STPlaneKindDiffSt_Find(p, 7)->Price, 23000.0f);
    EXPECT_EQ(STPlaneKindDiffSt_Find(p, 12), nullptr);
    EXPECT_EQ(STPlaneKindDiffSt_Find(p, -1), nullptr);
    EXPECT_EQ(STWeaponKindDiffSt_Find(p, 6), nullptr);
    EXPECT_EQ(STOnObjectNMKindDiffSt_Find(p, 1), nullptr);
    ASSERT_NE(STOnObjectNMKindDiffSt_Find(p, 0), nullptr);
    // Kind 0 uses the head of its list, so the pointer can be compared directly.
    EXPECT_EQ(STOnObjectNMKindDiffSt_Find(p, 0)->pXFile, p->pOnObjectNMXFileList);

    // Weapon kind 3: kind 2's bomb mesh and hang, its own icon and twice the blast radius.
    STWeaponKindDiffSt* k2 = STWeaponKindDiffSt_Find(p, 2);
    STWeaponKindDiffSt* k3 = STWeaponKindDiffSt_Find(p, 3);
    EXPECT_EQ(k3->pXFile, k2->pXFile);
    EXPECT_EQ(k3->pXFile, CXFile_Find(p->pWeaponXFileList, 1));
    EXPECT_EQ(k3->HangOffset, 0.35f);
    EXPECT_EQ(k2->TextureNo, 1);
    EXPECT_EQ(k3->TextureNo, 2);
    EXPECT_EQ(k3->Range, 2 * k2->Range);
    EXPECT_EQ(STWeaponKindDiffSt_Find(p, 0)->HangOffset, 0.18f);
    EXPECT_EQ(STWeaponKindDiffSt_Find(p, 5)->PssLock, 2);
}

// The generated meshes are built to their kinds' numbers: wing tips, nozzles and pylons where
// the kind table puts them, and nothing below the gear contact height.
TEST_F(Kinds, GeneratedPlaneMeshesMatchTheirKinds) {
    BuildAll();
    for (int k = 0; k < PLANE_KIND_COUNT; ++k) {
        const STPlaneKindDiffSt* kind = STPlaneKindDiffSt_Find(p, k);
        const CXFile* x = kind->pXFile;
        ASSERT_NE(x->pMesh, nullptr) << "kind " << k;
        EXPECT_GE(x->dwNumMaterials, 2u);
        ASSERT_NE(x->pMeshTextures[0], nullptr) << "kind " << k << " has no skin";
        // Started beyond any real coordinate, so the first vertex replaces all three.
        float maxX = -1e9f, minX = 1e9f, minY = 1e9f;
        // A kind without a burner counts as having its nozzle from the start, because there is no
        // position to look for.
        bool nozzle = kind->BurnerPos.z == NO_BURNER, centre = false, wing = false;
        for (const auto& v : x->pMesh->Vertices()) {
            maxX = std::fmax(maxX, v.x);
            minX = std::fmin(minX, v.x);
            minY = std::fmin(minY, v.y);
            // The absolute x matches a nozzle on either side of the plane. The z has to agree
            // within 0.05, while x may be up to 1.3 off, which leaves room for the vertices around
            // the nozzle's centre.
            if (!nozzle && std::fabs(v.z - kind->BurnerPos.z) < 0.05f &&
                std::fabs(std::fabs(v.x) - kind->BurnerPos.x) < 1.3f)
                nozzle = true;
            const dx::Vec3 c = kind->WeaponPos_Center, w = kind->WeaponPos_Wing;
            if (std::fabs(v.x - c.x) < 0.1f && std::fabs(v.y - c.y) < 0.05f && std::fabs(v.z - c.z) < 0.6f)
                centre = true;
            // Accepts x between w.x - 0.2 and w.x at the pylon's height; z is not looked at.
            if (std::fabs(v.x - (w.x - 0.1f)) < 0.1f && std::fabs(v.y - w.y) < 0.05f)
                wing = true;
        }
        EXPECT_NEAR(maxX, kind->WingTipPos.x, 0.5f) << "kind " << k;
        // Compares the two wing tips and not every vertex, so it finds a missing or shifted wing
        // but no difference further in.
        EXPECT_NEAR(minX, -maxX, 0.01f) << "kind " << k << " is not symmetric";
        EXPECT_GT(minY, -5.9f) << "kind " << k;
        EXPECT_TRUE(nozzle) << "kind " << k << ": no nozzle at BurnerPos";
        if (k != 1) {  // the faceted attacker carries its weapons inside
            EXPECT_TRUE(centre) << "kind " << k << ": no centre pylon";
            EXPECT_TRUE(wing) << "kind " << k << ": no first wing pylon";
        }
    }
    for (CXFile* x = p->pWeaponXFileList; x; x = x->pNext) EXPECT_NE(x->pMesh, nullptr);
    EXPECT_NE(p->pOnObjectNMXFileList->pMesh, nullptr);
}

TEST_F(Kinds, MissingMeshesStayInTheirListsEmpty) {
    // An empty directory of its own: every mesh fails (the directory the tests started in
    // may itself be a data tree).
    char empty[] = "/tmp/tirvane-kinds-XXXXXX";
    // mkdtemp writes the final name over the X's, which is why the path is an array and not a
    // literal.
    ASSERT_NE(mkdtemp(empty), nullptr);
    ASSERT_EQ(chdir(empty), 0);
    // Each mesh that fails may write to stderr; capturing it keeps the expected failures out of
    // the test's output.
    testing::internal::CaptureStderr();
    BuildAll();
    testing::internal::GetCapturedStderr();
    // Back out of the directory before it is removed. This is an EXPECT so that the removal still
    // happens if it fails.
    EXPECT_EQ(chdir(saved), 0);
    rmdir(empty);
    EXPECT_EQ(Count(p->pPlaneXFileList), 12);
    // The entries have to stay although they hold no materials: the lookup goes by number, and
    // kind 3 must still find entry 3.
    for (CXFile* x = p->pPlaneXFileList; x; x = x->pNext) EXPECT_EQ(x->dwNumMaterials, 0u);
    EXPECT_EQ(STPlaneKindDiffSt_Find(p, 3)->pXFile, CXFile_Find(p->pPlaneXFileList, 3));
    EXPECT_TRUE(nullsys::MessageBoxes().empty());  // no message for the shared meshes
    // Released here to see the list heads become null; TearDown then releases the empty lists once
    // more.
    Release_CXFile(p);
    EXPECT_EQ(p->pPlaneXFileList, nullptr);
    EXPECT_EQ(p->pWeaponXFileList, nullptr);
}

TEST_F(Kinds, GroundObjectKindsLoadWithTheirOwnTexture) {
    OnObject kinds[ONOBJECT_KIND_COUNT] = {};
    // Taken before loading, so the later counts do not depend on textures that were alive already.
    const uint32_t before = nullgfx::LiveTextureCount();
    OnObject_Initialize_Main(device.get(), kinds);
    EXPECT_TRUE(nullsys::MessageBoxes().empty());
    const int moves[4] = {0, 1, 2, 3}, destroy[4] = {1, 0, 1, 1};
    for (int i = 0; i < ONOBJECT_KIND_COUNT; ++i) {
        ASSERT_NE(kinds[i].pMesh, nullptr);
        EXPECT_EQ(kinds[i].MoveKind, moves[i]);
        EXPECT_EQ(kinds[i].f_Destroy, destroy[i]);
        EXPECT_EQ(kinds[i].Roolpar, 0.6f);
        EXPECT_EQ(kinds[i].dwNumMaterials, kinds[i].pMesh->NumSubsets());
        bool textured = false;
        const gfx::Texture* first = nullptr;
        for (uint32_t m = 0; m < kinds[i].dwNumMaterials; ++m)
            if (kinds[i].pMeshTextures[m]) {
                // One picture per kind, shared by its textured subsets.
                if (!first) first = kinds[i].pMeshTextures[m];
                EXPECT_EQ(kinds[i].pMeshTextures[m], first) << "kind " << i << " subset " << m;
                textured = true;
                // The plain loader: the picture's size rounded up to a power of two.
                const uint32_t w = kinds[i].pMeshTextures[m]->Width();
                // A power of two has a single bit set, so w & (w - 1) is 0: 256 & 255 is 0, but
                // 300 & 299 is 296.
                EXPECT_EQ(w & (w - 1), 0u);
            }
        EXPECT_TRUE(textured) << "kind " << i;
    }
    // The kinds all wear the same picture: it is loaded once, and stays while any kind holds
    // it, whatever order they are released in; re-initialising a kind on its own loads its own.
    std::set<const gfx::Texture*> pictures;
    // Subset 0 may be untextured, in which case subset 1 supplies the picture.
    for (const OnObject& k : kinds) pictures.insert(k.pMeshTextures[0] ? k.pMeshTextures[0] : k.pMeshTextures[1]);
    EXPECT_EQ(pictures.size(), 1u);
    EXPECT_EQ(nullgfx::LiveTextureCount(), before + 1);
    // Kinds 1 and 3 still hold the shared picture after these two releases, so the count does not
    // move.
    OnObject_Release(&kinds[2]);
    OnObject_Release(&kinds[0]);
    EXPECT_EQ(nullgfx::LiveTextureCount(), before + 1);
    ASSERT_EQ(OnObject_Initialize(device.get(), &kinds[0], "XFile/Ships001.x", "picture/GlayBody.JPG", 0, 150,
                                  69.8f, 12888, 0.6f, 1),
              1);
    EXPECT_EQ(nullgfx::LiveTextureCount(), before + 2);
    // Two pictures are alive here: the shared one, still held by kind 1, and the one kind 0 loaded
    // for itself. Releasing kind 1 frees the first and releasing kind 0 the second, which brings
    // the count back to where it began.
    OnObject_Release(&kinds[3]);
    EXPECT_EQ(nullgfx::LiveTextureCount(), before + 2);
    OnObject_Release(&kinds[1]);
    EXPECT_EQ(nullgfx::LiveTextureCount(), before + 1);
    OnObject_Release(&kinds[0]);
    EXPECT_EQ(nullgfx::LiveTextureCount(), before);
    EXPECT_EQ(kinds[0].pMesh, nullptr);
    EXPECT_EQ(kinds[0].dwNumMaterials, 0u);
}

TEST_F(Kinds, GroundObjectFailuresShowTheirMessagesAndLeaveASafeKind) {
    OnObject k{};
    testing::internal::CaptureStderr();
    EXPECT_EQ(OnObject_Initialize(device.get(), &k, "XFile/NoSuchShip.x", "picture/GlayBody.JPG", 0,
                                  150, 69.8f, 12888, 0.6f, 1),
              gfx::E_FAIL);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(nullsys::MessageBoxes().size(), 1u);
    EXPECT_EQ(nullsys::MessageBoxes()[0], "Xファイルの読み込みに失敗しました");
    EXPECT_EQ(k.pMesh, nullptr);
    EXPECT_EQ(k.dwNumMaterials, 0u);
    EXPECT_EQ(k.pMeshTextures, nullptr);
    // The kind started zeroed, so the 1 comes from the call: the plain numbers are stored even
    // when the mesh fails.
    EXPECT_EQ(k.f_Destroy, 1);

    // A texture that cannot be loaded: one message and one console line per textured subset,
    // the mesh kept.
    nullsys::ResetAll();
    testing::internal::CaptureStdout();
    EXPECT_EQ(OnObject_Initialize(device.get(), &k, "XFile/Ships001.x", "picture/NoSuchSkin.JPG", 0,
                                  150, 69.8f, 12888, 0.6f, 1),
              1);
    const std::string out = testing::internal::GetCapturedStdout();
    // The expected number is read from the mesh file itself, so the test holds if the ship gets
    // more or fewer textured subsets.
    int textured = 0;
    std::vector<dx::XMaterial> mats;
    dx::Mesh* m = dx::LoadMeshFromX("XFile/Ships001.x", &mats);
    ASSERT_NE(m, nullptr);
    // Only the materials are wanted, and they stay in mats after the mesh is gone.
    m->Release();
    for (const auto& mat : mats) textured += mat.TextureFilename.empty() ? 0 : 1;
    // With no textured subset the checks below would compare nothing with nothing and pass.
    ASSERT_GT(textured, 0);
    ASSERT_EQ(nullsys::MessageBoxes().size(), static_cast<size_t>(textured));
    std::string lines;
    for (int i = 0; i < textured; ++i) lines += "picture not loaded: picture/NoSuchSkin.JPG (cannot be opened)\n";
    EXPECT_EQ(out, lines);
    EXPECT_EQ(nullsys::MessageBoxes()[0], "テクスチャの読み込みに失敗しました");
    EXPECT_NE(k.pMesh, nullptr);
    // The array exists with one entry per subset, each null, so drawing code has to expect a
    // subset without a texture.
    for (uint32_t i = 0; i < k.dwNumMaterials; ++i) EXPECT_EQ(k.pMeshTextures[i], nullptr);
    OnObject_Release(&k);
}

TEST_F(Kinds, PlaneSelectionStartsOnTheOwnedList) {
    // All three values differ from the expected ones, so the checks show that they are written.
    // The cursor goes to 1 and not to 0, while list and slide go to 0.
    p->PlaneSelectCursor = 5;
    p->PlaneSelectList = 1;
    p->PlaneSelectSlide = 3;
    PlaneSelectSettings(device.get(), p);
    EXPECT_EQ(p->PlaneSelectCursor, 1);
    EXPECT_EQ(p->PlaneSelectList, 0);
    EXPECT_EQ(p->PlaneSelectSlide, 0.0f);
    EXPECT_EQ(p->PlaneSelectSlideDir, 0);
}

}  // namespace
