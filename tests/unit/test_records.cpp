// The resets of the two state records.
#include <gtest/gtest.h>

#include <cmath>

#include "records/records.h"
#include "platform/null/null_backend.h"

namespace {

// GoogleTest builds a new fixture for each test, so no test sees another's records. TearDown frees
// both, even after a failed ASSERT has left the test body early.
struct Records : ::testing::Test {
    MainSystem* p = MainSystem_Create();
    nowarea* a = nowarea_Create();
    void TearDown() override {
        MainSystem_Destroy(p);
        nowarea_Destroy(a);
    }
};

TEST_F(Records, FreshStartHasNoMoneyTwoOwnedPlanesEightForSaleMissionOne) {
    MainSystem_Initialize(nullptr, p);
    EXPECT_EQ(p->Money, 0.0);
    EXPECT_EQ(p->MissionNo, 1);
    EXPECT_EQ(p->NextMissionNo, 1);
    EXPECT_EQ(p->MainFlag, 99);
    EXPECT_EQ(p->GameMode, 0);

    const int owned[] = {2, 0, 3};
    const int stock[] = {8, 1, 2, 4, 5, 6, 9, 10, 11};
    const int provided[] = {4, 0, 2, 3, 11};
    // Checks the first n entries in order, then requires -777 in the rest of the list. Kind 0 is a
    // real entry (owned is 2, 0, 3), so zero cannot mark an unused place.
    auto check = [](const int* list, const int* want, int n) {
        for (int i = 0; i < n; ++i) EXPECT_EQ(list[i], want[i]) << "element " << i;
        for (int i = n; i < PLANE_KIND_LIST_SIZE; ++i) EXPECT_EQ(list[i], -777) << "element " << i;
    };
    check(p->OwnedPlaneList, owned, 3);
    check(p->ShopStockList, stock, 9);
    check(p->ProvidedPlaneList, provided, 5);
}

TEST_F(Records, PadButtonDefaults) {
    MainSystem_Initialize(nullptr, p);
    EXPECT_EQ(p->PadButtonTarget, 0);
    EXPECT_EQ(p->PadButtonFire, 1);
    EXPECT_EQ(p->PadButtonWeaponSet, 2);
    EXPECT_EQ(p->PadButtonMap, 3);
    EXPECT_EQ(p->PadButtonRudderLeft, 4);
    EXPECT_EQ(p->PadButtonRudderRight, 5);
    EXPECT_EQ(p->PadButtonThrottleDown, 6);
    EXPECT_EQ(p->PadButtonThrottleUp, 7);
    EXPECT_EQ(p->PadButtonPause, 8);
    EXPECT_EQ(p->PadButtonFastReplay, 9);
}

TEST_F(Records, InitializeCreatesOneTileBufferPerTerrainTile) {
    auto device = gfx::CreateDevice({}, nullptr);
    MainSystem_Initialize(device.get(), p);
    // Steps of 53 visit 0, 53, 106 and 159, so both edges of the 160 by 160 grid are sampled with
    // 16 buffers.
    for (int x = 0; x < 160; x += 53)
        for (int z = 0; z < 160; z += 53) {
            ASSERT_NE(p->TileVertexBuffers[x][z], nullptr);
            EXPECT_EQ(p->TileVertexBuffers[x][z]->Size(), 440u);
            EXPECT_EQ(p->TileVertexBuffers[x][z]->Fvf(), 0x252u);
        }
    // Releases the buffers while the local device still exists; it is gone by the time TearDown
    // runs.
    for (auto& row : p->TileVertexBuffers)
        for (auto* vb : row) vb->Release();
}

TEST_F(Records, SettingsAndMenuResets) {
    MainSystem_Initialize(nullptr, p);
    // Each value differs from its expected reset value, so a reset that skips a field shows up.
    p->MainFlag = 1000;
    p->GameMode = 10;
    p->ShopST.ShopCursor = 5;
    p->ShopST.ShopButton = 1;
    p->OptionOpen = 1;
    p->OptionCursor = 3;
    MainSystem_settings(p);
    EXPECT_EQ(p->MainFlag, 99);
    EXPECT_EQ(p->GameMode, 0);
    EXPECT_EQ(p->ShopST.ShopCursor, 5);  // settings leaves the shop alone
    // The menu reset puts the shop cursor at 1, not 0. The option fields are read only after both
    // calls, so these checks do not tell which call cleared them.
    MainSystem_Menu_Initialize(p);
    EXPECT_EQ(p->ShopST.ShopCursor, 1);
    EXPECT_EQ(p->ShopST.ShopButton, 0);
    EXPECT_EQ(p->OptionOpen, 0);
    EXPECT_EQ(p->OptionCursor, 0);
}

TEST_F(Records, AreaSettingsMakesEveryTeamHostileToEveryOther) {
    // Both presets are the opposite of the expected result, so the reset must write the diagonal
    // as well as the other cells.
    a->TeamHostility[3][3] = 1;
    a->TeamHostility[2][5] = 0;
    areasettings(a);
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) EXPECT_EQ(a->TeamHostility[i][j], i == j ? 0 : 1);
}

