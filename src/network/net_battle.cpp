// Lockstep network battle.
#include "network/net_battle.h"

#include <chrono>
#include <cstring>

#include "core/objects.h"
#include "network/lobby.h"

void NW_Battle_PlayerPlane_Create(MainSystem* p) {
    const int n = p->NetWork_TirvaneST.NW_MissionCreate_BriefingST.Settings[NW_Set_PlayerNum].Value;
    for (int i = 0; i < n; ++i) {
        CPlane_Initialize_NWBattle(p, dx::Vec3{0, 0, 1}, dx::Vec3{0, 1, 0},
                                   dx::Vec3{NW_BATTLE_CENTRE, 5000.0f, NW_BATTLE_CENTRE}, ID_Player, 5.0f, 0, 0,
                                   2000, 0, 150, 2, 50, 0, 11, 0, nullptr, 0);
    }
}

void NW_Battle_PlayerPlaneToNWPlayer(MainSystem* p) {
    NetWork_Tirvane* s = &p->NetWork_TirvaneST;
    const int n = s->NW_MissionCreate_BriefingST.Settings[NW_Set_PlayerNum].Value;
    CPlane* c = p->pPlaneList;
    if (!c) return;
    if (s->pOwnNW_Player) {
        c->pNW_PlayerST = s->pOwnNW_Player;
        s->pOwnNW_Player->f_Mission = 1;
        s->pOwnNW_Player->pPlayerCPlane = c;
    }
    int linked = 1;
    c = c->pNext;
    for (NW_Player* r = s->pNW_PlayerHead; r && c && linked < n; r = r->pNext) {
        if (r->f_Mission != 1) continue;
        c->pNW_PlayerST = r;
        r->pPlayerCPlane = c;
        std::memcpy(c->NW_Name, r->PlayerName, sizeof c->NW_Name);
        c = c->pNext;
        ++linked;
    }
}

void NW_Battle_FirstPositionSetting(CPlane* c) {
    if (!c) return;
    c->NW_BreakCount = 0;
    c->Damage = 0;
    dx::Vec3 d{NW_BATTLE_CENTRE - c->NW_FirstPosition.x, 0.0f, NW_BATTLE_CENTRE - c->NW_FirstPosition.z};
    dx::Vec3 front = dx::Vec3Normalize(d);
    if (front.x == 0.0f && front.z == 0.0f) front = dx::Vec3{0, 0, 1};  // a start at the centre
    c->SetPositionAndPosture(front, dx::Vec3{0, 1, 0}, c->NW_FirstPosition);
}

bool NW_Battle_ReequipPlane(MainSystem* p, CPlane* c) {
    return CPlane_SetPlaneTypeAndWeapon(p, c, 2000, 0, 200, c->NW_Weapon2_Kind, 100, c->NW_Belong, c->NW_PlaneKind);
}

int NW_Battle_PlaneCount(const MainSystem* p) {
    int n = 0;
    for (const CPlane* c = p->pPlaneList; c; c = c->pNext) ++n;
    return n;
}

CPlane* NW_Battle_PlaneAt(MainSystem* p, int index) {
    if (index < 0) return nullptr;
    CPlane* c = p->pPlaneList;
    for (int i = 0; c && i < index; ++i) c = c->pNext;
    return c;
}

// --- the battle ---

#include <cstdio>

#include "battle/battle_step.h"
#include "battle/camera.h"
#include "battle/effects.h"
#include "battle/ground_objects.h"
#include "battle/lock_on.h"
#include "battle/missile_smoke.h"
#include "battle/weapons.h"
#include "core/joystick.h"
#include "core/main_loop_state.h"
#include "core/mission_files.h"
#include "core/hooks.h"
#include "core/music.h"
#include "core/random.h"
#include "core/sound.h"
#include "files.h"
#include "network/chat.h"
#include "network/dispatch.h"
#include "network/login.h"
#include "network/messages.h"
#include "network/players.h"
#include "network/queues.h"
#include "network/results.h"
#include "render/battle_frame.h"
#include "render/sky.h"
#include "render/terrain.h"
#include "render/text_dialogs.h"
#include "sys.h"

