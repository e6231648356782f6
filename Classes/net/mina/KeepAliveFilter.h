#pragma once
// Keeps a quiet connection alive and closes a dead one.
//
// At every idle event of a session (each idle interval, 5000 ms in the client)
// the filter asks its factory for a keep-alive request and writes it. The first
// idle event starts a wait; a recognised reply ends it. A session whose wait has
// lasted longer than its idle timeout (100000 ms in the client) when an idle
// event or a reply comes is set CLOSING. Recognised replies never reach the
// session's response queue: one that ends a wait goes straight to its
// doProcess, one that comes while nothing is awaited is dropped.
//
// Times are monotonic milliseconds from engine::clock(), so a test moves a
// ManualClock and fires events by hand. The filter is shared by all sessions of
// its connector and sessions follow one another, so a new session (beforeAdd)
// starts with no wait pending.
#include <cstdint>
#include <functional>
#include <mutex>

#include "net/mina/IOFilter.h"

namespace mina {

class IRequest;

class KeepAliveFilter final : public IOFilter {
public:
    // True when `message` (a decoded response) is a keep-alive reply.
    using ResponsePredicate = std::function<bool(IOSession*, void*)>;
    // A new keep-alive request, or null when none should be sent.
    using RequestFactory = std::function<IRequest*(IOSession*)>;

    KeepAliveFilter(int32_t interval, int32_t timeout, ResponsePredicate isResponse, RequestFactory getRequest);
    ~KeepAliveFilter() override = default;

    void beforeAdd(NextFilter* next, IOSession* session) override;
    void sendMessage(NextFilter* next, IOSession* session, void* message) override;
    void receiveMessage(NextFilter* next, IOSession* session, void* message) override;
    void idleSession(NextFilter* next, IOSession* session) override;

    int32_t getInterval() const { return interval_; }
    int32_t getTimeout() const { return timeout_; }
    bool isWaiting() const;

private:
    const int32_t interval_;
    const int32_t timeout_;
    ResponsePredicate isResponse_;
    RequestFactory getRequest_;
    mutable std::mutex mutex_;
    bool waiting_ = false;
    int64_t waitStart_ = 0;
};

}  // namespace mina
