// The message catalogue and the two dispatchers: what a client does with each message of the
// server, which messages close a connection, and a server with clients over 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/objects.h"
#include "files.h"
#include "flight_world.h"
#include "net_peers.h"
#include "network/chat.h"
#include "network/dispatch.h"
#include "network/lobby.h"
#include "network/messages.h"
#include "network/net_battle.h"

namespace {

using netpeers::Bytes;
using netpeers::Frame;

// The bits go through a uint32_t, so the float is stored in the byte order of the other message
// fields, and memcpy also works for NaN and infinity. The offset counts from the start of the
// message, header included; four bytes must exist from there on.
void PutFloat(Bytes& m, int at, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    NW_WriteUInt32(m.data() + at, u);
}
// The cast keeps the low 16 bits, so -1 is stored as 0xFFFF and read back as -1.
void PutInt16(Bytes& m, int at, int v) { NW_WriteInt16(m.data() + at, static_cast<int16_t>(v)); }

// Walks the list from its head without taking lines off, so it can be called again after each
// dispatch. The lines are stored as CP932 and converted here, because the expected texts are
// compared as UTF-8.
std::vector<std::string> ChatLines(MainSystem* p) {
    std::vector<std::string> out;
    for (ChatMessageList* l = p->ChatMessageST.pChatListHead; l; l = l->pNext) out.push_back(files::Cp932ToUtf8(l->Msg));
    return out;
}

// A client machine without sockets: the record for the server takes messages as its receive
// thread would queue them.
struct ClientWorld : flightworld::World {
    NetWork_Tirvane* s = &p->NetWork_TirvaneST;
    NW_Player* server = nullptr;

    // The record stands for a connection that is already up and logged in.
    // NW_NetWork_Tirvane_Initalize must run first: it sets the role to Role_None and empties the
    // player list, so a role or a record set earlier would be lost.
    ClientWorld() {
        NW_NetWork_Tirvane_Initalize(nullptr, s);
        NW_MissionCreate_Briefing_Initialize(nullptr, s);
        NW_PlayerNameUI_Initialize(nullptr, s);
        s->NetworkRole = Role_Client;
        server = NW_Player_Create(s);
        server->f_Connect = 1;
        server->f_Active = 1;
        server->f_Login = 1;
        // A number other than 0 lets a test see that a refused id message left it alone. The
        // greeting tests put it back to 0, the state before an id has come.
        s->OwnPlayerId = 2;
    }
    // Runs before the destructor of the base, so the main system that s points into still exists
    // here.
    ~ClientWorld() { NW_NetWork_Tirvane_Release(s); }

