// Message framing and queues.
#include "network/queues.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "network/players.h"

namespace {

NW_DataQueue* NewNode() {
    NW_DataQueue* n = new NW_DataQueue();  // zero-filled: pNext null, f_Filled 0, Msg zeros
    return n;
}

// The same code serves all four kinds of queue because both ends are passed by address. An empty
// queue is recognised by its null tail, so head and tail must become null together.
void Append(NW_DataQueue** head, NW_DataQueue** tail, NW_DataQueue* n) {
    n->pNext = nullptr;
    if (*tail) {
        (*tail)->pNext = n;
    } else {
        *head = n;
    }
    *tail = n;
}

// Removes and frees the head: the tail goes with the last node.
void PopHead(NW_DataQueue** head, NW_DataQueue** tail) {
    NW_DataQueue* h = *head;
    if (!h) return;
    // Append looks at the tail alone. If it still pointed at the freed last node, the next append
    // would write through it and leave the head null.
    if (h == *tail) *tail = nullptr;
    *head = h->pNext;
    delete h;
}

// A node holding the first `length` bytes of a framed message.
NW_DataQueue* NodeFromMessage(const uint8_t* Msg, int length) {
    // The length must already have passed NW_FrameLengthValid, because the copy below does not
    // check it. Bytes of Msg behind the message stay zero from NewNode.
    NW_DataQueue* n = NewNode();
    n->MsgLength = static_cast<int16_t>(length);
    n->MsgKind = NW_ReadInt16(Msg + 2);
    std::memcpy(n->Msg, Msg, static_cast<size_t>(length));
    return n;
}

}  // namespace

void NW_DataQueueSend_Create(NetWork_Tirvane* s, const uint8_t* Msg) {
    const int length = NW_ReadUInt16(Msg);
    if (!NW_FrameLengthValid(length)) {
        std::fprintf(stderr, "network: a message of length %d was not queued (4..256 bytes)\n", length);
        return;
    }
    NW_DataQueue* n = NodeFromMessage(Msg, length);
    n->f_Filled = 1;
    Append(&s->pSendQueueHead, &s->pSendQueueTail, n);
}

void NW_Send(NetWork_Tirvane* s) {
    NW_Player_TakeAccepted(s);
    if (s->NetworkRole == Role_Server) NW_Player_CloseUnloggedIn(s, std::chrono::steady_clock::now());
    // Each message is copied into the buffers of the participants before its node is freed, so a
    // slow connection holds up neither the queue nor the others. With nobody logged in the message
    // is simply dropped; a later login does not receive it.
    while (s->pSendQueueHead) {
        const NW_DataQueue* n = s->pSendQueueHead;
        for (NW_Player* p = s->pNW_PlayerHead; p; p = p->pNext) {
            if (!p->f_Connect || !p->f_Active) continue;
            p->SendBuffer.insert(p->SendBuffer.end(), n->Msg, n->Msg + n->MsgLength);
        }
        NW_DataQueueSend_Release(s);
    }
    // The loop reads p->pNext after the flush, so a flush that disconnects must leave the record
    // itself in the list.
    for (NW_Player* p = s->pNW_PlayerHead; p; p = p->pNext) NW_SendFlush(p);
}

bool NW_SendFlush(NW_Player* p) {
    if (!p->f_Connect) {
        p->SendBuffer.clear();
        return false;
    }
    if (p->SendBuffer.empty()) return true;
    const int n = net::SendSome(p->Socket, p->SendBuffer.data(), static_cast<int>(p->SendBuffer.size()));
    if (n < 0) {
        NW_Player_Disconnect(p, "a send failed");
        return false;
    }
    // The cut may fall inside a message: with 300 bytes waiting and 120 taken, the other 180 stay
    // at the front and the next flush goes on from exactly there.
    p->SendBuffer.erase(p->SendBuffer.begin(), p->SendBuffer.begin() + n);
    // Checked after the write, so only bytes the connection did not take count against the limit;
    // exactly SendQueueLimit bytes may still wait.
    if (p->SendBuffer.size() > p->SendQueueLimit) {
        char reason[96];
        std::snprintf(reason, sizeof reason, "more than %u bytes waited to be sent to it",
                      static_cast<unsigned>(p->SendQueueLimit));
        NW_Player_Disconnect(p, reason);
        return false;
    }
    return true;
}

