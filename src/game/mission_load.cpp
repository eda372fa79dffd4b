// Mission load (MainFlag 990) and the release of a whole mission.
#include "game/mission_load.h"

#include <cstdio>
#include <cstring>

#include "battle/debris.h"
#include "battle/effects.h"
#include "battle/missile_smoke.h"
#include "battle/object_release.h"
#include "core/graphics.h"
#include "core/keyboard.h"
#include "game/main_loop.h"
#include "core/mission_files.h"
#include "records/mission_records.h"
#include "core/music.h"
#include "core/random.h"
#include "game/screen_states.h"
#include "files.h"
#include "render/sky.h"
#include "render/terrain.h"
#include "render/text_dialogs.h"
#include "core/debriefing.h"
#include "screens/scenes.h"
#include "sys.h"

namespace {

// The terrain arrays hold whatever the previous mission (or the title demo) left. Clearing
// them before the files are read keeps a missing or short MapAlt, MapTexNo or MapTexSetNo
// from mixing the previous mission's ground into this one: what a file does not reach is
// flat ground at height 0 drawn with cell 0 of map texture 0.
void ClearTerrain(MainSystem* p) {
    std::memset(p->HeightGrid, 0, sizeof p->HeightGrid);
    std::memset(p->MapTexNo, 0, sizeof p->MapTexNo);
    std::memset(p->MapTexNo2, 0, sizeof p->MapTexNo2);
    std::memset(p->MapTexSetNo, 0, sizeof p->MapTexSetNo);
}

// The end conditions' next mission survives areasettings. A mission whose EndJadge.txt is
// missing or short ends by the default conditions, and would then send the campaign to
// whatever mission the previous one named (or to mission 0 on a fresh start). It stays on
// this mission instead.
void DefaultNextMission(nowarea* a, int MissionNo) {
    for (auto& stage : a->EndJadgeData)
        for (EndJadgeCondition& c : stage) c.JadgeNextMissionNo = MissionNo;
}

}  // namespace

int MissionLoad_ChosenPlaneKind(const MainSystem* p) {
    const int* list = p->PlaneSelectList == 0 ? p->OwnedPlaneList : p->ProvidedPlaneList;
    const int cursor = p->PlaneSelectCursor;
    const int count = list[0] < PLANE_KIND_LIST_SIZE - 1 ? list[0] : PLANE_KIND_LIST_SIZE - 1;
    if (cursor >= 1 && cursor <= count) return list[cursor];
    std::printf("plane selection: entry %d of the %s list does not exist; its first plane flies\n",
                cursor, p->PlaneSelectList == 0 ? "owned" : "provided");
    return count >= 1 ? list[1] : 0;
}

void All_Release_NotSE(MainSystem* p, nowarea* a, DB_Status* db) {
    Release_BriefingText(a);
    Release_Briefing_PlaneObj_All(a);
    ReleaseTexture(&a->BriefingTexture);  // a briefing left without its start
    ReleaseTexture(&a->BriefingMapTexture);
    // Every ground object still standing goes as destroyed; nothing reads what that tallies.
    while (a->pOnObjectList) Release_OnObject(p, a, a->pOnObjectList, 0);
    Release_Patter(a);
    Release_CPlane_All(p, a);
    Release_CWeapon_All(p);
    Release_COnObjectNM_All(p);
    Release_OnObjectAll(p, a);
    Release_CMsslSmokeParent_All(p);
    Release_MachineGunBullet_All(a);
    Release_SmokeExplosion_All(a);
    Release_BMsg_All(a);
    Debriefing_Pos_Release(a);
    if (db) {
        Debriefing_Score_Release(db);
        Debriefing_DBStatus_Release(db);
    }
    Release_WaitPlane_All(a);
    Release_Cloud_All(a);
    Release_Fragment_Fire_Smoke_All(p);
    Scene_Release(p, a);
    // The kill tally still in the mission record was made by this teardown (a debriefed
    // mission's tally has been taken over by then). areasettings only clears its head, so it
    // is freed here.
    ObjectScore_Release_All(a);
    NoticeUI_TextSetting(p, 999);
}

bool MissionLoad_Load(MainLoopState* s) {
    gfx::Device* d = s->device;
    MainSystem* p = s->pMainSystemST;
    nowarea* a = s->pareast;

    TC_Briefing_Release(d, p);
    s->SampleTimer = 0;

    MainSystem_Menu_Initialize(p);
    All_Release_NotSE(p, a, s->pDB_StatusST);
    MainSystem_settings(p);
    areasettings(a);

    if (!MissionLoad_MissionExists(p->MissionNo)) {
        std::printf("DataFile/Mission%.3d: the mission does not exist; back to the main menu\n",
                    p->MissionNo);
        keyflag_initialize(&KeyFlagst);
        KeyFlagst.KeyDecide = 2;
        return false;
    }
    if (!PlaneList_HoldsAPlane(p->MissionNo)) {
        std::printf("DataFile/Mission%.3d: the mission has no planes and is not started; back to "
                    "the main menu\n",
                    p->MissionNo);
        keyflag_initialize(&KeyFlagst);
        KeyFlagst.KeyDecide = 2;
        return false;
    }
    DefaultNextMission(a, p->MissionNo);

    ClearTerrain(p);
    MapRelation_Initialize(d, p, a);
    LoadFile_Pattern_Main(a, p->MissionNo);
    LoadFile_AreaSetting_MyPosition(p, a, p->MissionNo, MissionLoad_ChosenPlaneKind(p));
    Movement_SkyColor(a, s->ptwodimpicst);

    // The decide still held from the plane selection is not a new press.
    keyflag_initialize(&KeyFlagst);
    KeyFlagst.KeyDecide = 2;

    LoadFile_PlaneList(p, a, p->MissionNo);
    p->pViewPlane = p->pPlaneList;
    OnObjectSettings(a, s->pOnObjectST, p->MissionNo, Framerate);

    // Battle music: the menu track fades out, stops and is replaced.
    Sound_BGM_SetVolume(&p->SoundBGMST, -10000);
    Sound_BGM_Play(&p->SoundBGMST);
    Sound_BGM_StopAndRelease(&p->SoundBGMST);
    Sound_BGM_CreateSoundData_BGM(&p->SoundBGMST, SoundBGM_Battle);
    Sound_BGM_SetVolume(&p->SoundBGMST, -1200);

    LoadFile_BattleMsg(a, p->MissionNo);

    // The limiter's once-a-second window starts again after the long frame of the load.
    AfterFrameTime = sys::timeGetTime();

    // Built-in message 1 opens the message window.
    if (a->PhaseNo == 0 && a->CommState == 0) {
        a->CommTextNo = 1;
        a->CommState = 1;
        a->PhaseNo = 1;
    }

    // Where the end-of-battle orbit starts (two draws, in this order).
    const int angle = Random_Next() % 360;
    a->OrbitAngle = static_cast<float>(angle);
    const int elevation = Random_Next() % 360;
    a->OrbitElevation = static_cast<float>(elevation);

    LoadFile_EndJadge(a, p->MissionNo);
    Scene_Initialize(d, p, a);

    p->BattleFrame = 0;
    NoticeUI_TextSetting(p, 0);  // "Mission Start"
    s->LimiterCount = 100;       // the limiter's sum is kept
    return true;
}

void MissionLoad_Main(MainLoopState* s) {
    MainSystem* p = s->pMainSystemST;
    if (!MissionLoad_Load(s)) {
        p->MainFlag = MainFlag_MenuInit;
        return;
    }
    p->LoadingEndTime = sys::timeGetTime() + 3000;
    p->MainFlag = MainFlag_MissionStart;
}
