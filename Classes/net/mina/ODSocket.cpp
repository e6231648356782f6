/*
 * Wraps the POSIX socket calls so that interrupted calls are retried and failures come back as
 * values, with errno giving the reason. The usual order is Create, setNonblockingMode, Connect,
 * WaitWritable, then GetPendingError to learn whether the connect succeeded, before Send and Recv.
 * The waits and Send share one poll helper, and a descriptor of -1 means closed.
 */
#include "net/mina/ODSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <climits>

namespace mina {

namespace {

using SteadyClock = std::chrono::steady_clock;

// A send that finds no room for this long counts as failed: the peer has
// stopped reading.
constexpr int64_t kSendStallMs = 10000;

ODSocket::WaitResult waitFor(int fd, short events, int64_t timeoutMs) {
    if (fd < 0) return ODSocket::WAIT_ERROR;
    // A fixed deadline keeps signals from lengthening the wait, as each retry polls only for the
    // time left. A negative timeout becomes 0, a single check.
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
        if (left < 0) left = 0;
        pollfd p{fd, events, 0};
        int r = ::poll(&p, 1, static_cast<int>(left > INT_MAX ? INT_MAX : left));
        if (r > 0) {
            // POLLERR and POLLHUP count as ready, so the caller's next socket call reports the
            // actual error.
            if ((p.revents & POLLNVAL) != 0) return ODSocket::WAIT_ERROR;
            return ODSocket::WAIT_READY;
        }
        if (r == 0) return ODSocket::WAIT_TIMEOUT;
        if (errno != EINTR) return ODSocket::WAIT_ERROR;
    }
}

}  // namespace

ODSocket::~ODSocket() {
    Close();
}

bool ODSocket::Create() {
    // Releases an earlier descriptor, which the assignment below would otherwise leak.
    Close();
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    int one = 1;
    if (::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) != 0) {
        Close();
        return false;
    }
    return true;
}

bool ODSocket::setNonblockingMode() {
    if (fd_ < 0) return false;
    // The current flags are read first so that adding O_NONBLOCK keeps the others.
    int flags = ::fcntl(fd_, F_GETFL, 0);
    return flags >= 0 && ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool ODSocket::Connect(const std::string& ip, uint16_t port) {
    if (fd_ < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    if (::inet_pton(AF_INET, ip.c_str(), &addr.sin_addr) != 1) {
        // inet_pton leaves errno alone for malformed text, so a reason is set for GetError().
        errno = EINVAL;
        return false;
    }
    int r;
    do {
        r = ::connect(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    } while (r != 0 && errno == EINTR);
    return r == 0 || errno == EINPROGRESS;
}

ODSocket::WaitResult ODSocket::WaitWritable(int64_t timeoutMs) {
    return waitFor(fd_, POLLOUT, timeoutMs);
}

ODSocket::WaitResult ODSocket::WaitReadable(int64_t timeoutMs) {
    return waitFor(fd_, POLLIN, timeoutMs);
}

int ODSocket::GetPendingError() const {
    if (fd_ < 0) return EBADF;
    int error = 0;
    socklen_t len = sizeof error;
    // Reading SO_ERROR also clears it, so a second call can return 0 after a failed connect.
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &len) != 0) return errno;
    return error;
}

int ODSocket::Send(const char* data, int len) {
    if (fd_ < 0) {
        errno = EBADF;
        return -1;
    }
    int sent = 0;
    while (sent < len) {
        // The kernel may take only part: of 1000 bytes it may accept 600, and the next pass sends
        // 400 from offset 600.
        ssize_t n = ::send(fd_, data + sent, static_cast<size_t>(len - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && IsWouldBlock(errno)) {
            // Each wait gets the full stall time again, so a slow peer is tolerated as long as
            // room keeps appearing. A failed wait is reported as ETIMEDOUT too.
            if (waitFor(fd_, POLLOUT, kSendStallMs) == WAIT_READY) continue;
            errno = ETIMEDOUT;
        }
        return -1;
    }
    return sent;
}

int ODSocket::Recv(char* buf, int len) {
    if (fd_ < 0) {
        errno = EBADF;
        return -1;
    }
    ssize_t n;
    do {
        n = ::recv(fd_, buf, static_cast<size_t>(len), 0);
    } while (n < 0 && errno == EINTR);
    return static_cast<int>(n);
}

void ODSocket::Shutdown() {
    // Keeps the descriptor open, so a thread polling it wakes on a number that is still valid;
    // Close() follows once the threads are done.
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

void ODSocket::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        // Makes a repeated Close() do nothing, which Create() and the destructor rely on.
        fd_ = -1;
    }
}

int ODSocket::GetError() {
    return errno;
}

bool ODSocket::IsWouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

}  // namespace mina
