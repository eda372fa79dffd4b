// Creation of the two state records and their four resets.
#include <initializer_list>
#include <new>

#include "records/records.h"
#include "core/music.h"
#include "core/debriefing.h"

MainSystem* pTempMainSystemST = nullptr;
keyflag KeyFlagst{};
int I_WindowMode = 0;
int Framerate = 60;
uint32_t AfterFrameTime = 0;
gfx::Device* pDevice = nullptr;

// Value-initialisation zero-fills every field before the members' own constructors run.
MainSystem* MainSystem_Create() { return new MainSystem(); }
void MainSystem_Destroy(MainSystem* p) { delete p; }
nowarea* nowarea_Create() { return new nowarea(); }
// Null is accepted. The debriefing records are reached through the record itself, so they have to
// be released before the delete.
void nowarea_Destroy(nowarea* p) {
    // replay records of planes released without a debriefing
    if (p) Debriefing_Pos_Release(p);
    delete p;
}

namespace {

// Entry 0 takes the count, the kinds follow, and the rest is filled with NONE_777: {0, 3} becomes
// 2, 0, 3, -777, -777 and so on. The copy loop has no bound of its own, so pass at most
// PLANE_KIND_LIST_SIZE - 2 kinds, which also leaves an end mark.
void SetPlaneKindList(int* list, std::initializer_list<int> kinds) {
    list[0] = static_cast<int>(kinds.size());
    int i = 1;
    for (int k : kinds) list[i++] = k;
    for (; i < PLANE_KIND_LIST_SIZE; ++i) list[i] = NONE_777;
}

}  // namespace

// Sets pointers to null without releasing what they held, so it belongs before anything is loaded
// into the record. Run after InitSoundBuffer_SE, it would lose the cursor and lock-on buffers. A
// null device is allowed and leaves every tile without a vertex buffer.
void MainSystem_Initialize(gfx::Device* device, MainSystem* p) {
    p->TextEntryOpen = 0;
    Sound_BGM_Reset(&p->SoundBGMST);
    p->KursorNext = 0;
    for (auto& b : p->pSE_Kursor) b = nullptr;
    p->pSE_NoSound = nullptr;
    p->pSE_LockOn = nullptr;
    p->pSE_MeLockOn = nullptr;
    p->GameMode = 0;

    // The ten functions take the distinct button numbers 0 to 9, so no button starts with two
    // functions.
    p->PadButtonTarget = 0;
    p->PadButtonFire = 1;
    p->PadButtonWeaponSet = 2;
    p->PadButtonMap = 3;
    p->PadButtonRudderLeft = 4;
    p->PadButtonRudderRight = 5;
    p->PadButtonThrottleDown = 6;
    p->PadButtonThrottleUp = 7;
    p->PadButtonPause = 8;
    p->PadButtonFastReplay = 9;

    // One ten-vertex buffer per terrain tile, filled when a mission's terrain is built.
    for (int x = 0; x < 160; ++x)
        for (int z = 0; z < 160; ++z)
            p->TileVertexBuffers[x][z] =
                device ? device->CreateVertexBuffer(440, gfx::FVF_VERTEX_TEX2) : nullptr;

    p->pPlaneXFileList = nullptr;
    p->pWeaponXFileList = nullptr;
    p->pWeaponKindList = nullptr;
    p->pWeaponList = nullptr;
    p->pFragmentList = nullptr;
    p->pFragmentFireList = nullptr;
    p->pFragmentSmokeList = nullptr;
    p->pOnObjectNMXFileList = nullptr;
    p->pOnObjectNMKindList = nullptr;
    p->pOnObjectNMList = nullptr;

    p->MainFlag = 99;
    p->MissionNo = 1;
    p->NextMissionNo = 1;

    // These lists go into a save as they stand, so the kinds must be in strictly ascending order
    // or CheckPlaneList refuses the file on loading.
    SetPlaneKindList(p->OwnedPlaneList, {0, 3});
    SetPlaneKindList(p->ShopStockList, {1, 2, 4, 5, 6, 9, 10, 11});
    SetPlaneKindList(p->ProvidedPlaneList, {0, 2, 3, 11});

    p->Money = 0.0;
    p->ShopST.ShopCursor = 1;
    p->ShopST.ShopButton = 0;
    p->ShopST.ShopField1 = 0;
    p->ShopST.ShopField2 = 0;
    p->OptionOpen = 0;
    p->OptionCursor = 0;
    p->KursorNext = 0;
}

