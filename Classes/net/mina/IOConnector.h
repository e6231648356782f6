#pragma once
// Opens sessions and keeps a map of the open ones. The filter chain belongs to
// the connector and is shared by all its sessions.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace mina {

class IOFilterChain;
class IOSession;
class Thread;

class IOConnector {
public:
    // Starts one session thread; replaceable so a test can refuse a start.
    using ThreadStarter = std::function<bool(Thread&)>;

    IOConnector();
    virtual ~IOConnector();
    IOConnector(const IOConnector&) = delete;
    IOConnector& operator=(const IOConnector&) = delete;

    IOFilterChain* getFilterChain() const { return chain_.get(); }

    // Seconds; may be changed while a connect runs (it then applies to the next).
    void setConnectTimeout(long seconds) { connectTimeout_.store(seconds); }
    long getConnectTimeout() const { return connectTimeout_.load(); }
    // Set before the first connect.
    void setReadBufferSize(int32_t size) { readBufferSize_ = size; }
    int32_t getReadBufferSize() const { return readBufferSize_; }

    // Connects to a dotted IPv4 address. The new session is CONNECTED, has been
    // through the chain's beforeAdd, runs both threads and is in the map; the
    // caller owns it. Null when any step failed (nothing is left running).
    IOSession* connect(const std::string& host, uint16_t port);
    // Forgets the session (does not close or free it).
    void removeSession(IOSession* session);
    std::size_t getSessionCount() const;

    void setThreadStarter(ThreadStarter starter) { threadStarter_ = std::move(starter); }

private:
    bool startThreads(IOSession& session);

    std::unique_ptr<IOFilterChain> chain_;
    mutable std::mutex sessionsMutex_;
    std::map<long, IOSession*> sessions_;
    std::atomic<long> connectTimeout_{8};
    int32_t readBufferSize_ = 4096;
    int32_t nextSessionId_ = 0;
    ThreadStarter threadStarter_;
};

}  // namespace mina
