#pragma once
// One connection to the table server, seen as two queues: the caller writes
// requests into the request queue and reads responses from the response
// queue; a read thread and a write thread do the socket work through the
// connector's filter chain.
//
// Threads: the state is atomic and read by everyone; the heartbeat times are
// atomic; lastIdleTime is guarded by the idle mutex so only one of the two
// session threads fires a given idle event. close() is for the owner's thread
// (never a session thread).
#include <atomic>
#include <cstdint>
#include <mutex>

#include "net/mina/BlockingQueue.h"
#include "net/mina/ODSocket.h"
#include "net/mina/ReadThread.h"
#include "net/mina/SessionState.h"
#include "net/mina/WriteThread.h"

namespace mina {

class IOConnector;
class IOFilterChain;
class IRequest;
class IResponse;

class IOSession {
public:
    IOSession(long id, IOConnector* connector, int32_t readBufferSize);
    // Closes the session if needed and drops what its queues still hold.
    virtual ~IOSession();
    IOSession(const IOSession&) = delete;
    IOSession& operator=(const IOSession&) = delete;

    // Queues a request; the session owns it from then on.
    void write(IRequest* request);
    // One response: poll(ms) when ms is positive, else waits until one is queued.
    // The caller owns it; null when none came in time.
    IResponse* read(int64_t ms);
    // CLOSING, join both threads, close the socket, CLOSED. Safe to repeat.
    void close();

    bool isConnected() const { return getState() == SessionState::CONNECTED; }
    SessionState::EnumSessionState getState() const {
        return static_cast<SessionState::EnumSessionState>(state_.load());
    }
    void setState(SessionState::EnumSessionState state) { state_.store(state); }
    // CREATED or CONNECTED -> CLOSING; a session that is already closing or
    // closed stays as it is.
    void markClosing();

    long getId() const { return id_; }
    ODSocket& getSocket() { return socket_; }
    IOFilterChain* getFilterChain() const;
    IOConnector* getConnector() const { return connector_; }
    BlockingQueue<IRequest*>& getRequestQueue() { return requestQueue_; }
    BlockingQueue<IResponse*>& getResponseQueue() { return responseQueue_; }
    int32_t getReadBufferSize() const { return readBufferSize_; }

    void setIdleInterval(int64_t ms) { idleInterval_.store(ms); }
    int64_t getIdleInterval() const { return idleInterval_.load(); }
    void setIdleTimeout(int64_t ms) { idleTimeout_.store(ms); }
    int64_t getIdleTimeout() const { return idleTimeout_.load(); }

    // True at most once per idle interval: when `now` (monotonic ms) is at least
    // one interval after the last idle event (or the construction).
    bool checkAndSetIdle(int64_t now);

    void setHeartbeatSendTime(int64_t ms) { heartbeatSendTime_.store(ms); }
    void setHeartbeatRecvTime(int64_t ms) { heartbeatRecvTime_.store(ms); }
    // The last measured round trip in ms; -1 until a reply came after a request.
    int64_t getHeartbeatDelay();

    ReadThread& getReadThread() { return readThread_; }
    WriteThread& getWriteThread() { return writeThread_; }

private:
    const long id_;
    IOConnector* const connector_;
    const int32_t readBufferSize_;
    std::atomic<int64_t> idleInterval_{-1};
    std::atomic<int64_t> idleTimeout_{5000};
    std::atomic<int64_t> heartbeatSendTime_{0};
    std::atomic<int64_t> heartbeatRecvTime_{0};
    std::atomic<int64_t> heartbeatDelay_{-1};
    std::atomic<int> state_{SessionState::CREATED};
    ODSocket socket_;
    BlockingQueue<IResponse*> responseQueue_;
    BlockingQueue<IRequest*> requestQueue_;
    std::mutex idleMutex_;
    int64_t lastIdleTime_;
    // Declared last: destroyed first, after close() has joined them.
    ReadThread readThread_;
    WriteThread writeThread_;
};

}  // namespace mina
