// Sessions over 127.0.0.1: a server and its clients, each with its own main thread and the
// game's connection and receive threads; ports are picked by the system.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "net_peers.h"

namespace {

using namespace netpeers;

bool HasChatContaining(Peer& peer, const std::string& part) {
    for (const std::string& c : peer.Chats())
        if (c.find(part) != std::string::npos) return true;
    return false;
}

TEST(NetLoopback, SendingOnAConnectionThePeerClosedFailsWithoutEndingTheGame) {
    const net::Socket listening = net::OpenTcp();
    ASSERT_TRUE(net::Bind(listening, net::kLoopback, 0) && net::Listen(listening, 1));
    RawPeer peer(net::LocalPort(listening));
    const std::atomic<bool> never{false};
    const net::Socket ours = net::Accept(listening, &never);
    ASSERT_NE(ours, net::kInvalidSocket);
    net::Close(peer.s);
    peer.s = net::kInvalidSocket;
    // The first write may still be taken; a later one meets the reset connection.
    const Bytes m = Chat("anyone there");
    bool failed = false;
    for (int i = 0; i < 100 && !failed; ++i) {
        failed = !net::Send(ours, m.data(), static_cast<int>(m.size()));
        if (!failed) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(failed);
    net::Close(ours);
    net::Close(listening);
}

TEST(NetLoopback, QueuedMessagesReachEveryLoggedInClientInOrder) {
    Peer server(Role_Server, 0, "host");
    ASSERT_EQ(server.Role(), Role_Server);
    const int port = server.Port();
    ASSERT_GT(port, 0);
    RawPeer silent(port);  // connected, not logged in yet
    ASSERT_TRUE(silent.connected);
    Peer one(Role_Client, port, "one");
    Peer two(Role_Client, port, "two");
    ASSERT_EQ(one.Role(), Role_Client);
    ASSERT_TRUE(server.WaitUntil([&] { return NW_Player_Count(server.s_) == 3; }));
    ASSERT_TRUE(server.WaitUntil([&] { return server.Record("one") && server.Record("two"); }))
        << "each client's connection thread queued its login";

    // One frame's queue, a message twice among them: the same order everywhere.
    server.Do([&] {
        NW_SendChatMessage(server.s_, "A");
        NW_SendChatMessage(server.s_, "A");
        NW_SendChatMessage(server.s_, "B");
    });
    const std::vector<std::string> want = {"A", "A", "B"};
    for (Peer* c : {&one, &two}) {
        EXPECT_TRUE(c->WaitUntil([&] { return c->Chats().size() >= 3; }));
        EXPECT_EQ(c->Chats(), want);
    }
    // A client's message goes to the server alone.
    one.Do([&] { NW_SendChatMessage(one.s_, "from one"); });
    EXPECT_TRUE(server.WaitUntil([&] { return HasChatContaining(server, "from one"); }));

    // The silent connection got nothing before its login; the first thing it reads is
    // what was queued after it.
    ASSERT_TRUE(silent.Send(Login("late")));
    ASSERT_TRUE(server.WaitUntil([&] { return server.LoggedIn() == 3; }));
    server.Do([&] { NW_SendChatMessage(server.s_, "C"); });
    EXPECT_EQ(ChatText(silent.Read()), "C");
}

TEST(NetLoopback, DirectRepliesOvertakeTheQueueAndReachOnlyTheirPlayer) {
    Peer server(Role_Server, 0, "host");
    const int port = server.Port();
    RawPeer r1(port), r2(port), r3(port);
    ASSERT_TRUE(r1.Send(Login("r1")));
    ASSERT_TRUE(r2.Send(Login("r2")));
    ASSERT_TRUE(server.WaitUntil([&] { return server.LoggedIn() == 2 && NW_Player_Count(server.s_) == 3; }));
    bool sent = false, sentToStranger = true;
    server.Do([&] {
        NW_Player* stranger = server.s_->pNW_PlayerHead;
        while (stranger && stranger->f_Login) stranger = stranger->pNext;
        const Bytes reply = Frame(5, 20);
        sentToStranger = NW_SendDirect(stranger, reply.data());
        NW_SendChatMessage(server.s_, "X");
        uint8_t id[NW_MSG_MAX] = {};
        NW_WriteInt16(id, 5);
        NW_WriteInt16(id + 2, 20);
        id[4] = static_cast<uint8_t>(NW_Player_ChooseID(server.s_, server.Record("r1")));
        sent = NW_SendDirect(server.Record("r1"), id);
    });
    EXPECT_TRUE(sent);
    EXPECT_FALSE(sentToStranger) << "nothing goes to a connection that has not logged in";
    const Bytes first = r1.Read();
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(NW_ReadInt16(first.data() + 2), 20);
    EXPECT_EQ(first[4], 1);
    EXPECT_EQ(ChatText(r1.Read()), "X");
    EXPECT_EQ(ChatText(r2.Read()), "X") << "the reply went to r1 alone";
}

TEST(NetLoopback, ABadFrameFromAPeerClosesThatConnectionOnly) {
    for (int length : {0, 3, 300, 0xFFFF}) {
        Peer server(Role_Server, 0, "host");
        const int port = server.Port();
        Peer good(Role_Client, port, "good");
        RawPeer bad(port);
        ASSERT_TRUE(bad.Send(Login("bad")));
        ASSERT_TRUE(server.WaitUntil([&] { return server.LoggedIn() == 2; }));
        Bytes frame = Frame(40, 1000, "junk");
        NW_WriteInt16(frame.data(), static_cast<int16_t>(length));
        ASSERT_TRUE(bad.Send(frame));
        EXPECT_TRUE(bad.Read().empty()) << length << ": the server ended the connection";
        ASSERT_TRUE(server.WaitUntil([&] { return !server.Record("bad")->f_RecvThread; }));
        // The lobby drops it with a notice that still reaches the good client.
        server.Do([&] { NW_Player_Release_AllSearch(server.m_, server.s_); });
        EXPECT_EQ(server.Count(), 1);
        EXPECT_TRUE(good.WaitUntil([&] { return HasChatContaining(good, "bad"); })) << length;
    }
}

TEST(NetLoopback, APeerThatGoesIsNoticedAndSendingToItDoesNoHarm) {
    Peer server(Role_Server, 0, "host");
    const int port = server.Port();
    Peer stays(Role_Client, port, "stays");
    auto leaves = std::make_unique<RawPeer>(port);
    ASSERT_TRUE(leaves->Send(Login("leaves")));
    auto quits = std::make_unique<Peer>(Role_Client, port, "quits");
    ASSERT_TRUE(server.WaitUntil([&] { return server.LoggedIn() == 3; }));

    leaves.reset();  // closes its end
    quits.reset();   // leaves network mode: its session is released
    // The server keeps sending meanwhile: a write to a closed connection must not end the game.
    for (int frame = 0; frame < 30; ++frame) server.Do([&] { NW_SendChatMessage(server.s_, "tick"); });
    ASSERT_TRUE(server.WaitUntil(
        [&] { return !server.Record("leaves")->f_RecvThread && !server.Record("quits")->f_RecvThread; }));
    server.Do([&] { NW_Player_Release_AllSearch(server.m_, server.s_); });
    EXPECT_EQ(server.Count(), 1);
    EXPECT_TRUE(stays.WaitUntil(
        [&] { return HasChatContaining(stays, "leaves") && HasChatContaining(stays, "quits"); }));
}

TEST(NetLoopback, ATenthClientIsRefusedAndTheNineKeepPlaying) {
    Peer server(Role_Server, 0, "host");
    const int port = server.Port();
    std::vector<std::unique_ptr<RawPeer>> nine;
    for (int i = 0; i < NW_PLAYER_MAX_CLIENTS; ++i) nine.push_back(std::make_unique<RawPeer>(port));
    ASSERT_TRUE(server.WaitUntil([&] { return NW_Player_Count(server.s_) == NW_PLAYER_MAX_CLIENTS; }));
    RawPeer tenth(port);
    ASSERT_TRUE(tenth.connected);
    EXPECT_TRUE(tenth.Read().empty()) << "closed by the server";
    EXPECT_EQ(server.Count(), NW_PLAYER_MAX_CLIENTS);
    ASSERT_TRUE(nine[4]->Send(Login("fifth")));
    ASSERT_TRUE(server.WaitUntil([&] { return server.LoggedIn() == 1; }));
    server.Do([&] { NW_SendChatMessage(server.s_, "still here"); });
    EXPECT_EQ(ChatText(nine[4]->Read()), "still here");
}

TEST(NetLoopback, LeavingNetworkModeEndsEveryThreadAndThePortCanBeHostedAgain) {
    auto server = std::make_unique<Peer>(Role_Server, 0, "host");
    const int port = server->Port();
    Peer client(Role_Client, port, "client");
    RawPeer raw(port);
    ASSERT_TRUE(server->WaitUntil([&] { return NW_Player_Count(server->s_) == 2; }));

    // Every receive thread is blocked in a read and the accept loop in its wait.
    const auto start = std::chrono::steady_clock::now();
    server->Do([&] { NW_NetWork_Tirvane_Release(server->s_); });
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(server->Do([&] { return server->s_->pNW_PlayerHead; }), nullptr);
    EXPECT_TRUE(raw.Read().empty());
    RawPeer late(port);
    EXPECT_FALSE(late.connected) << "nobody listens after the release";

    // The client sees its server go: its one record is dropped, with a notice in its own log.
    ASSERT_TRUE(client.WaitUntil([&] { return !client.s_->pNW_PlayerHead->f_RecvThread; }));
    client.Do([&] { NW_Player_Release_AllSearch(client.m_, client.s_); });
    EXPECT_EQ(client.Count(), 0);
    EXPECT_NE(client.Do([&] { return client.m_->ChatMessageST.pChatListHead; }), nullptr);

    server.reset();
    Peer again(Role_Server, port, "again");
    EXPECT_EQ(again.Role(), Role_Server);
    EXPECT_EQ(again.Port(), port);
}

TEST(NetLoopback, FailedStartsReportTheFailedRoleAndCanBeRetried) {
    // A port that is bound (so nobody else takes it) but not listening: connecting is refused.
    const net::Socket bound = net::OpenTcp();
    ASSERT_TRUE(net::Bind(bound, net::kLoopback, 0));
    const int closedPort = net::LocalPort(bound);
    const net::Socket listening = net::OpenTcp();
    ASSERT_TRUE(net::Bind(listening, net::kLoopback, 0) && net::Listen(listening, 5));
    const int busyPort = net::LocalPort(listening);

    struct Case {
        const char* what;
        int role;
        std::string address, port;
    };
    const Case cases[] = {
        {"address not dotted", Role_Client, "server", "2005"},
        {"address out of range", Role_Client, "127.0.0.300", "2005"},
        {"nobody listening", Role_Client, "127.0.0.1", std::to_string(closedPort)},
        {"port above 65535", Role_Client, "127.0.0.1", "70000"},
        {"port in use", Role_Server, "", std::to_string(busyPort)},
        {"server port above 65535", Role_Server, "", "99999"},
    };
    Peer peer(Role_Server, 0, "probe");  // a working start first
    ASSERT_EQ(peer.Role(), Role_Server);
    peer.Do([&] { NW_NetWork_Tirvane_Release(peer.s_); });
    for (const Case& c : cases) {
        peer.Do([&] {
            CNW_NetWork& w = peer.s_->CNW_NetWorkST;
            std::memset(w.ServerAddress, 0, sizeof w.ServerAddress);
            std::memcpy(w.ServerAddress, c.address.data(),
                        std::min(c.address.size(), sizeof w.ServerAddress));
            std::memset(w.PortText, 0, sizeof w.PortText);
            std::memcpy(w.PortText, c.port.data(), std::min(c.port.size(), sizeof w.PortText - 1));
            NW_ConnectThread_Start(peer.s_, c.role);
        });
        EXPECT_TRUE(peer.WaitUntil([&] { return peer.s_->NetworkRole == Role_Failed; })) << c.what;
        EXPECT_EQ(peer.Do([&] { return peer.s_->CNW_NetWorkST.MainSocket; }), net::kInvalidSocket)
            << c.what << ": the failed socket is closed";
        peer.Do([&] { peer.s_->NetworkRole = Role_None; });  // as the login screen does
    }
    net::Close(bound);
    net::Close(listening);
}

TEST(NetLoopback, APeerThatStopsReadingCostsOnlyItselfAndIsCutOffPastTheQueueBound) {
    Peer server(Role_Server, 0, "host");
    const int port = server.Port();
    RawPeer deaf(port);
    ASSERT_TRUE(deaf.Send(Login("deaf")));
    Peer good(Role_Client, port, "good");
    ASSERT_TRUE(server.WaitUntil([&] { return server.LoggedIn() == 2; }));
    // Frames of 100 messages of 256 bytes each: the deaf peer's socket fills, then its queue.
    const Bytes big = Frame(256, 30000, "filler");
    double slowest = 0;
    bool cut = false;
    for (int frame = 0; frame < 2000 && !cut; ++frame) {
        cut = server.Do([&] {
            for (int i = 0; i < 100; ++i) NW_DataQueueSend_Create(server.s_, big.data());
            const auto t0 = std::chrono::steady_clock::now();
            NW_Send(server.s_);
            slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            return !server.Record("deaf")->f_Connect;
        });
    }
    EXPECT_TRUE(cut) << "cut off once more than its bound waited";
    // A blocking send would wait for the deaf peer; a write of what fits takes a moment.
    EXPECT_LT(slowest, 250.0) << "the send pass never waits";
    EXPECT_TRUE(server.Do([&] { return server.Record("deaf")->SendBuffer.empty(); })) << "its bytes are dropped";
    EXPECT_TRUE(server.Do([&] { return server.Record("good")->f_Connect == 1; })) << "the reader stays";
    server.Do([&] { NW_SendChatMessage(server.s_, "still here"); });
    EXPECT_TRUE(good.WaitUntil([&] { return HasChatContaining(good, "still here"); }, 20000));
}

TEST(NetLoopback, ConnectionsThatNeverLogInOrStopMidMessageAreClosedAndFreeTheirPlaces) {
    Peer server(Role_Server, 0, "host", [](CNW_NetWork& c) {
        c.LoginTimeoutMs = 600;
        c.StallTimeoutMs = 600;
    });
    const int port = server.Port();
    // One logs in and then stops in the middle of a message: three bytes of a chat line.
    std::vector<std::unique_ptr<RawPeer>> idle;
    idle.push_back(std::make_unique<RawPeer>(port));
    ASSERT_TRUE(idle[0]->Send(Login("halfway")));
    ASSERT_TRUE(server.WaitUntil([&] { return server.LoggedIn() == 1; }));
    const Bytes chat = Chat("never finished");
    ASSERT_TRUE(net::Send(idle[0]->s, chat.data(), 3));
    // Eight more never log in: with them every place is taken.
    for (int i = 1; i < NW_PLAYER_MAX_CLIENTS; ++i) idle.push_back(std::make_unique<RawPeer>(port));
    const auto t0 = std::chrono::steady_clock::now();
    for (auto& r : idle) EXPECT_TRUE(r->Read(5000).empty()) << "closed by the server";
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(waited, 0.3) << "not before the time-out";
    EXPECT_LT(waited, 4.0);
    ASSERT_TRUE(server.WaitUntil([&] {
        for (NW_Player* p = server.s_->pNW_PlayerHead; p; p = p->pNext)
            if (p->f_RecvThread) return false;
        return true;
    }));
    // The lobby drops them; a real player gets in.
    server.Do([&] { NW_Player_Release_AllSearch(server.m_, server.s_); });
    EXPECT_EQ(server.Count(), 0);
    Peer late(Role_Client, port, "late");
    EXPECT_TRUE(server.WaitUntil([&] { return server.LoggedIn() == 1 && server.Record("late"); }));
}

}  // namespace
