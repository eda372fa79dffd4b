// The lockstep battle: two machines (a server and a client) that exchange their messages as
// the wire would, each flying the same battle from the combined input frames, compared by the
// state hash frame by frame; and the combining, the return of destroyed planes and the end.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <chrono>
#include <vector>

#include "battle/state_hash.h"
#include "core/joystick.h"
#include "files.h"
#include "flight_world.h"
#include "network/dispatch.h"
#include "network/lobby.h"
#include "network/messages.h"
#include "network/net_battle.h"
#include "network/players.h"
#include "network/queues.h"
#include "network/results.h"
#include "core/keyboard.h"
#include "game/mission_load.h"
#include "core/music.h"
#include "network/chat.h"
#include "network/login.h"

namespace {

// One machine of the battle: its records, and the record of the other side (on the server the
// client's participant record, on the client the record for the server).
struct Machine : flightworld::World {
    NetWork_Tirvane* s = &p->NetWork_TirvaneST;
    // Borrowed from s, which releases it with the other network records in the destructor.
    NW_Player* peer = nullptr;
    bool server;

    // Builds the same starting battle on either side: settings first, then the human planes, their
    // positions and kinds, and the escorts last. The terrain function returns 0 everywhere, so
    // both worlds fly over flat ground.
    Machine(bool isServer, int consorts) : flightworld::World([](int, int) { return 0.0f; }), server(isServer) {
        NW_NetWork_Tirvane_Initalize(nullptr, s);
        NW_MissionCreate_Briefing_Initialize(nullptr, s);
        NW_PlayerNameUI_Initialize(nullptr, s);
        s->NetworkRole = isServer ? Role_Server : Role_Client;
        ST_NW_MissionCreate_Briefing& l = s->NW_MissionCreate_BriefingST;
        l.Settings[NW_Set_PlayerNum].Value = 2;
        l.Settings[NW_Set_ConsortPlaneNum].Value = static_cast<int16_t>(consorts);
        l.LobbyMissionState = 110;
        peer = NW_Player_Create(s);
        peer->f_Connect = 1;
        peer->f_Active = 1;
        peer->f_Login = 1;
        // Makes as many human planes as the PlayerNum setting says, so that setting must be
        // written before this call.
        NW_Battle_PlayerPlane_Create(p);
        if (isServer) {
            NW_Player_Create_Server(s);
            peer->f_Mission = 1;
            NW_Battle_PlayerPlaneToNWPlayer(p);
        }
        // The server flies plane 0 and the client plane 1, in list order. The same order places
        // their records in the combined frame.
        s->OwnPlaneIndex = isServer ? 0 : 1;
        // Both machines place the planes from the same (sent) positions and choices.
        const float z[2] = {95000.0f, 65000.0f};
        const int kind[2] = {2, 4}, team[2] = {1, 2};
        CPlane* c = p->pPlaneList;
        for (int i = 0; i < 2; ++i, c = c->pNext) {
            c->NW_FirstPosition = dx::Vec3{80000.0f, 1000.0f, z[i]};
            NW_Battle_FirstPositionSetting(c);
            c->NW_PlaneKind = static_cast<int16_t>(kind[i]);
            c->NW_Belong = static_cast<int16_t>(team[i]);
            c->NW_ConsortKind = 3;
            NW_Battle_ReequipPlane(p, c);
        }
        // Hostility is written in both directions, so teams 1 and 2 are enemies whichever of them
        // is looked up first.
        a->TeamHostility[1][2] = a->TeamHostility[2][1] = 1;
        // Only the server combines input, so only it needs records in advance. They cover the
        // first eight frames, for which nobody can have pressed anything yet.
        if (isServer) NW_Test_InitRecvKeyData(p, s);
        s->LockstepFrame = 0;
        NW_Battle_ChangeViewPlane(p, a);
        // Escorts join the list after both human planes. With one escort each the order is host,
        // guest, the host's escort, the guest's escort.
        NW_Battle_ConsortPlaneType_Create_AllMember(p, a);
        p->BattleFrame = 0;
    }
    ~Machine() { NW_NetWork_Tirvane_Release(s); }

