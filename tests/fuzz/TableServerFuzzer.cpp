// Arbitrary bytes as client connections' streams to the reference table
// server: through frame assembly, request decoding and the desks' handling,
// with bots filling the seats of every cash desk, on a fresh store and server
// per input. Afterwards the loop must still answer (a keep-alive on a new
// connection) and, once the server stopped and settled, every chip is where
// it belongs: the accounts hold what they held before plus what the server
// gave its new bots, less the desks' cut.
//
// Input: up to two streams separated by "\n#\n", each sent on its own
// connection; "SESSION1" and "SESSION2" (eight bytes) become the session ids
// of the two players, user ids 1 and 2, so seeds get past the session check.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <sqlite3.h>

#include "FuzzSupport.h"
#include "devserver/store/AccountStore.h"
#include "devserver/table/TableServer.h"

namespace {

using Clock = std::chrono::steady_clock;
// Generous: a busy shared machine must not look like a stuck loop; a stuck loop stays stuck.
constexpr auto kBound = std::chrono::seconds(20);
constexpr int64_t kPlayerMoney = 100000;
constexpr int32_t kPing = 10010;
constexpr int32_t kPingResponse = 10011;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "table server: %s\n", what);
    std::abort();
}

std::string bigEndian(int64_t v) {
    std::string out(8, '\0');
    for (int i = 0; i < 8; ++i) out[i] = static_cast<char>(static_cast<uint64_t>(v) >> (56 - 8 * i));
    return out;
}

int connectTo(uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) fail("cannot connect");
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

struct Conn {
    int fd = -1;
    std::string out;
    size_t sent = 0;
    std::string in;
    bool eof = false;
};

// Sends what each connection has to say while reading what comes back (the
// server drops a connection that stops reading), then half-closes when
// `finish` and reads until the server closes. False when the time ran out.
bool pump(std::vector<Conn*> conns, bool finish, const std::function<bool()>& done) {
    const auto deadline = Clock::now() + kBound;
    bool halfClosed = false;
    for (;;) {
        bool allSent = true;
        for (Conn* c : conns) allSent = allSent && (c->sent == c->out.size() || c->eof);
        if (allSent && finish && !halfClosed) {
            for (Conn* c : conns) ::shutdown(c->fd, SHUT_WR);
            halfClosed = true;
        }
        if (done()) return true;
        std::vector<pollfd> fds;
        for (Conn* c : conns) {
            short events = c->eof ? 0 : POLLIN;
            if (c->sent < c->out.size() && !c->eof) events |= POLLOUT;
            fds.push_back({c->fd, events, 0});
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        // libFuzzer's time-out alarm interrupts poll now and then.
        if (::poll(fds.data(), fds.size(), static_cast<int>(left)) < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        for (size_t i = 0; i < conns.size(); ++i) {
            Conn* c = conns[i];
            if (fds[i].revents & POLLOUT) {
                ssize_t n = ::send(c->fd, c->out.data() + c->sent, c->out.size() - c->sent, MSG_NOSIGNAL);
                if (n > 0) c->sent += static_cast<size_t>(n);
                else if (n < 0 && errno != EAGAIN && errno != EINTR) c->eof = true;
            }
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                char buf[16384];
                ssize_t n = ::recv(c->fd, buf, sizeof buf, 0);
                if (n > 0) c->in.append(buf, static_cast<size_t>(n));
                else if (n == 0 || (errno != EAGAIN && errno != EINTR)) c->eof = true;
            }
        }
    }
}

bool hasFrame(const std::string& in, int32_t type) {
    size_t at = 0;
    while (in.size() - at >= 8) {
        auto be = [&](size_t p) {
            return static_cast<int32_t>((uint32_t(uint8_t(in[p])) << 24) | (uint32_t(uint8_t(in[p + 1])) << 16) |
                                        (uint32_t(uint8_t(in[p + 2])) << 8) | uint32_t(uint8_t(in[p + 3])));
        };
        const int32_t len = be(at);
        if (len < 4 || in.size() - at - 4 < static_cast<size_t>(len)) return false;
        if (be(at + 4) == type) return true;
        at += 4 + static_cast<size_t>(len);
    }
    return false;
}

int64_t totalMoney(devserver::AccountStore& store) {
    int64_t total = store.money(1) + store.money(2);
    for (int64_t bot : store.bots()) total += store.money(bot);
    return total;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::silenceLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto store = devserver::AccountStore::open(":memory:");
    if (!store) fail("no store");
    // The seeds name the players as users 1 and 2: this store numbers its accounts from 1.
    store->withDatabase([](sqlite3* db) {
        sqlite3_exec(db, "UPDATE sqlite_sequence SET seq = 0 WHERE name = 'users'", nullptr, nullptr, nullptr);
    });
    int64_t sessions[2];
    for (int i = 0; i < 2; ++i) {
        const auto user = store->findOrCreateGuest("fuzz-" + std::to_string(i + 1), kPlayerMoney);
        if (user.id != i + 1) fail("players are not users 1 and 2");
        sessions[i] = store->startSession(user.id);
    }
    const int64_t before = totalMoney(*store);

    devserver::TableServerOptions options;
    options.botsPerDesk = 3;
    options.botThinkMs = 0;
    options.botJoinDelayMs = 0;
    options.handPauseMs = 0;
    options.actionTimeoutMs = 60000;
    options.seed = 7;
    auto server = std::make_unique<devserver::TableServer>(*store, options);
    if (!server->start("127.0.0.1", 0)) fail("cannot start");

    std::vector<std::string_view> parts = fuzzsupport::split(data, size);
    if (parts.size() > 2) parts.resize(2);
    std::vector<Conn> conns(parts.size());
    std::vector<Conn*> all;
    for (size_t i = 0; i < parts.size(); ++i) {
        conns[i].out = std::string(parts[i]);
        fuzzsupport::replaceAll(conns[i].out, "SESSION1", bigEndian(sessions[0]));
        fuzzsupport::replaceAll(conns[i].out, "SESSION2", bigEndian(sessions[1]));
        conns[i].fd = connectTo(server->port());
        all.push_back(&conns[i]);
    }
    const bool closed = pump(all, true, [&] {
        for (const Conn& c : conns)
            if (!c.eof) return false;
        return true;
    });
    for (Conn& c : conns) ::close(c.fd);
    if (!closed) fail("a half-closed connection was never closed: the loop is stuck");

    // A keep-alive on a new connection is answered.
    Conn probe;
    probe.fd = connectTo(server->port());
    probe.out = std::string("\0\0\0\x1c", 4) + std::string("\0\0\x27\x1a", 4) + bigEndian(1) + bigEndian(sessions[0]) +
                bigEndian(1);
    static_assert(kPing == 0x271a);
    const bool answered = pump({&probe}, false, [&] { return hasFrame(probe.in, kPingResponse); });
    ::close(probe.fd);
    if (!answered) fail("a keep-alive after the input went unanswered: the loop is stuck");

    server->stop();
    const devserver::TableServer::Stats st = server->stats();
    if (st.chipsOnTables != 0) fail("chips left on the tables after a stop");
    if (totalMoney(*store) + st.feesTaken != before + st.botMoneyCreated) {
        std::fprintf(stderr, "accounts %lld + fees %lld != before %lld + bot money %lld\n",
                     static_cast<long long>(totalMoney(*store)), static_cast<long long>(st.feesTaken),
                     static_cast<long long>(before), static_cast<long long>(st.botMoneyCreated));
        fail("chips were created or lost");
    }
    if (store->recoverDeskStacks() != 0) fail("a settled stop left desk stacks to recover");
    return 0;
}
