// The two state records that every screen, movement and drawing function receives by pointer:
// MainSystem (the whole run) and nowarea (the current mission), with the input record, the
// flight-input frame and the small shared records. Both big records are created zero-filled
// once by the main function and live until it returns.
#pragma once
#include <cstddef>
#include <cstdint>

#include "records/embedded_records.h"
#include "dx.h"
#include "gfx.h"
#include "input.h"

// Objects of the battle and the meshes; defined by their own areas.
class CPlane;
class CWeapon;
class CXFile;
class COnObject_NoMove;
class CSceneObject;
struct CMsslSmokeParent;
struct STPlaneKindDiffSt;
struct STWeaponKindDiffSt;
struct STOnObjectNMKindDiffSt;
struct Fragment;
struct Fragment_Fire;
struct Fragment_Smoke;
struct ST_Scene_Camera;
struct ST_Briefing_Text;
struct Briefing_PlaneObj;
struct OnObjectEachState;
struct MachineGunBulletState;
struct ST_Cloud;
struct ST_explosion;
struct ST_BattleCommunicationMsg;
struct WaitPlane;
struct Debriefing_Plane;
struct Debriefing_OnObject;
struct ObjectScore;

// "None", "empty", "absent" or "the player's own plane" throughout the game's records.
constexpr int NONE_777 = -777;

// One frame of one pilot's flight input: 24 bytes, the payload of the network key-data
// message. Filled from keyboard and joystick; the two leading bytes and the padding are zero.
// Its wire bytes are written and read field by field (core/joystick.h).
#pragma pack(push, 1)
struct KeyFlagOperateAll {
    uint8_t Reserved[2];   // always 0
    uint8_t Pad0[2];       // always 0 (alignment of the floats on the wire)
    float PitchInput;      // -100..100 (keys give exactly ±100)
    float RollInput;       // keys give exactly ±1000
    float RudderInput;     // -1, 0 or +1
    float ThrottleInput;   // -1, 0 or +1
    uint8_t TargetCommand;     // 1: switch target this frame
    uint8_t WeaponSetCommand;  // 1: toggle the weapon set this frame
    uint8_t FireCommand;       // 1: fire this frame
    uint8_t Pad1;          // always 0
};
#pragma pack(pop)
static_assert(sizeof(KeyFlagOperateAll) == 24, "flight input frame is 24 bytes");
static_assert(offsetof(KeyFlagOperateAll, PitchInput) == 4 && offsetof(KeyFlagOperateAll, RollInput) == 8 &&
                  offsetof(KeyFlagOperateAll, RudderInput) == 12 &&
                  offsetof(KeyFlagOperateAll, ThrottleInput) == 16 &&
                  offsetof(KeyFlagOperateAll, TargetCommand) == 20 &&
                  offsetof(KeyFlagOperateAll, WeaponSetCommand) == 21 &&
                  offsetof(KeyFlagOperateAll, FireCommand) == 22,
              "flight input frame offsets as on the wire");

// Save-slot header shown by the main menu; money -777.0 marks a slot without a usable file.
// SlotState (in the record's four spare bytes) says what the last read found (core/save_data.h),
// so that a real save whose money happens to be -777 still shows and loads.
struct ST_DatePoint {
    int Year, Month, Day, Hour, Minute;
    int SlotState;
    double Money;
};

// One way-point of a computer pilot's route (defined with the mission records).
struct MovePattern_PosSpeed;

// Head of a way-point list: only its pNext is a list link; the rest belongs to the reader.
struct MovePattern_PosSpeedHead {
    MovePattern_PosSpeed* pNext;
};

// One end condition of the mission (two stages of three).
struct EndJadgeCondition {
    int JadgeDone;
    int JadgePhaseLimit;
    int JadgeKind;
    int JadgeParam;
    float JadgeValue;
    float JadgeValue2;
    int JadgeSetPhase;
    int JadgeNextMissionNo;
};

// Force-feedback state of the constant-force effect (one mission).
struct FFStateST {
    uint32_t Magnitude;
    dx::Vec2 Direction;
    float SpeedChange;
    float LastSpeed;
};

