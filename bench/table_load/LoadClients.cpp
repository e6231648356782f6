/*
 * Plays many table clients over non-blocking sockets from a single thread. The constructor
 * connects each player and sends a first request; after that run() alone moves things on, either
 * from a readable socket through onReadable to onFrame, or from a turn whose think time has passed
 * to act. Both ends meet in request, which frames and sends. A latency sample opens in act, with
 * waiting and sentNs, and closes in onFrame when the frame that names the player's own seat comes
 * back. No locks are taken, so one thread has to make all the calls.
 */
#include "LoadClients.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace bench {

namespace {

// Wall-clock time, not a steady clock, because the kernel's receive stamps are taken from
// CLOCK_REALTIME and are subtracted from values read here.
int64_t realtimeNs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

// Reads w bytes, most significant first, into an unsigned value; callers cast to a signed type of
// the same width to get negative numbers back.
uint64_t be(const uint8_t* p, int w) {
    uint64_t v = 0;
    for (int i = 0; i < w; ++i) v = (v << 8) | p[i];
    return v;
}

// Writes the low w bytes of v, most significant first, and returns the position after them so that
// calls can be chained: 4000 in 8 bytes ends in 0F A0.
uint8_t* put(uint8_t* p, uint64_t v, int w) {
    for (int s = (w - 1) * 8; s >= 0; s -= 8) *p++ = static_cast<uint8_t>(v >> s);
    return p;
}

}  // namespace

// State of one connection. It lives on the heap because epoll's event data and the due_ queue hold
// its address; it is deleted only by the destructor, so a queued turn stays valid after the server
// has closed the socket.
struct LoadClients::Conn {
    int fd = -1;
    int64_t uid = 0, session = 0;
    std::mt19937_64 rng;
    // The tail of a frame whose remaining bytes have not arrived yet; empty between whole frames.
    std::vector<uint8_t> in;
    std::vector<uint8_t> pending;  // what the socket did not take yet
    int32_t desk = 0, hand = 0, round = 0;
    int seat = -1;
    // buyinSent allows one buy-in request per spell without money; waiting marks an action whose
    // echo is still to come.
    bool buyinSent = false, waiting = false;
    int64_t sentNs = 0;
};

