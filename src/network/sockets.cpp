// Sockets and connection threads.
#include "network/sockets.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "network/messages.h"
#include "network/players.h"
#include "network/queues.h"

// --- the socket wrapper ---

long CNW_NetWork::Initialize() {
    // POSIX sockets need no library start; the version is kept as the session expects it.
    WinSockVersion = 0x0101;
    return 0;
}

long CNW_NetWork::SocketOpen() {
    MainSocket = net::OpenTcp();
    return MainSocket == net::kInvalidSocket ? gfx::E_FAIL : 0;
}

long CNW_NetWork::Bind() {
    const int port = NW_PortFromText(PortText, sizeof PortText);
    if (port < 0) return gfx::E_FAIL;
    SocketAddr = BindLoopbackOnly ? net::kLoopback : 0u;
    SocketPort = static_cast<uint16_t>(port);
    return net::Bind(MainSocket, SocketAddr, SocketPort) ? 0 : gfx::E_FAIL;
}

long CNW_NetWork::Listen() { return net::Listen(MainSocket, 5) ? 0 : gfx::E_FAIL; }

long CNW_NetWork::Accept(const std::atomic<bool>* cancel) {
    PeerAddrLength = 16;
    AcceptSocket = net::Accept(MainSocket, cancel);
    return AcceptSocket == net::kInvalidSocket ? gfx::E_FAIL : 0;
}

long CNW_NetWork::Connect(const std::atomic<bool>* cancel) {
    // The field holds at most 15 characters and has no terminator when full.
    char address[sizeof ServerAddress + 1] = {};
    std::memcpy(address, ServerAddress, sizeof ServerAddress);
    uint32_t a = 0;
    const int port = NW_PortFromText(PortText, sizeof PortText);
    if (!net::ParseIPv4(address, &a) || port < 0) return gfx::E_FAIL;
    SocketAddr = a;
    SocketPort = static_cast<uint16_t>(port);
    return net::Connect(MainSocket, SocketAddr, SocketPort, cancel) ? 0 : gfx::E_FAIL;
}

int NW_PortFromText(const char* text, size_t size) {
    size_t i = 0;
    while (i < size && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < size && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long value = 0;
    for (; i < size && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 65535) return -1;
    }
    if (negative && value != 0) return -1;
    return static_cast<int>(value);
}

// --- connection threads ---

namespace {

// A failed start: the socket is closed (a bound one would keep the port) and the role says so.
void FailStart(NetWork_Tirvane* s) {
    {
        std::lock_guard<std::mutex> lock(s->ConnectMutex);
        net::Close(s->CNW_NetWorkST.MainSocket);
        s->CNW_NetWorkST.MainSocket = net::kInvalidSocket;
    }
    s->NetworkRole.store(Role_Failed, std::memory_order_release);
    s->f_ConnectThreadDone = 1;
}

}  // namespace

void NW_Recv_Start(NW_Player* p) {
    p->f_RecvThread = 1;
    p->hRecvThread = std::thread(NW_Recv, p);
    p->RecvThreadID = p->hRecvThread.get_id();
}

void NW_Thread_ServerSettings(void* arg) {
    NetWork_Tirvane* s = static_cast<NetWork_Tirvane*>(arg);
    CNW_NetWork& c = s->CNW_NetWorkST;
    bool ok;
    {
        // Opening, binding and listening do not block; under the lock a release either sees the
        // listening socket (and shuts it) or this thread sees the cancel.
        std::lock_guard<std::mutex> lock(s->ConnectMutex);
        ok = !s->f_ConnectCancel && c.SocketOpen() == 0 && c.Bind() == 0 && c.Listen() == 0;
    }
    if (!ok) {
        FailStart(s);
        return;
    }
    // The server's own record is complete before the role is published.
    NW_Player_Create_Server(s);
    std::memcpy(s->pOwnNW_Player->PlayerName, s->OwnPlayerName, sizeof s->OwnPlayerName);
    s->NetworkRole.store(Role_Server, std::memory_order_release);

    // Accept until the listening socket is shut or the session is released. Only the main
    // thread touches the player list: accepted connections wait for it in AcceptedSockets.
    while (c.Accept(&s->f_ConnectCancel) == 0) {
        std::lock_guard<std::mutex> lock(s->AcceptMutex);
        s->AcceptedSockets.push_back(c.AcceptSocket);
        c.AcceptSocket = net::kInvalidSocket;
    }
    s->f_ConnectThreadDone = 1;
}

