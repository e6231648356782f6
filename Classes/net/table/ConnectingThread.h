#pragma once
// The connection manager's own thread: opens and closes sessions and sends the
// queued requests (RequestResponseManager::connectingPass, over and over).
#include <atomic>

#include "net/mina/Thread.h"

class RequestResponseManager;

class ConnectingThread final : public mina::Thread {
public:
    ~ConnectingThread() override;
    void init(RequestResponseManager* manager);
    void stop() { stopping_.store(true); }
    bool isStopping() const { return stopping_.load(); }
    void run() override;

private:
    RequestResponseManager* manager_ = nullptr;
    std::atomic<bool> stopping_{false};
};
