// Machines of a LAN session for tests over 127.0.0.1: a Peer runs the game's session record on
// a main thread of its own (with its connection and receive threads as the game starts them);
// a RawPeer is a bare connection that sends and reads bytes as the test says.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "records/records.h"
#include "net.h"
#include "battle/object_release.h"
#include "core/kinds.h"
#include "network/chat.h"
#include "network/dispatch.h"
#include "network/lobby.h"
#include "network/players.h"
#include "network/queues.h"
#include "network/sockets.h"

namespace netpeers {

using Bytes = std::vector<uint8_t>;

inline Bytes Frame(int length, int16_t kind, const std::string& text = {}, int textAt = 4) {
    Bytes m(static_cast<size_t>(length), 0);
    NW_WriteInt16(m.data(), static_cast<int16_t>(length));
    NW_WriteInt16(m.data() + 2, kind);
    std::memcpy(m.data() + textAt, text.data(), std::min<size_t>(text.size(), m.size() - textAt));
    return m;
}
inline Bytes Login(const std::string& name) { return Frame(21, MsgKind_Login, name, 5); }
inline Bytes Chat(const std::string& text) { return Frame(100, MsgKind_ChatMessage, text); }
inline std::string ChatText(const Bytes& m) {
    return std::string(reinterpret_cast<const char*>(m.data() + 4),
                       strnlen(reinterpret_cast<const char*>(m.data() + 4), 96));
}

// One message a peer took off a receive queue.
struct Received {
    std::string from;  // the sending record's name at the time
    Bytes msg;
};

class Peer {
public:
    // A server (port text "0": the system picks the port, on 127.0.0.1 only) or a client of
    // the server at `port`.
    // `tune` may change the session's limits (time-outs, send queue) before the start.
    // With `dispatch` set the peer runs the game's own dispatchers over kind tables and the
    // lobby dialog; otherwise it only logs what arrives (and takes logins on the server).
    Peer(int role, int port, const std::string& name, std::function<void(CNW_NetWork&)> tune = {},
         bool dispatch = false)
        : m_(MainSystem_Create()), s_(&m_->NetWork_TirvaneST), dispatch_(dispatch), main_([this] { Loop(); }) {
        Do([&] {
            NW_NetWork_Tirvane_Initalize(nullptr, s_);
            if (dispatch_) {
                STPlaneKindDiffSt_Initialize_Main(m_);
                STWeaponKindDiffSt_Initialize_Main(m_);
                NW_MissionCreate_Briefing_Initialize(nullptr, s_);
                NW_PlayerNameUI_Initialize(nullptr, s_);
            }
            CNW_NetWork& c = s_->CNW_NetWorkST;
            c.BindLoopbackOnly = 1;
            if (tune) tune(c);
            std::memset(c.PortText, 0, sizeof c.PortText);
            const std::string p = std::to_string(port);
            std::memcpy(c.PortText, p.data(), std::min(p.size(), sizeof c.PortText));
            std::memset(c.ServerAddress, 0, sizeof c.ServerAddress);
            std::memcpy(c.ServerAddress, "127.0.0.1", 9);
            std::memset(s_->OwnPlayerName, 0, sizeof s_->OwnPlayerName);
            std::memcpy(s_->OwnPlayerName, name.data(), std::min<size_t>(name.size(), 15));
            NW_ConnectThread_Start(s_, role);
        });
        WaitUntil([this] { return s_->NetworkRole != Role_None; });
    }
    ~Peer() {
        Do([this] {
            NW_NetWork_Tirvane_Release(s_);
            if (dispatch_) {
                Release_CPlane_All(m_, nullptr);
                Release_CWeapon_All(m_);
                Release_STPlaneKindDiffSt(m_);
                Release_STWeaponKindDiffSt(m_);
            }
        });
        quit_ = true;
        main_.join();
        MainSystem_Destroy(m_);
    }

