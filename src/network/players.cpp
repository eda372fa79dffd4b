// Players and the network session record.
#include "network/players.h"

#include <cstdio>
#include <cstring>

#include "core/graphics.h"
#include "files.h"
#include "network/chat.h"
#include "network/queues.h"
#include "network/sockets.h"

namespace {

// Keeps the participant records of a session, from accepted socket to freed memory. The connection
// thread leaves sockets in AcceptedSockets; the main thread turns them into listed NW_Player
// records, starts their receive threads and marks them active at login. A connection ends in two
// stages: NW_Player_Disconnect shuts the socket, and a later sweep joins the thread, unlinks the
// record and frees it. Entry and exit of network mode must call NW_Session_Close before
// ResetFields, which merely overwrites pointers.
void SetDefaultName(NetWork_Tirvane* s) {
    // Zeroing first leaves ten zero bytes behind the six letters, so the default name is
    // terminated.
    std::memset(s->OwnPlayerName, 0, sizeof s->OwnPlayerName);
    std::memcpy(s->OwnPlayerName, "Pelnoa", 6);
}

// Leaves both ends null, so that a later append cannot link to a freed node. It takes no lock
// itself; for a receive queue the caller holds RecvMutex.
void FreeQueue(NW_DataQueue** head, NW_DataQueue** tail) {
    while (*head) {
        NW_DataQueue* n = *head;
        *head = n->pNext;
        delete n;
    }
    *tail = nullptr;
}

void FreeRecordQueues(NW_Player* p) {
    {
        std::lock_guard<std::mutex> lock(p->RecvMutex);
        FreeQueue(&p->pRecvQueueHead, &p->pRecvQueueTail);
        p->RecvQueueCount = 0;
    }
    FreeQueue(&p->pKeyQueueHead, &p->pKeyQueueTail);
}

// Every field the session resets on entry and exit (the threads and sockets are gone by now).
void ResetFields(NetWork_Tirvane* s) {
    s->NetworkState = 0;
    s->pOwnNW_Player = nullptr;
    s->NetworkRole.store(Role_None, std::memory_order_release);
    s->LogoState = 0;
    SetDefaultName(s);
    s->OwnPlayerId = 0;
    s->OwnPlaneIndex = 0;
    s->LockstepFrame = 0;
    // Nothing is freed here: a list still filled at this point would be lost.
    s->pNW_PlayerHead = s->pNW_PlayerTail = nullptr;
    s->pSendQueueHead = s->pSendQueueTail = nullptr;
    s->KeyInfoAllQueue.pHead = s->KeyInfoAllQueue.pTail = nullptr;
    // The server address, port text and time-outs are left alone, so they survive a logout.
    CNW_NetWork& c = s->CNW_NetWorkST;
    c.WinSockVersion = 0;
    c.MainSocket = net::kInvalidSocket;
    c.AcceptSocket = net::kInvalidSocket;
    c.PeerAddrLength = 0;
    // Lowered only now that the old connection thread has been joined; left raised, it would make
    // the next one give up at once.
    s->f_ConnectCancel = false;
    s->f_ConnectThreadDone = 0;
}

}  // namespace

// Destroying a std::thread that is still joinable terminates the program, so remaining threads are
// joined here. After an earlier release the lists are empty and the loops do nothing.
NetWork_Tirvane::~NetWork_Tirvane() { NW_Session_Close(this); }

void NW_Session_Close(NetWork_Tirvane* s) {
    // The listening (or connecting) socket first: the connection thread ends and is joined,
    // so nothing is appended to what is freed below.
    NW_ConnectThread_Stop(s);
    {
        // These sockets have no player record yet, so NW_Player_Release_All would not reach them.
        std::lock_guard<std::mutex> lock(s->AcceptMutex);
        for (net::Socket a : s->AcceptedSockets) net::Close(a);
        s->AcceptedSockets.clear();
    }
    NW_Player_Release_All(s);
    // The server's own record stands outside the player list and has to be freed separately.
    if (s->pOwnNW_Player) {
        FreeRecordQueues(s->pOwnNW_Player);
        delete s->pOwnNW_Player;
        s->pOwnNW_Player = nullptr;
    }
    NW_DataQueueSend_Release_All(s);
    while (s->KeyInfoAllQueue.pHead) NW_DataQueueKeyInfoAll_Release(s);
}

void NW_NetWork_Tirvane_Initalize(gfx::Device* pDevice, NetWork_Tirvane* s) {
    NW_Session_Close(s);
    ResetFields(s);
    // This also runs at logout, when the pictures of the previous session are still loaded.
    ReleaseTexture(&s->pOnlineLogoTex);
    ReleaseTexture(&s->pOnlineLogo2Tex);
    s->pOnlineLogoTex = LoadTexture(pDevice, "picture/OnlineLogo.png", 64, 64);
    s->pOnlineLogo2Tex = LoadTexture(pDevice, "picture/OnlineLogo2.png", 64, 64);
}