void MainSystem_settings(MainSystem* p) {
    p->MainFlag = 99;
    p->GameMode = 0;
}

// Resets only the cursors and open flags of the menu; Money, the plane lists and the mission
// number stay, so it can run in the middle of a campaign.
void MainSystem_Menu_Initialize(MainSystem* p) {
    p->ShopST.ShopCursor = 1;
    p->ShopST.ShopButton = 0;
    p->OptionOpen = 0;
    p->OptionCursor = 0;
}

// Like MainSystem_Initialize, this drops list pointers without freeing them, so lists from an
// earlier mission have to be released first.
void areasettings(nowarea* a) {
    a->FFState = FFStateST{0, {0.0f, 0.0f}, 0.0f, 0.0f};

    a->SkyHorizonColor[0] = a->SkyHorizonColor[1] = a->SkyHorizonColor[2] = 0.64f;
    a->SkyZenithColor[0] = a->SkyZenithColor[1] = a->SkyZenithColor[2] = 0.99f;
    // The vector's length is about 1.086, so normalising gives roughly (0.276, -0.921, 0.276):
    // light falling steeply downwards.
    a->LightDirection = dx::Vec3Normalize(dx::Vec3{0.3f, -1.0f, 0.3f});

    a->BriefFirstPage = nullptr;
    a->BriefCurrentPage = nullptr;
    a->BriefCursor = 1;
    // A quarter of pi, which is 45 degrees in radians.
    a->FieldOfView = 0.7853982f;
    a->FlyByPoint = a->CameraEye = a->CameraTarget = a->CameraUp = dx::Vec3{0, 0, 0};
    // The heads are elements of the array itself, not allocated nodes, so clearing pNext is what
    // empties each list.
    for (auto& head : a->PatternList) head.pNext = nullptr;
    a->f_Pause = 0;

    // A mission without an end-condition file ends as complete after 600 seconds.
    for (auto& stage : a->EndJadgeData)
        for (auto& c : stage) {
            c.JadgeDone = 0;
            c.JadgePhaseLimit = 30000;
            c.JadgeKind = 0;
            c.JadgeParam = 600;
            c.JadgeValue = 0.0f;
            c.JadgeValue2 = 0.0f;
            c.JadgeSetPhase = 30000;
        }
    a->EndJadgeStage = 0;
    a->PhaseNo = 0;
    a->CameraMode = 0;

    a->pBriefingPlaneObjList = nullptr;
    a->pOnObjectList = nullptr;
    a->pMachineGunBulletList = nullptr;
    a->pCloudList = nullptr;
    a->pExplosionList = nullptr;
    a->pBlastList = nullptr;
    a->pBattleMsgList = nullptr;
    a->pWaitPlaneList = nullptr;

    a->TargetKind21Count = 0;
    a->CommState = 0;
    a->CommTextNo = 0;
    a->CommDeadline = 0;

    // Every team starts hostile to every other and not to itself: [3][4] is 1 and [3][3] is 0.
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) a->TeamHostility[i][j] = i == j ? 0 : 1;

    a->OrbitAngle = a->OrbitElevation = a->LookYaw = a->LookPitch = a->OrbitDistance = 0.0f;
    a->FlyByLookOffset = a->FlyByWobbleDir = dx::Vec3{0, 0, 0};
    a->FlyByWobbleSpeed = 0.0f;

    // Head and tail are cleared together, since a tail left behind would point into a list that no
    // longer has a head.
    a->pDebriefingPlaneHead = a->pDebriefingPlaneTail = nullptr;
    a->pDebriefingOnObjectHead = a->pDebriefingOnObjectTail = nullptr;
    a->SampleCountCopy = 0;
    a->SampleCount = 0;
    a->pScoreList = nullptr;

    a->PauseCursor = 0;
    a->NoticeHit = a->NoticeHitFrame = a->NoticeKill = a->NoticeKillFrame = 0;
    a->NoticeMiss = a->NoticeMissFrame = a->NoticeDamaged = a->NoticeDamagedFrame = 0;
    a->AreaWarning = a->AreaWarningLevel = 0;
    a->BombNext = 0;
    a->MissileNext = 0;
}
