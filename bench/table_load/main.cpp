// Load on the table server: many test-client connections seated at desks
// filled up with bots, nobody thinking, for a while. Prints hands per second,
// the 99th percentile from a client's action to the server's broadcast of it
// back to that client, and the peak memory of the process (server and clients
// run in it together).
//
//   bench_table_load [--connections N] [--seconds S] [--humans-per-desk H] [--bots B] [--client-threads T]
#include <algorithm>
#include <array>
#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "devserver/store/AccountStore.h"
#include "devserver/table/TableServer.h"
#include "engine/Log.h"

using namespace devserver;
using Steady = std::chrono::steady_clock;

namespace {

struct Out {
    std::vector<uint8_t> b;
    Out& i8(int8_t v) { b.push_back(static_cast<uint8_t>(v)); return *this; }
    Out& i32(int32_t v) { for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> s)); return *this; }
    Out& i64(int64_t v) { for (int s = 56; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(static_cast<uint64_t>(v) >> s)); return *this; }
};

uint64_t be(const uint8_t* p, int w) {
    uint64_t v = 0;
    for (int i = 0; i < w; ++i) v = (v << 8) | p[i];
    return v;
}

class LoadClient : public std::enable_shared_from_this<LoadClient> {
public:
    // Each client's handlers run on its own strand, so the client threads never
    // touch one client at the same time.
    LoadClient(asio::io_context& io, int64_t uid, int64_t session, uint64_t seed)
        : socket_(asio::make_strand(io)), uid_(uid), session_(session), rng_(seed) {}

    // Read once the client threads have stopped.
    std::vector<int64_t> latencies;
    bool measuring = false;

    asio::any_io_executor executor() { return socket_.get_executor(); }

    void start(const asio::ip::tcp::endpoint& server) {
        auto self = shared_from_this();
        socket_.async_connect(server, [self](const asio::error_code& ec) {
            if (ec) return;
            self->socket_.set_option(asio::ip::tcp::no_delay(true));
            self->request(80000, Out().i64(4000));
            self->read();
        });
    }

private:
    void request(int32_t type, const Out& rest) {
        auto f = std::make_shared<std::vector<uint8_t>>();
        Out o;
        o.i32(static_cast<int32_t>(4 + 16 + rest.b.size())).i32(type).i64(uid_).i64(session_);
        *f = std::move(o.b);
        f->insert(f->end(), rest.b.begin(), rest.b.end());
        out_.push_back(f);
        if (out_.size() == 1) write();
    }

    void write() {
        auto self = shared_from_this();
        asio::async_write(socket_, asio::buffer(*out_.front()), [self](const asio::error_code& ec, size_t) {
            if (ec) return;
            self->out_.pop_front();
            if (!self->out_.empty()) self->write();
        });
    }

    void read() {
        auto self = shared_from_this();
        socket_.async_read_some(asio::buffer(chunk_), [self](const asio::error_code& ec, size_t n) {
            if (ec) return;
            self->in_.insert(self->in_.end(), self->chunk_.begin(), self->chunk_.begin() + static_cast<std::ptrdiff_t>(n));
            size_t at = 0;
            while (self->in_.size() - at >= 8) {
                size_t len = be(&self->in_[at], 4);
                if (self->in_.size() - at < 4 + len) break;
                self->onFrame(static_cast<int32_t>(be(&self->in_[at + 4], 4)), &self->in_[at + 8], len - 4);
                at += 4 + len;
            }
            self->in_.erase(self->in_.begin(), self->in_.begin() + static_cast<std::ptrdiff_t>(at));
            self->read();
        });
    }

    void onFrame(int32_t type, const uint8_t* p, size_t n) {
        // Desk state: 61 fixed bytes, the player count, then 34 bytes per player.
        if (type == 40002 && n >= 62) {
            desk_ = static_cast<int32_t>(be(p + 1, 4));
            hand_ = static_cast<int32_t>(be(p + 5, 4));
            size_t count = static_cast<uint8_t>(p[61]);
            for (size_t i = 0; i < count && 62 + (i + 1) * 34 <= n; ++i) {
                const uint8_t* e = p + 62 + i * 34;
                if (static_cast<int64_t>(be(e, 8)) != uid_) continue;
                seat_ = static_cast<int8_t>(e[8]);
                bool broke = be(e + 9, 8) == 0;
                if (broke && !buyinSent_) {
                    buyinSent_ = true;
                    request(16000, Out().i64(4000));
                }
                if (!broke) buyinSent_ = false;
            }
        } else if (type == 17002 && n >= 30) {
            int32_t round = static_cast<int32_t>(be(p + 8, 4));
            if (static_cast<int8_t>(p[28]) != seat_) return;
            int32_t action = rng_() % 100 < 15 ? 1 : 3;
            sentAt_ = Steady::now();
            waiting_ = true;
            request(20000, Out().i32(desk_).i32(hand_).i32(round).i32(action).i64(0));
        } else if (type == 20002 && n >= 34 && waiting_ && static_cast<int8_t>(p[16]) == seat_) {
            waiting_ = false;
            if (measuring) latencies.push_back(std::chrono::duration_cast<std::chrono::microseconds>(Steady::now() - sentAt_).count());
        }
    }

