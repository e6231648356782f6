/*
 * Uses idle events to send keep-alive requests and to time how long a reply has been missing.
 * idleSession starts or checks the wait and receiveMessage ends it; both work on the same flag and
 * start time, which the mutex guards because they may run on different session threads. An overdue
 * session is only marked as closing, never closed here.
 */
#include "net/mina/KeepAliveFilter.h"

#include "engine/Clock.h"
#include "net/mina/IOSession.h"
#include "net/mina/IResponse.h"

namespace mina {

KeepAliveFilter::KeepAliveFilter(int32_t interval, int32_t timeout, ResponsePredicate isResponse,
                                 RequestFactory getRequest)
    : interval_(interval),
      timeout_(timeout),
      isResponse_(std::move(isResponse)),
      getRequest_(std::move(getRequest)) {}

bool KeepAliveFilter::isWaiting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return waiting_;
}

void KeepAliveFilter::beforeAdd(NextFilter* next, IOSession* session) {
    session->setIdleInterval(interval_);
    session->setIdleTimeout(timeout_);
    {
        // A wait left over from an earlier session must not count against this one.
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_ = false;
        waitStart_ = 0;
    }
    next->beforeAdd(session);
}

void KeepAliveFilter::sendMessage(NextFilter* next, IOSession* session, void* message) {
    next->sendMessage(session, message);
}

void KeepAliveFilter::receiveMessage(NextFilter* next, IOSession* session, void* message) {
    // Without a predicate every response passes on as an ordinary one.
    if (!isResponse_ || !isResponse_(session, message)) {
        next->receiveMessage(session, message);
        return;
    }
    auto* reply = static_cast<IResponse*>(message);
    const int64_t now = engine::clock().monotonicMillis();
    // Decided under the lock but acted on after it, so doProcess can call isWaiting() without
    // deadlocking.
    bool deliver = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (waiting_) {
            session->setHeartbeatRecvTime(now);
            // With a wait begun at 5000 and a timeout of 100000, a reply at 105000 is in time and
            // one at 105001 marks the session, though it is still processed.
            if (now > waitStart_ + session->getIdleTimeout()) session->markClosing();
            waiting_ = false;
            deliver = true;
        }
    }
    if (deliver) {
        reply->doProcess(session);
    } else {
        delete reply;
    }
}

void KeepAliveFilter::idleSession(NextFilter*, IOSession* session) {
    const int64_t now = engine::clock().monotonicMillis();
    if (getRequest_) {
        if (IRequest* request = getRequest_(session)) {
            session->write(request);
            session->setHeartbeatSendTime(now);
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Later idle events keep the first start time, so repeated requests do not extend the wait.
    // Started at 5000 with events every 5000 ms and a timeout of 100000, the event at 105000
    // passes and the one at 110000 marks the session.
    if (!waiting_) {
        waiting_ = true;
        waitStart_ = now;
    } else if (now > waitStart_ + session->getIdleTimeout()) {
        session->markClosing();
        waiting_ = false;
    }
}

}  // namespace mina
