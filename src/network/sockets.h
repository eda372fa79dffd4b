// Sockets and connection threads: the server's listening thread, the client's connecting
// thread, and one receive thread per connection that splits its byte stream into messages.
#pragma once
#include <cstdint>
#include <functional>

#include "records/records.h"

// Port text read the way the login screen's field is meant: leading blanks, then digits, and
// anything after them ignored; no digits gives 0. -1 when the number is above 65535 or negative.
int NW_PortFromText(const char* text, size_t size);

// The connection threads; the argument is the session record.
void NW_Thread_ServerSettings(void* pNetWork_TirvaneST_Temp);
void NW_Thread_ClientSettings(void* pNetWork_TirvaneST_Temp);
// Starts the connection thread of the role chosen on the login screen (Role_Server or
// Role_Client) and keeps it in hConnectThread. An earlier connection thread that has ended is
// joined first; while one still runs (a server still accepting) no second one is started and
// the role becomes Role_Failed.
void NW_ConnectThread_Start(NetWork_Tirvane* pNetWork_TirvaneST, int role);
// Stops the connection thread (its accept or connect gives up), joins it, and closes the
// socket it still owns. Nothing when none was started.
void NW_ConnectThread_Stop(NetWork_Tirvane* pNetWork_TirvaneST);

// The receive thread of one participant, and its start (f_RecvThread set, handle kept).
void NW_Recv(NW_Player* pNW_PlayerST);
void NW_Recv_Start(NW_Player* pNW_PlayerST);

// Reads at most len bytes of the connection into buf: the count, 0 when the peer has closed,
// -1 on an error.
using NW_ReadFn = std::function<int(uint8_t* buf, int len)>;

// Reads until *len bytes are held in buf, of which *RecvLength are there already. Returns -1 on
// an error and 0 when the peer closed, with the count held so far written through len; on
// success writes the total through len and returns it. *RecvLength is not changed.
int NW_RecvLength(const NW_ReadFn& read, uint8_t* buf, int* len, const int* RecvLength);

// Reads at most len bytes like NW_ReadFn, waiting at most timeoutMs (without end when negative);
// net::kTimedOut when nothing came in that time.
using NW_TimedReadFn = std::function<int(uint8_t* buf, int len, int timeoutMs)>;

// How a connection's stream ended.
enum class NW_RecvEnd {
    Stopped,   // f_Connect was cleared (a logout arrived, or the main thread ended it)
    Closed,    // the peer closed the connection (an incomplete last message is dropped)
    Error,     // a receive failed
    BadFrame,  // a length field outside 4..256
    Flooded,   // the receive queue passed its limit
    Stalled,   // a message begun did not come whole within the record's StallTimeoutMs
};

// The receive loop: reads the stream and queues every whole message on the participant's
// receive queue, until the stream ends. A message cut by a read is completed before the next,
// within the record's StallTimeoutMs. On BadFrame the offending length goes to *pBadLength.
NW_RecvEnd NW_RecvStream(NW_Player* pNW_PlayerST, const NW_TimedReadFn& read, int* pBadLength = nullptr);