namespace {
void Seed(NetWork_Tirvane* s) { Random_Seed(s->LockstepFrame); }

// How long a battle frame may wait for its input: what its limiter leaves of it, at most two
// frames' length.
std::chrono::milliseconds NW_Battle_WaitLimit(const MainLoopState* ls) {
    const uint32_t left = FrameLimiter_MsLeft(ls);
    return std::chrono::milliseconds(left < 34u ? left : 34u);
}
}  // namespace

void LoadFile_AreaSetting(nowarea* a, int MissionNo) {
    const std::string path = MissionFilePath(MissionNo, "AreaSetting_MyPosition.txt");
    std::vector<uint8_t> bytes;
    if (!files::ReadAll(path, &bytes)) {
        std::printf("%s\n", files::Utf8ToCp932("ファイルが開けませんでした").c_str());
        return;
    }
    size_t i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t')) ++i;
    int sky = 0;
    bool digits = false;
    while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9' && sky < 1000) {
        sky = sky * 10 + (bytes[i++] - '0');
        digits = true;
    }
    static const float kHorizon[4][3] = {
        {0.64f, 0.64f, 0.64f}, {0.49f, 0.2f, 0.2f}, {0.15f, 0.15f, 0.39f}, {0.1f, 0.1f, 0.59f}};
    static const float kZenith[4][3] = {
        {0.99f, 0.99f, 0.99f}, {0, 0, 0.49f}, {0.25f, 0.25f, 0.59f}, {0.15f, 0.15f, 0.29f}};
    if (!digits || sky > 3) {
        std::printf("%s: the sky kind is not 0 to 3; the default sky is used\n", path.c_str());
        return;
    }
    for (int c = 0; c < 3; ++c) {
        a->SkyHorizonColor[c] = kHorizon[sky][c];
        a->SkyZenithColor[c] = sky == 0 ? kZenith[0][c] : 2.0f * kZenith[sky][c];
    }
}

void NW_Battle_ClearKeyQueues(NetWork_Tirvane* s) {
    while (s->KeyInfoAllQueue.pHead) NW_DataQueueKeyInfoAll_Release(s);
    if (s->pOwnNW_Player)
        while (s->pOwnNW_Player->pKeyQueueHead) NW_DataQueueKeyInfo_Release(s->pOwnNW_Player);
    for (NW_Player* r = s->pNW_PlayerHead; r; r = r->pNext)
        while (r->pKeyQueueHead) NW_DataQueueKeyInfo_Release(r);
}

void NW_Test_InitRecvKeyData(MainSystem* p, NetWork_Tirvane* s) {
    s->LockstepFrame = 0;
    for (int f = 0; f < 8; ++f) {
        for (CPlane* c = p->pPlaneList; c && c->pNW_PlayerST; c = c->pNext)
            NW_DataQueueRecv_KeyDataSC(p, s, c->pNW_PlayerST);
        s->LockstepFrame += 1;
    }
}

void NW_Battle_ChangeViewPlane(MainSystem* p, nowarea* a) {
    CPlane* c = NW_Battle_PlaneAt(p, p->NetWork_TirvaneST.OwnPlaneIndex);
    if (!c) c = p->pPlaneList;
    p->pViewPlane = c;
    if (a) a->pPlayerPlane = c;
}

void NW_Battle_Settings_And_Lobby_Release(gfx::Device* d, MainSystem* p, nowarea* a, OnObject*,
                                          twodimpic* ptwodimpicst, twodimpicRHW*) {
    NetWork_Tirvane* s = &p->NetWork_TirvaneST;
    Random_Seed(0);
    MainSystem_settings(p);
    p->MissionNo = 1;
    areasettings(a);
    std::memset(p->HeightGrid, 0, sizeof p->HeightGrid);
    MapRelation_Initialize(d, p, a);
    LoadFile_Pattern_Main(a, 1);
    LoadFile_AreaSetting(a, 1);
    if (ptwodimpicst) Movement_SkyColor(a, ptwodimpicst);
    Sound_BGM_SetVolume(&p->SoundBGMST, -10000);
    Sound_BGM_Play(&p->SoundBGMST);
    Sound_BGM_StopAndRelease(&p->SoundBGMST);
    Sound_BGM_CreateSoundData_BGM(&p->SoundBGMST, SoundBGM_Battle);
    Sound_BGM_SetVolume(&p->SoundBGMST, -1200);
    // The final choices went out before the start positions, so every machine has them
    // before it creates the escorts. Frames left over from an earlier battle would feed this
    // one: the server empties its queues here, a client when the start positions arrive.
    if (s->NetworkRole == Role_Server) {
        NW_Battle_ClearKeyQueues(s);
        NW_Test_InitRecvKeyData(p, s);
        // The time-out of every player's flight input counts from here.
        const auto now = std::chrono::steady_clock::now();
        for (NW_Player* r = s->pNW_PlayerHead; r; r = r->pNext) r->LastInputAt = now;
    }
    s->LockstepFrame = 0;
    p->GameMode = 10;
    NW_Battle_ChangeViewPlane(p, a);
    // Every human plane starts the battle alive (the team battle counts them).
    for (CPlane* c = p->pPlaneList; c; c = c->pNext)
        if (c->ID == ID_Player) c->NW_Alive = 1;
}

