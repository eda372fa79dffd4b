// net seam on POSIX sockets.
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "net.h"

namespace net {

namespace {

// How often a wait in accept or connect looks at its cancel flag.
constexpr int kCancelPollMs = 25;

// A null flag means the wait cannot be cancelled.
bool Cancelled(const std::atomic<bool>* cancel) {
    return cancel && cancel->load(std::memory_order_acquire);
}

sockaddr_in MakeAddr(uint32_t address, uint16_t port) {
    sockaddr_in a;
    std::memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(address);
    a.sin_port = htons(port);
    return a;
}

bool SetBlocking(Socket s, bool blocking) {
    const int flags = fcntl(s, F_GETFL, 0);
    if (flags < 0) return false;
    const int want = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return fcntl(s, F_SETFL, want) == 0;
}

}  // namespace

Socket OpenTcp() {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    return s < 0 ? kInvalidSocket : s;
}

bool Bind(Socket s, uint32_t address, uint16_t port) {
    if (s < 0) return false;
    // Connections of an earlier session in TIME_WAIT must not keep the port from a new server;
    // a port that another socket is listening on is still refused.
    const int one = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    const sockaddr_in a = MakeAddr(address, port);
    return bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
}

bool Listen(Socket s, int backlog) { return s >= 0 && listen(s, backlog) == 0; }

// Waits in poll slices of kCancelPollMs rather than blocking in accept, so setting the flag ends
// the wait within about one slice. The caller owns the returned socket.
Socket Accept(Socket listening, const std::atomic<bool>* cancel) {
    if (listening < 0) return kInvalidSocket;
    for (;;) {
        if (Cancelled(cancel)) return kInvalidSocket;
        pollfd pfd{listening, POLLIN, 0};
        const int r = poll(&pfd, 1, kCancelPollMs);
        if (r < 0) {
            if (errno == EINTR) continue;
            return kInvalidSocket;
        }
        if (r == 0) continue;
        if (Cancelled(cancel)) return kInvalidSocket;
        if (pfd.revents & (POLLERR | POLLNVAL)) return kInvalidSocket;
        const int c = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (c >= 0) {
            const int one = 1;
            setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            return c;
        }
        // A connection that went away between the poll and the accept: wait for the next.
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED) continue;
        return kInvalidSocket;
    }
}

// Connects in non-blocking mode so the wait can watch the cancel flag, then makes the socket
// blocking again. On false the socket stays open, possibly non-blocking, and is still the caller's
// to close.
bool Connect(Socket s, uint32_t address, uint16_t port, const std::atomic<bool>* cancel) {
    if (s < 0 || Cancelled(cancel)) return false;
    if (!SetBlocking(s, false)) return false;
    const sockaddr_in a = MakeAddr(address, port);
    int r = connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    // An interrupted connect carries on in the background like one in progress, so both are waited
    // for instead of calling connect again.
    if (r != 0 && errno != EINPROGRESS && errno != EINTR) return false;
    if (r != 0) {
        for (;;) {
            if (Cancelled(cancel)) return false;
            pollfd pfd{s, POLLOUT, 0};
            r = poll(&pfd, 1, kCancelPollMs);
            if (r < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            if (r > 0) break;
        }
        int err = 0;
        socklen_t len = sizeof err;
        // A failed attempt also ends the poll; SO_ERROR holds the actual outcome, for example
        // ECONNREFUSED.
        if (getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) return false;
    }
    if (!SetBlocking(s, true)) return false;
    const int one = 1;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return true;
}

// Returns the bytes read, which may be fewer than len, 0 when the peer has closed its side, or -1
// on error. A len of 0 is refused so that 0 keeps that one meaning.
int Recv(Socket s, void* buffer, int len) {
    if (s < 0 || len <= 0) return -1;
    for (;;) {
        const ssize_t n = recv(s, buffer, static_cast<size_t>(len), 0);
        if (n >= 0) return static_cast<int>(n);
        if (errno == EINTR) continue;
        return -1;
    }
}

// A negative timeout skips the poll and waits in Recv without a limit; 0 polls without waiting.
int RecvWait(Socket s, void* buffer, int len, int timeoutMs) {
    if (s < 0 || len <= 0) return -1;
    if (timeoutMs >= 0) {
        // The deadline is fixed once, so signals cannot stretch the wait: interrupted after 40 of
        // 100 ms, the next poll gets at most 60.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            pollfd pfd{s, POLLIN, 0};
            const int r = poll(&pfd, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) return -1;
            if (r == 0) return kTimedOut;
            break;  // readable, closed or failed: recv tells which
        }
    }
    return Recv(s, buffer, len);
}

// Does not wait for room: returns how many bytes the kernel took, possibly fewer than len, or 0
// when its send buffer is full, so the caller must keep the rest.
int SendSome(Socket s, const void* data, int len) {
    if (s < 0 || len < 0) return -1;
    for (;;) {
        // Without MSG_NOSIGNAL, writing to a broken connection would raise SIGPIPE, which by
        // default ends the process.
        const ssize_t n = send(s, data, static_cast<size_t>(len), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) return static_cast<int>(n);
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        return -1;
    }
}

// Loops over partial sends until the kernel has taken all the bytes. After false, part of the data
// may already have gone out.
bool Send(Socket s, const void* data, int len) {
    if (s < 0 || len < 0) return false;
    const char* p = static_cast<const char*>(data);
    while (len > 0) {
        const ssize_t n = send(s, p, static_cast<size_t>(len), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;  // broken
        }
        p += n;
        len -= static_cast<int>(n);
    }
    return true;
}

// Ends both directions but keeps the descriptor, so its number cannot be reused until Close
// releases it.
void Shutdown(Socket s) {
    if (s >= 0) shutdown(s, SHUT_RDWR);
}

void Close(Socket s) {
    if (s >= 0) close(s);
}

bool ParseIPv4(const char* text, uint32_t* address) {
    in_addr a;
    if (!text || inet_pton(AF_INET, text, &a) != 1) return false;
    *address = ntohl(a.s_addr);
    return true;
}

// After a Bind to port 0 this gives the port the system picked.
int LocalPort(Socket s) {
    sockaddr_in a;
    socklen_t len = sizeof a;
    if (s < 0 || getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0) return -1;
    return ntohs(a.sin_port);
}

}  // namespace net