void NW_DataQueueSend_Release(NetWork_Tirvane* s) { PopHead(&s->pSendQueueHead, &s->pSendQueueTail); }

void NW_DataQueueSend_Release_All(NetWork_Tirvane* s) {
    while (s->pSendQueueHead) NW_DataQueueSend_Release(s);
}

bool NW_SendDirect(NW_Player* p, const uint8_t* Msg) {
    const int length = NW_ReadUInt16(Msg);
    if (!p || !NW_FrameLengthValid(length) || !p->f_Connect || !p->f_Active) return false;
    // Behind what this connection has waiting already, ahead of what the queue holds.
    p->SendBuffer.insert(p->SendBuffer.end(), Msg, Msg + length);
    // True does not mean that everything has left: bytes the connection had no room for stay in
    // SendBuffer for the next flush.
    return NW_SendFlush(p);
}

int NW_DataQueueRecv_Create(NW_Player* p, const uint8_t* Msg) {
    const int length = NW_ReadUInt16(Msg);
    if (!NW_FrameLengthValid(length)) return 0;
    NW_DataQueue* n = NodeFromMessage(Msg, length);
    // Complete messages behind the logout in the same read are still queued, since NW_RecvStream
    // tests f_Connect only before its next read.
    if (n->MsgKind == MsgKind_Logout) p->f_Connect = 0;  // ends the receive loop after this read
    if (n->MsgKind == MsgKind_KeyData) n->FlameNo = NW_ReadUInt32(Msg + 4);
    n->f_Filled = 1;
    // Only a complete node becomes reachable from the queue.
    {
        // List and count change under one lock, so the main thread sees them agree. The signal is
        // raised after the lock is released, when a woken main thread can already find the
        // message.
        std::lock_guard<std::mutex> lock(p->RecvMutex);
        Append(&p->pRecvQueueHead, &p->pRecvQueueTail, n);
        ++p->RecvQueueCount;
    }
    NW_RecvSignal_Raise(p);
    return length;
}

void NW_RecvSignal_Raise(NW_Player* p) {
    NW_RecvSignal* g = p->pRecvSignal;
    if (!g) return;
    {
        // The count changes under the mutex that the waiter holds while testing it. Otherwise the
        // change could fall between its test and its sleep, and the wake-up would be lost.
        std::lock_guard<std::mutex> lock(g->Mutex);
        ++g->Count;
    }
    g->Arrived.notify_all();
}

uint64_t NW_RecvSignal_Count(NetWork_Tirvane* s) {
    std::lock_guard<std::mutex> lock(s->RecvSignal.Mutex);
    return s->RecvSignal.Count;
}

bool NW_RecvSignal_Wait(NetWork_Tirvane* s, uint64_t Seen, std::chrono::steady_clock::time_point Until) {
    NW_RecvSignal& g = s->RecvSignal;
    std::unique_lock<std::mutex> lock(g.Mutex);
    // Comparing counts makes stray wake-ups harmless and catches earlier arrivals: with Seen 7 and
    // the count already at 8 it returns true without sleeping, even if Until has passed.
    return g.Arrived.wait_until(lock, Until, [&] { return g.Count != Seen; });
}

NW_DataQueue* NW_DataQueueRecv_Head(NW_Player* p) {
    std::lock_guard<std::mutex> lock(p->RecvMutex);
    // The pointer may be used after the lock is gone because the receive thread only appends; of a
    // queued node it changes nothing but pNext. Removing nodes is left to the main thread.
    return p->pRecvQueueHead;
}

void NW_DataQueueRecv_Release(NW_Player* p) {
    std::lock_guard<std::mutex> lock(p->RecvMutex);
    // Keeps RecvQueueCount from falling below zero when the queue is empty.
    if (!p->pRecvQueueHead) return;
    PopHead(&p->pRecvQueueHead, &p->pRecvQueueTail);
    --p->RecvQueueCount;
}