void NW_NetWork_Tirvane_Release(NetWork_Tirvane* s) {
    NW_Session_Close(s);
    ResetFields(s);
    ReleaseTexture(&s->pOnlineLogoTex);
    ReleaseTexture(&s->pOnlineLogo2Tex);
}

// For a fresh record only: queue pointers and socket are overwritten without being freed or
// closed.
void NW_PlayerInitialize(NW_Player* p) {
    std::memset(p->PlayerName, 0, sizeof p->PlayerName);
    p->pPlayerCPlane = nullptr;
    p->PlayerID = 0;
    p->f_Connect = 0;
    p->f_Active = 1;
    p->f_RecvThread = 0;
    p->f_Mission = 0;
    p->f_Login = 0;
    p->f_Refused = 0;
    p->pPrev = p->pNext = nullptr;
    p->pRecvQueueHead = p->pRecvQueueTail = nullptr;
    p->RecvQueueCount = 0;
    p->pKeyQueueHead = p->pKeyQueueTail = nullptr;
    p->Socket = net::kInvalidSocket;
    p->SendBuffer.clear();
    p->ChatLinesThisSecond = 0;
}

NW_Player* NW_Player_Create(NetWork_Tirvane* s) {
    NW_Player* p = new NW_Player();
    NW_PlayerInitialize(p);
    p->pRecvSignal = &s->RecvSignal;
    // Appending at the tail keeps the list in order of arrival, the order in which the server
    // hands out battle planes.
    if (!s->pNW_PlayerHead) {
        s->pNW_PlayerHead = p;
    } else {
        s->pNW_PlayerTail->pNext = p;
        p->pPrev = s->pNW_PlayerTail;
    }
    s->pNW_PlayerTail = p;
    return p;
}

// The record has no socket and no receive thread and is not linked into the list. Its PlayerID
// stays 0, while NW_Player_ChooseID gives clients numbers from 1.
void NW_Player_Create_Server(NetWork_Tirvane* s) {
    NW_Player* p = new NW_Player();
    NW_PlayerInitialize(p);
    p->f_Mission = 1;
    p->f_Connect = 1;
    p->f_Login = 1;
    s->pOwnNW_Player = p;
}

// Blocks until the receive thread has ended. The caller must therefore not hold RecvMutex, which
// that thread needs for appending, nor be that thread.
void NW_Player_Release(NetWork_Tirvane* s, NW_Player* p) {
    p->f_Active = 0;
    // Shutting the connection wakes its receive thread; the record is freed only after the
    // thread has been joined, and the socket is closed after that (so its number cannot be
    // reused under a thread still reading it).
    net::Shutdown(p->Socket);
    if (p->hRecvThread.joinable()) p->hRecvThread.join();
    net::Close(p->Socket);
    p->Socket = net::kInvalidSocket;
    p->f_Connect = 0;

    // Three cases: head, tail and middle. A sole record is head and tail at once, so both ends
    // become null.
    if (s->pNW_PlayerHead == p) {
        s->pNW_PlayerHead = p->pNext;
        if (p->pNext) p->pNext->pPrev = nullptr;
        if (s->pNW_PlayerTail == p) s->pNW_PlayerTail = nullptr;
    } else if (s->pNW_PlayerTail == p) {
        s->pNW_PlayerTail = p->pPrev;
        if (p->pPrev) p->pPrev->pNext = nullptr;
    } else {
        if (p->pPrev) p->pPrev->pNext = p->pNext;
        if (p->pNext) p->pNext->pPrev = p->pPrev;
    }
    FreeRecordQueues(p);
    delete p;
}

void NW_Player_Release_All(NetWork_Tirvane* s) {
    while (s->pNW_PlayerHead) NW_Player_Release(s, s->pNW_PlayerHead);
}

void NW_Player_Release_AllSearch(MainSystem* pMainSystemST, NetWork_Tirvane* s) {
    static const std::string before = files::Utf8ToCp932("<< System Message >>　「");
    static const std::string after = files::Utf8ToCp932("」 がログアウトしました");
    NW_Player* p = s->pNW_PlayerHead;
    while (p) {
        // Saved beforehand, because the release below deletes p.
        NW_Player* next = p->pNext;
        // The receive thread clears f_Connect and f_Active before f_RecvThread, so a clear
        // f_RecvThread on a listed record means its connection has ended.
        if (!p->f_RecvThread) {
            // A connection that never logged in goes without a notice. The text is built before
            // the release, which frees the name.
            if (p->f_Login) {
                const std::string text =
                    before + std::string(p->PlayerName, strnlen(p->PlayerName, sizeof p->PlayerName)) + after;
                NW_SendChatMessage(s, text.c_str());
                ChatMessage_Create(&pMainSystemST->ChatMessageST, text.c_str());
            }
            NW_Player_Release(s, p);
        }
        p = next;
    }
}

