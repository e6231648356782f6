#pragma once
// A raw table-protocol peer for tests that need a user seated without a
// client: one connection, one join request.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace e2e {

// Just enough of the table protocol to sit a user down: one join request.
class TablePeer {
public:
    TablePeer(uint16_t port, int64_t uid, int64_t session) : uid_(uid), session_(session) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~TablePeer() { ::close(fd_); }
    bool connected() const { return connected_; }
    bool join(int64_t buyIn) {
        std::vector<uint8_t> f;
        auto i32 = [&](uint32_t v) {
            for (int s = 24; s >= 0; s -= 8) f.push_back(static_cast<uint8_t>(v >> s));
        };
        auto i64 = [&](uint64_t v) {
            for (int s = 56; s >= 0; s -= 8) f.push_back(static_cast<uint8_t>(v >> s));
        };
        i32(4 + 24);
        i32(80000);  // ClientUserJoinDeskRequest
        i64(static_cast<uint64_t>(uid_));
        i64(static_cast<uint64_t>(session_));
        i64(static_cast<uint64_t>(buyIn));
        return ::send(fd_, f.data(), f.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(f.size());
    }

private:
    int fd_ = -1;
    bool connected_ = false;
    int64_t uid_, session_;
};

}  // namespace e2e