void NW_Battle_ConsortPlaneType_Create(MainSystem* p, nowarea* a, CPlane* parent, int IDCount) {
    const int n = p->NetWork_TirvaneST.NW_MissionCreate_BriefingST.Settings[NW_Set_ConsortPlaneNum].Value;
    const dx::Vec3 front{parent->WorldMatrix.m[2][0], parent->WorldMatrix.m[2][1], parent->WorldMatrix.m[2][2]};
    const dx::Vec3 pos{parent->WorldMatrix.m[3][0], parent->WorldMatrix.m[3][1], parent->WorldMatrix.m[3][2]};
    for (int v = 0; v < n; ++v) {
        const float back = 150.0f * static_cast<float>(v);
        const dx::Vec3 at{pos.x - front.x * back, pos.y - front.y * back, pos.z - front.z * back};
        CPlane* c = CPlane_Initialize_NWBattle(p, front, dx::Vec3{0, 1, 0}, at, IDCount * 10 * v, 3.5f, 0, 20, 2222, 0,
                                               222, 0, 222, parent->NW_Belong, 1001, 0,
                                               a ? a->PatternList[0].pNext : nullptr, parent->NW_ConsortKind);
        if (!c) continue;
        c->NW_Belong = static_cast<int16_t>(c->Belong);
        c->pCPlane_Parent = parent;
    }
}

void NW_Battle_ConsortPlaneType_Create_AllMember(MainSystem* p, nowarea* a) {
    int k = 0;
    for (CPlane* c = p->pPlaneList; c; c = c->pNext) {
        c->Belong = c->NW_Belong;
        if (c->ID == ID_Player) NW_Battle_ConsortPlaneType_Create(p, a, c, k++);
    }
}

void NW_Battle_DropSilentPlayer(MainSystem* p, NetWork_Tirvane* s, NW_Player* r) {
    const std::string name(r->PlayerName, strnlen(r->PlayerName, sizeof r->PlayerName));
    NW_Player_Disconnect(r, "no flight input within the time-out");
    // Whatever it still sends is not taken: from here on it flies on neutral input.
    r->f_Refused = 1;
    while (r->pKeyQueueHead) NW_DataQueueKeyInfo_Release(r);
    const std::string text = files::Utf8ToCp932("<< System Message >>　「") + name +
                             files::Utf8ToCp932("」 からの操作が途絶えたため、切断しました");
    NW_SendChatMessage(s, text.c_str());
    ChatMessage_Create(&p->ChatMessageST, text.c_str());
}