// The system-wide record (whole run).
struct MainSystem {
    ChatMessage ChatMessageST;
    NetWork_Tirvane NetWork_TirvaneST;
    ST_NoticeUI NoticeUIST;
    int TextEntryOpen;
    void* hWndMain;   // the game window (there is one; kept for the dialogs)
    void* hInstMain;
    uint32_t LoadingEndTime;
    uint32_t BattleFrame;
    int PadButtonMap;
    int PadButtonFire;
    int PadButtonTarget;
    int PadButtonWeaponSet;
    int PadButtonPause;
    int PadButtonFastReplay;
    int PadButtonThrottleUp;
    int PadButtonRudderRight;
    int PadButtonThrottleDown;
    int PadButtonRudderLeft;
    KeyFlagOperateAll KeyFlagOperateAllST;
    gfx::Texture* OptionTexture;
    gfx::Texture* TitleTexture;
    gfx::Texture* TitleMenuTexture;
    gfx::Texture* AccessoryTexture;
    int SceneNo;
    uint32_t SceneFrame;
    ST_Scene_Camera* pSceneCameraList;
    ST_Scene_Camera* pSceneCameraNow;
    CSceneObject* pSceneObjectList;
    int SceneEnabled[3];
    int SceneStartFrame[3];
    int SceneEndFrame[3];
    int MapTexNo[160][160];
    int MapTexNo2[160][160];
    int MapTexSetNo[160][160];
    float HeightGrid[321][321];
    float TerrainShade[321][321];
    gfx::Texture* MapTexture[5];
    gfx::VertexBuffer* TileVertexBuffers[160][160];
    CPlane* pViewPlane;
    CXFile* pPlaneXFileList;
    STPlaneKindDiffSt* pPlaneKindList;
    CPlane* pPlaneList;
    CXFile* pWeaponXFileList;
    STWeaponKindDiffSt* pWeaponKindList;
    CWeapon* pWeaponList;
    CXFile* pOnObjectNMXFileList;
    STOnObjectNMKindDiffSt* pOnObjectNMKindList;
    COnObject_NoMove* pOnObjectNMList;
    CMsslSmokeParent* pMsslSmokeParentList;
    Fragment* pFragmentList;
    Fragment_Fire* pFragmentFireList;
    Fragment_Smoke* pFragmentSmokeList;
    int GameMode;
    int MainFlag;
    int MissionNo;
    int NextMissionNo;
    int OwnedPlaneList[40];
    int ShopStockList[40];
    int ProvidedPlaneList[40];
    double Money;
    int MenuLevel, MenuItem, MenuSub, MenuConfirm;
    int MenuResult;  // the result box's report: 0 the save or load was done, 1 it failed
    float MenuPanelOpen, MenuPanelOpenStep, MenuConfirmOpen, MenuConfirmOpenStep;
    ST_DatePoint NowDatePoint;
    ST_DatePoint SaveSlotHeaders[5];
    gfx::Texture* MenuTexture[3];
    uint32_t MissionCardEndTime;
    float RippleHeight[3][41][41];
    float RippleVelocity[3][41][41];
    gfx::Texture* MissionNameTexture;
    gfx::Texture* NextMissionTexture;
    int PlaneSelectCursor;
    int PlaneSelectSlideDir;
    float PlaneSelectSlide;
    int PlaneSelectList;
    gfx::Texture* PlaneSelectTexture[8];
    ST_Shop ShopST;
    int OptionOpen;
    int OptionCursor;
    gfx::Surface* SavedRenderTarget;
    gfx::Surface* SavedDepthStencil;
    input::JoyCaps JoystickCaps;
    int pJoystickDevice;  // non-zero while a game controller is open
    ST_SoundBGM SoundBGMST;
    int KursorNext;
    snd::Buffer* pSE_Kursor[3];
    snd::Buffer* pSE_MissionSuccess;
    int f_MissionSEPlayed;
    snd::Buffer* pSE_MissionFailure;
    snd::Buffer* pSE_NoSound;
    snd::Buffer* pSE_LockOn;
    snd::Buffer* pSE_MeLockOn;
};