    // The frame's traffic in: what arrived is dispatched (and the server combines).
    void Dispatch() {
        // On the server the received messages are taken in before the combining, so a record that
        // has just arrived can complete the frame in the same round.
        if (server) {
            NW_DataQueueRecv_Abstract_Server(p, s);
            NW_DataQueueKeyInfo_Unite(p, s);
        } else {
            NW_DataQueueRecv_Abstract_Client(p, s);
        }
    }
    // One lockstep frame when a combined frame is held: the movement, destroyed planes, and
    // this machine's record for eight frames ahead. False when it stood still.
    bool Step(const KeyFlagOperateAll& input) {
        // Without a combined frame nothing may change, not even the frame number. A machine that
        // moved on alone would no longer match the other.
        if (!s->KeyInfoAllQueue.pHead) return false;
        // Both machines seed with the shared frame number, so they draw the same random numbers.
        // Seeding again before the check for destroyed planes makes its draws independent of how
        // many the movement used.
        Random_Seed(s->LockstepFrame);
        NW_Battle_MainLoop_Movement(nullptr, p, a, nullptr);
        Random_Seed(s->LockstepFrame);
        NW_Battle_BreakPlaneJadge(p);
        // The input is stored after the movement, because this frame flies the combined record.
        // What is pressed now is sent for later: a key from frame 3 is flown in frame 11.
        p->KeyFlagOperateAllST = input;
        if (server) NW_DataQueueSend_Create_KeyDataS(p, s);
        else NW_DataQueueSend_Create_KeyDataC(p, s);
        NW_Battle_EndJadge(p);
        p->BattleFrame += 1;
        s->LockstepFrame += 1;
        return true;
    }
};

// The wire: every queued message of one machine arrives whole at the other's record.
void Deliver(Machine& from, Machine& to) {
    // Messages are handed over from head to tail, which keeps their order. The send queue is then
    // emptied so that the next round does not deliver them again.
    for (NW_DataQueue* n = from.s->pSendQueueHead; n; n = n->pNext) NW_DataQueueRecv_Create(to.peer, n->Msg);
    NW_DataQueueSend_Release_All(from.s);
}

// Gives a repeatable input that differs between the two players. Pitch stays within -100 to 100:
// frame 0 gives -100 for player 0 and 13 - 100 = -87 for player 1. Throttle is on for 45 frames of
// every 90, and fire is pressed in frames 5, 45, 85 and so on.
KeyFlagOperateAll Input(int frame, int who) {
    KeyFlagOperateAll k;
    Initialize_KeyFlagOperateAll(&k);
    k.PitchInput = static_cast<float>((frame * 7 + who * 13) % 201 - 100);
    k.RollInput = who == 0 ? 1000.0f : -400.0f;
    k.ThrottleInput = frame % 90 < 45 ? 1.0f : 0.0f;
    k.FireCommand = frame % 40 == 5 ? 1 : 0;
    k.TargetCommand = frame % 60 == 7 ? 1 : 0;
    return k;
}

// The server goes first in each round, so what it queues reaches the client before the client
// steps. The client's record travels back at the end of the round, well before the frame it is
// meant for.
TEST(NetLockstep, ServerAndClientFlyTheSameBattleFrameByFrame) {
    Machine server(true, 1), client(false, 1);
    ASSERT_EQ(NW_Battle_PlaneCount(server.p), 4) << "two human planes and one escort each";
    // Equal hashes before the first frame show that the set-up agrees, so a later mismatch must
    // come from the flight itself.
    ASSERT_EQ(Simulation_StateHash(server.p, server.a), Simulation_StateHash(client.p, client.a));
    int steps = 0;
    uint64_t first = 0;
    for (int frame = 0; frame < 400; ++frame) {
        server.Dispatch();
        const bool sMoved = server.Step(Input(frame, 0));
        const uint64_t hs = Simulation_StateHash(server.p, server.a);
        Deliver(server, client);
        client.Dispatch();
        const bool cMoved = client.Step(Input(frame, 1));
        const uint64_t hc = Simulation_StateHash(client.p, client.a);
        Deliver(client, server);
        ASSERT_TRUE(sMoved && cMoved) << "frame " << frame << ": the records arrived in time";
        ASSERT_EQ(hs, hc) << "lockstep frame " << frame;
        // Kept to show at the end that the hash changes. Two hashes that never moved would agree
        // without proving anything.
        if (frame == 0) first = hs;
        ++steps;
    }
    EXPECT_EQ(steps, 400);
    EXPECT_NE(Simulation_StateHash(server.p, server.a), first) << "the battle moved";
    EXPECT_EQ(server.s->LockstepFrame, 400u);
    EXPECT_EQ(client.s->LockstepFrame, 400u);
}

TEST(NetLockstep, AKeyPressedInFrameFActsInFramePlusEightAndAMissingRecordHoldsEveryone) {
    Machine server(true, 0), client(false, 0);
    KeyFlagOperateAll idle;
    Initialize_KeyFlagOperateAll(&idle);
    // The client pulls up hard from frame 3 on.
    KeyFlagOperateAll pull = idle;
    pull.PitchInput = -100.0f;
    std::vector<float> applied;  // the pitch the client's plane flew with, per frame
    for (int frame = 0; frame < 14; ++frame) {
        server.Dispatch();
        // Read between Dispatch and Step, while the frame about to be flown is still at the head
        // of the queue. The offset skips 8 leading bytes and the 24 bytes of plane 0's record,
        // which leaves plane 1, the client's.
        if (server.s->KeyInfoAllQueue.pHead)
            applied.push_back(KeyFlagOperateAll_FromBytes(server.s->KeyInfoAllQueue.pHead->Msg + 8 + 24).PitchInput);
        server.Step(idle);
        Deliver(server, client);
        client.Dispatch();
        client.Step(frame >= 3 ? pull : idle);
        Deliver(client, server);
    }
    ASSERT_GE(applied.size(), 12u);
    for (int f = 0; f < 8; ++f) EXPECT_FLOAT_EQ(applied[f], 5.0f) << "neutral record, frame " << f;
    // The client was still idle in frame 2, and 2 + 8 = 10, so this is the last frame before the
    // pull shows.
    EXPECT_FLOAT_EQ(applied[10], 0.0f);
    EXPECT_FLOAT_EQ(applied[11], -100.0f) << "pressed in frame 3, flown in frame 11";

    // The client's records stop coming (it is live): the server builds no frame and stands.
    const uint32_t frameBefore = server.s->LockstepFrame;
    // After 14 rounds the server holds client records up to frame 13 + 8 = 21. It can fly frames
    // 14 to 21 and then stands at 22, so 20 rounds are more than enough to use them up.
    for (int i = 0; i < 20; ++i) {
        server.Dispatch();
        server.Step(idle);
        Deliver(server, client);
        client.Dispatch();
        client.Step(idle);
        NW_DataQueueSend_Release_All(client.s);  // lost on the way
    }
    EXPECT_LE(server.s->LockstepFrame, frameBefore + 8) << "at most the records it held";
    const uint32_t stood = server.s->LockstepFrame;
    // One more dispatch with nothing new from the client must neither build a frame nor move the
    // counter.
    server.Dispatch();
    EXPECT_FALSE(server.Step(idle));
    EXPECT_EQ(server.s->LockstepFrame, stood);
    // Once its connection is gone the plane flies on with neutral records.
    client.peer->f_Connect = 0;
    server.peer->f_Connect = 0;
    server.Dispatch();
    EXPECT_TRUE(server.Step(idle));
}

// Chat lines are held in code page 932, so the UTF-8 text is converted once before the search. A
// part of a line is enough for a match.
bool HasLine(ChatMessage& c, const std::string& utf8Part) {
    const std::string part = files::Utf8ToCp932(utf8Part);
    for (ChatMessageList* l = c.pChatListHead; l; l = l->pNext)
        if (std::string(l->Msg).find(part) != std::string::npos) return true;
    return false;
}

TEST(NetLockstep, APlayerWhoseInputStopsIsTakenForGoneAfterTheTimeOutAndEveryoneIsTold) {
    Machine server(true, 0), client(false, 0);
    std::memcpy(server.peer->PlayerName, "quiet", 5);
    // The time-out runs in real time, so it is cut to 200 ms to keep the test short.
    server.s->CNW_NetWorkST.InputTimeoutMs = 200;
    // 10000 is the state of a battle in flight. The state matters here, because in the results,
    // 10100, missing input drops nobody.
    server.s->NetworkState = 10000;
    client.s->NetworkState = 10000;
    server.peer->LastInputAt = std::chrono::steady_clock::now();
    KeyFlagOperateAll idle, pull;
    Initialize_KeyFlagOperateAll(&idle);
    pull = idle;
    pull.PitchInput = -100.0f;
    for (int frame = 0; frame < 20; ++frame) {
        server.Dispatch();
        server.Step(idle);
        Deliver(server, client);
        client.Dispatch();
        client.Step(pull);
        Deliver(client, server);
    }
    // From here the client's records are lost: the server flies what it holds, then stands
    // until the time-out, then goes on with the neutral record for the client's plane.
    const auto t0 = std::chrono::steady_clock::now();
    // The default time point stands for "never resumed" and is checked after the loop.
    std::chrono::steady_clock::time_point resumed{};
    uint32_t stoodAt = 0;
    float pitchAfter = 0;
    // The five-second limit ends the test with a failure instead of a hang if the server never
    // goes on.
    while (std::chrono::steady_clock::now() - t0 < std::chrono::seconds(5)) {
        server.Dispatch();
        const bool moved = server.Step(idle);
        // Zero can mean "never stood", because the server has already flown 20 frames when this
        // loop begins.
        if (!moved) stoodAt = server.s->LockstepFrame;
        // Only a step after a standstill counts as resuming. The first steps here still fly
        // records the server already held. Leaving before Deliver keeps this round's messages
        // queued, so the client receives them after the loop.
        if (moved && stoodAt != 0) {
            resumed = std::chrono::steady_clock::now();
            break;
        }
        Deliver(server, client);
        client.Dispatch();
        client.Step(pull);
        NW_DataQueueSend_Release_All(client.s);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(stoodAt, 0u) << "the server stood while it waited";
    ASSERT_NE(resumed, std::chrono::steady_clock::time_point{}) << "and went on after the time-out";
    // The client's last record was delivered just before t0, so the wait measured from t0 may fall
    // a little short of 200 ms. The bound of 150 leaves room for that.
    EXPECT_GE(resumed - t0, std::chrono::milliseconds(150));
    EXPECT_EQ(server.peer->f_Connect, 0) << "its connection is closed";
    // The frame flown after the drop carries the neutral record for plane 1.
    server.Dispatch();
    // The extra dispatch builds the next frame without flying it, so its record can be read. A
    // pitch of 5 is the neutral record, while -100 would mean the client's old input was still in
    // use.
    ASSERT_TRUE(server.s->KeyInfoAllQueue.pHead);
    pitchAfter = KeyFlagOperateAll_FromBytes(server.s->KeyInfoAllQueue.pHead->Msg + 8 + 24).PitchInput;
    EXPECT_FLOAT_EQ(pitchAfter, 5.0f);
    EXPECT_TRUE(HasLine(server.p->ChatMessageST, "「quiet」 からの操作が途絶えたため、切断しました"));
    Deliver(server, client);
    client.Dispatch();
    EXPECT_TRUE(HasLine(client.p->ChatMessageST, "「quiet」 からの操作が途絶えたため"))
        << "the others are told through the chat window";
}

TEST(NetLockstep, InTheResultsNobodyIsDroppedForMissingInput) {
    Machine server(true, 0), client(false, 0);
    server.s->CNW_NetWorkST.InputTimeoutMs = 1;
    server.s->NetworkState = 10100;
    // With a limit of 1 ms and the last input a minute ago the player is long overdue, so only the
    // results state can prevent the drop.
    server.peer->LastInputAt = std::chrono::steady_clock::now() - std::chrono::seconds(60);
    while (server.s->pOwnNW_Player->pKeyQueueHead) NW_DataQueueKeyInfo_Release(server.s->pOwnNW_Player);
    // The server's own record for frame 0 is present, which leaves the client's as the only one
    // missing. The combining then returns false and must leave the connection open.
    NW_DataQueueKeyInfo_Append(server.s->pOwnNW_Player, NW_NeutralKeyRecord(), 0);
    while (server.peer->pKeyQueueHead) NW_DataQueueKeyInfo_Release(server.peer);
    EXPECT_FALSE(NW_DataQueueKeyInfo_Unite(server.p, server.s));
    EXPECT_EQ(server.peer->f_Connect, 1);
}

TEST(NetLockstep, ADestroyedPlaneReturnsAfter180FramesAndTheBattleEndsOnTime) {
    Machine server(true, 0), client(false, 0);
    CPlane* own = server.p->pPlaneList;
    // Damage of 100 or more counts as destroyed. The first 179 checks only raise the break count;
    // the 180th repairs the plane, clears the count and puts it back at its first position.
    own->Damage = 150.0f;
    for (int f = 0; f < 179; ++f) NW_Battle_BreakPlaneJadge(server.p);
    EXPECT_GE(own->Damage, 100.0f);
    EXPECT_EQ(own->NW_BreakCount, 179);
    NW_Battle_BreakPlaneJadge(server.p);
    EXPECT_EQ(own->Damage, 0.0f);
    EXPECT_EQ(own->NW_BreakCount, 0);
    EXPECT_FLOAT_EQ(own->WorldMatrix.m[3][2], 95000.0f);
    // The plane returns at z 95000 and the other one starts at 65000, so a forward direction close
    // to -1 along z points it into the battle.
    EXPECT_LT(own->WorldMatrix.m[2][2], -0.99f) << "facing the centre";

    // Frame 18000 is still within the time; the battle ends only once the counter is past it, at
    // 18001.
    server.s->LockstepFrame = 18000;
    NW_Battle_EndJadge(server.p);
    EXPECT_EQ(server.s->NetworkState, 0);
    server.s->LockstepFrame = 18001;
    NW_Battle_EndJadge(server.p);
    EXPECT_EQ(server.s->NetworkState, 10100);
    EXPECT_TRUE(server.s->NW_PlayerNameST.Dialog.GetStatic(6740)->Visible());
}

// In mode 1 the battle ends when the living human planes belong to one team or none, provided it
// has more than one team. Teams 1, 2 and 3 with nobody alive therefore end it, while three planes
// of team 4 do not.
TEST(NetTeamBattle, TheBattleEndsWhenTheAliveHumanPlanesBelongToOneTeam) {
    struct Case {
        const char* what;
        int mode;
        int team[3];
        int alive[3];
        bool ends;
    } cases[] = {
        {"all three flying", 1, {1, 1, 2}, {1, 1, 1}, false},
        {"team 2's only plane down", 1, {1, 1, 2}, {1, 1, 0}, true},
        {"team 1 down, team 2 left", 1, {1, 1, 2}, {0, 0, 1}, true},
        {"one of team 1 down", 1, {1, 1, 2}, {0, 1, 1}, false},
        {"three teams, one down", 1, {1, 2, 3}, {1, 0, 1}, false},
        {"the last two fell together", 1, {1, 2, 3}, {0, 0, 0}, true},
        {"a battle of one team", 1, {4, 4, 4}, {1, 1, 1}, false},
        {"the score attack ends on time only", 0, {1, 1, 2}, {1, 1, 0}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case gets a fresh machine, since an ended battle would leave its state and its
        // visible label to the next case.
        Machine m(true, 1);  // two human planes and one escort each
        m.s->NW_MissionCreate_BriefingST.Settings[NW_Set_MissionMode].Value = static_cast<int16_t>(k.mode);
        // The constructor has already made two human planes, so a count of 1 adds just one more.
        // It lands behind the escorts, which is why i counts human planes and not positions in the
        // list.
        m.s->NW_MissionCreate_BriefingST.Settings[NW_Set_PlayerNum].Value = 1;
        NW_Battle_PlayerPlane_Create(m.p);  // a third human plane, after the escorts
        int i = 0;
        for (CPlane* c = m.p->pPlaneList; c; c = c->pNext) {
            if (c->ID != ID_Player) {
                c->NW_Alive = 1;  // an escort alive keeps no team in the battle
                // All escorts are put alive into team 2. In the case where that team's only human
                // plane is down, counting escorts would wrongly keep the battle going.
                c->NW_Belong = 2;
                continue;
            }
            c->NW_Belong = static_cast<int16_t>(k.team[i]);
            c->NW_Alive = k.alive[i];
            ++i;
        }
        ASSERT_EQ(i, 3);
        // Far below the time limit, so an end seen here can only come from the teams.
        m.s->LockstepFrame = 600;
        NW_Battle_EndJadge(m.p);
        EXPECT_EQ(m.s->NetworkState, k.ends ? 10100 : 0);
        EXPECT_EQ(m.s->NW_PlayerNameST.Dialog.GetStatic(6740)->Visible(), k.ends);
    }
}

TEST(NetTeamBattle, ADestroyedHumanPlaneIsOutForGoodAndTheTeamsAreRankedWithTheirEscorts) {
    Machine m(true, 1);
    m.s->NW_MissionCreate_BriefingST.Settings[NW_Set_MissionMode].Value = NW_MissionMode_TeamBattle;
    CPlane* host = m.p->pPlaneList;
    CPlane* guest = host->pNext;
    CPlane* hostEscort = guest->pNext;
    CPlane* guestEscort = hostEscort->pNext;
    ASSERT_EQ(guestEscort->pCPlane_Parent, guest);
    host->NW_Alive = guest->NW_Alive = 1;
    guest->Damage = 150.0f;
    // 240 checks go well past the 180 after which a plane would return in the score attack, so the
    // count simply keeps rising.
    for (int f = 0; f < 240; ++f) NW_Battle_BreakPlaneJadge(m.p);
    EXPECT_EQ(guest->NW_Alive, 0);
    EXPECT_GE(guest->Damage, 100.0f) << "no return in the team battle";
    EXPECT_EQ(guest->NW_BreakCount, 240);
    EXPECT_EQ(host->NW_Alive, 1);
    NW_Battle_EndJadge(m.p);
    EXPECT_EQ(m.s->NetworkState, 10100) << "team 1 is the last with a human plane alive";

    std::memcpy(host->NW_Name, "host", 5);
    std::memcpy(guest->NW_Name, "guest", 6);
    // The scores make the two rankings disagree. Team 2 leads with 300 + 1000 = 1300 against 1100
    // + 100 = 1200, yet in person the host's 1100 beats the guest's 300.
    host->NW_Score = 1100;
    hostEscort->NW_Score = 100;
    guest->NW_Score = 300;
    guestEscort->NW_Score = 1000;
    ui::Dialog& d = m.s->NW_PlayerNameST.Dialog;
    NW_Battle_Result_TeamScore(m.p);
    EXPECT_EQ(d.GetStatic(6720)->Text(), " 1位　　00001300　　チーム 2");
    EXPECT_EQ(d.GetStatic(6721)->Text(), " 2位　　00001200　　チーム 1");
    EXPECT_FALSE(d.GetStatic(6722)->Visible());
    // The personal ranking writes into the same rows as the team ranking, so each call must
    // replace the texts of the one before.
    NW_Battle_Result_PersonalScore(m.p);
    EXPECT_EQ(d.GetStatic(6720)->Text(), " 1位　　00001100　　host");
    EXPECT_EQ(d.GetStatic(6721)->Text(), " 2位　　00000300　　guest");
    EXPECT_FALSE(d.GetStatic(6722)->Visible()) << "escorts are not ranked in person";

    // The score attack returns the same plane after 180 frames and goes on.
    Machine a(true, 0);
    CPlane* back = a.p->pPlaneList->pNext;
    back->Damage = 150.0f;
    // Exactly 180 checks bring the plane back. The frame counter has not moved, so time cannot end
    // this battle either.
    for (int f = 0; f < 180; ++f) NW_Battle_BreakPlaneJadge(a.p);
    EXPECT_EQ(back->Damage, 0.0f);
    NW_Battle_EndJadge(a.p);
    EXPECT_EQ(a.s->NetworkState, 0);
}

TEST(NetResults, RankingsSortByScoreAndListOnlyTeamsInUse) {
    Machine m(true, 0);
    // A third human plane: three players with scores 5, 5 and 9.
    m.s->NW_MissionCreate_BriefingST.Settings[NW_Set_PlayerNum].Value = 1;
    // Adds one plane to the two from the constructor. Without escorts the first three entries of
    // the list are the three players.
    NW_Battle_PlayerPlane_Create(m.p);
    CPlane* c[3] = {m.p->pPlaneList, m.p->pPlaneList->pNext, m.p->pPlaneList->pNext->pNext};
    const char* names[3] = {"first", "second", "third"};
    const uint32_t scores[3] = {5, 5, 9};
    for (int i = 0; i < 3; ++i) {
        // The whole name is cleared first, because the copy leaves out the terminator. The longest
        // name has six characters, so a zero always follows it.
        std::memset(c[i]->NW_Name, 0, 16);
        std::memcpy(c[i]->NW_Name, names[i], std::strlen(names[i]));
        c[i]->NW_Score = scores[i];
    }
    NW_Battle_Result_PersonalScore(m.p);
    ui::Dialog& d = m.s->NW_PlayerNameST.Dialog;
    EXPECT_EQ(d.GetStatic(6720)->Text(), " 1位　　00000009　　third");
    // On equal scores the plane later in the list is placed higher, and the ranks still count on:
    // the two players with 5 points become second and third.
    EXPECT_EQ(d.GetStatic(6721)->Text(), " 2位　　00000005　　second");
    EXPECT_EQ(d.GetStatic(6722)->Text(), " 3位　　00000005　　first");
    EXPECT_FALSE(d.GetStatic(6723)->Visible());

    // Team 1 with 300 and 200, team 3 with 1000.
    c[0]->NW_Belong = 1;
    c[0]->NW_Score = 300;
    c[1]->NW_Belong = 1;
    c[1]->NW_Score = 200;
    c[2]->NW_Belong = 3;
    c[2]->NW_Score = 1000;
    NW_Battle_Result_TeamScore(m.p);
    EXPECT_EQ(d.GetStatic(6720)->Text(), " 1位　　00001000　　チーム 3");
    EXPECT_EQ(d.GetStatic(6721)->Text(), " 2位　　00000500　　チーム 1");
    // Only two teams have planes, so the other eight of the ten rows must be hidden, including the
    // third, which the personal ranking had just used.
    for (int r = 2; r < 10; ++r) EXPECT_FALSE(d.GetStatic(6720 + r)->Visible()) << r;
    EXPECT_FALSE(d.GetStatic(6740)->Visible());
}

}  // namespace

// --- the real set-up and frames, drawn on the headless device over the generated data ---

#include <unistd.h>

#include "core/graphics.h"
#include "core/kinds.h"
#include "game/main_loop.h"
#include "network/network.h"
#include "platform/null/null_backend.h"
#include "render/text_dialogs.h"

namespace {

// A server's session of the whole program on the headless device, from the briefing's last
// step: its own plane and, for each client, a logged-in participant taking part.
struct ServerSession {
    // The working directory to return to. It stays empty if it could not be read, and the
    // destructor then changes nothing.
    char saved[4096] = {};
    // noData lets a test skip itself, while a session that is neither noData nor ready means the
    // set-up failed.
    bool noData = false, ready = false;
    std::unique_ptr<gfx::Device> device;
    MainLoopState ls;
    DB_Status db{};
    MainSystem* p = nullptr;
    nowarea* a = nullptr;
    NetWork_Tirvane* s = nullptr;
    std::vector<NW_Player*> clients;

    ServerSession(int players, int consorts, int consortKind) {
        if (!getcwd(saved, sizeof saved) || chdir(TIRVANE_DATA) != 0) {
            noData = true;
            return;
        }
        nullsys::ResetAll();
        device = gfx::CreateDevice({}, nullptr);
        // The global pointer only borrows the device, which this struct owns.
        pDevice = device.get();
        ls.device = device.get();
        ls.pMainSystemST = p = MainSystem_Create();
        ls.pareast = a = nowarea_Create();
        ls.pDB_StatusST = &db;
        MainSystem_Initialize(device.get(), p);
        areasettings(a);
        // Error output is held back while the buffers are made. The result is kept in a variable
        // so that the capture has ended before the early return.
        testing::internal::CaptureStderr();
        const bool buffers = InitFVF(p, a, &db, ls.ptwodimpicst, ls.ptwodimpicstRHW) == 0;
        testing::internal::GetCapturedStderr();
        if (!buffers) return;
        STPlaneKindDiffSt_Initialize_Main(p);
        STWeaponKindDiffSt_Initialize_Main(p);
        Dialog_Initialize(device.get(), p, a);
        ChatMessage_Initialize(device.get(), p);
        // Set only after the buffers, dialogs and chat exist. The destructor takes a non-null s as
        // the sign that all of this must be released.
        s = &p->NetWork_TirvaneST;
        NW_NetWork_Tirvane_Initalize(device.get(), s);
        s->NetworkRole = Role_Server;
        NW_Player_Create_Server(s);
        // Starts at 1 because the server itself is the first player; two players therefore give
        // one client.
        for (int i = 1; i < players; ++i) {
            NW_Player* r = NW_Player_Create(s);
            r->f_Connect = 1;
            r->f_Active = 1;
            r->f_Login = 1;
            r->f_Mission = 1;
            clients.push_back(r);
        }
        ST_NW_MissionCreate_Briefing& l = s->NW_MissionCreate_BriefingST;
        l.Settings[NW_Set_PlayerNum].Value = static_cast<int16_t>(players);
        l.Settings[NW_Set_ConsortPlaneNum].Value = static_cast<int16_t>(consorts);
        l.Settings[NW_Set_ConsortPlaneKind].Value = static_cast<int16_t>(consortKind);
        NW_Battle_PlayerPlane_Create(p);
        NW_Battle_PlayerPlaneToNWPlayer(p);
        NW_DataQueueSend_Create_BriefingDataS(p, s);  // the briefing's last step sends the choices
        p->GameMode = 10;
        // The state from which NetWorkMain_State sets the battle up and goes on to 10000.
        s->NetworkState = 9998;
        ready = true;
    }
    ~ServerSession() {
        if (s) {
            // The key flags are global, so a key pressed by one test would otherwise still be down
            // in the next.
            keyflag_initialize(&KeyFlagst);
            Sound_BGM_StopAndRelease(&p->SoundBGMST);
            MessageUI_Release_Tex(p);
            ChatMessage_Release(p);
            Login_Release_Tex(device.get(), p);
            // The network state lives inside p, so its records are released before p is destroyed.
            NW_NetWork_Tirvane_Release(s);
            All_Release_NotSE(p, a, &db);
            Dialog_Release(device.get(), p, a);
            FreeDx(p, a, ls.ptwodimpicst, ls.ptwodimpicstRHW);
            Release_STPlaneKindDiffSt(p);
            Release_STWeaponKindDiffSt(p);
        }
        // Runs on its own when the set-up stopped at the buffers: p and a exist then, but s is
        // still null.
        if (p) {
            ReleaseRunBuffers(p, a, ls.ptwodimpicst, ls.ptwodimpicstRHW);
            MainSystem_Destroy(p);
            nowarea_Destroy(a);
        }
        // The global is cleared before the device goes, so it never points to a destroyed one.
        pDevice = nullptr;
        device.reset();
        if (saved[0]) EXPECT_EQ(chdir(saved), 0);
    }
};

TEST(NetBattleFrame, TheSetUpFlightAndResultsOfASessionDrawAndPresentEachFrame) {
    ServerSession w(1, 2, 5);
    if (w.noData) GTEST_SKIP() << "no data tree at " TIRVANE_DATA;
    ASSERT_TRUE(w.ready) << "the buffers could not be made";
    MainSystem* p = w.p;
    NetWork_Tirvane* s = w.s;
    const uint32_t presents = nullgfx::PresentCount();
    // Two of the 40 calls go to the set-up, which leaves 38 that each fly and draw one frame.
    for (int frame = 0; frame < 40; ++frame) NetWorkMain_State(&w.ls);
    EXPECT_EQ(s->NetworkState, 10000);
    EXPECT_EQ(NW_Battle_PlaneCount(p), 3) << "the human plane and its two escorts";
    EXPECT_EQ(NW_Battle_PlaneAt(p, 1)->pKind, STPlaneKindDiffSt_Find(p, 5));
    EXPECT_EQ(p->pViewPlane, p->pPlaneList);
    EXPECT_EQ(s->LockstepFrame, 38u);
    EXPECT_EQ(nullgfx::PresentCount() - presents, 38u) << "one drawn frame per lockstep frame";
    // The end of the time: the results, then back to the lobby.
    s->LockstepFrame = 5 * 3600 + 1;
    NetWorkMain_State(&w.ls);
    EXPECT_EQ(s->NetworkState, 10100);
    // A confirming key leaves the results through state 10198. Two further calls clear the planes
    // and bring the session back to the lobby at 1000.
    KeyFlagst.KeyDecide = 1;
    NW_Battle_ResultLoop(&w.ls);
    EXPECT_EQ(s->NetworkState, 10198);
    NetWorkMain_State(&w.ls);
    NetWorkMain_State(&w.ls);
    EXPECT_EQ(s->NetworkState, 1000);
    EXPECT_EQ(p->pPlaneList, nullptr);
    EXPECT_EQ(s->NW_MissionCreate_BriefingST.LobbyMissionState, 0);
}

TEST(NetBattleFrame, AFrameWhoseInputIsLateWaitsForItWithinTheFrameAndFliesWhenItComes) {
    using namespace std::chrono;
    ServerSession w(2, 0, 0);
    if (w.noData) GTEST_SKIP() << "no data tree at " TIRVANE_DATA;
    ASSERT_TRUE(w.ready) << "the buffers could not be made";
    NetWork_Tirvane* s = w.s;
    NW_Player* client = w.clients[0];
    // The client's eight neutral frames of input delay are flown without waiting.
    for (int frame = 0; frame < 40 && s->LockstepFrame < 8; ++frame) NetWorkMain_State(&w.ls);
    ASSERT_EQ(s->NetworkState, 10000);
    ASSERT_EQ(s->LockstepFrame, 8u);
    // The limiter leaves this frame its whole length and a little more (its average is low).
    auto startFrame = [&] {
        // Starts a frame at the present moment with an average of 1640 / 100 = 16.4 ms behind it,
        // from which the limiter works out the 26 ms expected below.
        w.ls.LimiterPrevious = nullsys::Time();
        w.ls.LimiterSum = 1640;
        w.ls.LimiterCount = 100;
        return FrameLimiter_MsLeft(&w.ls);
    };
    ASSERT_EQ(startFrame(), 26u);

    // No input from the client: the frame waits what it has left, then flies nothing.
    auto t0 = steady_clock::now();
    NetWorkMain_State(&w.ls);
    // Measured in real time, with a bound under the 26 ms so that rounding and timer steps do not
    // fail the test.
    EXPECT_GE(steady_clock::now() - t0, milliseconds(20));
    EXPECT_EQ(s->LockstepFrame, 8u);

    // Its input for frame 8 comes a few milliseconds into the next frame: flown in that frame.
    startFrame();
    uint8_t m[NW_MSG_MAX] = {};
    NW_WriteInt16(m, 33);
    NW_WriteInt16(m + 2, MsgKind_KeyData);
    // The frame number sits at bytes 4 to 7 and the key record follows from byte 8. It must be 8,
    // the frame the server is standing at, since frames 0 to 7 were covered by neutral records.
    NW_WriteUInt32(m + 4, 8);
    KeyFlagOperateAll k;
    Initialize_KeyFlagOperateAll(&k);
    k.PitchInput = -100.0f;
    KeyFlagOperateAll_ToBytes(k, m + 8);
    // The message arrives after about 3 ms, well inside the 26 ms wait. The thread uses m and
    // client by reference, so it is joined before they go out of scope.
    std::thread late([&] {
        std::this_thread::sleep_for(milliseconds(3));
        NW_DataQueueRecv_Create(client, m);  // as its receive thread would
    });
    NetWorkMain_State(&w.ls);
    late.join();
    EXPECT_EQ(s->LockstepFrame, 9u) << "the frame flew once the input was there";
    // The message must have been taken from the receive queue during the wait, not left for the
    // next frame.
    EXPECT_EQ(NW_DataQueueRecv_Head(client), nullptr);
}

}  // namespace
