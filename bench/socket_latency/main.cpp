// Loopback latency of the socket client: from the peer's send of a frame to
// the decoded response waiting in the game-thread queue.
//
//   single: frames sent one at a time, 20 ms apart; p50 and p99.
//   burst10: ten frames in one send; time until the tenth is queued (median
//            of the bursts).
//
// Prints one line:
//   socket-latency single_p50_us=N single_p99_us=N burst10_us=N
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "net/table/RequestResponseManager.h"
#include "net/table/SocketResponseManager.h"
#include "support/LoopbackPeer.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

class QuietLog final : public engine::LogSink {
public:
    void write(engine::LogLevel, std::string_view, std::string_view) override {}
};

long long percentile(std::vector<long long> v, double p) {
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

long long micros(Clock::duration d) {
    return std::chrono::duration_cast<std::chrono::microseconds>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int singles = argc > 1 ? std::atoi(argv[1]) : 250;
    const int bursts = argc > 2 ? std::atoi(argv[2]) : 30;
    engine::setLogSink(std::make_shared<QuietLog>());

    testsupport::LoopbackPeer peer;
    RequestResponseManager* manager = RequestResponseManager::getInstance();
    SocketResponseManager* responses = SocketResponseManager::getInstance();
    manager->setServer("127.0.0.1", peer.port(), 1, 2);
    if (!responses->waitForResponses(1, 10s)) {
        std::fprintf(stderr, "socket-latency: no handshake with the loopback peer\n");
        return 1;
    }
    responses->clearResponses();

    const std::string one = testsupport::makeFrame(990001, testsupport::Payload().i32(1).bytes());
    std::vector<long long> single;
    for (int i = 0; i < singles; ++i) {
        std::this_thread::sleep_for(20ms);
        const auto t0 = Clock::now();
        peer.send(one);
        if (!responses->waitForResponses(1, 5s)) {
            std::fprintf(stderr, "socket-latency: frame %d lost\n", i);
            return 1;
        }
        single.push_back(micros(Clock::now() - t0));
        responses->clearResponses();
    }

    std::string ten;
    for (int i = 0; i < 10; ++i) ten += one;
    std::vector<long long> burst;
    for (int i = 0; i < bursts; ++i) {
        std::this_thread::sleep_for(20ms);
        const auto t0 = Clock::now();
        peer.send(ten);
        if (!responses->waitForResponses(10, 5s)) {
            std::fprintf(stderr, "socket-latency: burst %d incomplete\n", i);
            return 1;
        }
        burst.push_back(micros(Clock::now() - t0));
        responses->clearResponses();
    }

    manager->reset();
    std::printf("socket-latency single_p50_us=%lld single_p99_us=%lld burst10_us=%lld\n", percentile(single, 0.50),
                percentile(single, 0.99), percentile(burst, 0.50));
    return 0;
}