bool NW_DataQueueKeyInfo_Unite(MainSystem* p, NetWork_Tirvane* s) {
    // In the battle, a player whose flight input has not come for the time-out is taken for
    // gone (in the results the others may have left for the lobby, and nobody waits on them).
    const bool battle = s->NetworkState == 10000;
    const auto now = std::chrono::steady_clock::now();
    const auto limit = std::chrono::milliseconds(s->CNW_NetWorkST.InputTimeoutMs);
    int n = 0;
    for (CPlane* c = p->pPlaneList; c && c->pNW_PlayerST; c = c->pNext, ++n) {
        NW_Player* r = c->pNW_PlayerST;
        if (r->pKeyQueueHead) continue;
        if (battle && r != s->pOwnNW_Player && r->f_Active && r->f_Connect && now - r->LastInputAt >= limit)
            NW_Battle_DropSilentPlayer(p, s, r);
        if (!r->f_Active || !r->f_Connect) NW_DataQueueKeyInfo_Append(r, NW_NeutralKeyRecord(), s->LockstepFrame);
        else return false;
    }
    if (n == 0 || 8 + 24 * n > NW_MSG_MAX) return false;
    uint8_t m[NW_MSG_MAX] = {};
    NW_WriteInt16(m, static_cast<int16_t>(8 + 24 * n));
    NW_WriteInt16(m + 2, MsgKind_KeyData);
    NW_WriteUInt32(m + 4, p->pPlaneList->pNW_PlayerST->pKeyQueueHead->FlameNo);
    int i = 0;
    for (CPlane* c = p->pPlaneList; c && c->pNW_PlayerST; c = c->pNext, ++i) {
        NW_Player* r = c->pNW_PlayerST;
        KeyFlagOperateAll k;
        std::memcpy(&k, r->pKeyQueueHead->Msg, sizeof k);
        KeyFlagOperateAll_ToBytes(k, m + 8 + 24 * i);
        NW_DataQueueKeyInfo_Release(r);
    }
    NW_DataQueueSend_Create(s, m);
    NW_DataQueueKeyInfoAll_Create_Server(s, m, MsgKind_KeyData, static_cast<int16_t>(8 + 24 * n), s->LockstepFrame);
    return true;
}

void NW_Battle_KeyApartInfo_AndPlaneMove(gfx::Device* d, MainSystem* p, nowarea* a) {
    NetWork_Tirvane* s = &p->NetWork_TirvaneST;
    const NW_DataQueue* frame = s->KeyInfoAllQueue.pHead;
    if (!frame) return;
    const int n = (frame->MsgLength - 8) / 24;
    CPlane* c = p->pPlaneList;
    for (int i = 0; i < n && c; ++i, c = c->pNext) {
        Seed(s);
        if (c->Damage < 100.0f) {
            const KeyFlagOperateAll k = KeyFlagOperateAll_FromBytes(frame->Msg + 8 + 24 * i);
            c->KeyFlagOperateVecMove(d, p, a, &k);
        }
        Movement_CPlane_Rearm(p, c);
        Movement_CPlane_KeepPosture(c);
    }
    while (c) {
        CPlane* next = c->pNext;
        Seed(s);
        c->Identity();
        if (c->MoveCPU(d, p, a) != 0) {
            c = next;
            continue;
        }
        c->WorkMatrix = dx::MatrixMultiply(c->WorkMatrix, c->WorldMatrix);
        c->SetTransform(d);
        Movement_CPlane_KeepPosture(c);
        c = next;
    }
    for (CPlane* q = p->pPlaneList; q; q = q->pNext) {
        Movement_LockOnTarget(d, p, a, q);
        if (q->MissileSeeker[0].LockState == LockState_Locked) {
            const int draw = Random_Next() % 300;
            if (draw == 0 && q->ID != ID_Player) Movement_CWeaponFire(p, q);
        }
    }
    NW_DataQueueKeyInfoAll_Release(s);
}

void NW_Battle_MainLoop_Movement(gfx::Device* d, MainSystem* p, nowarea* a, OnObject* pOnObjectST) {
    NetWork_Tirvane* s = &p->NetWork_TirvaneST;
    Seed(s);
    NW_Battle_KeyApartInfo_AndPlaneMove(d, p, a);
    movement_OnObject(p, a, pOnObjectST);
    Movement_CMsslSmoke_All(d, p, a);
    movement_explosion(a);
    movement_Blast(a);
    Seed(s);
    movement_MachineGunBullet(p, a);
    Seed(s);
    Movement_CWeapon(d, p, a);
    Seed(s);
    movement_Cloud(p, a);
    const int draw = Random_Next() % 20;
    if (draw == 0) CloudSettings(p, a);
}