// The current mission's record (one mission; reset by areasettings).
struct nowarea {
    FFStateST FFState;
    GameTextUI GameTextUIST;
    float SkyHorizonColor[3];
    float SkyZenithColor[3];
    dx::Vec3 LightDirection;
    int f_MapViewNow;
    MovePattern_PosSpeedHead PatternList[10];
    dx::Matrix CameraMatrix;
    float FieldOfView;
    gfx::Texture* BriefingMapTexture;
    gfx::Texture* BriefingTexture;
    gfx::Texture* BattleTexture[18];
    ST_Briefing_Text* BriefFirstPage;
    ST_Briefing_Text* BriefCurrentPage;
    int BriefCursor;
    int f_Pause;
    EndJadgeCondition EndJadgeData[2][3];
    int EndJadgeStage;
    int PhaseNo;
    int TeamHostility[10][10];
    int CameraMode;
    CPlane* pPlayerPlane;
    OnObjectEachState* pOnObjectList;
    MachineGunBulletState* pMachineGunBulletList;
    ST_Cloud* pCloudList;
    ST_explosion* pExplosionList;
    ST_explosion* pBlastList;
    ST_BattleCommunicationMsg* pBattleMsgList;
    WaitPlane* pWaitPlaneList;
    dx::Vec3 FlyByPoint;
    dx::Vec3 CameraEye, CameraTarget, CameraUp;
    int TargetKind21Count;
    int CommState, CommTextNo;
    uint32_t CommDeadline;
    gfx::Texture* CommRenderTarget;
    gfx::Surface* CommRenderSurface;
    gfx::Surface* CommDepthSurface;
    gfx::Texture* RadarRenderTarget;
    gfx::Surface* RadarRenderSurface;
    gfx::Surface* RadarDepthSurface;
    float OrbitAngle, OrbitElevation;
    float OrbitDistance;
    float LookYaw, LookPitch;
    dx::Vec3 FlyByLookOffset, FlyByWobbleDir;
    float FlyByWobbleSpeed;
    Briefing_PlaneObj* pBriefingPlaneObjList;
    Debriefing_Plane* pDebriefingPlaneHead;
    Debriefing_Plane* pDebriefingPlaneTail;
    Debriefing_OnObject* pDebriefingOnObjectHead;
    Debriefing_OnObject* pDebriefingOnObjectTail;
    int SampleCount, SampleCountCopy;
    ObjectScore* pScoreList;
    int PauseCursor;
    int NoticeHit, NoticeHitFrame, NoticeKill, NoticeKillFrame;
    int NoticeMiss, NoticeMissFrame, NoticeDamaged, NoticeDamagedFrame;
    int AreaWarning, AreaWarningLevel;
    int BombNext;
    snd::Buffer* pSE_Bomb[5];
    snd::Buffer3D* pSE3D_Bomb[5];
    int MissileNext;
    snd::Buffer* pSE_Missile[5];
    snd::Buffer3D* pSE3D_Missile[5];
};

// The keyboard and menu input words (whole run; global KeyFlagst). Each word is 0 released,
// 1 pressed and not yet acted on, 2 pressed and already acted on; latches 0 free, else held.
struct keyflag {
    int Key_Enter, Key_Space, Key_ArrowUp, Key_ArrowDown, Key_ArrowLeft, Key_ArrowRight;
    int Key_A, Key_S, Key_D, Key_F, Key_Z, Key_C, Key_V, Key_Q, Key_W, Key_P, Key_G, Key_H, Key_L;
    int KeyChat, KeyMission, KeyDecide, KeyCancel, KeyUp, KeyDown, KeyLeft, KeyRight;
    int f_MapView;
    int FireLatch, WeaponSetLatch, TargetLatch, PauseLatch;
    int KeyListToggle;
};

// Plane-kind lists: count in element 0, kinds ascending from element 1, -777 after the last.
constexpr int PLANE_KIND_LIST_SIZE = 40;

// Process-wide globals.
extern MainSystem* pTempMainSystemST;  // set right after the records are constructed
extern keyflag KeyFlagst;
extern int I_WindowMode;               // 0 window, 1 full screen
extern int Framerate;                  // 60 whenever a frame function runs
extern uint32_t AfterFrameTime;        // time of the last once-a-second limiter reset
extern gfx::Device* pDevice;           // the one graphics device

// The resets of the two records.
void MainSystem_Initialize(gfx::Device* device, MainSystem* pMainSystemST);
void MainSystem_settings(MainSystem* pMainSystemST);
void MainSystem_Menu_Initialize(MainSystem* pMainSystemST);
void areasettings(nowarea* pareast);

// Zero-filled records on the heap (they are large: the terrain arrays alone are megabytes).
MainSystem* MainSystem_Create();
void MainSystem_Destroy(MainSystem* p);
nowarea* nowarea_Create();
void nowarea_Destroy(nowarea* p);
