// The game's records as a GL test builds them from start-up (a MainLoopState of its own), and
// their release afterwards in the order the game's shutdown uses.
#pragma once
#include <unistd.h>

#include "core/objects.h"
#include "core/graphics.h"
#include "core/kinds.h"
#include "game/main_loop.h"
#include "game/mission_load.h"
#include "render/text_dialogs.h"

namespace gltest {

// Makes the game's records in s from the data tree (the current directory afterwards), as
// start-up does up to the device's buffers; false when the tree or the buffers fail.
inline bool CreateGameRecords(gfx::Device* d, MainLoopState& s) {
    if (chdir(TIRVANE_DATA) != 0) return false;
    pDevice = d;
    s.device = d;
    s.pMainSystemST = MainSystem_Create();
    s.pareast = nowarea_Create();
    s.pDB_StatusST = new DB_Status();
    pTempMainSystemST = s.pMainSystemST;
    MainSystem_Initialize(d, s.pMainSystemST);
    areasettings(s.pareast);
    return InitFVF(s.pMainSystemST, s.pareast, s.pDB_StatusST, s.ptwodimpicst, s.ptwodimpicstRHW) == 0;
}

// The ground-object kinds, the meshes and the kind lists, as start-up loads them.
inline void LoadGameKinds(gfx::Device* d, MainLoopState& s) {
    OnObject_Initialize_Main(d, s.pOnObjectST);
    CXFile_Initialize(d, s.pMainSystemST);
    STPlaneKindDiffSt_Initialize_Main(s.pMainSystemST);
    STWeaponKindDiffSt_Initialize_Main(s.pMainSystemST);
    STOnObjectNMKindDiffSt_Initialize_Main(s.pMainSystemST);
}

// Frees what a test built in s (nothing when it built no records); with dialogs, also the
// message window and the other dialogs of the battle.
inline void ReleaseGameRecords(gfx::Device* d, MainLoopState& s, bool dialogs = false) {
    if (s.pMainSystemST) {
        All_Release_NotSE(s.pMainSystemST, s.pareast, s.pDB_StatusST);
        if (dialogs) Dialog_Release(d, s.pMainSystemST, s.pareast);
        FreeDx(s.pMainSystemST, s.pareast, s.ptwodimpicst, s.ptwodimpicstRHW);
        Release_STPlaneKindDiffSt(s.pMainSystemST);
        Release_STWeaponKindDiffSt(s.pMainSystemST);
        Release_STOnObjectNMKindDiffSt(s.pMainSystemST);
        Release_CXFile(s.pMainSystemST);
        for (auto& k : s.pOnObjectST) OnObject_Release(&k);
        ReleaseRunBuffers(s.pMainSystemST, s.pareast, s.ptwodimpicst, s.ptwodimpicstRHW);
        MainSystem_Destroy(s.pMainSystemST);
        nowarea_Destroy(s.pareast);
        delete s.pDB_StatusST;
    }
    pTempMainSystemST = nullptr;
    pDevice = nullptr;
}

}  // namespace gltest
