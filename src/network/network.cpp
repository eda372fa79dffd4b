// Network mode: the state machine of network play and the connection badge.
#include "network/network.h"

#include <cstring>

#include "core/keyboard.h"
#include "core/main_loop_state.h"
#include "core/hooks.h"
#include "core/music.h"
#include "core/sound.h"
#include "files.h"
#include "network/chat.h"
#include "network/dispatch.h"
#include "network/lobby.h"
#include "network/login.h"
#include "network/net_battle.h"
#include "network/players.h"
#include "network/queues.h"
#include "network/results.h"
#include "render/draw2d.h"
#include "render/text_dialogs.h"
#include "sys.h"

namespace {

// Runs network play one frame at a time: queued messages go out, received ones are handled by
// role, and a switch on NetworkState then performs one step of login, lobby, briefing, battle,
// results or logout. A step moves on by writing the next state number, which as a rule takes
// effect in the following frame. The session record inside MainSystem carries state and role
// between frames, and KeyFlagst carries the menu and chat keys. Chat text is written as UTF-8 here
// and converted to CP932 before it is queued. The badge drawing at the end depends only on
// LogoState and the clock.
void Line(MainSystem* p, const char* utf8) { ChatMessage_Create(&p->ChatMessageST, files::Utf8ToCp932(utf8).c_str()); }

// The dialog reset of the lobby's entry: names, rankings and "FINISH" hidden, tallies zeroed.
void ResetNamesDialog(NetWork_Tirvane* s) {
    ST_NW_PlayerName& n = s->NW_PlayerNameST;
    for (int i = 0; i < 10; ++i) {
        // A control the dialog does not know comes back null and is skipped; the tallies of that
        // slot are still zeroed.
        if (ui::Static* t = n.Dialog.GetStatic(n.NameStaticID[i])) t->SetVisible(false);
        if (ui::Static* t = n.Dialog.GetStatic(n.RankStaticID[i])) t->SetVisible(false);
        n.TeamScore[i] = 0;
        n.TeamUsed[i] = 0;
    }
    if (ui::Static* f = n.Dialog.GetStatic(n.FinishStaticID)) f->SetVisible(false);
}

// Fills KeyFlagst, which the login and briefing steps read afterwards, so it has to run before
// them within the frame.
void MenuInput(MainLoopState* s) { GameLoop_Menu_PlayerOperate(s->pMainSystemST, &KeyFlagst, s->dijs, s->f_Joystick); }

}  // namespace

// Every role other than Role_Server gets the client line, so the caller must first make sure that
// the login succeeded, as state 100 does.
void NW_Greeting(MainSystem* p, int role) {
    if (role == Role_Server) {
        Line(p, "<< System Message >> サーバモードでログインしました。");
        Line(p, "　現在クライアントとの接続待ち状態です。");
        Line(p, "　メンバーを集めてください。");
    } else {
        Line(p, "<< System Message >> クライアントモードでログインしました。");
    }
}

void NW_Greeting_ServerName(MainSystem* p, const char* name16) {
    // The name is already CP932 and may fill all 16 bytes without a terminator. Only the text
    // around it is converted, and strnlen bounds the read.
    const std::string text = files::Utf8ToCp932("　サーバのプレイヤー名は「") +
                             std::string(name16, strnlen(name16, 16)) + files::Utf8ToCp932("」です。");
    ChatMessage_Create(&p->ChatMessageST, text.c_str());
}

void NW_Greeting_Recruiting(MainSystem* p) {
    Line(p, "<< System Message >> 現在ミッションの参加者を募集中です。");
    Line(p, "　参加したい方はエディットボックスを閉じた状態で[P]キーを押してください。");
}

long CNW_NetWork_Initialize(MainSystem* p) { return p->NetWork_TirvaneST.CNW_NetWorkST.Initialize(); }