TEST_F(Records, AreaSettingsDefaults) {
    // Dirty the record as a played mission would leave it.
    a->PhaseNo = 31000;
    a->CameraMode = 2;
    a->f_Pause = 1;
    a->EndJadgeData[1][2].JadgeKind = 3;
    a->EndJadgeData[1][2].JadgeNextMissionNo = 7;
    a->SampleCount = 44;
    a->CameraMatrix.m[0][0] = 3.0f;
    a->f_MapViewNow = 1;
    areasettings(a);

    EXPECT_FLOAT_EQ(a->SkyHorizonColor[1], 0.64f);
    EXPECT_FLOAT_EQ(a->SkyZenithColor[2], 0.99f);
    EXPECT_NEAR(dx::Vec3Length(a->LightDirection), 1.0f, 1e-6f);
    // The y part is about -0.9206, which fits a vector with y = -1 and squared length 1.18 scaled
    // to length one.
    EXPECT_NEAR(a->LightDirection.y, -1.0f / std::sqrt(1.18f), 1e-6f);
    // This is a quarter of pi, 45 degrees in radians.
    EXPECT_FLOAT_EQ(a->FieldOfView, 0.7853982f);
    EXPECT_EQ(a->BriefCursor, 1);
    EXPECT_EQ(a->PhaseNo, 0);
    EXPECT_EQ(a->CameraMode, 0);
    EXPECT_EQ(a->f_Pause, 0);
    EXPECT_EQ(a->SampleCount, 0);
    for (auto& stage : a->EndJadgeData)
        for (auto& c : stage) {
            EXPECT_EQ(c.JadgeKind, 0);
            EXPECT_EQ(c.JadgeParam, 600);  // ends as complete after 600 s without a file
            EXPECT_EQ(c.JadgePhaseLimit, 30000);
            EXPECT_EQ(c.JadgeSetPhase, 30000);
        }
    // Left alone across missions.
    EXPECT_EQ(a->EndJadgeData[1][2].JadgeNextMissionNo, 7);
    // The reset works field by field: the entry at [1][2] loses its JadgeKind of 3 but keeps its
    // 7, so clearing the whole record would break these checks.
    EXPECT_EQ(a->CameraMatrix.m[0][0], 3.0f);
    EXPECT_EQ(a->f_MapViewNow, 1);
}

// Neither reset is called here, so the empty list heads come from the two Create functions alone.
TEST_F(Records, FreshRecordsHaveEveryListHeadEmpty) {
    EXPECT_EQ(p->pPlaneList, nullptr);
    EXPECT_EQ(p->pWeaponList, nullptr);
    EXPECT_EQ(a->pOnObjectList, nullptr);
    EXPECT_EQ(a->pBattleMsgList, nullptr);
    EXPECT_EQ(a->pWaitPlaneList, nullptr);
    EXPECT_EQ(p->HeightGrid[320][320], 0.0f);
}

}  // namespace
