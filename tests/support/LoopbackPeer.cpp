/*
 * Accepts loopback TCP connections on one thread and gives each a reader thread that cuts its byte
 * stream into frames. A frame passes from readFully through the length check into the shared
 * record, then to the observer, and last to answer, which may write a reply. mutex_ guards the
 * record, the connection list and the scripted settings, and changed_ wakes waiting tests when a
 * connection or frame arrives or a connection ends. Sends and receives run outside that mutex, so
 * a slow client does not hold up the getters.
 */
#include "support/LoopbackPeer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testsupport {

namespace {

// Emits the lowest width bytes of v, highest first: 0x0102 with width 2 is shifted by 8, then by
// 0, giving 01 02.
void putBigEndian(std::string& out, uint64_t v, int width) {
    for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// A stream socket may hand over fewer bytes than asked, so this loops until len are in. False
// means end of stream or an error, even if part of buf was filled.
bool readFully(int fd, char* buf, std::size_t len) {
    std::size_t got = 0;
    while (got < len) {
        ssize_t n = ::recv(fd, buf + got, len - got, 0);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

Payload& Payload::i8(int8_t v) {
    putBigEndian(bytes_, static_cast<uint8_t>(v), 1);
    return *this;
}
Payload& Payload::i16(int16_t v) {
    putBigEndian(bytes_, static_cast<uint16_t>(v), 2);
    return *this;
}
Payload& Payload::i32(int32_t v) {
    putBigEndian(bytes_, static_cast<uint32_t>(v), 4);
    return *this;
}
Payload& Payload::i64(int64_t v) {
    putBigEndian(bytes_, static_cast<uint64_t>(v), 8);
    return *this;
}
Payload& Payload::text(const std::string& s) {
    // The count is in bytes, not characters; an empty string becomes four zero bytes.
    i32(static_cast<int32_t>(s.size()));
    bytes_ += s;
    return *this;
}

std::string makeFrame(int32_t type, const std::string& payload) {
    std::string out;
    // The length covers the type and the payload but not itself: without a payload it is 4, and
    // the whole frame takes 8 bytes.
    putBigEndian(out, static_cast<uint32_t>(4 + payload.size()), 4);
    putBigEndian(out, static_cast<uint32_t>(type), 4);
    return out + payload;
}

int64_t readInt64(const std::string& bytes, std::size_t offset) {
    uint64_t v = 0;
    // at() throws std::out_of_range if fewer than eight bytes follow offset. Going through uint8_t
    // keeps a byte of 0x80 or more from being sign-extended over the bytes already gathered.
    for (std::size_t i = 0; i < 8; ++i) v = (v << 8) | static_cast<uint8_t>(bytes.at(offset + i));
    return static_cast<int64_t>(v);
}

int32_t readInt32(const std::string& bytes, std::size_t offset) {
    uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(bytes.at(offset + i));
    return static_cast<int32_t>(v);
}

// Owned jointly by connections_ and the reader thread. ended is guarded by the peer's mutex_,
// whereas sendMutex covers only writes to fd.
struct LoopbackPeer::Connection {
    int index = 0;
    int fd = -1;
    bool ended = false;
    std::mutex sendMutex;
    std::thread reader;
};

LoopbackPeer::LoopbackPeer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) throw std::runtime_error("peer: socket failed");
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    // A constructor that throws gets no destructor call, so the descriptor is closed here before
    // the exception leaves.
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 8) != 0) {
        ::close(listenFd_);
        throw std::runtime_error("peer: bind/listen failed");
    }
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, once the socket listens and every member the loop uses has been constructed.
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

LoopbackPeer::~LoopbackPeer() {
    std::vector<std::shared_ptr<Connection>> connections;
    {
        // Setting the flag and copying the list under one lock leaves no gap: a connection
        // accepted around now is either in the copy or sees stopping_ and is closed by acceptLoop.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        connections = connections_;
    }
    ::shutdown(listenFd_, SHUT_RDWR);
    // The shutdown makes the blocked accept4 fail, which ends the loop; closing waits until the
    // thread no longer uses the descriptor.
    acceptThread_.join();
    ::close(listenFd_);
    // mutex_ is free by now, because each reader needs it to mark its end before it can be joined.
    for (auto& c : connections) {
        ::shutdown(c->fd, SHUT_RDWR);
        if (c->reader.joinable()) c->reader.join();
        ::close(c->fd);
    }
}

void LoopbackPeer::setPingReply(PingReply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    pingReply_ = reply;
}

void LoopbackPeer::setAnswerSync(bool answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    answerSync_ = answer;
}

void LoopbackPeer::setFrameObserver(std::function<void(const ReceivedFrame&)> observer) {
    std::lock_guard<std::mutex> lock(mutex_);
    observer_ = std::move(observer);
}

int LoopbackPeer::connectionCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(connections_.size());
}

