#pragma once
// A real HTTP server on 127.0.0.1 (port from the OS) standing in for the web
// server: records every request and answers with a scripted reply. It can hold
// replies back until released, to keep an exchange in flight.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct RecordedRequest {
    std::string path;
    std::string body;
    std::string contentType;
    std::string acceptEncoding;
    bool hasExpect = false;
};

class GatewayTestPeer {
public:
    using Reply = std::function<std::string(const RecordedRequest&)>;

    GatewayTestPeer();
    ~GatewayTestPeer();

    std::string url() const;
    void setReply(Reply reply);
    // While held, every request waits (after being recorded) until release().
    void hold();
    void release();

    // Waits (bounded) until `count` requests were received.
    bool waitForRequests(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    std::vector<RecordedRequest> requests() const;

    // A reply in the gateway's envelope.
    static std::string envelope(const std::string& resultJson);

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable cond_;
    std::vector<RecordedRequest> requests_;
    Reply reply_;
    bool held_ = false;
    bool stopping_ = false;
};

// A port nothing listens on (bound, read back, closed).
int closedPort();