void NW_Battle_BreakPlaneJadge(MainSystem* p) {
    // In the team battle a destroyed human plane is out for the rest of the battle.
    const bool team = p->NetWork_TirvaneST.NW_MissionCreate_BriefingST.Settings[NW_Set_MissionMode].Value ==
                      NW_MissionMode_TeamBattle;
    for (CPlane* c = p->pPlaneList; c; c = c->pNext) {
        if (c->ID != ID_Player) continue;
        if (c->Damage >= 100.0f) {
            if (c->NW_BreakCount == 0 && c == p->pViewPlane) NoticeUI_TextSetting(p, 10);
            c->NW_BreakCount += 1;
            if (team) c->NW_Alive = 0;
        }
        if (!team && c->NW_BreakCount >= 180) NW_Battle_FirstPositionSetting(c);
    }
}

bool NW_Battle_LastTeamStanding(MainSystem* p) {
    bool inBattle[NW_TEAM_COUNT] = {}, alive[NW_TEAM_COUNT] = {};
    for (CPlane* c = p->pPlaneList; c; c = c->pNext) {
        if (c->ID != ID_Player || c->NW_Belong < 0 || c->NW_Belong >= NW_TEAM_COUNT) continue;
        inBattle[c->NW_Belong] = true;
        if (c->NW_Alive == 1) alive[c->NW_Belong] = true;
    }
    int teams = 0, standing = 0;
    for (int t = 0; t < NW_TEAM_COUNT; ++t) {
        teams += inBattle[t];
        standing += alive[t];
    }
    // A battle begun by one team alone has nobody to outlast; one whose last planes of two
    // teams fell in the same frame is over as well.
    return teams >= 2 && standing <= 1;
}

void NW_Battle_EndJadge(MainSystem* p) {
    NetWork_Tirvane* s = &p->NetWork_TirvaneST;
    const ST_NW_MissionCreate_Briefing& l = s->NW_MissionCreate_BriefingST;
    const uint32_t limit = static_cast<uint32_t>(l.Settings[NW_Set_MissionTime].Value + 5) * 3600u;
    const bool lastTeam =
        l.Settings[NW_Set_MissionMode].Value == NW_MissionMode_TeamBattle && NW_Battle_LastTeamStanding(p);
    if (s->LockstepFrame > limit || lastTeam) {
        NW_Battle_Result_Normal(p);
        s->NetworkState = 10100;
    }
}

void NW_Battle_MainLoop_Render(MainLoopState* s) {
    Render(s->device, s->pMainSystemST, s->pareast, s->pOnObjectST, s->ptwodimpicst, s->ptwodimpicstRHW, &KeyFlagst);
}

void NW_Battle_FrameOverlay(gfx::Device* d, MainSystem* p) {
    NetWork_Tirvane* s = &p->NetWork_TirvaneST;
    if (s->NetworkState == 10100) {
        d->SetSamplerState(0, gfx::SS::MipFilter, gfx::TEXF_NONE);
        d->SetSamplerState(0, gfx::SS::MinFilter, gfx::TEXF_NONE);
        d->SetSamplerState(0, gfx::SS::MagFilter, gfx::TEXF_NONE);
        s->NW_PlayerNameST.Dialog.OnRender(1.001f);
    }
    Chat_Render_Main(d, p);
    d->SetSamplerState(0, gfx::SS::MinFilter, gfx::TEXF_NONE);
    d->SetSamplerState(0, gfx::SS::MagFilter, gfx::TEXF_NONE);
}

