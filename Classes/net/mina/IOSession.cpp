/*
 * Holds one connection's state, queues and threads, and takes them down in a fixed order. Requests
 * and responses cross between the caller and the session threads through the two queues, and what
 * is still queued belongs to the session. A session thread may only mark the session as closing;
 * close() does the joining.
 */
#include "net/mina/IOSession.h"

#include "engine/Clock.h"
#include "net/mina/IOConnector.h"
#include "net/mina/IRequest.h"
#include "net/mina/IResponse.h"

namespace mina {

IOSession::IOSession(long id, IOConnector* connector, int32_t readBufferSize)
    : id_(id),
      connector_(connector),
      readBufferSize_(readBufferSize),
      lastIdleTime_(engine::clock().monotonicMillis()) {
    readThread_.init(this);
    writeThread_.init(this);
}

IOSession::~IOSession() {
    close();
    // Drained only after close() has joined both threads, which might still use the queues.
    for (IRequest* request : requestQueue_.drain()) delete request;
    for (IResponse* response : responseQueue_.drain()) delete response;
}

void IOSession::write(IRequest* request) {
    if (request != nullptr) requestQueue_.add(request);
}

IResponse* IOSession::read(int64_t ms) {
    return ms > 0 ? responseQueue_.poll(ms) : responseQueue_.remove();
}

void IOSession::markClosing() {
    int expected = SessionState::CONNECTED;
    if (!state_.compare_exchange_strong(expected, SessionState::CLOSING)) {
        // The failed exchange stored the actual state in expected, so it must be set again.
        expected = SessionState::CREATED;
        state_.compare_exchange_strong(expected, SessionState::CLOSING);
    }
}

void IOSession::close() {
    // CLOSED alone is not enough, as setState can store it while a thread or the socket still
    // needs cleaning up.
    if (getState() == SessionState::CLOSED && !readThread_.joinable() && !writeThread_.joinable() &&
        !socket_.isOpen()) {
        return;
    }
    state_.store(SessionState::CLOSING);
    // Wake both threads instead of letting them finish their waits.
    socket_.Shutdown();
    requestQueue_.add(nullptr);
    readThread_.join();
    writeThread_.join();
    // Closed only after the joins, so neither thread can use a descriptor number the system has
    // reused.
    socket_.Close();
    state_.store(SessionState::CLOSED);
}

IOFilterChain* IOSession::getFilterChain() const {
    return connector_ != nullptr ? connector_->getFilterChain() : nullptr;
}

bool IOSession::checkAndSetIdle(int64_t now) {
    const int64_t interval = idleInterval_.load();
    if (interval <= 0) return false;
    std::lock_guard<std::mutex> lock(idleMutex_);
    // With interval 5000 and last event 12000, 16999 returns false; 17000 returns true and becomes
    // the new start.
    if (now - lastIdleTime_ < interval) return false;
    lastIdleTime_ = now;
    return true;
}

int64_t IOSession::getHeartbeatDelay() {
    const int64_t send = heartbeatSendTime_.load();
    const int64_t recv = heartbeatRecvTime_.load();
    // While a newer request is unanswered the old result stays: sent 1000, received 1080 gives 80,
    // and sending again at 6000 still returns 80.
    if (recv > send) heartbeatDelay_.store(recv - send);
    return heartbeatDelay_.load();
}

}  // namespace mina
