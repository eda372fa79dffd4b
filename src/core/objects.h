// The object model of the battle: placement matrices, drawable objects and their meshes, and
// the four concrete objects (aircraft, weapons, the shop's stands, scene aircraft) with the
// functions that create them at the tail of their lists.
//
// Placement: each frame a mover builds its change in WorkMatrix from Identity through body-axis
// RotateX/RotateY/RotateZ/Move calls (each post-multiplied: the first call acts innermost),
// multiplies the committed WorldMatrix on the right, and commits with SetTransform. Everything
// that reads an object's position or axes reads WorldMatrix (rows: right, up, front, position).
#pragma once
#include <cstdint>

#include "records/records.h"
#include "dx.h"
#include "dx_mesh.h"
#include "gfx.h"

struct NW_Player;
struct Debriefing_Pos;
struct MovePattern_PosSpeed;
struct OnObjectEachState;
struct ST_Scene_Object;

// Lock-on seeker and weapon target kinds.
constexpr int Target_None = 0;
constexpr int Target_Plane = 1;
constexpr int Target_OnObject = 2;
// Seeker lock states.
constexpr int LockState_None = 0;
constexpr int LockState_Locking = 1;
constexpr int LockState_Locked = 2;
// Weapon states.
constexpr int WeaponState_Pylon = 0;
constexpr int WeaponState_Fly = 1;
constexpr int WeaponState_End = 30000;
// ID of every human-flown plane.
constexpr int ID_Player = -777;

// Two weapon sets of seven pylons each; four seekers per plane; 15 frames of posture history.
constexpr int WEAPON_SET_COUNT = 2;
constexpr int WEAPON_POS_COUNT = 7;
constexpr int SEEKER_COUNT = 4;
constexpr int POSTURE_HISTORY_COUNT = 15;

// A mesh loaded from an `.x` file with one material and one texture per subset; owned by its
// mesh list (the kind tables), shared by every object of its kind.
class CXFile {
public:
    CXFile() = default;
    ~CXFile() { UnloadXFile(); }
    CXFile(const CXFile&) = delete;
    CXFile& operator=(const CXFile&) = delete;

    // Loads the mesh and its textures at their size divided by 2^TextureSizeLevel (at least
    // 1×1). 1 on success; 0 when the mesh cannot be loaded, the holder staying as it was.
    int LoadXFileEx(gfx::Device* device, const char* lpFileName, int TextureSizeLevel);
    // Frees everything the holder owns; safe on an empty holder and when repeated.
    void UnloadXFile();
    // Draws every subset with its material and texture (none where it has none).
    void DrawXFile(gfx::Device* device);

    dx::Mesh* pMesh = nullptr;
    gfx::Material* pMeshMaterials = nullptr;
    gfx::Texture** pMeshTextures = nullptr;
    uint32_t dwNumMaterials = 0;
    uint32_t dwNumFaces = 0;
    CXFile* pPrev = nullptr;
    CXFile* pNext = nullptr;
};

class CMatrix {
public:
    CMatrix();
    virtual ~CMatrix() = default;

    void Identity();
    void Move(float x, float y, float z);
    void RotateX(float angle);  // degrees; positive pitches the nose down
    void RotateY(float angle);  // degrees; positive turns the nose right
    void RotateZ(float angle);  // degrees; positive raises the right wing
    // Writes the three axis rows of WorkMatrix from a look direction and an up hint; the
    // position row and the fourth column stay.
    void LookAt(const dx::Vec3* LookWay, const dx::Vec3* Up);
    // Sets the device's world transform to WorkMatrix (when a device is given) and commits
    // WorkMatrix into WorldMatrix.
    virtual void SetTransform(gfx::Device* lpD3DDev);

    dx::Vec3* GetOldPos(dx::Vec3* out) const;
    dx::Vec3* GetOldXAxis(dx::Vec3* out) const;
    dx::Vec3* GetOldZAxis(dx::Vec3* out) const;

    alignas(16) dx::Matrix WorkMatrix;
    alignas(16) dx::Matrix WorldMatrix;
};

class CObject : public CMatrix {
public:
    CObject() = default;
    void SetXFile(CXFile* x) { lpX = x; }
    // Draws the mesh under the device's current world transform; nothing without a mesh.
    virtual void Draw(gfx::Device* lpD3DDev);

    CXFile* lpX = nullptr;  // not owned
    int Visible = 0;
};

// One lock-on seeker of a plane.
struct Plane_MissileSeekerST {
    int SeekerKind = Target_None;
    CPlane* pLockCPlane = nullptr;
    OnObjectEachState* pLockOnObject = nullptr;
    dx::Vec2 LockScreenPos{320.0f, 240.0f};
    dx::Vec3 LockMarker;
    int LockState = LockState_None;
};

class CPlane : public CObject {
public:
    CPlane();
    // Places the plane from scratch: axes from LookAt, the given position (device untouched).
    void SetPositionAndPosture(dx::Vec3 FrontVec, dx::Vec3 UpVec, dx::Vec3 Position);

