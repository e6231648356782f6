#pragma once
// Work handed from the host's threads to the game thread. The native callback
// entry points copy their arguments into a task and post it here; the
// per-frame pump drains the queue on the game thread, so no callback touches
// game state from the host's thread.
//
// post() may be called from any thread; drain() from the game thread only.
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

class HostCallbackQueue {
public:
    using Task = std::function<void()>;

    static HostCallbackQueue* getInstance();

    void post(Task task);
    // Runs the tasks posted before the call, oldest first, and returns how
    // many ran. Tasks posted while draining wait for the next drain.
    size_t drain();
    size_t pending() const;
    void clear();

private:
    HostCallbackQueue() = default;

    mutable std::mutex mutex_;
    std::deque<Task> tasks_;
};
