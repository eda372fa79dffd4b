// Kind tables of planes, weapons, the shop stand and the ground objects, and their meshes.
#pragma once
#include "core/records.h"

// A ground-object kind: mesh, materials and textures (whole run).
struct OnObject {
    int Loaded;
};

long OnObject_Initialize(gfx::Device* device, OnObject* pOnObjectST, int kind);
void CXFile_Initialize(gfx::Device* device, MainSystem* pMainSystemST);
void STPlaneKindDiffSt_Initialize_Main(MainSystem* pMainSystemST);
void STWeaponKindDiffSt_Initialize_Main(MainSystem* pMainSystemST);
void STOnObjectNMKindDiffSt_Initialize_Main(MainSystem* pMainSystemST);
void Release_STPlaneKindDiffSt(MainSystem* pMainSystemST);
void Release_STWeaponKindDiffSt(MainSystem* pMainSystemST);
void Release_CXFile(MainSystem* pMainSystemST);
