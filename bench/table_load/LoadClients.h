#pragma once
// The bench's players: many table-protocol connections served by one thread
// with epoll, so the clients cost the shared cores as little as they can.
// Each joins a desk, buys in again when broke, and answers its turn at once
// (call, sometimes fold). The latency of an action runs from the client's
// send to the arrival of the server's broadcast of it on that socket (the
// kernel's receive time stamp): what a player on their own device would see,
// without the time this one thread spends on the other 999 sockets.
#include <cstdint>
#include <functional>
#include <queue>
#include <random>
#include <string>
#include <vector>

namespace bench {

class LoadClients {
public:
    struct Player {
        int64_t uid = 0;
        int64_t session = 0;
    };
    // `thinkMs` > 0: a player answers their turn after a random 0 to 2 x thinkMs.
    LoadClients(const std::string& host, uint16_t port, const std::vector<Player>& players, int thinkMs = 0);
    ~LoadClients();
    LoadClients(const LoadClients&) = delete;
    LoadClients& operator=(const LoadClients&) = delete;

    // Serves every connection until `seconds` have passed.
    void run(double seconds);
    void setMeasuring(bool on) { measuring_ = on; }

    // Microseconds, from the kernel's receive stamp and from the moment this
    // thread read the frame.
    std::vector<int64_t> arrived, read;
    int64_t framesIn = 0, requestsOut = 0, closedByServer = 0;
    int connected() const { return static_cast<int>(conns_.size()); }

private:
    struct Conn;
    void onReadable(Conn& c);
    void onFrame(Conn& c, int32_t type, const uint8_t* p, size_t n, int64_t stampNs, int64_t readNs);
    void request(Conn& c, int32_t type, const uint8_t* rest, size_t n);
    void act(Conn& c);

    int epoll_ = -1;
    std::vector<Conn*> conns_;
    bool measuring_ = false;
    int thinkMs_ = 0;
    // Turns waiting for their think time: (due, connection), earliest first.
    std::priority_queue<std::pair<int64_t, Conn*>, std::vector<std::pair<int64_t, Conn*>>,
                        std::greater<std::pair<int64_t, Conn*>>>
        due_;
    std::vector<uint8_t> chunk_;
};

}  // namespace bench