int NW_DataQueueRecv_Count(NW_Player* p) {
    std::lock_guard<std::mutex> lock(p->RecvMutex);
    // Also called on the receive thread, where NW_RecvStream compares the count with
    // NW_RECV_QUEUE_MAX before it queues another message.
    return p->RecvQueueCount;
}

// Copies the head without removing it; the caller still has to release the received message, or
// the next call copies the same one again.
void NW_DataQueueKeyInfo_Create(NW_Player* p) {
    const NW_DataQueue* h = NW_DataQueueRecv_Head(p);
    if (!h) return;
    NW_DataQueue* n = NewNode();
    n->MsgKind = h->MsgKind;
    // This is the length of the whole received message, header included, not the size of the
    // record in Msg. NW_DataQueueKeyInfo_Append stores the record's own size here instead.
    n->MsgLength = h->MsgLength;
    n->FlameNo = h->FlameNo;
    // The record lies at offsets 8..31; a shorter message leaves the zeros behind its length.
    std::memcpy(n->Msg, h->Msg + 8, sizeof(KeyFlagOperateAll));
    n->f_Filled = 1;
    Append(&p->pKeyQueueHead, &p->pKeyQueueTail, n);
    // Set only for input that came from the participant; records added by
    // NW_DataQueueKeyInfo_Append leave the time alone.
    p->LastInputAt = std::chrono::steady_clock::now();
}

void NW_DataQueueKeyInfo_Append(NW_Player* p, const KeyFlagOperateAll& record, uint32_t FlameNo) {
    NW_DataQueue* n = NewNode();
    n->MsgKind = MsgKind_KeyData;
    n->MsgLength = static_cast<int16_t>(sizeof(KeyFlagOperateAll));
    n->FlameNo = FlameNo;
    std::memcpy(n->Msg, &record, sizeof record);
    n->f_Filled = 1;
    Append(&p->pKeyQueueHead, &p->pKeyQueueTail, n);
}

void NW_DataQueueKeyInfo_Release(NW_Player* p) { PopHead(&p->pKeyQueueHead, &p->pKeyQueueTail); }

void NW_DataQueueKeyInfoAll_Create(NetWork_Tirvane* s, NW_Player* p) {
    const NW_DataQueue* h = NW_DataQueueRecv_Head(p);
    if (!h) return;
    NW_DataQueue* n = NewNode();
    n->MsgKind = h->MsgKind;
    n->MsgLength = h->MsgLength;
    n->FlameNo = h->FlameNo;
    // Unlike the key queue, this keeps the message from its first byte, header included. The
    // length was checked when the message was received, so the copy fits.
    std::memcpy(n->Msg, h->Msg, static_cast<size_t>(h->MsgLength));
    n->f_Filled = 1;
    Append(&s->KeyInfoAllQueue.pHead, &s->KeyInfoAllQueue.pTail, n);
}

void NW_DataQueueKeyInfoAll_Create_Server(NetWork_Tirvane* s, const uint8_t* Msg, int16_t MsgKind,
                                          int16_t MsgLength, uint32_t FlameNo) {
    NW_DataQueue* n = NewNode();
    n->MsgKind = MsgKind;
    n->MsgLength = MsgLength;
    n->FlameNo = FlameNo;
    // Limits the copy to the node's buffer: a MsgLength of 300 copies 256 bytes and a negative one
    // copies none. The node's MsgLength keeps the value passed in.
    const int copy = MsgLength < 0 ? 0 : (MsgLength > NW_MSG_MAX ? NW_MSG_MAX : MsgLength);
    std::memcpy(n->Msg, Msg, static_cast<size_t>(copy));
    n->f_Filled = 1;
    Append(&s->KeyInfoAllQueue.pHead, &s->KeyInfoAllQueue.pTail, n);
}

void NW_DataQueueKeyInfoAll_Release(NetWork_Tirvane* s) {
    PopHead(&s->KeyInfoAllQueue.pHead, &s->KeyInfoAllQueue.pTail);
}
