// Mission load and release. The load is not built yet: it sets up no terrain, planes or
// ground objects; it resets the records, the input words and the limiter, changes to the
// battle music and moves on to the start pause.
#include "core/mission_load.h"

#include "battle/effects.h"
#include "battle/object_release.h"
#include "core/graphics.h"
#include "core/keyboard.h"
#include "core/main_loop.h"
#include "core/mission_files.h"
#include "core/mission_records.h"
#include "core/music.h"
#include "render/text_dialogs.h"
#include "sys.h"

void All_Release_NotSE(MainSystem* p, nowarea* a, DB_Status* db) {
    Release_BriefingText(a);
    Release_Briefing_PlaneObj_All(a);
    while (a->pOnObjectList) Release_OnObject(p, a, a->pOnObjectList, 0);
    Release_Patter(a);
    Release_CPlane_All(p, a);
    Release_CWeapon_All(p);
    Release_COnObjectNM_All(p);
    Release_OnObjectAll(p, a);
    Release_MachineGunBullet_All(a);
    Release_SmokeExplosion_All(a);
    Release_BMsg_All(a);
    Debriefing_Pos_Release(a);
    if (db) Debriefing_Score_Release(db);
    Release_WaitPlane_All(a);
    NoticeUI_TextSetting(p, 999);
}

void MissionLoad_Main(MainLoopState* s) {
    MainSystem* p = s->pMainSystemST;
    nowarea* a = s->pareast;
    TC_Briefing_Release(s->device, p);
    s->SampleTimer = 0;
    MainSystem_Menu_Initialize(p);
    All_Release_NotSE(p, a, s->pDB_StatusST);
    MainSystem_settings(p);
    areasettings(a);
    // The decide still held from the plane selection is not a new press.
    keyflag_initialize(&KeyFlagst);
    KeyFlagst.KeyDecide = 2;
    p->pViewPlane = p->pPlaneList;
    // Battle music.
    Sound_BGM_SetVolume(&p->SoundBGMST, -10000);
    Sound_BGM_Play(&p->SoundBGMST);
    Sound_BGM_StopAndRelease(&p->SoundBGMST);
    Sound_BGM_CreateSoundData_BGM(&p->SoundBGMST, SoundBGM_Battle);
    Sound_BGM_SetVolume(&p->SoundBGMST, -1200);
    AfterFrameTime = sys::timeGetTime();
    if (a->PhaseNo == 0 && a->CommState == 0) {
        a->CommTextNo = 1;
        a->CommState = 1;
        a->PhaseNo = 1;
    }
    p->BattleFrame = 0;
    NoticeUI_TextSetting(p, 0);
    s->LimiterCount = 100;
    p->LoadingEndTime = sys::timeGetTime() + 3000;
    p->MainFlag = 999;
}