    // Runs f on this peer's main thread between two frames (or at once when called there) and
    // returns its result.
    template <class F>
    auto Do(F f) -> decltype(f()) {
        using R = decltype(f());
        if (std::this_thread::get_id() == main_.get_id()) return f();  // already on it
        std::packaged_task<R()> task(std::move(f));
        std::future<R> done = task.get_future();
        {
            std::lock_guard<std::mutex> lock(mu_);
            tasks_.emplace_back([&task] { task(); });
        }
        return done.get();
    }
    // Waits (up to 5 s) until the condition, checked on the main thread, holds.
    bool WaitUntil(std::function<bool()> condition, int ms = 5000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            if (Do(condition)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    int Role() { return s_->NetworkRole; }
    int Port() {
        return Do([this] { return net::LocalPort(s_->CNW_NetWorkST.MainSocket); });
    }
    int Count() {
        return Do([this] { return NW_Player_Count(s_); });
    }
    int LoggedIn() {
        return Do([this] {
            int n = 0;
            for (NW_Player* p = s_->pNW_PlayerHead; p; p = p->pNext) n += p->f_Login && p->f_Active;
            return n;
        });
    }
    // Chat texts received so far, in order.
    std::vector<std::string> Chats() {
        return Do([this] {
            std::vector<std::string> out;
            for (const Received& r : log_)
                if (NW_ReadInt16(r.msg.data() + 2) == MsgKind_ChatMessage) out.push_back(ChatText(r.msg));
            return out;
        });
    }
    std::vector<Received> Log() {
        return Do([this] { return log_; });
    }
    // The listed record whose name is `name` (main thread only).
    NW_Player* Record(const std::string& name) {
        for (NW_Player* p = s_->pNW_PlayerHead; p; p = p->pNext)
            if (std::string(p->PlayerName, strnlen(p->PlayerName, 16)) == name) return p;
        return nullptr;
    }

    MainSystem* m_;
    NetWork_Tirvane* s_;

private:
    void Loop() {
        while (!quit_) {
            std::deque<std::function<void()>> tasks;
            {
                std::lock_guard<std::mutex> lock(mu_);
                tasks.swap(tasks_);
            }
            for (auto& t : tasks) t();
            const int role = s_->NetworkRole;
            if (role == Role_Server || role == Role_Client) {
                NW_Send(s_);
                if (!dispatch_) {
                    Drain(role == Role_Server);
                } else if (role == Role_Server) {
                    NW_DataQueueRecv_Abstract_Server(m_, s_);
                } else {
                    NW_DataQueueRecv_Abstract_Client(m_, s_);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // What the dispatchers will do with the framing's output, as far as these tests need: log
    // every message, and on the server take a login (name and logged-in mark).
    void Drain(bool server) {
        for (NW_Player* p = s_->pNW_PlayerHead; p; p = p->pNext) {
            while (NW_DataQueue* n = NW_DataQueueRecv_Head(p)) {
                if (server && n->MsgKind == MsgKind_Login && !p->f_Login) {
                    std::memcpy(p->PlayerName, n->Msg + 5, 15);
                    NW_Player_SetLoggedIn(p);
                }
                log_.push_back({std::string(p->PlayerName, strnlen(p->PlayerName, 16)),
                                Bytes(n->Msg, n->Msg + n->MsgLength)});
                NW_DataQueueRecv_Release(p);
            }
        }
    }

    std::mutex mu_;
    std::deque<std::function<void()>> tasks_;
    std::atomic<bool> quit_{false};
    std::vector<Received> log_;
    bool dispatch_;
    std::thread main_;
};

// A bare connection to 127.0.0.1.
class RawPeer {
public:
    explicit RawPeer(int port) {
        const std::atomic<bool> never{false};
        connected = net::Connect(s, net::kLoopback, static_cast<uint16_t>(port), &never);
    }
    ~RawPeer() { net::Close(s); }
    bool Send(const Bytes& b) { return net::Send(s, b.data(), static_cast<int>(b.size())); }
    // One whole message; empty when the connection ends first, or nothing whole comes within
    // the time (the connection is then shut).
    Bytes Read(int ms = 5000) {
        std::mutex mu;
        std::condition_variable cv;
        bool done = false;
        std::thread watchdog([&] {
            std::unique_lock<std::mutex> lock(mu);
            if (!cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return done; })) net::Shutdown(s);
        });
        Bytes m(2);
        bool ok = ReadExact(m.data(), 2);
        if (ok) {
            const int length = NW_ReadUInt16(m.data());
            m.resize(static_cast<size_t>(std::max(length, 2)));
            ok = length >= 4 && ReadExact(m.data() + 2, length - 2);
        }
        {
            std::lock_guard<std::mutex> lock(mu);
            done = true;
        }
        cv.notify_one();
        watchdog.join();
        return ok ? m : Bytes{};
    }

    net::Socket s = net::OpenTcp();
    bool connected = false;

private:
    bool ReadExact(uint8_t* p, int n) {
        while (n > 0) {
            const int r = net::Recv(s, p, n);
            if (r <= 0) return false;
            p += r;
            n -= r;
        }
        return true;
    }
};

}  // namespace netpeers