void NW_Thread_ClientSettings(void* arg) {
    NetWork_Tirvane* s = static_cast<NetWork_Tirvane*>(arg);
    CNW_NetWork& c = s->CNW_NetWorkST;
    bool ok;
    {
        std::lock_guard<std::mutex> lock(s->ConnectMutex);
        ok = !s->f_ConnectCancel && c.SocketOpen() == 0;
    }
    if (!ok || c.Connect(&s->f_ConnectCancel) != 0) {
        FailStart(s);
        return;
    }
    // The record for the server, complete with its receive thread and the queued login, before
    // the role is published: the main thread touches neither the list nor the send queue before.
    NW_Player* p = NW_Player_Create(s);
    {
        std::lock_guard<std::mutex> lock(s->ConnectMutex);
        p->Socket = c.MainSocket;  // the record owns the connection from here on
        c.MainSocket = net::kInvalidSocket;
    }
    p->StallTimeoutMs = c.StallTimeoutMs;
    p->SendQueueLimit = c.SendQueueLimit;
    p->ConnectedAt = std::chrono::steady_clock::now();
    p->f_Login = 1;
    p->f_Connect = 1;
    NW_DataQueueSend_Create_LoginLogout(s, MsgKind_Login);
    NW_Recv_Start(p);
    s->NetworkRole.store(Role_Client, std::memory_order_release);
    s->f_ConnectThreadDone = 1;
}

void NW_ConnectThread_Start(NetWork_Tirvane* s, int role) {
    if (s->hConnectThread.joinable()) {
        if (!s->f_ConnectThreadDone) {
            // A server of this session is still accepting: a second start cannot listen.
            s->NetworkRole.store(Role_Failed, std::memory_order_release);
            return;
        }
        s->hConnectThread.join();
    }
    s->f_ConnectCancel = false;
    s->f_ConnectThreadDone = 0;
    s->NetworkRole.store(Role_None, std::memory_order_release);
    s->hConnectThread = std::thread(role == Role_Server ? NW_Thread_ServerSettings : NW_Thread_ClientSettings,
                                    static_cast<void*>(s));
    s->ConnectThreadID = s->hConnectThread.get_id();
}

void NW_ConnectThread_Stop(NetWork_Tirvane* s) {
    s->f_ConnectCancel = true;
    {
        std::lock_guard<std::mutex> lock(s->ConnectMutex);
        net::Shutdown(s->CNW_NetWorkST.MainSocket);  // wakes a blocked accept or connect at once
    }
    if (s->hConnectThread.joinable()) s->hConnectThread.join();
    std::lock_guard<std::mutex> lock(s->ConnectMutex);
    net::Close(s->CNW_NetWorkST.MainSocket);
    s->CNW_NetWorkST.MainSocket = net::kInvalidSocket;
    s->f_ConnectCancel = false;
}

// --- receive thread ---

int NW_RecvLength(const NW_ReadFn& read, uint8_t* buf, int* len, const int* RecvLength) {
    const int total = *len;
    int held = *RecvLength;
    while (held < total) {
        const int r = read(buf + held, total - held);
        if (r <= 0) {
            *len = held;
            return r < 0 ? -1 : 0;
        }
        held += r;
    }
    *len = total;
    return total;
}