    // Flight (battle/flight.cpp). One frame of a human-flown plane from its input, placement
    // committed; one frame of the flight model (the caller resets WorkMatrix before and
    // multiplies and commits after); ground contact, sink, height and play-area warning of a
    // human-flown plane.
    void KeyFlagOperateVecMove(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                               const KeyFlagOperateAll* pKeyFlagOperateAll);
    void VecMove(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast,
                 float airplaneaileronright, float airplaneaileronleft);
    void TouchGround(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);
    // One frame of a computer-flown plane (battle/pilots.cpp); 1 when the plane was destroyed
    // and released in it (the caller must not touch it again), else 0.
    int MoveCPU(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);
    // The title demo's pilot: way-points and the terrain look-ahead only (battle/pilots.cpp).
    void MoveCPU_PointOnly(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);

    STPlaneKindDiffSt* pKind = nullptr;
    STWeaponKindDiffSt* pWeaponKind[WEAPON_SET_COUNT] = {nullptr, nullptr};
    CWeapon* WeaponSlot[WEAPON_SET_COUNT][WEAPON_POS_COUNT] = {};
    NW_Player* pNW_PlayerST = nullptr;
    int16_t NW_PlaneKind = 0;
    int16_t NW_Weapon2_Kind = 0;
    int16_t NW_ConsortKind = 0;
    int16_t NW_Belong = 1;
    int16_t NW_Ready = 0;
    dx::Vec3 NW_FirstPosition{80000.0f, 1000.0f, 80000.0f};
    char NW_Name[16] = {};
    uint32_t NW_Score = 0;
    int NW_BreakCount = 0;
    int ID = 0;
    int NW_Alive = 0;
    float HeightAboveGround = -777.0f;
    dx::Matrix PostureHistory[POSTURE_HISTORY_COUNT];
    float PlaneCloudAlpha[POSTURE_HISTORY_COUNT] = {};
    float Damage = 0;
    dx::Vec3 Velocity;
    float Speed = 0;
    float Throttle = 0;
    float EngineOutput = 0;
    float AileronLeft = 0, AileronRight = 0;
    float Elevator = 0;
    float Rudder = 0;
    int Machinegun_Number = 0;
    // Weapons left to fire (Number) and left for re-arming pylons (Stock): 1 is weapon set 0,
    // 2 is weapon set 1.
    int Weapon1_Number = 0, Weapon2_Number = 0;
    int Weapon1_Stock = 0, Weapon2_Stock = 0;
    int WeaponSetNo = 0;
    int ReloadFrame[WEAPON_SET_COUNT][WEAPON_POS_COUNT] = {};
    CPlane* pCPlane_Parent = nullptr;
    Plane_MissileSeekerST MissileSeeker[SEEKER_COUNT];
    int Score = 0;
    int Belong = 0;
    int LockedWarning = 0;
    int MissileWarning = 0;
    int LockHeld = 0;
    int AimMode = 0;
    int DetourState = 0;
    dx::Vec3 DetourPoint;
    int TargetKind = 0;
    int MovePattern = 0;
    int HasTarget = 0;
    int UsePatternOrPlaneID = 0;
    MovePattern_PosSpeed* pMovePattern_Now = nullptr;
    Debriefing_Pos* pDBPosHead = nullptr;
    Debriefing_Pos* pDBPosTail = nullptr;
    int LastSampleNo = 0;
    int FirstSampleNo = 0;
    snd::Buffer* pSE_Engine = nullptr;
    snd::Buffer3D* pSE3D_Engine = nullptr;
    snd::Buffer* pSE_Air = nullptr;
    snd::Buffer3D* pSE3D_Air = nullptr;
    CPlane* pPrev = nullptr;
    CPlane* pNext = nullptr;
};

class CWeapon : public CObject {
public:
    // Flight of one weapon (battle/weapons.cpp): one frame; placement on its pylon; missile
    // speed-up; guidance toward a plane or a ground object; a bomb's attitude and gravity;
    // ground impact; a bomb's blast damage.
    void Proc(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);
    void Stick(gfx::Device* pDevice, CPlane* pCPlane_Launch, int PositionNo);
    void Acceleration();
    void Follow_Plane(nowarea* pareast);
    void Follow_OnObject(nowarea* pareast);
    void Fell(nowarea* pareast);
    void toGround(MainSystem* pMainSystemST, nowarea* pareast);
    void BombHitJadge(MainSystem* pMainSystemST, nowarea* pareast);

    STWeaponKindDiffSt* pKind = nullptr;
    int WeaponState = WeaponState_Pylon;
    int PositionNo = 0;
    float AttackPower = 150.0f;
    dx::Vec3 FallVelocity;
    float WeaponSpeed = 100.0f;
    int Guided = 0;
    int TargetType = Target_None;
    CPlane* pCPlane_Target = nullptr;
    OnObjectEachState* pOnObject_Target = nullptr;
    CPlane* pCPlane_Launch = nullptr;
    int ExpireFrame = 0;
    CWeapon* pPrev = nullptr;
    CWeapon* pNext = nullptr;
    int SmokeCount = 0;
    CMsslSmokeParent* pCMsslSmokeParent = nullptr;
};