void NW_Battle_MainLoop(MainLoopState* ls) {
    MainSystem* p = ls->pMainSystemST;
    NetWork_Tirvane* s = &p->NetWork_TirvaneST;
    // What arrived since the frame's dispatch is taken in now: a flight input or a combined
    // frame that came during this frame is used in it, not one frame later. When this frame's
    // input is not all here yet (server: every player's flight input; client: the combined
    // frame), the frame waits for it as long as its limiter would have slept anyway, woken by
    // each message a receive thread queues, and steps as soon as it is complete; only a frame
    // whose input is still missing at the end flies nothing. The steps and their inputs are
    // the same whenever they come: only their time changes.
    // (A message that moves the state machine elsewhere ends the frame here, as it would
    // have in the next frame's dispatch.)
    const auto until = std::chrono::steady_clock::now() + NW_Battle_WaitLimit(ls);
    for (;;) {
        const uint64_t seen = NW_RecvSignal_Count(s);
        if (s->NetworkRole == Role_Server) {
            NW_DataQueueRecv_Abstract_Server(p, s);
            if (s->NetworkState != 10000) return;
            if (!s->KeyInfoAllQueue.pHead) NW_DataQueueKeyInfo_Unite(p, s);
        } else {
            if (!s->KeyInfoAllQueue.pHead) NW_DataQueueRecv_Abstract_Client(p, s);
            if (s->NetworkState != 10000) return;
            NW_Player* server = s->pNW_PlayerHead;
            if (!server || !server->f_Connect || !server->f_Active) {
                s->NetworkState = 1098;  // (a combined frame already here is still flown)
                break;
            }
        }
        if (s->KeyInfoAllQueue.pHead || !NW_RecvSignal_Wait(s, seen, until)) break;
    }
    if (!s->KeyInfoAllQueue.pHead) return;
    Seed(s);
    NW_Battle_MainLoop_Movement(ls->device, p, ls->pareast, ls->pOnObjectST);
    Seed(s);
    NW_Battle_BreakPlaneJadge(p);
    Seed(s);
    CameraSetting_Battle(p, ls->pareast);
    Seed(s);
    NW_Battle_MainLoop_Render(ls);
    Seed(s);
    if (s->NetworkRole == Role_Server) NW_DataQueueSend_Create_KeyDataS(p, s);
    else NW_DataQueueSend_Create_KeyDataC(p, s);
    NW_Battle_EndJadge(p);
    p->BattleFrame += 1;
    s->LockstepFrame += 1;
}

void NW_Battle_MainLoop_PlayerOperate(MainLoopState* ls) {
    MainSystem* p = ls->pMainSystemST;
    nowarea* a = ls->pareast;
    // No pause in a shared battle: W and the pause button do nothing.
    const int mainFlag = p->MainFlag, pause = a->f_Pause;
    GameLoop_MainFlag1000_PlayerOperate(ls->device, p, a, ls->ptwodimpicst, &KeyFlagst, ls->dijs, ls->f_Joystick,
                                        sys::timeGetTime());
    p->MainFlag = mainFlag;
    a->f_Pause = pause;
    keyflag* k = &KeyFlagst;
    if (k->Key_Space == 1 && k->KeyChat == 0) {
        k->Key_Space = 2;
        k->KeyChat = 1;
    } else if (k->Key_Space != 1) {
        k->Key_Space = 0;
        k->KeyChat = 0;
    }
}

void NW_Battle_Release_And_Lobby_Load(MainLoopState* ls) {
    MainSystem* p = ls->pMainSystemST;
    NetWork_Tirvane* s = &p->NetWork_TirvaneST;
    // The participant records stop pointing at planes before the planes go.
    for (NW_Player* r = s->pNW_PlayerHead; r; r = r->pNext) {
        r->f_Mission = 0;
        r->pPlayerCPlane = nullptr;
    }
    if (s->pOwnNW_Player) s->pOwnNW_Player->pPlayerCPlane = nullptr;
    if (pAll_Release_NotSE) pAll_Release_NotSE(p, ls->pareast, ls->pDB_StatusST);
    SoundBuffer_Stop(p->pSE_LockOn);
    SoundBuffer_Stop(p->pSE_MeLockOn);
    Sound_BGM_SetVolume(&p->SoundBGMST, -10000);
    Sound_BGM_Play(&p->SoundBGMST);
    Sound_BGM_StopAndRelease(&p->SoundBGMST);
    Sound_BGM_CreateSoundData_BGM(&p->SoundBGMST, 100);
    Sound_BGM_SetVolume(&p->SoundBGMST, -2500);
    ST_NW_MissionCreate_Briefing& l = s->NW_MissionCreate_BriefingST;
    l.LobbyMissionState = 0;
    l.LobbyStep = 0;
    l.LobbyAnswer = 1;
    l.OwnReady = 0;
    for (const ST_NW_Setting& st : l.Settings)
        if (ui::Static* x = l.Dialog.GetStatic(st.StaticID)) x->SetVisible(false);
    if (ui::Static* q = l.Dialog.GetStatic(l.QuestionStaticID)) q->SetVisible(false);
    NW_Battle_ClearKeyQueues(s);
    Login_Init_Tex(ls->device, p);
}
