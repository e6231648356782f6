// Load on the table server: many test-client connections seated at desks
// filled up with bots, nobody thinking, for a while. Prints hands per second,
// the 99th percentile from a client's action to the arrival of the server's
// broadcast of it back at that client, and the peak memory of the process
// (server and clients run in it together; the clients on one thread).
//
// Nobody thinking, every desk is always busy and the latency is the loop's
// queue (desks over throughput); --think-ms T lets the players take 0 to 2T
// ms over their turns instead, for the latency at a given pace.
//
//   bench_table_load [--connections N] [--seconds S] [--humans-per-desk H] [--bots B] [--think-ms T] [--db FILE]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LoadClients.h"
#include "devserver/store/AccountStore.h"
#include "devserver/table/TableServer.h"
#include "engine/Log.h"

using namespace devserver;
using Steady = std::chrono::steady_clock;

namespace {

long peakRssMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) / 1024;
    }
    return -1;
}

// Per thread of this process: milliseconds on a CPU and waiting for one
// (runnable but not running: on a shared machine, the others' load).
std::string schedTimes() {
    std::string out;
    for (const auto& dir : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream f(dir.path() / "schedstat"), comm(dir.path() / "comm");
        unsigned long long run = 0, wait = 0;
        std::string name;
        std::getline(comm, name);
        if (f >> run >> wait) {
            if (!out.empty()) out += ' ';
            out += name + "=" + std::to_string(run / 1000000) + "/" + std::to_string(wait / 1000000);
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    int connections = 1000, seconds = 30, humansPerDesk = 4, bots = 5, thinkMs = 0;
    std::string db = ":memory:";
    for (int i = 1; i + 1 < argc; i += 2) {
        int v = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--db")) db = argv[i + 1];
        else if (!std::strcmp(argv[i], "--connections")) connections = v;
        else if (!std::strcmp(argv[i], "--seconds")) seconds = v;
        else if (!std::strcmp(argv[i], "--humans-per-desk")) humansPerDesk = v;
        else if (!std::strcmp(argv[i], "--bots")) bots = v;
        else if (!std::strcmp(argv[i], "--think-ms")) thinkMs = v;
    }
    engine::setLogLevel(engine::LogLevel::Warn);

    auto store = AccountStore::open(db);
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

    std::vector<bench::LoadClients::Player> players;
    for (int i = 0; i < connections; ++i) {
        auto u = store->findOrCreateGuest("load-" + std::to_string(i), 10'000'000);
        players.push_back({u.id, store->startSession(u.id)});
    }
    bench::LoadClients clients("127.0.0.1", server.port(), players, thinkMs);
    // The measured window starts once everybody is seated (or after 20 s).
    clients.run(1.0);
    for (int i = 0; i < 38 && server.stats().connections < clients.connected(); ++i) clients.run(0.5);
    clients.run(1.0);
    clients.setMeasuring(true);
    const TableServer::Stats before = server.stats();
    const int64_t handsBefore = before.handsPlayed;
    const int64_t requestsBefore = clients.requestsOut;
    const std::string schedBefore = schedTimes();
    auto t0 = Steady::now();
    clients.run(seconds);
    const std::string schedAfter = schedTimes();
    TableServer::Stats st = server.stats();
    double elapsed = std::chrono::duration<double>(Steady::now() - t0).count();
    int64_t hands = st.handsPlayed - handsBefore;

    // The value below which `perMille` of the samples fall.
    auto pct = [](std::vector<int64_t> v, size_t perMille) -> int64_t {
        if (v.empty()) return 0;
        size_t k = std::min(v.size() - 1, v.size() * perMille / 1000);
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
        return v[k];
    };
    auto p99 = [&](const std::vector<int64_t>& v) { return pct(v, 990); };
    std::fprintf(stderr,
                 "desks=%d connected=%d closed_by_server=%lld server_connections=%d actions_measured=%zu "
                 "read_by_client_p99_us=%lld frames_in=%lld requests_out=%lld\n",
                 st.desks, clients.connected(), static_cast<long long>(clients.closedByServer), st.connections,
                 clients.arrived.size(), static_cast<long long>(p99(clients.read)),
                 static_cast<long long>(clients.framesIn), static_cast<long long>(clients.requestsOut));
    const int64_t requests = clients.requestsOut - requestsBefore, writes = st.socketWrites - before.socketWrites;
    std::fprintf(stderr, "server_writes=%lld per_request=%.2f per_hand=%.1f\n", static_cast<long long>(writes),
                 requests > 0 ? static_cast<double>(writes) / static_cast<double>(requests) : 0.0,
                 hands > 0 ? static_cast<double>(writes) / static_cast<double>(hands) : 0.0);
    std::fprintf(stderr, "action_p50_us=%lld action_p90_us=%lld action_p999_us=%lld\n",
                 static_cast<long long>(pct(clients.arrived, 500)), static_cast<long long>(pct(clients.arrived, 900)),
                 static_cast<long long>(pct(clients.arrived, 999)));
    std::fprintf(stderr, "threads run/wait ms: before %s, after %s\n", schedBefore.c_str(), schedAfter.c_str());
    std::printf("table-load connections=%d hands_per_s=%.0f action_p99_us=%lld peak_rss_mb=%ld\n", connections,
                static_cast<double>(hands) / elapsed, static_cast<long long>(p99(clients.arrived)), peakRssMb());
    std::fflush(stdout);
    server.stop();
    return 0;
}
