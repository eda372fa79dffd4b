// The records of network play that live inside MainSystem: the chat line queue, the socket
// wrapper, the message node of every queue, one participant, and the session record.
//
// Threads: the session's connection thread and one receive thread per participant share a few
// flags and lists with the main thread. Shared flags are atomics; each receive queue and the
// list of accepted connections are guarded by their own mutex; every other field belongs to
// the main thread (or to the connection thread until it publishes NetworkRole).
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "gfx.h"
#include "net.h"
#include "ui.h"

class CPlane;

// --- chat lines (queued by many parts, taken by the message window; network mode) ---

// One queued line of the chat log: text in CP932, zero-terminated.
struct ChatMessageList {
    ChatMessageList* pNext;
    char Msg[256];
};

// The login screen (dialog and texts for the whole run; cursor, mode and choice reset on every
// entry to network mode; the textures from that entry to the battle set-up or the end).
struct ST_Login {
    int LoginCursor = 0;  // 0 mode, 1 address, 2 port, 3 name, 4 OK/cancel; + 100 while editing
    int LoginMode = 2;    // 1 server, 2 client
    int LoginChoice = 0;  // on line 4: 0 OK, 1 cancel
    ui::Dialog LoginDialog;
    int AddressStaticId = 10110;
    int PortStaticId = 10111;
    int NameStaticId = 10112;
    gfx::Texture* LoginTexture = nullptr;  // picture/Login.png, 512 x 512
    gfx::Texture* TeamTexture = nullptr;   // picture/NW_Team.PNG, 256 x 64
};
// Control ids of the two edit boxes.
constexpr int NW_LOGIN_EDIT_ID = 5557;
constexpr int NW_CHAT_EDIT_ID = 5558;

// The message window: the log dialog that writes a new line into the log, the entry dialog
// with the chat box (dialogs for the whole run), and the two log targets (network mode).
struct ST_MessageUI {
    int LogStaticId = 5555;
    ui::Dialog ChatEntryDialog;
    ui::Dialog ChatLogDialog;
    gfx::Texture* LogTextureA = nullptr;  // the log as shown
    gfx::Surface* LogSurfaceA = nullptr;
    gfx::Surface* LogDepthA = nullptr;
    gfx::Texture* LogTextureB = nullptr;  // scratch target of the scroll
    gfx::Surface* LogSurfaceB = nullptr;
    gfx::Surface* LogDepthB = nullptr;
};

// Chat log record (member of MainSystem; its counters, queue and textures live from entry to
// network mode to its end).
struct ChatMessage {
    ChatMessage() = default;
    ChatMessage(const ChatMessage&) = delete;
    ChatMessage& operator=(const ChatMessage&) = delete;
    ~ChatMessage();  // frees the lines still queued

    uint8_t ImeOpenStatus = 0;  // the IME was open when an edit box was last closed
    int ChatLineCount = 7;      // lines shown + 5 (5..23)
    int ChatCountdown = 0;      // frames until the oldest shown line is dropped
    float ChatScroll = 0.0f;    // part of a line being dropped still shown (0..1)
    gfx::Texture* ChatFrameTexture = nullptr;  // picture/Chat.png
    gfx::Texture* ChatBackTexture = nullptr;   // picture/Chat2.png
    ST_Login LoginST;
    ST_MessageUI MessageUIST;
    // Our own: 1 once the dialogs of network play are built (at the first entry to network
    // mode; they keep their texts for the rest of the run).
    uint8_t f_DialogsBuilt = 0;
    ChatMessageList* pChatListHead = nullptr;
    ChatMessageList* pChatListTail = nullptr;
    // Our own: lines in the queue (it holds at most NW_CHAT_QUEUE_MAX; the oldest go first).
    int ChatListCount = 0;
};

// --- message frames and nodes ---

// Every message: int16 total length (header included), int16 kind, payload; little-endian.
constexpr int NW_MSG_HEADER = 4;
constexpr int NW_MSG_MAX = 256;

// Message kinds. A kind and its reply or broadcast share one value; the direction tells the
// two forms apart.
constexpr int16_t MsgKind_Login = 0;
constexpr int16_t MsgKind_Logout = 1;
constexpr int16_t MsgKind_LoginNotice = 10;
constexpr int16_t MsgKind_LogoutNotice = 11;
constexpr int16_t MsgKind_ReturnID = 20;
constexpr int16_t MsgKind_ErrorLogout = 77;
constexpr int16_t MsgKind_MissionCreated = 100;
constexpr int16_t MsgKind_MissionCancel = 102;
constexpr int16_t MsgKind_MissionParticipate = 110;
constexpr int16_t MsgKind_MissionParticipateCancel = 112;
constexpr int16_t MsgKind_MissionParticipateCannot = 115;
constexpr int16_t MsgKind_GoToBriefing = 200;
constexpr int16_t MsgKind_ViewPlaneNo = 202;
constexpr int16_t MsgKind_BriefingDecision = 210;
constexpr int16_t MsgKind_GoToMission = 220;
constexpr int16_t MsgKind_BriefingData = 225;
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
    // Our own: the limits that keep one connection from holding a place or stalling the others
    // (the game keeps these values; tests shorten the times).
    uint32_t LoginTimeoutMs = 10000;       // a client not logged in by then is closed
    uint32_t StallTimeoutMs = 10000;       // a message begun and not whole by then closes its connection
    uint32_t InputTimeoutMs = 10000;       // a player without flight input this long in the battle is gone
    uint32_t SendQueueLimit = 256 * 1024;  // bytes waiting for one connection before it is closed
};

