// Fuzz target: the mission-file tokenizer and readers. The first byte picks the file, the rest
// is its contents; the reader runs over records built from kind tables alone.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "game/hooks.h"
#include "core/kinds.h"
#include "core/mission_files.h"
#include "game/mission_load.h"
#include "render/terrain.h"
#include "fuzz_root.h"

namespace {

struct World {
    MainSystem* p = MainSystem_Create();
    nowarea* a = nowarea_Create();
    OnObject kinds[ONOBJECT_KIND_COUNT] = {};
    World() {
        Game_ConnectHooks();  // as the main function does first
        MainSystem_Initialize(nullptr, p);
        STPlaneKindDiffSt_Initialize_Main(p);
        STWeaponKindDiffSt_Initialize_Main(p);
        STOnObjectNMKindDiffSt_Initialize_Main(p);
        p->MissionNo = 1;
    }
    // Everything the readers made, the way a mission is torn down (the leak check sees what
    // is not).
    void Release() {
        All_Release_NotSE(p, a, nullptr);
        areasettings(a);
    }
};

const char* const kFiles[] = {
    "AreaSetting_MyPosition.txt", "CPUPattern01.txt", "PlaneList.txt",   "OnObjectList001.txt",
    "MapAlt.txt",                 "EndJadge.txt",     "BCMsg001.txt",    "BriefingText.txt",
    "Scene_Object.txt",           "Scene_SettingAndCamera.txt", "MapTexNo.txt",    "MapTexSetNo.txt",
};
constexpr size_t kFileCount = sizeof kFiles / sizeof kFiles[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World* w = [] {
        fuzzroot::Enter();
        std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
        return new World;
    }();
    if (size < 1) return 0;
    const size_t which = data[0] % kFileCount;
    fuzzroot::WriteMissionFile(kFiles[which], data + 1, size - 1);
    MainSystem* p = w->p;
    nowarea* a = w->a;
    switch (which) {
    case 0:
        LoadFile_AreaSetting_MyPosition(p, a, 1, 3);
        break;
    case 1:
        LoadFile_Pattern_Main(a, 1);
        break;
    case 2:
        // The routes and the player the plane list refers to, then both of its readers.
        LoadFile_AreaSetting_MyPosition(p, a, 1, 3);
        PlaneList_HoldsAPlane(1);
        LoadFile_PlaneList(p, a, 1);
        LoadFile_PlaneList_Briefing(a, 1);
        break;
    case 3:
        OnObjectSettings(a, w->kinds, 1, 60);
        break;
    case 4:
        LoadFile_MapData_Second(p);
        break;
    case 5:
        LoadFile_EndJadge(a, 1);
        break;
    case 6:
        LoadFile_BattleMsg(a, 1);
        break;
    case 7:
        LoadFile_BriefingText(a, 1);
        break;
    case 8:
        LoadFile_SceneObject(p, a);
        break;
    case 9:
        LoadFile_SceneSettingAndCamera(p, a);
        break;
    case 10:
    case 11:
        MapRelation_LoadFile_MapTextureNo_Load(p);
        break;
    }
    // Each input runs alone: the next one finds only its own file.
    std::remove(("DataFile/Mission001/" + std::string(kFiles[which])).c_str());
    w->Release();
    return 0;
}
