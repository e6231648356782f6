#pragma once
// Moves responses from the manager's current session to the game-thread queue
// (SocketResponseManager) as they arrive. It never holds the session lock:
// it keeps its own reference to the session it reads from, so the connecting
// thread is never blocked behind it and a session is never freed under it.
#include <atomic>

#include "net/mina/Thread.h"

class RequestResponseManager;

class ResponseHandlerThread final : public mina::Thread {
public:
    // How long one read of the session's response queue waits.
    static constexpr long long kReadMillis = 10;
    // How long it waits for a session when there is none.
    static constexpr long long kNoSessionMillis = 100;

    ~ResponseHandlerThread() override;
    void init(RequestResponseManager* manager);
    void toggle(bool running) { running_.store(running); }
    bool isRunning() const { return running_.load(); }
    void run() override;

private:
    RequestResponseManager* manager_ = nullptr;
    std::atomic<bool> running_{false};
};