void NW_Dialogs_Initialize(gfx::Device* d, MainSystem* p) {
    p->ChatMessageST.f_DialogsBuilt = 1;
    MessageUI_Init(d, p);
    Login_Init(d, p);
    NW_MissionCreate_Briefing_Initialize(d, &p->NetWork_TirvaneST);
    NW_PlayerNameUI_Initialize(d, &p->NetWork_TirvaneST);
}

void NW_Dialogs_Release(gfx::Device* d, MainSystem* p) {
    // A run that ends inside network mode still holds the mode's pictures and log targets.
    MessageUI_Release_Tex(p);
    // State 20 makes this call and its two neighbours as well. After an ordinary exit from network
    // mode they therefore run a second time here and have to accept that nothing is left to
    // release.
    ChatMessage_Release(p);
    Login_Release_Tex(d, p);
    MessageUI_Release(p);
    Login_Release(d, p);
    NW_MissionCreate_Briefing_Release(&p->NetWork_TirvaneST);
    NW_PlayerNameUI_Release(&p->NetWork_TirvaneST);
    p->ChatMessageST.f_DialogsBuilt = 0;
}

void NetWorkMain(MainLoopState* s) {
    NetWork_Tirvane* n = &s->pMainSystemST->NetWork_TirvaneST;
    // The connection thread can publish the role at any moment; one read makes both tests below
    // judge the same value. With Role_None or Role_Failed there is no traffic, but the state
    // machine still runs, which the login needs.
    const int role = n->NetworkRole;
    if (role == Role_Server) {
        NW_Send(n);
        NW_DataQueueRecv_Abstract_Server(s->pMainSystemST, n);
    } else if (role == Role_Client) {
        NW_Send(n);
        NW_DataQueueRecv_Abstract_Client(s->pMainSystemST, n);
    }
    NetWorkMain_State(s);
    // What this frame queued (its flight input, a combined frame, a reply) leaves in this frame
    // rather than at the start of the next: the same bytes in the same order, a frame sooner.
    const int after = n->NetworkRole;
    // The role is read again because the step may have ended the session: states 20 and 1098 reset
    // it to Role_None, and then there is nothing to send.
    if (after == Role_Server || after == Role_Client) NW_Send(n);
}