    ST_NW_MissionCreate_Briefing& lobby() { return s->NW_MissionCreate_BriefingST; }
    // Taking part in a briefing of n human planes.
    void Briefing(int n) {
        // State 110 is what an accepted participation leads to. The player number is set before
        // the planes are created, and callers expect exactly n planes afterwards.
        lobby().LobbyMissionState = 110;
        lobby().Settings[NW_Set_PlayerNum].Value = static_cast<int16_t>(n);
        NW_Battle_PlayerPlane_Create(p);
    }
    // The queue function returns the length taken, or 0 for a length outside the frame limits. A
    // failing ASSERT leaves only this helper, not the test that called it.
    void Receive(const Bytes& m) { ASSERT_GT(NW_DataQueueRecv_Create(server, m.data()), 0); }
    // One call works through what has been queued so far, in order of arrival, so a test can queue
    // several messages and look at their joint effect.
    void Dispatch() { NW_DataQueueRecv_Abstract_Client(p, s); }
};

// Layout of a combined flight input frame: 4 bytes of header, the frame number at 4 (here 8), then
// 24 bytes for each plane. Two records give 56 bytes and three give 80. Each record gets 5.0 as
// its pitch, at offset 4 of the record; the bad cases overwrite single fields of such a frame.
Bytes KeyFrame(int records) {
    Bytes m = Frame(8 + 24 * records, MsgKind_KeyData);
    NW_WriteUInt32(m.data() + 4, 8);
    for (int i = 0; i < records; ++i) PutFloat(m, 8 + 24 * i + 4, 5.0f);
    return m;
}
// The count stands at 4 and the names follow from 6 in slots of 16 bytes, so three names make 54
// bytes. A name may fill its slot but must not be longer, or it would run into the next one.
Bytes Names(std::vector<std::string> names) {
    Bytes m = Frame(6 + 16 * static_cast<int>(names.size()), MsgKind_GoToBriefing);
    PutInt16(m, 4, static_cast<int>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) std::memcpy(m.data() + 6 + 16 * i, names[i].data(), names[i].size());
    return m;
}

// --- the client ---

TEST(NetDispatchClient, ABadMessageClosesTheServerConnectionAndNothingOfItIsUsed) {
    // The message comes from a function because most cases need several statements to build one.
    struct Case {
        const char* what;
        int planes;  // human planes of a briefing the client takes part in (0: lobby, offered)
        std::function<Bytes()> make;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Offsets follow the layouts of the messages. "Team 10" writes at 8, the second plane's entry,
    // as each plane has 4 bytes after the header. With two planes the only index a client may get
    // is 1: 2 is past the list and 0 is the server's. The names a, b and c take 54 bytes while a
    // count of 2 calls for 38.
    const std::vector<Case> cases = {
        {"id message too long", 0, [] { return Frame(6, MsgKind_ReturnID); }},
        {"player id 0", 0, [] { return Frame(5, MsgKind_ReturnID); }},
        {"eleven players", 0, [] { Bytes m = Frame(14, MsgKind_MissionCreated); PutInt16(m, 4, 11); return m; }},
        {"escorts beyond 4", 0, [] { Bytes m = Frame(14, MsgKind_MissionCreated); PutInt16(m, 4, 2); PutInt16(m, 12, 5); return m; }},
        {"mission mode 2", 0, [] { Bytes m = Frame(14, MsgKind_MissionCreated); PutInt16(m, 4, 2); PutInt16(m, 6, 2); return m; }},
        {"mission message short", 0, [] { Bytes m = Frame(12, MsgKind_MissionCreated); PutInt16(m, 4, 2); return m; }},
        {"participation answer 2", 0, [] { Bytes m = Frame(6, MsgKind_MissionParticipate); PutInt16(m, 4, 2); return m; }},
        {"briefing of eleven", 0, [] { Bytes m = Names({"a", "b"}); PutInt16(m, 4, 11); return m; }},
        {"briefing length and count differ", 0, [] { Bytes m = Names({"a", "b", "c"}); PutInt16(m, 4, 2); return m; }},
        {"briefing with an empty name", 0, [] { return Names({"a", ""}); }},
        {"name with a line break", 0, [] { return Frame(21, MsgKind_LoginNotice, "a\nb", 5); }},
        {"plane index past the list", 2, [] { Bytes m = Frame(6, MsgKind_ViewPlaneNo); PutInt16(m, 4, 2); return m; }},
        {"plane index of the server", 2, [] { return Frame(6, MsgKind_ViewPlaneNo); }},
        {"team 10", 2, [] { Bytes m = Frame(12, MsgKind_BriefingDecision); PutInt16(m, 8, 10); return m; }},
        {"ready flag 7", 2, [] { Bytes m = Frame(8, MsgKind_BriefingDecision); PutInt16(m, 6, 7); return m; }},
        {"team entries not whole", 2, [] { return Frame(7, MsgKind_BriefingDecision); }},
        {"start position NaN", 2, [nan] { Bytes m = Frame(28, MsgKind_GoToMission); PutFloat(m, 20, nan); return m; }},
        {"start positions not whole", 2, [] { return Frame(20, MsgKind_GoToMission); }},
        {"plane kind 12", 2, [] { Bytes m = Frame(20, MsgKind_BriefingData); PutInt16(m, 12, 12); return m; }},
        {"special weapon -1", 2, [] { Bytes m = Frame(12, MsgKind_BriefingData); PutInt16(m, 6, -1); return m; }},
        {"chat of 99 bytes", 0, [] { return Frame(99, MsgKind_ChatMessage, "hi"); }},
        {"chat with an escape", 0, [] { return Frame(100, MsgKind_ChatMessage, "\x1b[2J"); }},
        {"three records for two planes", 2, [] { return KeyFrame(3); }},
        {"pitch NaN", 2, [nan] { Bytes m = KeyFrame(2); PutFloat(m, 8 + 24 + 4, nan); return m; }},
        {"roll beyond the stick", 2, [] { Bytes m = KeyFrame(2); PutFloat(m, 8 + 8, 1e9f); return m; }},
        {"fire command 2", 2, [] { Bytes m = KeyFrame(2); m[8 + 22] = 2; return m; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, since a refused connection stays refused and would hide what
        // the next message does.
        ClientWorld w;
        if (c.planes) w.Briefing(c.planes);
        else w.lobby().LobbyMissionState = 110;
        // The bad message and a valid chat line are both queued before the one dispatch. If the
        // dispatcher only skipped the bad message, the line "after" would turn up in the chat log.
        w.Receive(c.make());
        w.Receive(Frame(100, MsgKind_ChatMessage, "after"));
        w.Dispatch();
        EXPECT_EQ(w.server->f_Connect, 0) << "the connection to the server is ended";
        EXPECT_EQ(w.server->f_Refused, 1);
        EXPECT_EQ(NW_DataQueueRecv_Count(w.server), 0) << "what followed is dropped";
        EXPECT_TRUE(ChatLines(w.p).empty()) << "no line from the bad message nor the next";
        // These values are the ones the world started with. Had a message been applied in part
        // before it was refused, for instance an index stored before its check, one of them would
        // differ.
        EXPECT_EQ(w.s->OwnPlayerId, 2);
        EXPECT_EQ(w.s->OwnPlaneIndex, 0);
        EXPECT_EQ(w.s->NetworkState, 0);
        EXPECT_EQ(w.s->KeyInfoAllQueue.pHead, nullptr);
        // The planes created for the briefing stay, and a refused names message in the lobby
        // creates none.
        EXPECT_EQ(NW_Battle_PlaneCount(w.p), c.planes);
        // Later messages from the refused connection are dropped too.
        w.Receive(Frame(100, MsgKind_ChatMessage, "later"));
        // Receive asserts that the queue still takes the message, so it is the dispatcher that has
        // to drop it.
        w.Dispatch();
        EXPECT_TRUE(ChatLines(w.p).empty());
    }
}

// The order of the messages matters: the answer must come before the names, the names create the
// planes, and the index, teams, choices and positions all refer to those planes.
TEST(NetDispatchClient, FollowsAMissionFromItsOfferToTheBattle) {
    ClientWorld w;
    // The offer: five settings, labels placed as decided values.
    Bytes created = Frame(14, MsgKind_MissionCreated);
    // Five 16-bit settings at 4, 6, 8, 10 and 12 fill the 14 bytes. The first is the number of
    // players, 3; the second is the mode, 1, where 2 would be refused; the last is the escorts, 2,
    // where at most 4 are allowed.
    for (int i = 0; i < 5; ++i) PutInt16(created, 4 + 2 * i, std::vector<int>{3, 1, 15, 0, 2}[i]);
    w.Receive(created);
    w.Dispatch();
    ST_NW_MissionCreate_Briefing& l = w.lobby();
    // 100 means that a mission is offered but this client has not joined. It becomes 110 only with
    // the positive answer further down.
    EXPECT_EQ(l.LobbyMissionState, 100);
    EXPECT_EQ(l.Settings[NW_Set_PlayerNum].Value, 3);
    ui::Static* time = l.Dialog.GetStatic(6503);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->Text(), "20分00秒");
    EXPECT_TRUE(time->Visible());
    EXPECT_EQ(time->X(), 130);
    EXPECT_EQ(time->Y(), 75);
    EXPECT_EQ(l.Dialog.GetStatic(6502)->Text(), "チーム戦　バトルロイヤル");
    EXPECT_EQ(ChatLines(w.p), std::vector<std::string>{"<< SystemMessage >>  ミッションが張られました。"});

    // Accepted, then the briefing of three with this client's plane second.
    Bytes yes = Frame(6, MsgKind_MissionParticipate);
    // 1 is a yes and 0 a no; another value counts as a bad message.
    PutInt16(yes, 4, 1);
    w.Receive(yes);
    w.Receive(Names({"host", "me", "third"}));
    Bytes index = Frame(6, MsgKind_ViewPlaneNo);
    PutInt16(index, 4, 1);
    w.Receive(index);
    // All three are handled in one dispatch. The index 1 is valid only because the names before it
    // have already made a list of three planes.
    w.Dispatch();
    EXPECT_EQ(l.LobbyMissionState, 110);
    EXPECT_EQ(l.LobbyStep, 121);
    EXPECT_EQ(w.s->NetworkState, 1998);
    ASSERT_EQ(NW_Battle_PlaneCount(w.p), 3);
    EXPECT_STREQ(NW_Battle_PlaneAt(w.p, 2)->NW_Name, "third");
    EXPECT_EQ(w.s->OwnPlaneIndex, 1);

    // Teams and final choices of every plane; the server form puts the team before the escort.
    Bytes teams = Frame(16, MsgKind_BriefingDecision);
    // Each plane has 4 bytes, team then ready value, so plane 1 starts at 4 + 4 * 1 = 8 and three
    // planes make 16 bytes.
    PutInt16(teams, 8, 2);
    PutInt16(teams, 10, 100);
    w.Receive(teams);
    Bytes data = Frame(28, MsgKind_BriefingData);
    // Plane kind, special weapon, team and escort of plane 1. An entry has 8 bytes, so it starts
    // at 4 + 8 = 12, and three entries make the 28 bytes of the frame.
    const int entry[4] = {3, 0, 2, 7};
    for (int i = 0; i < 4; ++i) PutInt16(data, 12 + 2 * i, entry[i]);
    w.Receive(data);
    Bytes go = Frame(40, MsgKind_GoToMission);
    // A start position is three floats, x, y and z. Plane 1 begins at 4 + 12 = 16, and three
    // planes fill 40 bytes.
    PutFloat(go, 16, 95000.0f);
    PutFloat(go, 20, 1000.0f);
    PutFloat(go, 24, 80000.0f);
    w.Receive(go);
    // Queued behind the start message and handled in the same dispatch, so the first input frame
    // has to be kept even when it arrives together with the start.
    w.Receive(KeyFrame(3));
    w.Dispatch();
    CPlane* mine = NW_Battle_PlaneAt(w.p, 1);
    // NW_Belong holds the team chosen in the briefing and Belong the one the plane flies with.
    // Both must be 2, which shows that the choice reached the plane itself.
    EXPECT_EQ(mine->NW_Belong, 2);
    EXPECT_EQ(mine->Belong, 2) << "re-equipped";
    EXPECT_EQ(mine->NW_Ready, 100);
    EXPECT_EQ(mine->NW_PlaneKind, 3);
    EXPECT_EQ(mine->NW_ConsortKind, 7);
    EXPECT_EQ(mine->Weapon1_Number, 200);
    EXPECT_EQ(mine->Weapon2_Number, 100);
    // Row 3 of the matrix holds the position. Row 2 is the direction of flight: from x = 95000 the
    // plane must look along -x, and a value below -0.99 allows about 8 degrees of deviation.
    EXPECT_FLOAT_EQ(mine->WorldMatrix.m[3][0], 95000.0f);
    EXPECT_LT(mine->WorldMatrix.m[2][0], -0.99f) << "facing the centre";
    EXPECT_EQ(w.s->NetworkState, 9998);
    ASSERT_NE(w.s->KeyInfoAllQueue.pHead, nullptr);
    // The frame is queued whole, header included: 80 bytes for three planes.
    EXPECT_EQ(w.s->KeyInfoAllQueue.pHead->MsgLength, 8 + 24 * 3);
    EXPECT_EQ(w.server->f_Connect, 1);
}

// Ignoring differs from refusing: the connection must stay up, because a server sends this traffic
// to clients that did not join as well. The states tried are three other than 110.
TEST(NetDispatchClient, AClientThatDoesNotTakePartIgnoresTheBriefingAndBattleTraffic) {
    for (int state : {100, 120, 0}) {
        SCOPED_TRACE(state);
        ClientWorld w;
        w.lobby().LobbyMissionState = state;
        w.Receive(Names({"host", "other"}));
        w.Receive(Frame(8, MsgKind_BriefingDecision));
        w.Receive(Frame(28, MsgKind_GoToMission));
        w.Receive(Frame(20, MsgKind_BriefingData));
        w.Receive(KeyFrame(2));
        w.Dispatch();
        // Without a briefing the names must not create planes. The messages after them would need
        // those planes, so they have nothing to act on.
        EXPECT_EQ(NW_Battle_PlaneCount(w.p), 0);
        EXPECT_EQ(w.s->NetworkState, 0);
        EXPECT_EQ(w.s->KeyInfoAllQueue.pHead, nullptr);
        EXPECT_EQ(w.server->f_Connect, 1);
        // Sent in a dispatch of its own, after the checks above, because unlike the other messages
        // this one does change the lobby state.
        Bytes index = Frame(6, MsgKind_ViewPlaneNo);
        PutInt16(index, 4, 1);
        w.Receive(index);
        w.Dispatch();
        EXPECT_EQ(w.lobby().LobbyMissionState, 0) << "a plane index it was not meant for resets it";
    }
}

TEST(NetDispatchClient, LoginNoticesOfOthersAreShownAndAChatTextOf96BytesEndsInTheBuffer) {
    ClientWorld w;
    // With no id yet, the id message counts as the first one and brings the greeting.
    w.s->OwnPlayerId = 0;
    Bytes id = Frame(5, MsgKind_ReturnID);
    id[4] = 3;
    w.Receive(id);
    // A notice that carries the client's own id, 3, is not shown: the expected log has no line for
    // "me". The next one leaves the id byte at 0 and is shown.
    Bytes own = Frame(21, MsgKind_LoginNotice, "me", 5);
    own[4] = 3;  // a login as the server relays it carries 0 here
    w.Receive(own);
    w.Receive(Frame(21, MsgKind_LoginNotice, "other", 5));
    // 96 characters fill the text field completely and leave no terminator, so the reader has to
    // stop at the length of the field. The log must hold exactly 96 of them.
    w.Receive(Frame(100, MsgKind_ChatMessage, std::string(96, 'x')));
    w.Receive(Frame(21, MsgKind_LogoutNotice, "other", 5));
    // An unknown kind with a valid length is skipped, and the connection stays open.
    w.Receive(Frame(9, 4321));  // a kind nobody knows
    w.Dispatch();
    EXPECT_EQ(w.s->OwnPlayerId, 3);
    // The first two lines come from the id message. The logout line is a fixed text, so the name
    // sent with that notice does not appear in it.
    EXPECT_EQ(ChatLines(w.p), (std::vector<std::string>{
                                  "<< System Message >> 現在ミッションの参加者を募集中です。",
                                  "　参加したい方はエディットボックスを閉じた状態で[P]キーを押してください。",
                                  "<< SystemMessage >>  「other」 がログインしました。", std::string(96, 'x'),
                                  "誰かがログアウトした"}));
    EXPECT_EQ(w.server->f_Connect, 1);
}

TEST(NetDispatchClient, TheGreetingNamesTheServersPlayerWhenItsNoticeArrivesBeforeTheId) {
    const std::string named = "　サーバのプレイヤー名は「host」です。";
    const std::string recruiting = "<< System Message >> 現在ミッションの参加者を募集中です。";
    const std::string press = "　参加したい方はエディットボックスを閉じた状態で[P]キーを押してください。";
    // Both cases end in the same state apart from the server's name, so a server that sends no
    // notice of its own still gives a complete greeting.
    struct Case {
        const char* what;
        bool serverNotice;  // a server that sends its own notice before the id
        std::vector<std::string> want;
    } cases[] = {
        {"a server that names itself", true, {named, recruiting, press, "<< SystemMessage >>  「me」 がログインしました。"}},
        {"a server that sends only the id", false, {recruiting, press, "<< SystemMessage >>  「me」 がログインしました。"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ClientWorld w;
        w.s->OwnPlayerId = 0;
        // At this point the client's id is still 0. That is how it tells the server's notice from
        // a player's login: the name is stored for the greeting, and no login line for "host" is
        // written.
        if (k.serverNotice) w.Receive(Frame(21, MsgKind_LoginNotice, "host", 5));
        Bytes id = Frame(5, MsgKind_ReturnID);
        id[4] = 4;
        w.Receive(id);
        // The relayed notice carries 0 in its id byte and comes after the id, so it is shown as an
        // ordinary login.
        w.Receive(Frame(21, MsgKind_LoginNotice, "me", 5));  // its own login, relayed
        w.Dispatch();
        // A second id or a later notice neither greets again nor renames the server.
        w.Receive(id);
        w.Receive(Frame(21, MsgKind_LoginNotice, "late", 5));
        w.Dispatch();
        // The second round may add only the line for "late". A repeated greeting would add two or
        // three lines more.
        std::vector<std::string> want = k.want;
        want.push_back("<< SystemMessage >>  「late」 がログインしました。");
        EXPECT_EQ(ChatLines(w.p), want);
        // Without a notice before the id the name stays empty, and "late" must not fill it in
        // afterwards.
        EXPECT_EQ(std::string(w.server->PlayerName), k.serverNotice ? "host" : "");
        EXPECT_EQ(w.s->OwnPlayerId, 4);
        EXPECT_EQ(w.server->f_Connect, 1);
    }
}

// --- the server, over 127.0.0.1 ---

using netpeers::Login;
using netpeers::Peer;
using netpeers::RawPeer;

// Skips messages of other kinds, up to twenty, so a test need not know what else the server relays
// in between. The result is empty when Read returns nothing, which is tested first because the
// kind is read from bytes 2 and 3.
Bytes ReadKind(RawPeer& r, int16_t kind) {
    for (int i = 0; i < 20; ++i) {
        Bytes m = r.Read();
        if (m.empty() || NW_ReadInt16(m.data() + 2) == kind) return m;
    }
    return {};
}

// The server is given port 0, and clients connect to the port it reports, so sessions need no
// fixed number. port is declared after server because its initialiser asks the server for it.
struct ServerSession {
    Peer server{Role_Server, 0, "host", {}, true};
    int port = server.Port();

    std::vector<std::string> Lines() {
        return server.Do([&] { return ChatLines(server.m_); });
    }
    // Sets the lobby record directly instead of working through its dialog. The player number must
    // be set before the message is created, since it is the first of the settings sent.
    void Offer(int playerNum) {
        server.Do([&] {
            ST_NW_MissionCreate_Briefing& l = server.s_->NW_MissionCreate_BriefingST;
            l.Settings[NW_Set_PlayerNum].Value = static_cast<int16_t>(playerNum);
            l.LobbyMissionState = 110;
            NW_DataQueueSend_Create_MissionCreated(server.s_);
        });
    }
    // Waits for exactly n logged-in players and returns false if that does not happen in time.
    // Tests use it to fix the order of events before they send more.
    bool LoggedIn(int n) {
        return server.WaitUntil([&] { return server.LoggedIn() == n; });
    }
};

// Uses plain Read instead of ReadKind, so the test fails when the order changes or when another
// message comes in between.
TEST(NetDispatchServer, ANewClientGetsTheServersNameAndItsIdBeforeTheNoticeOfItsOwnLogin) {
    ServerSession t;
    RawPeer one(t.port);
    ASSERT_TRUE(one.Send(Login("one")));
    // The server's own login notice: id 0 and the server's name, to this client alone.
    const Bytes server = one.Read();
    // 21 bytes are the header, one id byte and 16 bytes of name.
    ASSERT_EQ(server.size(), 21u);
    EXPECT_EQ(NW_ReadInt16(server.data() + 2), MsgKind_LoginNotice);
    EXPECT_EQ(server[4], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(server.data() + 5)), "host");
    const Bytes first = one.Read();
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(NW_ReadInt16(first.data() + 2), MsgKind_ReturnID);
    // The first client gets the lowest free id, 1. Its own relayed login still carries 0, as the
    // check of the notice below shows.
    EXPECT_EQ(first[4], 1);
    const Bytes notice = one.Read();
    ASSERT_EQ(notice.size(), 21u);
    EXPECT_EQ(NW_ReadInt16(notice.data() + 2), MsgKind_LoginNotice);
    EXPECT_EQ(notice[4], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(notice.data() + 5)), "one");
    EXPECT_EQ(t.Lines(), std::vector<std::string>{"<< SystemMessage >>  「one」 がログインしました。"});
}

// The same session with an empty name: the very first message must be the id, so no notice without
// a name goes out.
TEST(NetDispatchServer, AServerWithoutANameSendsTheIdFirst) {
    Peer server{Role_Server, 0, "", {}, true};
    RawPeer one(server.Port());
    ASSERT_TRUE(one.Send(Login("one")));
    const Bytes first = one.Read();
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(NW_ReadInt16(first.data() + 2), MsgKind_ReturnID);
}

TEST(NetDispatchServer, AClientsGreetingOverTheWireNamesTheServersPlayer) {
    ServerSession t;
    Peer guest(Role_Client, t.port, "guest", {}, true);
    // The greeting comes from several messages, so the test waits for the fourth line before it
    // compares the whole log.
    ASSERT_TRUE(guest.WaitUntil([&] { return ChatLines(guest.m_).size() >= 4; }));
    EXPECT_EQ(guest.Do([&] { return ChatLines(guest.m_); }),
              (std::vector<std::string>{"　サーバのプレイヤー名は「host」です。",
                                        "<< System Message >> 現在ミッションの参加者を募集中です。",
                                        "　参加したい方はエディットボックスを閉じた状態で[P]キーを押してください。",
                                        "<< SystemMessage >>  「guest」 がログインしました。"}));
}

// Each case runs a server with a well-behaved client and a raw one. It checks both sides: the raw
// client loses its connection, and the other can still chat.
TEST(NetDispatchServer, ABadMessageClosesThatClientOnlyAndIsNotActedOn) {
    struct Case {
        const char* what;
        bool login;  // logs in before sending it
        Bytes msg;
    };
    // A client's flight input is 33 bytes: the header, the frame number, one record of 24 bytes
    // from offset 8 and one more byte. Offset 12 is the pitch of that record, here infinity.
    Bytes nanKeys = Frame(33, MsgKind_KeyData);
    PutFloat(nanKeys, 12, std::numeric_limits<float>::infinity());
    // The client form of this message has a single entry, its own, so the team stands at 4.
    Bytes badTeam = Frame(8, MsgKind_BriefingDecision);
    PutInt16(badTeam, 4, 12);
    Bytes badKind = Frame(12, MsgKind_BriefingData);
    PutInt16(badKind, 4, 40);
    // In CP932, 0x83 and 0x82 open a two-byte character, so text that ends with them ends in half
    // of one, while 0x80 stands for no character. The literal with 0x80 is split because a
    // following b would be read as another hex digit of the escape.
    const std::vector<Case> cases = {
        {"chat before the login", false, Frame(100, MsgKind_ChatMessage, "sneak")},
        {"login with an empty name", false, Login("")},
        {"login with a name of half a character", false, Login("name\x83")},
        {"a second login", true, Login("again")},
        {"login of 20 bytes", false, Frame(20, MsgKind_Login, "short", 5)},
        {"chat of 101 bytes", true, Frame(101, MsgKind_ChatMessage, "long")},
        {"chat with a control byte", true, Frame(100, MsgKind_ChatMessage, "a\x07")},
        {"chat ending in half a character", true, Frame(100, MsgKind_ChatMessage, "ab\x82")},
        {"chat with a byte CP932 has not", true, Frame(100, MsgKind_ChatMessage, "a\x80" "b")},
        {"flight input infinite", true, nanKeys},
        {"team 12", true, badTeam},
        {"plane kind 40", true, badKind},
        {"logout of 5 bytes", true, Frame(5, MsgKind_Logout)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ServerSession t;
        Peer good(Role_Client, t.port, "good");
        RawPeer bad(t.port);
        // Counts connections, not logins, so both clients are known to the server before the case
        // goes on.
        ASSERT_TRUE(t.server.WaitUntil([&] { return NW_Player_Count(t.server.s_) == 2; }));
        if (c.login) {
            ASSERT_TRUE(bad.Send(Login("bad")));
            ASSERT_TRUE(t.LoggedIn(2));
        } else {
            // Only the good client has logged in here. The raw one must still be a stranger when
            // its message arrives.
            ASSERT_TRUE(t.LoggedIn(1));
        }
        ASSERT_TRUE(bad.Send(c.msg));
        ASSERT_TRUE(bad.Send(netpeers::Chat("after")));
        // The kind 9999 does not occur, so this reads past notices already sent until the
        // connection gives nothing more.
        EXPECT_TRUE(ReadKind(bad, 9999).empty()) << "the server ended the connection";
        // "sneak" and "again" stand for the bad message itself, "after" for the valid line sent
        // behind it.
        for (const std::string& line : t.Lines()) {
            EXPECT_EQ(line.find("sneak"), std::string::npos);
            EXPECT_EQ(line.find("after"), std::string::npos);
            EXPECT_EQ(line.find("again"), std::string::npos);
        }
        // The good client still talks to the server.
        good.Do([&] { NW_SendChatMessage(good.s_, "still"); });
        EXPECT_TRUE(t.server.WaitUntil([&] {
            for (const std::string& line : ChatLines(t.server.m_))
                if (line == "still") return true;
            return false;
        }));
    }
}

// The server's own player counts towards the mission, so a mission for n players has room for n -
// 1 clients.
TEST(NetDispatchServer, ParticipationClosesWhenTheMissionIsFull) {
    struct Case {
        int playerNum;
        std::vector<int> answers;  // reply to the first, second, ... client
        int closedAfter;           // the closing message follows this request (1-based)
    };
    // With 2 players the first client fills the mission and the second gets 0. With 3 both get 1,
    // and the mission closes after the second.
    for (const Case& c : std::vector<Case>{{2, {1, 0}, 1}, {3, {1, 1}, 2}}) {
        SCOPED_TRACE(c.playerNum);
        ServerSession t;
        RawPeer a(t.port), b(t.port);
        // The logins are awaited one by one, so a is the first client and b the second in every
        // run.
        ASSERT_TRUE(a.Send(Login("a")));
        ASSERT_TRUE(t.LoggedIn(1));
        ASSERT_TRUE(b.Send(Login("b")));
        ASSERT_TRUE(t.LoggedIn(2));
        t.Offer(c.playerNum);
        ASSERT_FALSE(ReadKind(a, MsgKind_MissionCreated).empty());
        ASSERT_FALSE(ReadKind(b, MsgKind_MissionCreated).empty());
        RawPeer* who[2] = {&a, &b};
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(who[i]->Send(Frame(5, MsgKind_MissionParticipate)));
            // The request has 5 bytes and the reply 6, with the answer at 4. ReadKind skips a
            // closing message that may already have reached this client.
            const Bytes reply = ReadKind(*who[i], MsgKind_MissionParticipate);
            ASSERT_EQ(reply.size(), 6u);
            EXPECT_EQ(NW_ReadInt16(reply.data() + 4), c.answers[i]) << "request " << i + 1;
            if (i + 1 == c.closedAfter) {
                EXPECT_FALSE(ReadKind(a, MsgKind_MissionParticipateCannot).empty());
                // 115 marks a full mission. The state leaves 110 as soon as the last place is
                // taken, not when a further client asks.
                EXPECT_EQ(t.server.Do([&] { return t.server.s_->NW_MissionCreate_BriefingST.LobbyMissionState; }), 115);
            }
        }
        bool closedLine = false;
        for (const std::string& line : t.Lines()) closedLine |= line.find("締め切られました") != std::string::npos;
        EXPECT_TRUE(closedLine);
    }
}

// Follows one client from the offer to the final choices and checks the bytes of each answer. The
// server's own plane is entry 0 and the client's is entry 1.
TEST(NetDispatchServer, BriefingRelaysTeamsAndTheFinalChoicesInTheServerOrder) {
    ServerSession t;
    RawPeer a(t.port);
    ASSERT_TRUE(a.Send(Login("a")));
    ASSERT_TRUE(t.LoggedIn(1));
    // No client takes part yet: nothing starts.
    EXPECT_FALSE(t.server.Do([&] { return NW_DataQueueSend_Create_GoToBriefing(t.server.m_, t.server.s_); }));
    EXPECT_EQ(t.server.Do([&] { return NW_Battle_PlaneCount(t.server.m_); }), 0);
    t.Offer(2);
    ASSERT_TRUE(a.Send(Frame(5, MsgKind_MissionParticipate)));
    // The closing message shows that the server has entered the client in the mission, so the
    // briefing can start without a race.
    ASSERT_FALSE(ReadKind(a, MsgKind_MissionParticipateCannot).empty());
    ASSERT_TRUE(t.server.Do([&] { return NW_DataQueueSend_Create_GoToBriefing(t.server.m_, t.server.s_); }));
    const Bytes names = ReadKind(a, MsgKind_GoToBriefing);
    // Two slots of 16 bytes follow the 6 bytes of header and count. Slot 0 is the server's player,
    // so the client's name starts at 6 + 16 = 22.
    ASSERT_EQ(names.size(), 6u + 32u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(names.data() + 22)), "a");

    Bytes team = Frame(8, MsgKind_BriefingDecision);
    PutInt16(team, 4, 4);
    ASSERT_TRUE(a.Send(team));
    const Bytes teams = ReadKind(a, MsgKind_BriefingDecision);
    // The client sends 8 bytes for itself, and the server answers with the list of both planes: 4
    // + 2 * 4 = 12.
    ASSERT_EQ(teams.size(), 12u);
    EXPECT_EQ(NW_ReadInt16(teams.data() + 4), 1) << "the server's own team";
    EXPECT_EQ(NW_ReadInt16(teams.data() + 8), 4);

    Bytes choices = Frame(12, MsgKind_BriefingData);
    // A client sends plane kind, special weapon, escort, team. The server sends the team before
    // the escort, so 3, 0, 7, 2 must come back as 3, 0, 2, 7.
    const int c[4] = {3, 0, 7, 2};
    for (int i = 0; i < 4; ++i) PutInt16(choices, 4 + 2 * i, c[i]);
    ASSERT_TRUE(a.Send(choices));
    // A ready value of 100 shows that the choices have been handled. Creating the summary earlier
    // would send the old values.
    ASSERT_TRUE(t.server.WaitUntil([&] { return NW_Battle_PlaneAt(t.server.m_, 1)->NW_Ready == 100; }));
    t.server.Do([&] { NW_DataQueueSend_Create_BriefingDataS(t.server.m_, t.server.s_); });
    const Bytes all = ReadKind(a, MsgKind_BriefingData);
    ASSERT_EQ(all.size(), 4u + 16u);
    const int want[4] = {3, 0, 2, 7};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(NW_ReadInt16(all.data() + 12 + 2 * i), want[i]) << i;
    // The team of the final choice, 2, replaces the 4 sent during the briefing, also on the
    // server's copy of the plane.
    EXPECT_EQ(t.server.Do([&] { return NW_Battle_PlaneAt(t.server.m_, 1)->Belong; }), 2);
}

TEST(NetDispatchServer, ChatIsRelayedToEveryClientTheSenderIncluded) {
    ServerSession t;
    RawPeer a(t.port), b(t.port);
    ASSERT_TRUE(a.Send(Login("a")));
    ASSERT_TRUE(b.Send(Login("b")));
    ASSERT_TRUE(t.LoggedIn(2));
    ASSERT_TRUE(a.Send(netpeers::Chat(std::string(96, 'z'))));
    // The sender gets its own line back from the server like everyone else, with all 96 bytes and
    // no terminator in the field.
    for (RawPeer* r : {&a, &b}) EXPECT_EQ(netpeers::ChatText(ReadKind(*r, MsgKind_ChatMessage)), std::string(96, 'z'));
    EXPECT_EQ(t.Lines().back(), std::string(96, 'z'));
}

TEST(NetChat, OnlyPrintableCp932IsChatText) {
    struct Case {
        const char* what;
        std::string text;
        bool valid;
    };
    // In CP932 a lead byte is 0x81 to 0x9F or 0xE0 to 0xFC, and a trail byte is 0x40 to 0xFC
    // without 0x7F. Half-width kana are single bytes from 0xA1 to 0xDF. The cases sit on these
    // borders.
    const std::vector<Case> cases = {
        {"letters", "( a ) hello ", true},
        {"kana and kanji", files::Utf8ToCp932("こんにちは、世界ｱｲｳ"), true},
        {"a full-width space", "\x81\x40", true},
        {"trail byte 0x40 and 0xFC", "\x81\x40\xFC\xFC", true},
        {"a lead byte at the end", "ab\x88", false},
        {"a lead byte with a bad trail", "\x88\x7F", false},
        {"0x80", "\x80", false},
        {"0xA0", "\xA0", false},
        {"0xFD", "\xFD", false},
        {"a tab", "a\tb", false},
        {"DEL", "\x7F", false},
    };
    for (const Case& c : cases) {
        // The field is zeroed first, so shorter text ends at a 0. For the text that ends in a lead
        // byte, that 0 stands where the trail should be and is no valid trail.
        uint8_t field[96] = {};
        std::memcpy(field, c.text.data(), c.text.size());
        EXPECT_EQ(NW_ChatTextValid(field, 96), c.valid) << c.what;
    }
    // The whole field filled: a lead byte in its last place has no trail.
    uint8_t full[96];
    // No terminator at all: the check must stop at the given length.
    std::memset(full, 'a', sizeof full);
    EXPECT_TRUE(NW_ChatTextValid(full, 96));
    // The trail of this byte would be at index 96, outside the array, so the text has to be
    // refused without reading it.
    full[95] = 0x82;
    EXPECT_FALSE(NW_ChatTextValid(full, 96));
}

TEST(NetChat, TheLineQueueKeepsTheNewestLinesWithinItsBound) {
    ChatMessage c;
    for (int i = 0; i < 1000; ++i) ChatMessage_Create(&c, std::to_string(i).c_str());
    EXPECT_EQ(c.ChatListCount, NW_CHAT_QUEUE_MAX);
    int n = 0;
    for (ChatMessageList* l = c.pChatListHead; l; l = l->pNext, ++n)
        EXPECT_EQ(std::string(l->Msg), std::to_string(1000 - NW_CHAT_QUEUE_MAX + n));
    EXPECT_EQ(n, NW_CHAT_QUEUE_MAX);
    // Takes a single line off the list, not all of them.
    ChatMessageList_Release(&c);
    EXPECT_EQ(c.ChatListCount, NW_CHAT_QUEUE_MAX - 1);
}

TEST(NetDispatchServer, AClientFloodingChatGetsOnlyItsLinesASecondThrough) {
    ServerSession t;
    RawPeer flood(t.port), other(t.port);
    for (RawPeer* r : {&flood, &other}) ASSERT_TRUE(r->Send(Login(r == &flood ? "flood" : "other")));
    ASSERT_TRUE(t.LoggedIn(2));
    // Taken before the first line is sent, so the time measured below covers the whole flood.
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(flood.Send(netpeers::Chat("line " + std::to_string(i))));
    // Only the first lines of the second are relayed (and shown on the server).
    std::vector<std::string> got;
    // Stops at the permitted number, because reading on would only wait for lines that are not
    // meant to come.
    for (;;) {
        const Bytes m = ReadKind(other, MsgKind_ChatMessage);
        if (m.empty()) break;
        got.push_back(netpeers::ChatText(m));
        if (got.size() == NW_CHAT_LINES_PER_SECOND) break;
    }
    ASSERT_EQ(got.size(), static_cast<size_t>(NW_CHAT_LINES_PER_SECOND));
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], "line " + std::to_string(i));
    // The flooding client's queue must have been worked off before the server's log is counted.
    EXPECT_TRUE(t.server.WaitUntil([&] { return NW_DataQueueRecv_Count(t.server.Record("flood")) == 0; }));
    // The exact count holds only while all this fits in one second. On a slow machine a new second
    // may begin and let more lines through, so the count is then left out.
    const bool withinTheSecond = std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(900);
    if (withinTheSecond) {
        int lines = 0;
        // rfind with position 0 tests for a prefix, which keeps the login lines out of the count.
        for (const std::string& l : t.Lines()) lines += l.rfind("line ", 0) == 0;
        EXPECT_EQ(lines, NW_CHAT_LINES_PER_SECOND) << "the rest of the flood was dropped";
    }
    // The next second takes lines again.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    ASSERT_TRUE(flood.Send(netpeers::Chat("later")));
    std::string last;
    // Lines of the flood may still be waiting in front, if it ran into another second, so they are
    // read past until "later" comes.
    for (int i = 0; i < 60 && last != "later"; ++i) {
        const Bytes m = ReadKind(other, MsgKind_ChatMessage);
        if (m.empty()) break;
        last = netpeers::ChatText(m);
    }
    EXPECT_EQ(last, "later");
}

}  // namespace