    asio::ip::tcp::socket socket_;
    int64_t uid_, session_;
    std::mt19937_64 rng_;
    std::array<uint8_t, 16384> chunk_{};
    std::vector<uint8_t> in_;
    std::deque<std::shared_ptr<std::vector<uint8_t>>> out_;
    int32_t desk_ = 0, hand_ = 0;
    int seat_ = -1;
    bool buyinSent_ = false;
    bool waiting_ = false;
    Steady::time_point sentAt_;
};

long peakRssMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) / 1024;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    int connections = 1000, seconds = 30, humansPerDesk = 4, bots = 5, clientThreads = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        int v = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--connections")) connections = v;
        else if (!std::strcmp(argv[i], "--seconds")) seconds = v;
        else if (!std::strcmp(argv[i], "--humans-per-desk")) humansPerDesk = v;
        else if (!std::strcmp(argv[i], "--bots")) bots = v;
        else if (!std::strcmp(argv[i], "--client-threads")) clientThreads = std::max(1, v);
    }
    engine::setLogLevel(engine::LogLevel::Warn);

    auto store = AccountStore::open(":memory:");
    if (!store) return 1;
    TableServerOptions o;
    o.botsPerDesk = bots;
    o.maxHumansPerDesk = humansPerDesk;
    o.botThinkMs = 0;
    o.botJoinDelayMs = 0;
    o.handPauseMs = 0;
    o.actionTimeoutMs = 30000;
    o.seed = 7;
    // Every client comes from this one address.
    o.maxConnectionsPerAddress = connections + 16;
    o.maxConnections = connections + 16;
    TableServer server(*store, o);
    if (!server.start("127.0.0.1", 0)) return 1;

    asio::io_context io;
    asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), server.port());
    std::vector<std::shared_ptr<LoadClient>> clients;
    for (int i = 0; i < connections; ++i) {
        auto u = store->findOrCreateGuest("load-" + std::to_string(i), 10'000'000);
        clients.push_back(std::make_shared<LoadClient>(io, u.id, store->startSession(u.id), 1000 + i));
        clients.back()->start(endpoint);
    }
    auto work = asio::make_work_guard(io);
    std::vector<std::thread> threads;
    for (int i = 0; i < clientThreads; ++i) threads.emplace_back([&io] { io.run(); });
    // Seating takes a moment; the measured window starts once desks exist.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    for (auto& c : clients) asio::post(asio::bind_executor(c->executor(), [c] { c->measuring = true; }));
    int64_t handsBefore = server.stats().handsPlayed;
    auto t0 = Steady::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    TableServer::Stats st = server.stats();
    double elapsed = std::chrono::duration<double>(Steady::now() - t0).count();
    int64_t hands = st.handsPlayed - handsBefore;
    work.reset();
    io.stop();
    for (auto& t : threads) t.join();
    std::vector<int64_t> latencies;
    for (auto& c : clients) latencies.insert(latencies.end(), c->latencies.begin(), c->latencies.end());

    int64_t p99 = 0;
    if (!latencies.empty()) {
        size_t k = latencies.size() * 99 / 100;
        std::nth_element(latencies.begin(), latencies.begin() + static_cast<std::ptrdiff_t>(k), latencies.end());
        p99 = latencies[k];
    }
    std::fprintf(stderr, "desks=%d server_connections=%d actions_measured=%zu\n", st.desks, st.connections, latencies.size());
    std::printf("table-load connections=%d hands_per_s=%.0f action_p99_us=%lld peak_rss_mb=%ld\n", connections,
                static_cast<double>(hands) / elapsed, static_cast<long long>(p99), peakRssMb());
    std::fflush(stdout);
    clients.clear();
    server.stop();
    return 0;
}
