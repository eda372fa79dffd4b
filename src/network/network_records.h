// The records of network play that live inside MainSystem: the chat line queue, the socket
// wrapper, the message node of every queue, one participant, and the session record.
//
// Threads: the session's connection thread and one receive thread per participant share a few
// flags and lists with the main thread. Shared flags are atomics; each receive queue and the
// list of accepted connections are guarded by their own mutex; every other field belongs to
// the main thread (or to the connection thread until it publishes NetworkRole).
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "gfx.h"
#include "net.h"

class CPlane;

// --- chat lines (queued by many parts, taken by the message window; network mode) ---

// One queued line of the chat log: text in CP932, zero-terminated.
struct ChatMessageList {
    ChatMessageList* pNext;
    char Msg[256];
};

// Chat log record (member of MainSystem; its queue lives from entry to network mode to its end).
struct ChatMessage {
    ChatMessage() = default;
    ChatMessage(const ChatMessage&) = delete;
    ChatMessage& operator=(const ChatMessage&) = delete;
    ~ChatMessage();  // frees the lines still queued

    ChatMessageList* pChatListHead = nullptr;
    ChatMessageList* pChatListTail = nullptr;
};

// --- message frames and nodes ---

// Every message: int16 total length (header included), int16 kind, payload; little-endian.
constexpr int NW_MSG_HEADER = 4;
constexpr int NW_MSG_MAX = 256;

// Message kinds the framing itself acts on.
constexpr int16_t MsgKind_Login = 0;
constexpr int16_t MsgKind_Logout = 1;
constexpr int16_t MsgKind_ChatMessage = 1000;
constexpr int16_t MsgKind_KeyData = 10000;

// One queued message (lives from its append to its release at the head of its queue).
struct NW_DataQueue {
    NW_DataQueue* pNext;
    uint8_t f_Filled;      // 0 while being filled, 1 once complete
    int16_t MsgLength;
    int16_t MsgKind;
    uint8_t Msg[NW_MSG_MAX];  // the whole message, zero-filled behind its length (key queue:
                              // the 24-byte flight-input record)
    uint32_t FlameNo;      // lockstep frame carried by key messages and key records
};

// --- the socket wrapper ---

// Roles of this machine in a session.
constexpr int Role_None = 0;
constexpr int Role_Server = 1;
constexpr int Role_Client = 2;
constexpr int Role_Failed = 777;

// The one socket this machine opens itself: the server's listening socket or the client's
// connection to the server (member of the session record; whole run).
class CNW_NetWork {
public:
    long Initialize();
    long SocketOpen();
    long Bind();
    long Listen();
    // Waits for the next client; fails when the listening socket is shut or *cancel is raised.
    long Accept(const std::atomic<bool>* cancel);
    long Connect(const std::atomic<bool>* cancel);

    uint16_t WinSockVersion = 0;
    net::Socket MainSocket = net::kInvalidSocket;
    uint32_t SocketAddr = 0;      // the bind address (server) or the server's address (client)
    uint16_t SocketPort = 0;
    net::Socket AcceptSocket = net::kInvalidSocket;
    int PeerAddrLength = 0;
    char ServerAddress[15] = {'1', '2', '7', '.', '0', '.', '0', '.', '1'};  // not terminated when full
    char PortText[6] = {'2', '0', '0', '5'};
    // Our own: the server listens on 127.0.0.1 only when set (tests); on every address otherwise.
    uint8_t BindLoopbackOnly = 0;
    // Our own: the longest a send to one participant may wait before that connection is ended.
    uint32_t SendTimeoutMs = 2000;
};

// --- one participant ---

// A participant record: one client connection on the server (in the player list), the
// server's own record (outside the list), or a client's connection to the server (lives from
// its connection to its drop in the lobby or the release of the session).
struct NW_Player {
    NW_Player* pPrev = nullptr;
    NW_Player* pNext = nullptr;
    CPlane* pPlayerCPlane = nullptr;
    char PlayerName[16] = {};
    std::atomic<uint8_t> f_Connect{0};     // 1 while the connection is up
    std::atomic<uint8_t> f_Active{0};      // 1 while the participant counts as logged in
    std::atomic<uint8_t> f_RecvThread{0};  // 1 while the receive thread runs
    int8_t PlayerID = 0;
    uint8_t f_Mission = 0;
    // Our own: 1 once the participant's login has been taken (main thread only).
    uint8_t f_Login = 0;
    std::thread hRecvThread;
    std::thread::id RecvThreadID;
    net::Socket Socket = net::kInvalidSocket;
    // Receive queue: appended by the receive thread, consumed by the main thread, under RecvMutex.
    std::mutex RecvMutex;
    NW_DataQueue* pRecvQueueHead = nullptr;
    NW_DataQueue* pRecvQueueTail = nullptr;
    int RecvQueueCount = 0;
    // Key queue (server; main thread only).
    NW_DataQueue* pKeyQueueHead = nullptr;
    NW_DataQueue* pKeyQueueTail = nullptr;
};

// --- the session ---

// Head and tail of the combined key-frame queue.
struct NW_DataQueueList {
    NW_DataQueue* pHead;
    NW_DataQueue* pTail;
};

// Everything of network play (member of MainSystem; whole run). Reset when network mode is
// entered, released when it is left; the destructor ends whatever a release left running.
struct NetWork_Tirvane {
    NetWork_Tirvane() = default;
    NetWork_Tirvane(const NetWork_Tirvane&) = delete;
    NetWork_Tirvane& operator=(const NetWork_Tirvane&) = delete;
    ~NetWork_Tirvane();

    std::thread hConnectThread;
    std::thread::id ConnectThreadID;
    std::atomic<int> NetworkRole{Role_None};
    NW_Player* pOwnNW_Player = nullptr;
    int NetworkState = 0;
    int LogoState = 0;
    char OwnPlayerName[16] = {'P', 'e', 'l', 'n', 'o', 'a'};
    uint8_t OwnPlayerId = 0;
    int16_t OwnPlaneIndex = 0;
    CNW_NetWork CNW_NetWorkST;
    NW_Player* pNW_PlayerHead = nullptr;
    NW_Player* pNW_PlayerTail = nullptr;
    NW_DataQueue* pSendQueueHead = nullptr;
    NW_DataQueue* pSendQueueTail = nullptr;
    NW_DataQueueList KeyInfoAllQueue = {nullptr, nullptr};
    // Seed of the battle's random numbers: the clock modulo 1000 in single play, the lockstep
    // frame number in network play.
    uint32_t LockstepFrame = 0;
    // (The lobby record and the names-and-results dialog join here with the lobby.)
    gfx::Texture* pOnlineLogoTex = nullptr;
    gfx::Texture* pOnlineLogo2Tex = nullptr;

    // Our own: raised to stop the connection thread (its accept or connect gives up).
    std::atomic<bool> f_ConnectCancel{false};
    // Our own: 1 once the connection thread has nothing more to do.
    std::atomic<uint8_t> f_ConnectThreadDone{0};
    // Our own: guards MainSocket while the connection thread opens it and the release shuts it.
    std::mutex ConnectMutex;
    // Our own: connections the server's connection thread accepted and the main thread has not
    // yet taken into the player list (only the main thread touches the list).
    std::mutex AcceptMutex;
    std::vector<net::Socket> AcceptedSockets;
};