bool LoopbackPeer::waitForConnections(int count, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // Connections stay in the list after they end, so count means all accepted so far, not those
    // still open.
    return changed_.wait_for(lock, timeout, [&] { return static_cast<int>(connections_.size()) >= count; });
}

bool LoopbackPeer::waitForConnectionEnd(int index, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        return index < static_cast<int>(connections_.size()) && connections_[index]->ended;
    });
}

bool LoopbackPeer::waitForFrames(int32_t type, std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // Counts from the start of the record, which is never cleared; to wait for one more frame,
    // pass the present frameCount plus one.
    return changed_.wait_for(lock, timeout, [&] {
        std::size_t n = 0;
        for (const auto& f : frames_) n += f.type == type ? 1 : 0;
        return n >= count;
    });
}

std::vector<ReceivedFrame> LoopbackPeer::frames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_;
}

std::size_t LoopbackPeer::frameCount(int32_t type) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::size_t n = 0;
    for (const auto& f : frames_) n += f.type == type ? 1 : 0;
    return n;
}

bool LoopbackPeer::send(const std::string& bytes) {
    std::shared_ptr<Connection> c;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (connections_.empty()) return false;
        c = connections_.back();
    }
    return sendOn(*c, bytes);
}

void LoopbackPeer::closeConnection() {
    std::shared_ptr<Connection> c;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (connections_.empty()) return;
        c = connections_.back();
    }
    // Shutting down (not closing) keeps the descriptor valid for the reader.
    ::shutdown(c->fd, SHUT_RDWR);
}

bool LoopbackPeer::sendOn(Connection& c, const std::string& bytes) {
    // Replies from the reader thread and sends from a test can meet on one socket; the lock keeps
    // their bytes from mixing.
    std::lock_guard<std::mutex> lock(c.sendMutex);
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a broken connection into an error return instead of a
        // SIGPIPE that would end the test process.
        ssize_t n = ::send(c.fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return false;
        }
    }
    return true;
}

void LoopbackPeer::acceptLoop() {
    for (;;) {
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return;
        }
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto c = std::make_shared<Connection>();
        c->fd = fd;
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) {
            ::close(fd);
            return;
        }
        c->index = static_cast<int>(connections_.size());
        connections_.push_back(c);
        // Assigned while mutex_ is held, so the destructor cannot copy the list before the thread
        // is there to join.
        c->reader = std::thread([this, c] { readLoop(c); });
        changed_.notify_all();
    }
}

void LoopbackPeer::readLoop(std::shared_ptr<Connection> c) {
    for (;;) {
        char header[8];
        if (!readFully(c->fd, header, sizeof header)) break;
        const std::string head(header, sizeof header);
        const int32_t length = readInt32(head, 0);
        // Bounds the allocation below to about 1 MiB and keeps length - 4 from going negative. A
        // bad length ends the reading, since the next frame's start is then unknown.
        if (length < 4 || length > (1 << 20)) break;
        std::string payload(static_cast<std::size_t>(length - 4), '\0');
        if (!payload.empty() && !readFully(c->fd, payload.data(), payload.size())) break;
        ReceivedFrame frame{c->index, readInt32(head, 4), std::move(payload)};
        std::function<void(const ReceivedFrame&)> observer;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            frames_.push_back(frame);
            // Copied so that the observer runs without the lock and may itself call the peer's
            // methods.
            observer = observer_;
        }
        // Waiters may wake before the observer has run or the reply has been sent.
        changed_.notify_all();
        if (observer) observer(frame);
        answer(*c, frame);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    c->ended = true;
    changed_.notify_all();
}

void LoopbackPeer::answer(Connection& c, const ReceivedFrame& frame) {
    PingReply pingReply;
    bool answerSync;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pingReply = pingReply_;
        answerSync = answerSync_;
    }
    if (frame.type == kPingRequest) {
        if (pingReply == PingReply::Answer) {
            // The client's time is the int64 at payload bytes 16 to 23; a shorter ping gets 0
            // instead of an exception on the reader thread.
            const int64_t clientTime = frame.payload.size() >= 24 ? readInt64(frame.payload, 16) : 0;
            sendOn(c, makeFrame(kPingResponse, Payload().i64(clientTime).i64(clientTime + 1).i8(0).bytes()));
        } else if (pingReply == PingReply::OtherMessage) {
            sendOn(c, makeFrame(990001, Payload().i32(7).bytes()));
        }
    } else if (frame.type == kSyncRequest && answerSync) {
        sendOn(c, makeFrame(kSyncResponse, Payload().i8(2).bytes()));
    }
}

}  // namespace testsupport
