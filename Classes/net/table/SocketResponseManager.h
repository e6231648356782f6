#pragma once
// Carries decoded server messages and connection errors from the socket
// threads to the game thread. Socket threads push; the game thread drains both
// queues once per frame (Updater) and runs each message's handler there.
#include <chrono>
#include <cstddef>
#include <functional>

#include "common/BlockingQueue.h"

class BaseResponse;

class SocketResponseManager {
public:
    static SocketResponseManager* getInstance();

    // Socket threads. The queue owns the response from then on.
    void pushResponse(BaseResponse* response);
    // Connecting thread: one error code -1 for the game thread.
    void onConnectionFailed();

    // Game thread: runs and destroys every queued response, those queued while
    // draining included, in arrival order.
    void dealResponsesInGLThread();
    // Game thread: each queued -1 becomes one "mina_connect_error" notification.
    void dealErrorInGLThread();

    // Game thread: sees every message just before its handler runs (the
    // app's hand history); empty for none.
    using Observer = std::function<void(const BaseResponse&)>;
    void setObserver(Observer observer) { observer_ = std::move(observer); }

    // Destroys every queued response without running it.
    void clearResponses();
    void onServerError(int code);

    std::size_t getPendingResponseCount() const { return responses_.size(); }
    std::size_t getPendingErrorCount() const { return errors_.size(); }
    // Waits until at least `count` responses are queued; true when they are.
    bool waitForResponses(std::size_t count, std::chrono::milliseconds timeout) const {
        return responses_.waitForSize(count, timeout);
    }
    bool waitForErrors(std::size_t count, std::chrono::milliseconds timeout) const {
        return errors_.waitForSize(count, timeout);
    }

    ~SocketResponseManager();
    SocketResponseManager(const SocketResponseManager&) = delete;
    SocketResponseManager& operator=(const SocketResponseManager&) = delete;

private:
    SocketResponseManager() = default;

    BlockingQueue<BaseResponse*> responses_;
    BlockingQueue<int> errors_;
    Observer observer_;
};