void NetWorkMain_State(MainLoopState* s) {
    gfx::Device* d = s->device;
    MainSystem* p = s->pMainSystemST;
    nowarea* a = s->pareast;
    NetWork_Tirvane* n = &p->NetWork_TirvaneST;
    switch (n->NetworkState) {
    case 0:
        n->LogoState = 0;
        n->NetworkState = 10;
        break;
    case 10:
        MenuInput(s);
        NetWorkMain_MovementCase10(p, &KeyFlagst);
        // The movement step may have left state 10; the login screen is then not drawn any more in
        // this frame.
        if (n->NetworkState == 10) Login_Render(d, p);
        break;
    case 20:
        // A box still open here belongs to the login screen, hence its edit id; states 1098 and
        // 9998 close the chat box by the other id.
        if (p->TextEntryOpen) Chat_CloseBox(p, NW_LOGIN_EDIT_ID);
        MessageUI_Release_Tex(p);
        ChatMessage_Release(p);
        Login_Release_Tex(d, p);
        NW_NetWork_Tirvane_Release(n);
        p->MainFlag = 0;
        // NetWorkMain belongs to GameMode 10, so this ends network mode. State 0 makes the next
        // entry begin at the login again.
        p->GameMode = 0;
        n->NetworkState = 0;
        break;
    case 100: {
        // Badge 2 stands for a connection attempt without a result. While the role is still
        // Role_None the state remains 100 and is polled in each frame.
        n->LogoState = 2;
        const int role = n->NetworkRole;
        if (role == Role_Server || role == Role_Client) {
            n->LogoState = 1;
            NW_Greeting(p, role);
            n->NetworkState = 998;
        } else if (role == Role_Failed) {
            n->LogoState = 0;
            // Without this the next attempt would find the old Role_Failed in state 100 and be
            // rejected before it had a result.
            n->NetworkRole = Role_None;
            n->NetworkState = 10;
        }
        break;
    }
    case 998:
        ResetNamesDialog(n);
        NW_MissionCreate_Briefing_Initialize_Value(d, n);
        n->NetworkState = 1000;
        break;
    case 1000:
    case 2000:
        // The sweep frees records, and state 2000 leaves it out: there a lost server stays listed
        // with f_Connect 0, which the check below reads.
        if (n->NetworkState == 1000) NW_Player_Release_AllSearch(p, n);
        // A client whose server went away during the briefing has nobody to start the battle:
        // it takes the logout path.
        if (n->NetworkState == 2000 && n->NetworkRole == Role_Client &&
            (!n->pNW_PlayerHead || !n->pNW_PlayerHead->f_Connect)) {
            n->NetworkState = 1098;
            break;
        }
        MenuInput(s);
        NW_MissionCreate_Briefing_Main(d, p, &KeyFlagst);
        Chat_Render(d, p);
        break;
    case 1098: {
        if (p->TextEntryOpen) Chat_CloseBox(p, NW_CHAT_EDIT_ID);
        ST_NW_MissionCreate_Briefing& l = n->NW_MissionCreate_BriefingST;
        l.LobbyMissionState = 0;
        l.LobbyStep = 0;
        l.LobbyAnswer = 1;
        l.OwnReady = 0;
        // Cleared before the mission objects are released, so that no listed record keeps pointing
        // at a plane of the old mission.
        for (NW_Player* r = n->pNW_PlayerHead; r; r = r->pNext) r->pPlayerCPlane = nullptr;
        if (pAll_Release_NotSE) pAll_Release_NotSE(p, a, s->pDB_StatusST);
        Sound_BGM_SetVolume(&p->SoundBGMST, -10000);
        Sound_BGM_Play(&p->SoundBGMST);
        Sound_BGM_StopAndRelease(&p->SoundBGMST);
        Sound_BGM_CreateSoundData_BGM(&p->SoundBGMST, 100);
        Sound_BGM_SetVolume(&p->SoundBGMST, -1800);
        // The session ends with the logout: connections, the player list and the listening
        // socket go, so that a new login from the login screen starts afresh.
        NW_NetWork_Tirvane_Initalize(d, n);
        Login_Init_Tex(d, p);
        // Must follow the session reset, which itself sets NetworkState to 0. The path is then
        // 1099, 0 and 10, so the login screen runs again three frames later.
        n->NetworkState = 1099;
        break;
    }
    case 1099:
        n->NetworkState = 0;
        break;
    case 1998:
        // The names are filled in first and LobbyStep is set one frame later; the briefing itself
        // does not run until state 2000.
        NW_DataQueueRecv_PlayerNameToUI(p, n);
        n->NetworkState = 1999;
        break;
    case 1999:
        n->NW_MissionCreate_BriefingST.LobbyStep = 21;
        n->NetworkState = 2000;
        break;
    case 9998:
        if (p->TextEntryOpen) Chat_CloseBox(p, NW_CHAT_EDIT_ID);
        Login_Release_Tex(d, p);
        NW_Battle_Settings_And_Lobby_Release(d, p, a, s->pOnObjectST, s->ptwodimpicst, s->ptwodimpicstRHW);
        // Escorts are created per human plane, so this comes after the battle set-up with its
        // final choices.
        NW_Battle_ConsortPlaneType_Create_AllMember(p, a);
        p->BattleFrame = 0;
        n->NetworkState = 9999;
        break;
    case 9999:
        NoticeUI_TextSetting(p, 0);
        n->NetworkState = 10000;
        break;
    case 10000:
        if (KeyFlagst.KeyChat == 1) {
            SoundPlay_Kursor(p);
            Chat_OpenBox(p);
            // Moves the key off the value tested above, so that this press is not handled twice.
            KeyFlagst.KeyChat = 2;
        }
        if (!p->TextEntryOpen) {
            NW_Battle_MainLoop_PlayerOperate(s);
        } else {
            // The controls stay as they were, but a shot, a target switch or a weapon change
            // acts once, not in every frame the chat box is open.
            p->KeyFlagOperateAllST.FireCommand = 0;
            p->KeyFlagOperateAllST.TargetCommand = 0;
            p->KeyFlagOperateAllST.WeaponSetCommand = 0;
        }
        // Runs with the chat box open as well: the battle advances in lockstep on one record per
        // human plane, so typing must not hold it up.
        NW_Battle_MainLoop(s);
        break;
    case 10100:
        MenuInput(s);
        NW_Battle_ResultLoop(s);
        break;
    case 10198:
        NW_Battle_Release_And_Lobby_Load(s);
        n->NetworkState = 10199;
        break;
    case 10199: {
        ResetNamesDialog(n);
        const std::string text = files::Utf8ToCp932("<< System Message >>　「") +
                                 std::string(n->OwnPlayerName, strnlen(n->OwnPlayerName, 16)) +
                                 files::Utf8ToCp932("」 がミッションから帰還しました");
        // Queued for the other machines only; unlike the logout notice in
        // NW_Player_Release_AllSearch, it adds no line to the local log.
        NW_SendChatMessage(n, text.c_str());
        n->NetworkState = 1000;
        break;
    }
    default:
        break;
    }
}

