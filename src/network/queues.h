// Message framing and the four kinds of message queue: the session's send queue, each
// participant's receive and key queues, and the session's combined key-frame queue.
//
// A frame is an int16 total length (header included, 4..256), an int16 kind and the payload,
// little-endian, built in a zeroed 256-byte buffer. Every queue is a FIFO: appended at the
// tail, consumed and freed at the head. The receive queues are filled by the receive threads
// and guarded by the participant's mutex; the others belong to the main thread.
#pragma once
#include <chrono>
#include <cstdint>

#include "records/records.h"

// --- little-endian fields of a frame ---
inline int16_t NW_ReadInt16(const uint8_t* p) {
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}
inline uint16_t NW_ReadUInt16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t NW_ReadUInt32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void NW_WriteInt16(uint8_t* p, int16_t v) {
    const uint16_t u = static_cast<uint16_t>(v);
    p[0] = static_cast<uint8_t>(u & 0xFF);
    p[1] = static_cast<uint8_t>(u >> 8);
}
inline void NW_WriteUInt32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
// A length field this program can send and receive: 4..256, read unsigned.
inline bool NW_FrameLengthValid(int length) { return length >= NW_MSG_HEADER && length <= NW_MSG_MAX; }

// A receive queue longer than this means the peer floods us; its connection is ended.
constexpr int NW_RECV_QUEUE_MAX = 4096;

// --- send side (main thread) ---
// Appends a node for the framed message in Msg (a 256-byte buffer). A message whose length
// field is outside 4..256 is refused with a console line and nothing queued.
void NW_DataQueueSend_Create(NetWork_Tirvane* pNetWork_TirvaneST, const uint8_t* Msg);
// The send pass: first takes in the connections accepted since the last pass (and closes those
// that did not log in in time), then hands every queued message, in order, to every
// participant whose connection is up and who is logged in, and empties the queue. Nothing
// waits: each connection takes what it has room for now and keeps the rest for the next pass.
void NW_Send(NetWork_Tirvane* pNetWork_TirvaneST);
// Writes what the connection takes of its waiting bytes without waiting. A failed write, or
// more than its SendQueueLimit still waiting, disconnects it. False when it is not connected
// (any more).
bool NW_SendFlush(NW_Player* pNW_PlayerST);
void NW_DataQueueSend_Release(NetWork_Tirvane* pNetWork_TirvaneST);
void NW_DataQueueSend_Release_All(NetWork_Tirvane* pNetWork_TirvaneST);
// A direct reply: the framed message in Msg goes out at once to this participant alone (behind
// what its connection has waiting), and only when its connection is up and it is logged in.
// True when handed over.
bool NW_SendDirect(NW_Player* pNW_PlayerST, const uint8_t* Msg);

// --- receive side ---
// (receive thread) Queues the message starting at Msg on the participant's receive queue and
// returns its length; a length field outside 4..256 queues nothing and returns 0. A logout
// clears the participant's f_Connect; a key message carries its frame number into FlameNo.
int NW_DataQueueRecv_Create(NW_Player* pNW_PlayerST, const uint8_t* Msg);
// (main thread) The head of the receive queue, null when empty. The node stays valid until it
// is released.
NW_DataQueue* NW_DataQueueRecv_Head(NW_Player* pNW_PlayerST);
void NW_DataQueueRecv_Release(NW_Player* pNW_PlayerST);
int NW_DataQueueRecv_Count(NW_Player* pNW_PlayerST);
// (receive thread) Raises the participant's session signal: a message was queued, or the
// connection ended.
void NW_RecvSignal_Raise(NW_Player* pNW_PlayerST);
// (main thread) The signal's count now; read it before looking at the receive queues, then
// wait with it: NW_RecvSignal_Wait returns true as soon as the count differs from Seen (at once
// if something arrived since), false when the time ran out first.
uint64_t NW_RecvSignal_Count(NetWork_Tirvane* pNetWork_TirvaneST);
bool NW_RecvSignal_Wait(NetWork_Tirvane* pNetWork_TirvaneST, uint64_t Seen,
                        std::chrono::steady_clock::time_point Until);

// --- key records (main thread, server) ---
// Turns the key message at the head of the receive queue into a key-queue node: kind, length
// and frame number copied, the 24-byte flight-input record from message offset 8.
void NW_DataQueueKeyInfo_Create(NW_Player* pNW_PlayerST);
// Appends a flight-input record meant for lockstep frame FlameNo to the key queue.
void NW_DataQueueKeyInfo_Append(NW_Player* pNW_PlayerST, const KeyFlagOperateAll& record, uint32_t FlameNo);
void NW_DataQueueKeyInfo_Release(NW_Player* pNW_PlayerST);

// --- combined key frames (main thread) ---
// (client) Appends a copy of the combined frame at the head of the participant's receive queue.
void NW_DataQueueKeyInfoAll_Create(NetWork_Tirvane* pNetWork_TirvaneST, NW_Player* pNW_PlayerST);
// (server) Appends a node from these values and the first MsgLength bytes of Msg.
void NW_DataQueueKeyInfoAll_Create_Server(NetWork_Tirvane* pNetWork_TirvaneST, const uint8_t* Msg,
                                          int16_t MsgKind, int16_t MsgLength, uint32_t FlameNo);
void NW_DataQueueKeyInfoAll_Release(NetWork_Tirvane* pNetWork_TirvaneST);