LoadClients::LoadClients(const std::string& host, uint16_t port, const std::vector<Player>& players, int thinkMs)
    : thinkMs_(thinkMs), chunk_(64 * 1024) {
    // The host has to be a numeric IPv4 address, since inet_pton resolves no names.
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, host.c_str(), &a.sin_addr);
    uint64_t seed = 1000;
    for (const Player& p : players) {
        auto* c = new Conn;
        c->uid = p.uid;
        c->session = p.session;
        // Consecutive seeds give each player a different but repeatable series of choices; a
        // failed connection uses up its seed too, so the others keep theirs.
        c->rng.seed(seed++);
        c->fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The socket is still blocking here, so connect finishes or fails before the next player's
        // turn; O_NONBLOCK is set only afterwards. A player that fails is dropped and missing from
        // connected().
        if (c->fd < 0 || ::connect(c->fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            std::fprintf(stderr, "connect: %s\n", std::strerror(errno));
            if (c->fd >= 0) ::close(c->fd);
            delete c;
            continue;
        }
        int one = 1;
        ::setsockopt(c->fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ::setsockopt(c->fd, SOL_SOCKET, SO_TIMESTAMPNS, &one, sizeof one);
        ::fcntl(c->fd, F_SETFL, ::fcntl(c->fd, F_GETFL) | O_NONBLOCK);
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.ptr = c;
        ::epoll_ctl(epoll_, EPOLL_CTL_ADD, c->fd, &e);
        conns_.push_back(c);
        uint8_t money[8];
        put(money, 4000, 8);
        request(*c, 80000, money, sizeof money);
    }
}

LoadClients::~LoadClients() {
    for (Conn* c : conns_) {
        ::close(c->fd);
        delete c;
    }
    if (epoll_ >= 0) ::close(epoll_);
}

void LoadClients::run(double seconds) {
    const int64_t end = realtimeNs() + static_cast<int64_t>(seconds * 1e9);
    epoll_event events[512];
    for (int64_t now = realtimeNs(); now < end; now = realtimeNs()) {
        // Turns that are due go first. When this loop ends, the earliest turn left lies after now,
        // so the wait computed below is at least 1 ms: 1.2 ms ahead becomes 2.
        while (!due_.empty() && due_.top().first <= now) {
            Conn* c = due_.top().second;
            due_.pop();
            act(*c);
        }
        int wait = 20;
        // Rounded up: a turn due within the millisecond is not waited for by spinning.
        if (!due_.empty()) wait = static_cast<int>(std::min<int64_t>(20, (due_.top().first - now + 999'999) / 1'000'000));
        // An interrupted wait returns -1 and simply skips the loop below. The cap of 20 ms keeps
        // the check against the end time regular on quiet sockets.
        int n = ::epoll_wait(epoll_, events, 512, wait);
        for (int i = 0; i < n; ++i) onReadable(*static_cast<Conn*>(events[i].data.ptr));
    }
}

// Reads once, at most one chunk. Epoll is level-triggered here, so bytes left in the socket are
// reported again at the next wait.
void LoadClients::onReadable(Conn& c) {
    iovec iov{chunk_.data(), chunk_.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
    msghdr m{};
    m.msg_iov = &iov;
    m.msg_iovlen = 1;
    m.msg_control = control;
    m.msg_controllen = sizeof control;
    ssize_t got = ::recvmsg(c.fd, &m, 0);
    if (got <= 0) {
        if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            ::epoll_ctl(epoll_, EPOLL_CTL_DEL, c.fd, nullptr);
            // The descriptor is only taken out of epoll; the destructor closes it.
            ++closedByServer;
        }
        return;
    }
    const int64_t readNs = realtimeNs();
    // Stands in when the message carries no kernel stamp. Frames that came in one read share both
    // times.
    int64_t stampNs = readNs;
    for (cmsghdr* h = CMSG_FIRSTHDR(&m); h; h = CMSG_NXTHDR(&m, h)) {
        if (h->cmsg_level == SOL_SOCKET && h->cmsg_type == SCM_TIMESTAMPNS) {
            timespec t;
            std::memcpy(&t, CMSG_DATA(h), sizeof t);
            stampNs = int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
        }
    }
    const uint8_t* data = chunk_.data();
    size_t size = static_cast<size_t>(got);
    // Without a leftover the frames are parsed straight from the shared chunk; otherwise the new
    // bytes join the leftover, and the pointer is taken after the insert because that may move the
    // buffer.
    if (!c.in.empty()) {
        c.in.insert(c.in.end(), data, data + size);
        data = c.in.data();
        size = c.in.size();
    }
    size_t at = 0;
    while (size - at >= 8) {
        // The length field does not count its own 4 bytes, so a frame takes 4 + len; the type is
        // part of len.
        size_t len = be(data + at, 4);
        if (size - at < 4 + len) break;
        ++framesIn;
        onFrame(c, static_cast<int32_t>(be(data + at + 4, 4)), data + at + 8, len - 4, stampNs, readNs);
        at += 4 + len;
    }
    if (c.in.empty()) {
        c.in.assign(data + at, data + size);
    } else {
        c.in.erase(c.in.begin(), c.in.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

void LoadClients::onFrame(Conn& c, int32_t type, const uint8_t* p, size_t n, int64_t stampNs, int64_t readNs) {
    // Desk state: 61 fixed bytes, the player count, then 34 bytes per player.
    if (type == 40002 && n >= 62) {
        c.desk = static_cast<int32_t>(be(p + 1, 4));
        c.hand = static_cast<int32_t>(be(p + 5, 4));
        size_t count = p[61];
        for (size_t i = 0; i < count && 62 + (i + 1) * 34 <= n; ++i) {
            const uint8_t* e = p + 62 + i * 34;
            if (static_cast<int64_t>(be(e, 8)) != c.uid) continue;
            c.seat = static_cast<int8_t>(e[8]);
            bool broke = be(e + 9, 8) == 0;
            if (broke && !c.buyinSent) {
                c.buyinSent = true;
                uint8_t money[8];
                put(money, 4000, 8);
                request(c, 16000, money, sizeof money);
            }
            if (!broke) c.buyinSent = false;
        }
    } else if (type == 17002 && n >= 30) {
        if (static_cast<int8_t>(p[28]) != c.seat) return;
        c.round = static_cast<int32_t>(be(p + 8, 4));
        if (thinkMs_ <= 0) {
            act(c);
        } else {
            // Evenly spread over both ends: with thinkMs 500 the remainder of 1001 gives 0 to 1000
            // ms.
            int64_t think = static_cast<int64_t>(c.rng() % static_cast<uint64_t>(2 * thinkMs_ + 1));
            due_.emplace(readNs + think * 1'000'000, &c);
        }
    } else if (type == 20002 && n >= 34 && c.waiting && static_cast<int8_t>(p[16]) == c.seat) {
        // Cleared outside the measuring window as well, so that an old action cannot be matched
        // with a later echo.
        c.waiting = false;
        if (measuring_) {
            arrived.push_back((stampNs - c.sentNs) / 1000);
            read.push_back((readNs - c.sentNs) / 1000);
        }
    }
}

void LoadClients::act(Conn& c) {
    uint8_t body[24];
    uint8_t* w = put(body, static_cast<uint32_t>(c.desk), 4);
    w = put(w, static_cast<uint32_t>(c.hand), 4);
    w = put(w, static_cast<uint32_t>(c.round), 4);
    // About 15 draws in 100 send 1, the others 3.
    w = put(w, c.rng() % 100 < 15 ? 1 : 3, 4);
    put(w, 0, 8);
    c.waiting = true;
    // Taken before the send, so the time spent in the system call belongs to the sample.
    c.sentNs = realtimeNs();
    request(c, 20000, body, sizeof body);
}

void LoadClients::request(Conn& c, int32_t type, const uint8_t* rest, size_t n) {
    uint8_t frame[64];
    // The length covers type, uid, session and the rest: for the 24 bytes of act it is 44 and the
    // whole frame 48. The buffer of 64 limits n to 40.
    uint8_t* w = put(frame, static_cast<uint32_t>(4 + 16 + n), 4);
    w = put(w, static_cast<uint32_t>(type), 4);
    w = put(w, static_cast<uint64_t>(c.uid), 8);
    w = put(w, static_cast<uint64_t>(c.session), 8);
    std::memcpy(w, rest, n);
    size_t size = 24 + n;
    ++requestsOut;
    // A socket that takes less keeps the rest for the next request (rare on
    // loopback: the server answers before this client asks again).
    c.pending.insert(c.pending.end(), frame, frame + size);
    ssize_t sent = ::send(c.fd, c.pending.data(), c.pending.size(), MSG_NOSIGNAL);
    if (sent > 0) c.pending.erase(c.pending.begin(), c.pending.begin() + sent);
}

}  // namespace bench
