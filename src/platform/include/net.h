// net seam: blocking TCP over IPv4, the way network play uses it: a server listens and accepts,
// a client connects, every connection is read by one thread and written by the main thread.
//
// Sockets are blocking. The two calls that can wait without end (accept and connect) take a
// cancel flag and give up soon after it is raised, so the thread blocked in them can always be
// joined. A receive blocked on a connection is woken by Shutdown (it then returns 0). The main
// thread writes with SendSome, which never waits. Sending never raises a signal: a connection
// the peer has closed makes a send fail.
#pragma once
#include <atomic>
#include <cstdint>

namespace net {

using Socket = int;
constexpr Socket kInvalidSocket = -1;

// 127.0.0.1 in host order.
constexpr uint32_t kLoopback = 0x7F000001u;

// A new TCP socket; kInvalidSocket on failure.
Socket OpenTcp();
// Binds to an IPv4 address (host order; 0 = every address) and port (0 = one the system picks).
// An address still held by closed connections of an earlier listener may be reused.
bool Bind(Socket s, uint32_t address, uint16_t port);
bool Listen(Socket s, int backlog);
// Waits for the next connection. kInvalidSocket on failure, or once *cancel is true.
Socket Accept(Socket listening, const std::atomic<bool>* cancel);
// Connects to address:port (host order), waiting as long as the system tries, or until *cancel
// is true. False on failure or cancel.
bool Connect(Socket s, uint32_t address, uint16_t port, const std::atomic<bool>* cancel);
// Reads at most len bytes: the count read, 0 when the peer has closed (or Shutdown was called),
// -1 on an error.
int Recv(Socket s, void* buffer, int len);
// Recv that waits at most timeoutMs (without end when negative): kTimedOut when nothing came.
constexpr int kTimedOut = -2;
int RecvWait(Socket s, void* buffer, int len, int timeoutMs);
// Sends all len bytes, waiting for room as long as it takes (a partial write is continued).
// False when the connection is broken.
bool Send(Socket s, const void* data, int len);
// Writes what the connection takes of len bytes now, without waiting: the count written (0 when
// it has no room), -1 when the connection is broken.
int SendSome(Socket s, const void* data, int len);
// Ends both directions: wakes a thread blocked in Recv or Accept on the socket.
void Shutdown(Socket s);
void Close(Socket s);

// A dotted IPv4 address "a.b.c.d" (decimal, each 0..255) to host order; false otherwise.
bool ParseIPv4(const char* text, uint32_t* address);
// The local port a socket is bound to; -1 when it has none.
int LocalPort(Socket s);

}  // namespace net