void NW_Render_OnlineLogo(gfx::Device* d, NetWork_Tirvane* s) {
    gfx::Texture* icon = s->pOnlineLogo2Tex;
    gfx::Texture* label = s->pOnlineLogoTex;
    const int st = s->LogoState;
    // The label's row in the texture is computed from the state, so a value outside 0 to 2 would
    // pick a strip that holds no label.
    if (st < 0 || st > 2) return;
    auto Icon = [&](float x, float y, Color4 c) { Render_RHW_Full(d, {x, y}, {x + 16, y + 16}, {0, 0}, {1, 1}, c, icon); };
    auto Label = [&](float x, Color4 c) {
        // Rows are 12 pixels apart and 10 high in a 64-pixel texture: state 1 takes rows 25 to 35.
        // The 42 by 10 cut-out matches the drawn size, so the label is not scaled.
        const float v0 = static_cast<float>(13 + 12 * st) / 64.0f, v1 = static_cast<float>(23 + 12 * st) / 64.0f;
        Render_RHW_Full(d, {x, 20}, {x + 42, 30}, {9.0f / 64.0f, v0}, {51.0f / 64.0f, v1}, c, label);
    };
    if (st == 0) {
        Icon(540, 17, {0.8f, 0.8f, 0.4f, 0.8f});
        Icon(606, 17, {0.8f, 0.8f, 0.4f, 0.8f});
        Label(560, {1.0f, 0.6f, 0.6f, 0.8f});
    } else if (st == 1) {
        // The icons cross over once a second. At 250 ms dd is 40, which puts them at x 580 and 566
        // with alpha 0.5. From 500 ms on dd is 80 or more and alpha is held at 0, so they stay
        // invisible until the second starts over.
        const float dd = static_cast<float>(sys::timeGetTime() % 1000u) / 12.5f * 2.0f;
        float alpha = 1.0f - dd / 80.0f;
        if (alpha < 0) alpha = 0;
        Icon(540 + dd, 9, {0.8f, 0.8f, 0.4f, alpha});
        Icon(606 - dd, 25, {0.8f, 0.8f, 0.4f, alpha});
        Label(560, {0.6f, 0.6f, 1.0f, 0.8f});
    } else {
        Icon(548, 17, {1.0f, 0.6f, 0.6f, 0.8f});
        Icon(606, 17, {1.0f, 0.6f, 0.6f, 0.8f});
        Label(540, {0.8f, 0.8f, 0.4f, 0.8f});
    }
}
