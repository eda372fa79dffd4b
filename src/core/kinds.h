// Kind tables of planes, weapons, the shop stand and the ground objects, and their meshes.
//
// The plane, weapon and stand meshes are loaded once at start-up into three mesh lists; the
// kind lists are built from compiled-in values after them and point into them. A kind is
// named by its number, its position in its list counted from 0. The four ground-object kinds
// have meshes of their own, loaded by the device set-up. Everything lives until shutdown.
#pragma once
#include <cstdint>

#include "records/records.h"
#include "dx.h"
#include "dx_mesh.h"
#include "gfx.h"

constexpr int PLANE_KIND_COUNT = 12;
constexpr int WEAPON_KIND_COUNT = 6;
constexpr int ONOBJECTNM_KIND_COUNT = 1;
constexpr int ONOBJECT_KIND_COUNT = 4;

// BurnerPos of a plane without an afterburner.
constexpr float NO_BURNER = -777.0f;

struct STPlaneKindDiffSt {
    STPlaneKindDiffSt* pPrev;
    STPlaneKindDiffSt* pNext;
    CXFile* pXFile;
    int NameNo;
    float Weight;
    float Output;
    float Airresistance;
    float Roolpar;
    float Pitchpar;
    int PlaneSelect_Speed;
    int PlaneSelect_Mob;
    int PlaneSelect_toA;
    int PlaneSelect_toG;
    int PlaneSelect_Def;
    dx::Vec3 WingTipPos;
    dx::Vec3 BurnerPos;
    dx::Vec3 WeaponPos_Center;
    dx::Vec3 WeaponPos_Wing;
    float Price;
};

struct STWeaponKindDiffSt {
    STWeaponKindDiffSt* pPrev;
    STWeaponKindDiffSt* pNext;
    CXFile* pXFile;
    float HangOffset;
    int f_Type;            // 0 missile, 1 bomb
    int f_LockOnPossible;  // 0 planes and ground objects, 1 planes, 2 ground objects, 100 none
    float MaxSpeed;
    float CurveAngle;
    float Range;
    int Simultaneously;
    float Disappeartime_long;
    int PssLock;
    int TextureNo;
    float FellValue;
};

struct STOnObjectNMKindDiffSt {
    STOnObjectNMKindDiffSt* pPrev;
    STOnObjectNMKindDiffSt* pNext;
    CXFile* pXFile;
};

// One ground-object kind (the main function owns an array of four, zero-filled). A kind whose
// mesh could not be loaded has no mesh and no materials and draws nothing; its behaviour
// values are set all the same.
struct OnObject {
    uint32_t dwNumMaterials;
    dx::Mesh* pMesh;
    gfx::Material* pMeshMaterials;
    gfx::Texture** pMeshTextures;
    int MoveKind;  // 0 ship, 1 gun base, 2 missile launcher, 3 machine gun
    float Weight, Output, Airresistance, Roolpar;
    int f_Destroy;  // 1: a target (radar, target boxes); 0: scenery
};

// --- ground-object kinds ---
// Loads one kind: the mesh, one material per subset (ambient = diffuse) and, for every subset
// whose material names a texture, the kind's own texture file. 1 on success, E_FAIL when the
// mesh cannot be loaded ("Xファイルの読み込みに失敗しました"); a texture that cannot be loaded
// shows "テクスチャの読み込みに失敗しました" and leaves that subset untextured.
long OnObject_Initialize(gfx::Device* pDevice, OnObject* pOnObjectST, const char* lpXFile1,
                         const char* lpXFile1_Tex, int MoveKind, float Weight, float Output,
                         float Airresistance, float Roolpar, int f_Destroy);
// The four kinds of the table into pOnObjectST[0..3].
void OnObject_Initialize_Main(gfx::Device* pDevice, OnObject* pOnObjectST);
// Frees one kind's mesh, materials and textures and zeroes it.
void OnObject_Release(OnObject* pOnObjectST);

// --- meshes ---
// Loads the twelve plane meshes, three weapon meshes and the stand mesh, in table order.
void CXFile_Initialize(gfx::Device* pDevice, MainSystem* pMainSystemST);
// Appends a mesh holder to its list and loads the file (texture size level 2, 1, 2). A mesh
// that cannot be loaded stays in its list, empty.
CXFile* XFileLoad_Plane(gfx::Device* pDevice, const char* lpXFile, MainSystem* pMainSystemST);
CXFile* XFileLoad_Weapon(gfx::Device* pDevice, const char* lpXFile, MainSystem* pMainSystemST);
CXFile* XFileLoad_OnObjectNM(gfx::Device* pDevice, const char* lpXFile, MainSystem* pMainSystemST);

// --- kind lists ---
void STPlaneKindDiffSt_Initialize_Main(MainSystem* pMainSystemST);
// The level speed (units per frame) at full throttle of the fastest plane kind: where its
// thrust and its drag are equal.
float PlaneKind_TopSpeed();
void STWeaponKindDiffSt_Initialize_Main(MainSystem* pMainSystemST);
void STOnObjectNMKindDiffSt_Initialize_Main(MainSystem* pMainSystemST);
// Append one record at the tail of its list; the mesh is entry ThisPlaneXFile (and so on) of
// its mesh list, none when the list is shorter.
STPlaneKindDiffSt* STPlaneKindDiffSt_Initialize(
    MainSystem* pMainSystemST, int NameNo, float Weight, float Output, float Airresistance,
    float Roolpar, float Pitchpar, int PlaneSelect_Speed, int PlaneSelect_Mob, int PlaneSelect_toA,
    int PlaneSelect_toG, int PlaneSelect_Def, dx::Vec3 WingTipPos, dx::Vec3 BurnerPos,
    dx::Vec3 WeaponPos_Center, dx::Vec3 WeaponPos_Wing, float Price, int ThisPlaneXFile);
STWeaponKindDiffSt* STWeaponKindDiffSt_Initialize(MainSystem* pMainSystemST, int f_Type,
                                                  int f_LockOnPossible, float MaxSpeed,
                                                  float CurveAngle, float Range,
                                                  int Simultaneously, float Disappeartime_long,
                                                  int PssLock, int ThisWeaponXFile, int TextureNo,
                                                  float FellValue);
STOnObjectNMKindDiffSt* STOnObjectNMKindDiffSt_Initialize(MainSystem* pMainSystemST,
                                                          int ThisOnObjectNMXFile);

// Kind number n of a list (its head followed n times); none when n is outside the list.
STPlaneKindDiffSt* STPlaneKindDiffSt_Find(MainSystem* pMainSystemST, int Kind);
STWeaponKindDiffSt* STWeaponKindDiffSt_Find(MainSystem* pMainSystemST, int Kind);
STOnObjectNMKindDiffSt* STOnObjectNMKindDiffSt_Find(MainSystem* pMainSystemST, int Kind);
// Mesh number n of a mesh list; none when n is outside it.
CXFile* CXFile_Find(CXFile* pList, int n);

// --- shutdown ---
// Deletes every mesh of the plane, weapon and stand mesh lists; the heads become none.
void Release_CXFile(MainSystem* pMainSystemST);
// Free every record of the kind lists; the heads become none.
void Release_STPlaneKindDiffSt(MainSystem* pMainSystemST);
void Release_STWeaponKindDiffSt(MainSystem* pMainSystemST);
void Release_STOnObjectNMKindDiffSt(MainSystem* pMainSystemST);

// The plane selection starts on the owned-plane list with its first entry.
void PlaneSelectSettings(gfx::Device* pDevice, MainSystem* pMainSystemST);