void NW_SendChatMessage(NetWork_Tirvane* s, const char* Msg) {
    uint8_t msg[NW_MSG_MAX] = {};
    // The length is fixed at 100: 4 bytes of header and 96 of text. The zeroed buffer pads shorter
    // text.
    NW_WriteInt16(msg, 100);
    NW_WriteInt16(msg + 2, MsgKind_ChatMessage);
    const size_t length = strnlen(Msg, NW_MSG_MAX);
    size_t take = 0;
    while (take < length) {
        // CP932 characters take one or two bytes. After 95 single bytes a two-byte character would
        // need 97, so the loop stops at 95.
        const size_t step = files::IsCp932Lead(static_cast<uint8_t>(Msg[take])) ? 2 : 1;
        if (take + step > 96) break;  // the field holds 96 bytes; half a character is left out
        take += step;
    }
    // A lead byte at the very end of the text counts as two and oversteps by one: with length 5
    // and a lead byte at index 4, take reaches 6 and is cut back to 5.
    if (take > length) take = length;
    std::memcpy(msg + 4, Msg, take);
    NW_DataQueueSend_Create(s, msg);
}

void NW_Player_TakeAccepted(NetWork_Tirvane* s) {
    std::vector<net::Socket> accepted;
    {
        std::lock_guard<std::mutex> lock(s->AcceptMutex);
        // Swapping keeps the lock short; threads are started and sockets closed without holding up
        // the connection thread.
        accepted.swap(s->AcceptedSockets);
    }
    for (net::Socket a : accepted) {
        if (NW_Player_Count(s) >= NW_PLAYER_MAX_CLIENTS) {
            std::fprintf(stderr, "network: a client was refused: %d players are connected already\n",
                         NW_PLAYER_MAX_CLIENTS);
            net::Shutdown(a);
            net::Close(a);
            continue;
        }
        NW_Player* p = NW_Player_Create(s);
        p->Socket = a;
        p->StallTimeoutMs = s->CNW_NetWorkST.StallTimeoutMs;
        p->SendQueueLimit = s->CNW_NetWorkST.SendQueueLimit;
        p->ConnectedAt = std::chrono::steady_clock::now();
        p->f_Connect = 1;
        p->f_Active = 0;  // nothing is sent to it before its login
        // Comes last, since the new thread works on the record at once and must find its socket,
        // limits and flags already set.
        NW_Recv_Start(p);
    }
}

void NW_Player_CloseUnloggedIn(NetWork_Tirvane* s, std::chrono::steady_clock::time_point now) {
    const auto limit = std::chrono::milliseconds(s->CNW_NetWorkST.LoginTimeoutMs);
    // Disconnecting does not unlink or free the record, so the walk can go on through pNext.
    for (NW_Player* p = s->pNW_PlayerHead; p; p = p->pNext)
        if (p->f_Connect && !p->f_Login && now - p->ConnectedAt >= limit)
            NW_Player_Disconnect(p, "no login in time");
}

void NW_Player_Disconnect(NW_Player* p, const char* reason) {
    // A second call does nothing, so only the first reason is reported.
    if (!p->f_Connect) return;
    std::fprintf(stderr, "network: player \"%s\": %s; the connection is closed\n",
                 NW_PlayerNameText(p->PlayerName).c_str(), reason);
    // The record stays listed with its socket open until NW_Player_Release_AllSearch finds the
    // receive thread ended.
    p->f_Connect = 0;
    p->SendBuffer.clear();
    net::Shutdown(p->Socket);  // its receive thread ends and clears the other flags
}

void NW_Player_SetLoggedIn(NW_Player* p) {
    p->f_Login = 1;
    // The connection may have ended before its login message was handled; such a record must not
    // become active again. f_Login is set regardless, so its logout is still announced.
    if (p->f_Connect) p->f_Active = 1;
}

int8_t NW_Player_ChooseID(NetWork_Tirvane* s, NW_Player* self) {
    // Asking again returns the number already given.
    if (self->PlayerID != 0) return self->PlayerID;
    // Takes the lowest free number from 1 to 126: with 1 and 3 in use the result is 2. A number is
    // free again once its record has left the list; 0 means none was free.
    for (int id = 1; id < 127; ++id) {
        bool taken = false;
        for (const NW_Player* p = s->pNW_PlayerHead; p && !taken; p = p->pNext)
            taken = p != self && p->PlayerID == id;
        if (!taken) {
            self->PlayerID = static_cast<int8_t>(id);
            return self->PlayerID;
        }
    }
    return 0;
}

// Counts every listed record, including those not logged in and those closed but not yet swept.
int NW_Player_Count(const NetWork_Tirvane* s) {
    int n = 0;
    for (const NW_Player* p = s->pNW_PlayerHead; p; p = p->pNext) ++n;
    return n;
}

std::string NW_PlayerNameText(const char* name16) {
    return files::Cp932ToUtf8(std::string(name16, strnlen(name16, 16)));
}