NW_RecvEnd NW_RecvStream(NW_Player* p, const NW_TimedReadFn& read, int* pBadLength) {
    // One read takes at most 255 bytes; a message cut at its end is completed in the same
    // buffer before the next read, so the stream stays aligned on message boundaries. A
    // message begun must come whole within the stall time-out.
    uint8_t buffer[NW_MSG_MAX];
    auto queue = [p](const uint8_t* msg) {
        if (NW_DataQueueRecv_Count(p) >= NW_RECV_QUEUE_MAX) return false;
        NW_DataQueueRecv_Create(p, msg);
        return true;
    };
    const int stallMs = static_cast<int>(p->StallTimeoutMs);
    while (p->f_Connect) {
        std::memset(buffer, 0, sizeof buffer);
        const int n = read(buffer, NW_MSG_MAX - 1, -1);
        if (n == net::kTimedOut) continue;
        if (n < 0) return NW_RecvEnd::Error;
        if (n == 0) return NW_RecvEnd::Closed;

        int off = 0;
        while (n - off >= 2) {
            const int L = NW_ReadUInt16(buffer + off);
            if (!NW_FrameLengthValid(L)) {
                if (pBadLength) *pBadLength = L;
                return NW_RecvEnd::BadFrame;
            }
            if (L > n - off) break;
            if (!queue(buffer + off)) return NW_RecvEnd::Flooded;
            off += L;
        }
        int held = n - off;
        if (held == 0) continue;

        // The last message is incomplete: its header first (when only one byte of it came),
        // then the rest of it, each read waiting no longer than the message has left.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(stallMs);
        bool stalled = false;
        const NW_ReadFn rest = [&](uint8_t* b, int len) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            const int r = read(b, len, left.count() > 0 ? static_cast<int>(left.count()) : 0);
            if (r == net::kTimedOut) {
                stalled = true;
                return -1;
            }
            return r;
        };
        auto ended = [&](int r) {
            if (stalled) return NW_RecvEnd::Stalled;
            return r < 0 ? NW_RecvEnd::Error : NW_RecvEnd::Closed;
        };
        std::memmove(buffer, buffer + off, static_cast<size_t>(held));
        std::memset(buffer + held, 0, sizeof buffer - static_cast<size_t>(held));
        int total = 2;
        if (held < 2) {
            const int r = NW_RecvLength(rest, buffer, &total, &held);
            if (r <= 0) return ended(r);
            held = 2;
        }
        total = NW_ReadUInt16(buffer);
        if (!NW_FrameLengthValid(total)) {
            if (pBadLength) *pBadLength = total;
            return NW_RecvEnd::BadFrame;
        }
        const int r = NW_RecvLength(rest, buffer, &total, &held);
        if (r <= 0) return ended(r);
        if (!queue(buffer)) return NW_RecvEnd::Flooded;
    }
    return NW_RecvEnd::Stopped;
}

void NW_Recv(NW_Player* p) {
    const NW_TimedReadFn read = [p](uint8_t* buf, int len, int timeoutMs) {
        return net::RecvWait(p->Socket, buf, len, timeoutMs);
    };
    int badLength = 0;
    const NW_RecvEnd end = NW_RecvStream(p, read, &badLength);
    // (The record's name belongs to the main thread; the connection is named by its socket.)
    if (end == NW_RecvEnd::BadFrame)
        std::fprintf(stderr, "network: connection %d sent a message of length %d (4..256 allowed); closed\n",
                     p->Socket, badLength);
    if (end == NW_RecvEnd::Stalled)
        std::fprintf(stderr, "network: connection %d left a message unfinished for %u ms; closed\n", p->Socket,
                     static_cast<unsigned>(p->StallTimeoutMs));
    if (end == NW_RecvEnd::Flooded)
        std::fprintf(stderr,
                     "network: connection %d had %d messages waiting, more than can be held; closed\n",
                     p->Socket, NW_RECV_QUEUE_MAX);
    // The peer sees the end of the connection at once; the socket is closed when the record
    // is released, after this thread has been joined.
    net::Shutdown(p->Socket);
    p->f_Connect = 0;
    p->f_Active = 0;
    NW_RecvSignal_Raise(p);  // a main thread waiting on this connection sees it gone
    p->f_RecvThread = 0;     // last: nothing of the record is touched after this
}