// --- one participant ---

// Wakes the main thread when a receive thread has queued a message or ended: a count of such
// events under a mutex, and the condition the main thread waits on.
struct NW_RecvSignal {
    std::mutex Mutex;
    std::condition_variable Arrived;
    uint64_t Count = 0;
};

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
    // Our own: 1 once a bad message closed this connection; what it still has queued is dropped.
    uint8_t f_Refused = 0;
    std::thread hRecvThread;
    std::thread::id RecvThreadID;
    net::Socket Socket = net::kInvalidSocket;
    // Our own: the longest a message may take to come whole once begun (set before the receive
    // thread starts; read by it).
    uint32_t StallTimeoutMs = 10000;
    // Our own: bytes that may wait for this connection before it is closed (set with the above).
    uint32_t SendQueueLimit = 256 * 1024;
    // Our own (main thread): bytes sent to this connection that it has not taken yet, when the
    // connection was taken in, when its last flight input arrived, and its chat lines of the
    // current second.
    std::vector<uint8_t> SendBuffer;
    std::chrono::steady_clock::time_point ConnectedAt{};
    std::chrono::steady_clock::time_point LastInputAt{};
    std::chrono::steady_clock::time_point ChatSecondStart{};
    int ChatLinesThisSecond = 0;
    // Receive queue: appended by the receive thread, consumed by the main thread, under RecvMutex.
    std::mutex RecvMutex;
    NW_DataQueue* pRecvQueueHead = nullptr;
    NW_DataQueue* pRecvQueueTail = nullptr;
    int RecvQueueCount = 0;
    // Our own: the session's signal, raised with every message queued and when the receive
    // thread ends (null for a record outside a session).
    NW_RecvSignal* pRecvSignal = nullptr;
    // Key queue (server; main thread only).
    NW_DataQueue* pKeyQueueHead = nullptr;
    NW_DataQueue* pKeyQueueTail = nullptr;
};

// --- the lobby and the briefing (one session: reset on entry to the lobby) ---

// One setting of the lobby: the static that shows its label and its value.
struct ST_NW_Setting {
    int StaticID;
    int16_t Value;
};

// Index of each setting in ST_NW_MissionCreate_Briefing::Settings.
enum : int {
    NW_Set_PlayerNum = 0,
    NW_Set_MissionMode,
    NW_Set_MissionTime,
    NW_Set_MissionArea,
    NW_Set_ConsortPlaneNum,
    NW_Set_SelectPlaneKind,
    NW_Set_SpecialWeapon,
    NW_Set_ConsortPlaneKind,
    NW_SETTING_COUNT
};

// Mission creation and briefing choices. The dialog lives for the whole run (built once at
// start-up); the numbers are reset on every entry to the lobby.
struct ST_NW_MissionCreate_Briefing {
    // 0 no mission; 10 the server is creating one; 20 creation paused; 100 a mission is offered
    // (client); 110 this machine takes part (server: its mission is offered); 115 takes part,
    // participation closed; 120 closed to this client.
    int LobbyMissionState = 0;
    int LobbyStep = 0;    // the current question
    int LobbyAnswer = 1;  // yes/no cursor: 1 yes, 0 no
    int16_t OwnReady = 0;
    ui::Dialog Dialog;
    int QuestionStaticID = 6500;
    ST_NW_Setting Settings[NW_SETTING_COUNT] = {{6501, 2}, {6502, 0}, {6503, 0}, {6504, 0},
                                                {6505, 0}, {6511, 0}, {6512, 0}, {6513, 0}};
    int16_t SelectTeam = 1;
    int HintStaticID = 6550;
};

// The names-and-results dialog: the names of the briefing and the rankings of the results
// (dialog for the whole run; the page and the tallies for one battle).
struct ST_NW_PlayerName {
    ui::Dialog Dialog;
    int FinishStaticID = 6740;
    int ResultPage = 0;  // 0 "FINISH", 1 personal ranking, 2 team ranking
    int NameStaticID[10] = {6700, 6701, 6702, 6703, 6704, 6705, 6706, 6707, 6708, 6709};
    int RankStaticID[10] = {6720, 6721, 6722, 6723, 6724, 6725, 6726, 6727, 6728, 6729};
    uint32_t TeamScore[10] = {};
    int TeamUsed[10] = {};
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
    ST_NW_MissionCreate_Briefing NW_MissionCreate_BriefingST;
    ST_NW_PlayerName NW_PlayerNameST;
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
    // Our own: raised by every receive thread of the session (see NW_RecvSignal).
    NW_RecvSignal RecvSignal;
};