class COnObject_NoMove : public CObject {
public:
    void SetPositionAndPosture(dx::Vec3 FrontVec, dx::Vec3 UpVec, dx::Vec3 Position);

    STOnObjectNMKindDiffSt* pKind = nullptr;
    COnObject_NoMove* pPrev = nullptr;
    COnObject_NoMove* pNext = nullptr;
};

class CSceneObject : public CObject {
public:
    // Moves the object to the current scene frame (MainSystem SceneFrame) along its keys and
    // draws it. An object without keys is not drawn.
    void ObjectRender(gfx::Device* pDevice, MainSystem* pMainSystemST, nowarea* pareast);

    ST_Scene_Object* pSceneKeyList = nullptr;
    ST_Scene_Object* pSceneKeyNow = nullptr;
    int ObjectType = 0;
    STPlaneKindDiffSt* pKind = nullptr;
    CSceneObject* pPrev = nullptr;
    CSceneObject* pNext = nullptr;
};

// --- creation (each appends at the tail of its list and returns the new object) ---
// Kind numbers are checked: a plane or weapon kind outside its table creates nothing (null,
// with a console message); so does a pylon outside 0..1 × 0..6 or a plane whose weapon set
// has no kind.

// A mission plane at the tail of pPlaneList, with its engine and air loops and its
// debriefing trail.
CPlane* CPlane_Initialize(MainSystem* pMainSystemST, nowarea* pareast, dx::Vec3 FrontVec,
                          dx::Vec3 UpVec, dx::Vec3 Position, int ID, float Speed, int Score,
                          int TargetKind, int Machinegun_Number, int Weapon1_Kind,
                          int Weapon1_Number, int Weapon2_Kind, int Weapon2_Number, int Belong,
                          int MovePattern, int UsePatternOrPlaneID,
                          MovePattern_PosSpeed* pMovePattern_Now, int Kind);
// A network-battle plane: the same without a debriefing trail.
CPlane* CPlane_Initialize_NWBattle(MainSystem* pMainSystemST, dx::Vec3 FrontVec, dx::Vec3 UpVec,
                                   dx::Vec3 Position, int ID, float Speed, int Score,
                                   int TargetKind, int Machinegun_Number, int Weapon1_Kind,
                                   int Weapon1_Number, int Weapon2_Kind, int Weapon2_Number,
                                   int Belong, int MovePattern, int UsePatternOrPlaneID,
                                   MovePattern_PosSpeed* pMovePattern_Now, int Kind);
// Re-equips a plane (kind, mesh, weapon kinds, numbers, stocks and team). False, with nothing
// changed, when a kind is outside its table.
bool CPlane_SetPlaneTypeAndWeapon(MainSystem* pMainSystemST, CPlane* pCPlane,
                                  int Machinegun_Number, int Weapon1_Kind, int Weapon1_Number,
                                  int Weapon2_Kind, int Weapon2_Number, int Belong, int PlaneKind);
// A shop display plane at the tail of ShopST.ShopPlaneList: no weapons, sounds or trail.
CPlane* CPlane_Initialize_Shop(MainSystem* pMainSystemST, nowarea* pareast, dx::Vec3 FrontVec,
                               dx::Vec3 UpVec, dx::Vec3 Position, int Kind);
// A weapon hung on pylon [UseWeponSetNo][UseWeponPosNo] of the plane.
CWeapon* CWeapon_Initialize_Plane(MainSystem* pMainSystemST, CPlane* pCPlane, int UseWeponSetNo,
                                  int UseWeponPosNo);
// A flying guided missile launched by a ground object at a plane; a kind number beyond the
// table takes the last kind.
CWeapon* CWeapon_Initialize_OnObject(MainSystem* pMainSystemST, dx::Matrix OnObjectMatrix,
                                     CPlane* pCPlane_Target, int UseWeponNo);
// A shop stand at the tail of pOnObjectNMList.
COnObject_NoMove* COnObjectNM_Initialize(MainSystem* pMainSystemST, nowarea* pareast,
                                         dx::Vec3 FrontVec, dx::Vec3 UpVec, dx::Vec3 Position,
                                         int Kind);
// A scene aircraft of plane kind Kind at the tail of pSceneObjectList (keys attached by the
// scene reader).
CSceneObject* SceneObject_Plane_Initialize(MainSystem* pMainSystemST, int Kind, int ObjectType);

// --- services of other areas that object creation and release call ---
// The plane's engine and air loops (sound, core/sound.cpp): started looping at creation; 1, or
// 0 on failure.
long InitSoundBuffer_CPlane(CPlane* pCPlane);
// Stops and releases the plane's loops and clears the four handles.
void Release_SoundBuffer_CPlane(CPlane* pCPlane);
