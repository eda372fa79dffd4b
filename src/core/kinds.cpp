// Kind tables and meshes: not built yet; these leave the tables and mesh lists empty.
#include "core/kinds.h"

long OnObject_Initialize(gfx::Device*, OnObject* o, int) {
    o->Loaded = 0;
    return 0;
}
void CXFile_Initialize(gfx::Device*, MainSystem*) {}
void STPlaneKindDiffSt_Initialize_Main(MainSystem*) {}
void STWeaponKindDiffSt_Initialize_Main(MainSystem*) {}
void STOnObjectNMKindDiffSt_Initialize_Main(MainSystem*) {}
void Release_STPlaneKindDiffSt(MainSystem*) {}
void Release_STWeaponKindDiffSt(MainSystem*) {}
void Release_CXFile(MainSystem*) {}
