#pragma once
// A scripted table server on 127.0.0.1 for socket tests and benchmarks. It
// listens on a port chosen by the OS, accepts any number of connections one
// after another, records every frame the client sends, answers the handshake
// ping as told (with a ping reply, with another message first, or not at all),
// answers keep-alive syncs when told, and sends whatever bytes a test gives it:
// whole frames, pieces of frames, garbage. Frames are written here byte by
// byte, independently of the client's own buffer and codec.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// Big-endian payload writer.
class Payload {
public:
    Payload& i8(int8_t v);
    Payload& i16(int16_t v);
    Payload& i32(int32_t v);
    Payload& i64(int64_t v);
    // int32 byte count, then the bytes.
    Payload& text(const std::string& s);
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// length (4 + payload), type, payload.
std::string makeFrame(int32_t type, const std::string& payload = {});
int64_t readInt64(const std::string& bytes, std::size_t offset);
int32_t readInt32(const std::string& bytes, std::size_t offset);

struct ReceivedFrame {
    int connection;  // index of the connection, 0 for the first accepted
    int32_t type;
    std::string payload;
};

class LoopbackPeer {
public:
    static constexpr int32_t kPingRequest = 10010;
    static constexpr int32_t kPingResponse = 10011;
    static constexpr int32_t kSyncRequest = 11000;
    static constexpr int32_t kSyncResponse = 11001;

    enum class PingReply {
        Answer,        // UserPingResponse at once
        OtherMessage,  // a frame of another type instead
        Ignore,        // nothing: the handshake waits until it times out
    };

    LoopbackPeer();
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    uint16_t port() const { return port_; }

    void setPingReply(PingReply reply);
    // Answer every sync request with a UserSyncResponse of type 2.
    void setAnswerSync(bool answer);
    // Called on the peer's reader thread for every frame it receives.
    void setFrameObserver(std::function<void(const ReceivedFrame&)> observer);

    int connectionCount() const;
    bool waitForConnections(int count, std::chrono::milliseconds timeout) const;
    // Waits until connection `index` has ended (closed by either side).
    bool waitForConnectionEnd(int index, std::chrono::milliseconds timeout) const;
    // Waits until `count` frames of `type` have arrived, over all connections.
    bool waitForFrames(int32_t type, std::size_t count, std::chrono::milliseconds timeout) const;
    std::vector<ReceivedFrame> frames() const;
    std::size_t frameCount(int32_t type) const;

    // Writes bytes to the latest connection in one send call.
    bool send(const std::string& bytes);
    // Closes the latest connection from this side.
    void closeConnection();

private:
    struct Connection;

    void acceptLoop();
    void readLoop(std::shared_ptr<Connection> c);
    bool sendOn(Connection& c, const std::string& bytes);
    void answer(Connection& c, const ReceivedFrame& frame);

    int listenFd_ = -1;
    uint16_t port_ = 0;
    std::thread acceptThread_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stopping_ = false;
    PingReply pingReply_ = PingReply::Answer;
    bool answerSync_ = false;
    std::function<void(const ReceivedFrame&)> observer_;
    std::vector<std::shared_ptr<Connection>> connections_;
    std::vector<ReceivedFrame> frames_;
};

}  // namespace testsupport
