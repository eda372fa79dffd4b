// The screens of network play before the battle: the chat window and its edit box, the login
// screen's keys and fields, the network state machine's login states, and the lobby's
// questions.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/keyboard.h"
#include "game/main_loop.h"
#include "files.h"
#include "flight_world.h"
#include "net.h"
#include "network/chat.h"
#include "network/lobby.h"
#include "network/login.h"
#include "network/messages.h"
#include "network/net_battle.h"
#include "network/network.h"
#include "network/players.h"
#include "network/queues.h"
#include "platform/null/null_backend.h"
#include "ui.h"

namespace {

// Copies the waiting chat lines in list order without consuming them. They are stored in CP932 and
// converted here, so tests can compare them with UTF-8 literals.
std::vector<std::string> Queued(MainSystem* p) {
    std::vector<std::string> out;
    for (ChatMessageList* l = p->ChatMessageST.pChatListHead; l; l = l->pNext) out.push_back(files::Cp932ToUtf8(l->Msg));
    return out;
}
// Picks the chat messages out of the send queue and skips other kinds. The text starts at byte 4
// of the message, after the header.
std::vector<std::string> SentChats(NetWork_Tirvane* s) {
    std::vector<std::string> out;
    for (NW_DataQueue* n = s->pSendQueueHead; n; n = n->pNext)
        if (n->MsgKind == MsgKind_ChatMessage) out.push_back(files::Cp932ToUtf8(reinterpret_cast<const char*>(n->Msg + 4)));
    return out;
}

// A machine in network mode with its dialogs and a headless device.
struct NetScreen : flightworld::World {
    std::unique_ptr<gfx::Device> device = gfx::CreateDevice({}, nullptr);
    NetWork_Tirvane* s = &p->NetWork_TirvaneST;
    MainLoopState loop;
    // The key flags are a global shared by the tests, so they are cleared here and again in the
    // destructor; a key left pressed by one test would act in the next.
    NetScreen() {
        keyflag_initialize(&KeyFlagst);
        NW_Dialogs_Initialize(device.get(), p);
        ChatMessage_Initialize(device.get(), p);
        NW_NetWork_Tirvane_Initalize(device.get(), s);
        loop.device = device.get();
        loop.pMainSystemST = p;
        loop.pareast = a;
        p->GameMode = 10;
    }
    ~NetScreen() {
        // The focus is global and may still point at an edit box of this machine, so it is dropped
        // before the dialogs that own the boxes are released.
        ui::SetFocus(nullptr);
        MessageUI_Release_Tex(p);
        ChatMessage_Release(p);
        Login_Release_Tex(device.get(), p);
        NW_NetWork_Tirvane_Release(s);
        NW_Dialogs_Release(device.get(), p);
        keyflag_initialize(&KeyFlagst);
    }
    ST_Login& login() { return p->ChatMessageST.LoginST; }
    ST_NW_MissionCreate_Briefing& lobby() { return s->NW_MissionCreate_BriefingST; }
    // Writes 1, a fresh press. A handler that uses the key turns it into 2, so a test must press
    // again before each step that needs the key.
    void Press(int* word) { *word = 1; }
    void LoginKeys() { NetWorkMain_MovementCase10(p, &KeyFlagst); }
    // The login box and the chat box live in different dialogs. An id other than the login one is
    // looked up in the chat entry dialog.
    ui::EditBox* Box(int id) {
        return id == NW_LOGIN_EDIT_ID ? login().LoginDialog.GetEditBox(id)
                                      : p->ChatMessageST.MessageUIST.ChatEntryDialog.GetEditBox(id);
    }
    // Types into the open box (as the kit does: the text changes, then Enter).
    void Type(int id, const std::string& utf8) {
        ui::EditBox* b = Box(id);
        // A fatal assertion returns from this helper only; the calling test carries on.
        ASSERT_NE(b, nullptr);
        b->SetText(utf8);
        // The change event must come first because its handler cuts the text to the box's limit.
        // The string event then stands for Enter and takes the text as it is by then.
        b->Owner()->SendEvent(ui::EVENT_EDITBOX_CHANGE, b);
        b->Owner()->SendEvent(ui::EVENT_EDITBOX_STRING, b);
    }
};

// --- the chat window ---

TEST(NetChatWindow, QueuedLinesEnterTheLogOnePerFrameAndTheLogEmptiesWithoutTraffic) {
    NetScreen w;
    ChatMessage& c = w.p->ChatMessageST;
    EXPECT_EQ(c.ChatLineCount, 7) << "two empty lines on entry";
    for (int i = 0; i < 20; ++i) ChatMessage_Create(&c, "line");
    // The first tick drops one of the two empty lines; then each frame adds one, up to 18.
    for (int frame = 1; frame <= 20; ++frame) {
        Chat_Render(w.device.get(), w.p);
        // A count of 5 means an empty log, so 23 means 18 lines shown. Frame 1 goes 7 - 1 + 1 = 7,
        // frame 17 reaches 23, and frames 18 to 20 stay there.
        EXPECT_EQ(c.ChatLineCount, std::min(6 + frame, 23)) << frame;
    }
    // The whole queue of 20 is used up although the log shows 18; a full log does not hold new
    // lines back.
    EXPECT_EQ(c.pChatListHead, nullptr);
    // 18 lines shown; the first drop 200 frames after the last line, then one per 300 frames.
    int frames = 0;
    // The frame limit ends the loop if the log stops emptying, so the test fails instead of
    // hanging.
    while (c.ChatLineCount > 5 && frames < 10000) {
        Chat_Render(w.device.get(), w.p);
        ++frames;
    }
    // Going from 23 to 5 takes 18 drops: one after 200 frames and 17 more at 300 frames each, 5300
    // in all.
    EXPECT_EQ(frames, 200 + 17 * 300);
    EXPECT_EQ(c.ChatLineCount, 5);
}

TEST(NetChatWindow, TheBattleTimerDropsALineEvery201Frames) {
    ChatMessage c;
    c.ChatLineCount = 8;
    // A countdown of 200 is used up over 200 frames and the line drops on the next one, hence 201
    // and its multiples.
    c.ChatCountdown = 200;
    std::vector<int> drops;
    // The run ends at 703 = 603 + 100, the frame on which the slide of the third dropped line is
    // complete.
    for (int f = 1; f <= 703; ++f) {
        const int before = c.ChatLineCount;
        Chat_Timer(&c, true);
        if (c.ChatLineCount < before) drops.push_back(f);
    }
    EXPECT_EQ(drops, (std::vector<int>{201, 402, 603}));
    EXPECT_FLOAT_EQ(c.ChatScroll, 0.0f) << "a dropped line slides out in 100 frames";
}

TEST(NetChatWindow, TheChatBoxCutsAt34CharactersAndSendsTheLine) {
    for (int role : {Role_Server, Role_Client}) {
        SCOPED_TRACE(role);
        NetScreen w;
        w.s->NetworkRole = role;
        // Three bytes are copied so that the terminating zero comes along with the two letters.
        std::memcpy(w.s->OwnPlayerName, "me", 3);
        Chat_OpenBox(w.p);
        EXPECT_EQ(w.p->TextEntryOpen, 1);
        EXPECT_EQ(ui::Focus(), w.Box(NW_CHAT_EDIT_ID));
        std::string long40;
        for (int i = 0; i < 40; ++i) long40 += "あ";
        w.Type(NW_CHAT_EDIT_ID, long40);
        std::string cut;
        for (int i = 0; i < 34; ++i) cut += "あ";
        const std::string line = "( me ) " + cut.substr(0, 0) + cut + " ";
        // The 96-byte field takes the line's first whole characters.
        ASSERT_EQ(SentChats(w.s).size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // sent text is a prefix of the full line.
        EXPECT_EQ(line.rfind(SentChats(w.s)[0], 0), 0u) << SentChats(w.s)[0];
        EXPECT_EQ(Queued(w.p).size(), role == Role_Server ? 1u : 0u) << "only the server logs its own line at once";
        EXPECT_EQ(w.p->TextEntryOpen, 0);
        EXPECT_FALSE(w.Box(NW_CHAT_EDIT_ID)->Visible());
        EXPECT_EQ(w.Box(NW_CHAT_EDIT_ID)->Text(), "");
    }
}

// --- the login screen ---

TEST(NetLogin, CursorWrapsAndMovingResetsTheChoice) {
    NetScreen w;
    keyflag& k = KeyFlagst;
    w.Press(&k.KeyUp);
    w.LoginKeys();
    EXPECT_EQ(w.login().LoginCursor, 4);
    w.Press(&k.KeyRight);
    w.LoginKeys();
    EXPECT_EQ(w.login().LoginChoice, 1);
    w.Press(&k.KeyDown);
    w.LoginKeys();
    EXPECT_EQ(w.login().LoginCursor, 0);
    EXPECT_EQ(w.login().LoginChoice, 0);
    // Decide and Space on the mode line open nothing; Left switches to server and greys the address.
    w.Press(&k.KeyDecide);
    w.Press(&k.KeyChat);
    w.LoginKeys();
    EXPECT_EQ(w.p->TextEntryOpen, 0);
    w.Press(&k.KeyLeft);
    w.LoginKeys();
    EXPECT_EQ(w.login().LoginMode, 1);
    EXPECT_FALSE(w.login().LoginDialog.GetStatic(10110)->Enabled());
}

TEST(NetLogin, FieldsTakeWhatIsTypedAndANameIsCutOnACharacterBoundary) {
    NetScreen w;
    keyflag& k = KeyFlagst;
    struct Case {
        int line;
        std::string typed;
        std::string field;  // what the static shows
    };
    const std::vector<Case> cases = {
        {1, "192.168.100.200", "192.168.100.200"},
        {2, "65000", "65000"},
        {3, "ながいなまえのぱいろっとです", "ながいなまえのぱいろっとです"},
    };
    for (const Case& c : cases) {
        w.login().LoginCursor = c.line;
        w.Press(&k.KeyDecide);
        w.LoginKeys();
        // While a field is being edited the cursor holds 100 + line, for example 102 for the port.
        // Enter brings it back to 2.
        ASSERT_EQ(w.login().LoginCursor, 100 + c.line);
        EXPECT_EQ(w.Box(NW_LOGIN_EDIT_ID)->Y(), 95 + 50 * c.line);
        w.Type(NW_LOGIN_EDIT_ID, c.typed);
        EXPECT_EQ(w.login().LoginCursor, c.line);
        EXPECT_EQ(w.login().LoginDialog.GetStatic(10109 + c.line)->Text(), c.field);
    }
    // The address fills exactly 15 characters, so the length is given rather than relying on a
    // terminating zero.
    EXPECT_EQ(std::string(w.s->CNW_NetWorkST.ServerAddress, 15), "192.168.100.200");
    EXPECT_STREQ(w.s->CNW_NetWorkST.PortText, "65000");
    // The box holds at most 15 characters.
    w.login().LoginCursor = 2;
    w.Press(&k.KeyDecide);
    w.LoginKeys();
    // The two events are sent by hand here, not through Type, so that the cut text can be seen in
    // the box before Enter takes it.
    w.Box(NW_LOGIN_EDIT_ID)->SetText("12345678901234567890");
    w.Box(NW_LOGIN_EDIT_ID)->Owner()->SendEvent(ui::EVENT_EDITBOX_CHANGE, w.Box(NW_LOGIN_EDIT_ID));
    EXPECT_EQ(w.Box(NW_LOGIN_EDIT_ID)->Text(), "123456789012345");
    w.Box(NW_LOGIN_EDIT_ID)->Owner()->SendEvent(ui::EVENT_EDITBOX_STRING, w.Box(NW_LOGIN_EDIT_ID));
    EXPECT_STREQ(w.s->CNW_NetWorkST.PortText, "12345") << "five characters of the port";

    // OK: the name of 14 double-byte characters keeps seven of them (14 bytes, not 15).
    EXPECT_EQ(Login_CutCp932(files::Utf8ToCp932("ながいなまえのぱいろっとです"), 15).size(), 14u);
    EXPECT_EQ(Login_CutCp932("abcdefghijklmnopq", 15), "abcdefghijklmno");
}

TEST(NetLogin, CancelLeavesNetworkModeAndAFailedStartComesBackOffline) {
    NetScreen w;
    keyflag& k = KeyFlagst;
    w.s->NetworkState = 10;
    w.login().LoginCursor = 4;
    w.login().LoginChoice = 1;
    w.Press(&k.KeyDecide);
    w.LoginKeys();
    // The key handler only records the decision as state 20; network mode is left when the next
    // NetWorkMain runs that state.
    EXPECT_EQ(w.s->NetworkState, 20);
    NetWorkMain(&w.loop);
    EXPECT_EQ(w.p->GameMode, 0) << "back to the screen state machine";
    EXPECT_EQ(w.p->MainFlag, 0);

    // A start that fails (a port number out of range) shows "connecting" until the role is
    // known, then the login screen again, offline.
    NW_NetWork_Tirvane_Initalize(w.device.get(), w.s);
    w.p->GameMode = 10;
    std::memset(w.s->CNW_NetWorkST.PortText, 0, 6);
    // 99999 is above 65535, the highest TCP port. The field was zeroed first, so the five digits
    // stay terminated.
    std::memcpy(w.s->CNW_NetWorkST.PortText, "99999", 5);
    w.s->NetworkState = 10;
    w.login().LoginCursor = 4;
    w.login().LoginChoice = 0;
    w.login().LoginMode = 1;
    w.Press(&k.KeyDecide);
    w.LoginKeys();
    ASSERT_EQ(w.s->NetworkState, 100);
    // The result arrives some frames later, so the frames are polled with a short sleep. The limit
    // of 500 rounds turns a stuck login into a failed check.
    for (int i = 0; i < 500 && w.s->NetworkState == 100; ++i) {
        NetWorkMain(&w.loop);
        // The state is read again because the frame that leaves state 100 also clears the logo.
        if (w.s->NetworkState == 100) { EXPECT_EQ(w.s->LogoState, 2); }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(w.s->NetworkState, 10);
    EXPECT_EQ(w.s->LogoState, 0);
    EXPECT_EQ(w.s->NetworkRole, Role_None);
}

TEST(NetLogin, AServerLoginGreetsAndEntersTheLobby) {
    NetScreen w;
    w.s->CNW_NetWorkST.BindLoopbackOnly = 1;
    std::memset(w.s->CNW_NetWorkST.PortText, 0, 6);
    // Port 0 lets the system choose a free port, so the test cannot collide with one in use.
    std::memcpy(w.s->CNW_NetWorkST.PortText, "0", 1);
    w.s->NetworkState = 10;
    w.login().LoginCursor = 4;
    w.login().LoginMode = 1;
    KeyFlagst.KeyDecide = 1;
    w.LoginKeys();
    for (int i = 0; i < 500 && w.s->NetworkState == 100; ++i) {
        NetWorkMain(&w.loop);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(w.s->NetworkState, 998);
    EXPECT_EQ(w.s->LogoState, 1);
    // No name was typed in this test, so this is the name a player gets without entering one. The
    // field holds CP932, hence the conversion of the literal.
    EXPECT_STREQ(w.s->OwnPlayerName, files::Utf8ToCp932("適当な名前").c_str());
    const std::vector<std::string> lines = Queued(w.p);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "<< System Message >> サーバモードでログインしました。");
    NetWorkMain(&w.loop);
    EXPECT_EQ(w.s->NetworkState, 1000);
    EXPECT_EQ(w.lobby().LobbyStep, 0);
}

// --- the lobby ---

TEST(NetLobby, CreationAsksEachSettingWithinItsRangeAndOffersTheMission) {
    NetScreen w;
    w.s->NetworkRole = Role_Server;
    keyflag& k = KeyFlagst;
    auto Step = [&] { NW_MissionCreate_Briefing_Main(w.device.get(), w.p, &k); };
    Step();  // step 0
    EXPECT_EQ(w.lobby().LobbyStep, 1);
    w.Press(&k.KeyMission);
    Step();
    EXPECT_EQ(w.lobby().LobbyStep, 10);
    Step();
    EXPECT_EQ(w.lobby().LobbyMissionState, 10);
    w.Press(&k.KeyDecide);
    Step();
    // A setting takes two kinds of step: 11 to 15 set the question up, and the same number plus
    // 100 waits for the answer. The first of these calls handles Decide, the second sets up step
    // 11 and moves to 111.
    Step();  // the players question
    ASSERT_EQ(w.lobby().LobbyStep, 111);
    // Down at 2 does nothing (but consumes the key); Up to 10 and no further.
    w.Press(&k.KeyDown);
    Step();
    EXPECT_EQ(k.KeyDown, 2);
    EXPECT_EQ(w.lobby().Settings[NW_Set_PlayerNum].Value, 2);
    // Eight presses lead from 2 to 10; the other four check that the value stops there.
    for (int i = 0; i < 12; ++i) {
        w.Press(&k.KeyUp);
        Step();
    }
    EXPECT_EQ(w.lobby().Settings[NW_Set_PlayerNum].Value, 10);
    EXPECT_EQ(w.lobby().Dialog.GetStatic(6501)->Text(), "10");
    w.Press(&k.KeyDecide);
    Step();
    Step();  // mode: the score attack (0) or the team battle (1)
    EXPECT_EQ(w.lobby().Dialog.GetStatic(6502)->Text(), "時間制限内　スコアアタック");
    // The first Up selects 1 and the second must leave it there, as the mode neither wraps nor
    // runs on.
    for (int i = 0; i < 2; ++i) {
        w.Press(&k.KeyUp);
        Step();
    }
    EXPECT_EQ(w.lobby().Settings[NW_Set_MissionMode].Value, 1);
    EXPECT_EQ(w.lobby().Dialog.GetStatic(6502)->Text(), "チーム戦　バトルロイヤル");
    w.Press(&k.KeyDecide);
    Step();
    Step();  // time
    ASSERT_EQ(w.lobby().LobbyStep, 113);
    w.Press(&k.KeyUp);
    Step();
    EXPECT_EQ(w.lobby().Dialog.GetStatic(6503)->Text(), "6分00秒");
    // P pauses the creation and P again returns to the set-up of the same question.
    w.Press(&k.KeyMission);
    Step();
    // The pause adds 10000 to the current step, 113, which keeps the question to return to.
    EXPECT_EQ(w.lobby().LobbyStep, 10113);
    EXPECT_EQ(w.lobby().LobbyMissionState, 20);
    w.Press(&k.KeyMission);
    Step();
    EXPECT_EQ(w.lobby().LobbyStep, 13);
    EXPECT_EQ(w.lobby().Settings[NW_Set_MissionTime].Value, 1) << "the time is kept";
    // Each round sets a question up and accepts it. After question 15 the sequence jumps to 18,
    // the final confirmation.
    for (int q = 13; q <= 15; ++q) {
        Step();
        w.Press(&k.KeyDecide);
        Step();
    }
    ASSERT_EQ(w.lobby().LobbyStep, 18);
    Step();
    w.Press(&k.KeyDecide);
    Step();
    EXPECT_EQ(w.lobby().LobbyMissionState, 110);
    EXPECT_EQ(w.lobby().LobbyStep, 0);
    ASSERT_NE(w.s->pSendQueueHead, nullptr);
    EXPECT_EQ(w.s->pSendQueueHead->MsgKind, MsgKind_MissionCreated);
    // The offer carries the settings as 16-bit values: players at byte 4, mode at 6 and time at 8.
    // It stands ahead of the two chat notices in the queue.
    EXPECT_EQ(NW_ReadInt16(w.s->pSendQueueHead->Msg + 4), 10);
    EXPECT_EQ(NW_ReadInt16(w.s->pSendQueueHead->Msg + 6), 1) << "the team battle";
    EXPECT_EQ(NW_ReadInt16(w.s->pSendQueueHead->Msg + 8), 1);
    EXPECT_EQ(SentChats(w.s).size(), 2u) << "the two creation notices";
    // An offered mission that nobody joined: P does not start a briefing.
    Step();
    w.Press(&k.KeyMission);
    Step();
    EXPECT_EQ(w.s->NetworkState, 0);
    EXPECT_EQ(w.p->pPlaneList, nullptr);
}

TEST(NetLobby, NoToTheFirstQuestionAndClientsThatCannotTakePart) {
    NetScreen w;
    keyflag& k = KeyFlagst;
    auto Step = [&] { NW_MissionCreate_Briefing_Main(w.device.get(), w.p, &k); };
    w.s->NetworkRole = Role_Server;
    w.lobby().LobbyStep = 10;
    Step();
    // Right moves the answer from Yes to No, and Decide then drops the creation and returns to
    // step 0.
    w.Press(&k.KeyRight);
    Step();
    w.Press(&k.KeyDecide);
    Step();
    EXPECT_EQ(w.lobby().LobbyMissionState, 0);
    EXPECT_EQ(w.lobby().LobbyStep, 0);
    w.s->NetworkRole = Role_Client;
    // In these two mission states P must leave a client at step 1; in state 100, below, the same
    // key takes it to step 20.
    for (int state : {0, 120}) {
        w.lobby().LobbyMissionState = state;
        w.lobby().LobbyStep = 1;
        w.Press(&k.KeyMission);
        Step();
        EXPECT_EQ(w.lobby().LobbyStep, 1) << state;
    }
    w.lobby().LobbyMissionState = 100;
    w.Press(&k.KeyMission);
    Step();
    EXPECT_EQ(w.lobby().LobbyStep, 20);
}

}  // namespace

namespace {

TEST(NetLobby, TheServerStartsWhenEveryConnectedPlayerIsReadyAndDoesNotWaitForALostOne) {
    NetScreen w;
    w.s->NetworkRole = Role_Server;
    // The server has a player record of its own, so with the two clients there are three, matching
    // the player count set below.
    NW_Player_Create_Server(w.s);
    NW_Player* a = NW_Player_Create(w.s);
    NW_Player* b = NW_Player_Create(w.s);
    for (NW_Player* r : {a, b}) {
        r->f_Connect = 1;
        r->f_Login = 1;
        r->f_Mission = 1;
    }
    w.lobby().Settings[NW_Set_PlayerNum].Value = 3;
    NW_Battle_PlayerPlane_Create(w.p);
    // Ties the new planes to the player records, which is how the ready check can tell that a
    // plane's player has lost its connection.
    NW_Battle_PlayerPlaneToNWPlayer(w.p);
    CPlane* c[3] = {w.p->pPlaneList, w.p->pPlaneList->pNext, w.p->pPlaneList->pNext->pNext};
    EXPECT_FALSE(NW_MissionCreate_Briefing_AllReady(w.p));
    c[0]->NW_Ready = 100;
    c[1]->NW_Ready = 100;
    EXPECT_FALSE(NW_MissionCreate_Briefing_AllReady(w.p)) << "the third is still choosing";
    // The third plane is still not ready; it stops counting because its player is no longer
    // connected.
    b->f_Connect = 0;  // and then its connection is lost
    EXPECT_TRUE(NW_MissionCreate_Briefing_AllReady(w.p));
    c[0]->NW_Ready = 0;
    EXPECT_FALSE(NW_MissionCreate_Briefing_AllReady(w.p)) << "the server's own choice counts";
    Release_CPlane_All(w.p, w.a);
}

}  // namespace

namespace {

TEST(NetStates, AClientThatLosesItsServerInTheBriefingOrTheBattleLogsOut) {
    for (int state : {2000, 10000}) {
        SCOPED_TRACE(state);
        NetScreen w;
        w.s->NetworkRole = Role_Client;
        NW_Player* server = NW_Player_Create(w.s);
        server->f_Connect = 0;  // its receive thread saw the connection end
        w.s->NetworkState = state;
        // Any value but 0 would do; it shows that the logout resets the mission state.
        w.lobby().LobbyMissionState = 115;
        NetWorkMain_State(&w.loop);
        EXPECT_EQ(w.s->NetworkState, 1098);
        NetWorkMain_State(&w.loop);
        EXPECT_EQ(w.s->NetworkState, 1099);
        EXPECT_EQ(w.s->pNW_PlayerHead, nullptr) << "the session is closed with the logout";
        EXPECT_EQ(w.lobby().LobbyMissionState, 0);
        NetWorkMain_State(&w.loop);
        NetWorkMain_State(&w.loop);
        EXPECT_EQ(w.s->NetworkState, 10) << "back on the login screen";
    }
}

TEST(NetStates, WhatAFrameQueuesLeavesInThatFrame) {
    // A client coming back from the results queues its return notice in the state step; the
    // bytes are on the wire when the frame's network pass ends, not a frame later.
    NetScreen w;
    // A real loopback connection is used: the far socket plays the server, and the accepted one is
    // the client's link to it.
    const net::Socket listening = net::OpenTcp();
    ASSERT_TRUE(net::Bind(listening, net::kLoopback, 0) && net::Listen(listening, 1));
    const net::Socket far = net::OpenTcp();
    const std::atomic<bool> never{false};
    // The system completes the connection through the listen queue before it is accepted, so one
    // thread can do both in this order.
    ASSERT_TRUE(net::Connect(far, net::kLoopback, static_cast<uint16_t>(net::LocalPort(listening)), &never));
    NW_Player* server = NW_Player_Create(w.s);
    server->Socket = net::Accept(listening, &never);
    ASSERT_NE(server->Socket, net::kInvalidSocket);
    server->f_Connect = 1;
    server->f_Active = 1;
    server->f_Login = 1;
    w.s->NetworkRole = Role_Client;
    w.s->NetworkState = 10199;
    NetWorkMain(&w.loop);
    EXPECT_EQ(w.s->NetworkState, 1000);
    EXPECT_EQ(w.s->pSendQueueHead, nullptr) << "nothing left for the next frame";
    uint8_t got[100] = {};
    int have = 0;
    // TCP may deliver the 100-byte message in pieces, so reading goes on until it is complete or a
    // read fails or times out.
    while (have < 100) {
        const int r = net::RecvWait(far, got + have, 100 - have, 2000);
        if (r <= 0) break;
        have += r;
    }
    ASSERT_EQ(have, 100);
    EXPECT_EQ(NW_ReadInt16(got + 2), MsgKind_ChatMessage);
    EXPECT_NE(files::Cp932ToUtf8(reinterpret_cast<const char*>(got + 4)).find("がミッションから帰還しました"),
              std::string::npos);
    net::Close(far);
    net::Close(listening);
}

}  // namespace
