#pragma once
// The game's queue between a background thread and the game thread: a
// double-ended queue with a mutex and one condition variable. Several threads
// may push; pop() and tryFront() are meant for one consumer (the game thread),
// which may then call them as two separate steps.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

template <typename T>
class BlockingQueue {
public:
    BlockingQueue() = default;
    BlockingQueue(const BlockingQueue&) = delete;
    BlockingQueue& operator=(const BlockingQueue&) = delete;

    void push(T value) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            items_.push_back(std::move(value));
        }
        cond_.notify_all();
    }

    // Waits while empty, then removes and returns the front.
    T pop() {
        std::unique_lock<std::mutex> lock(mutex_);
        cond_.wait(lock, [this] { return !items_.empty(); });
        T value = std::move(items_.front());
        items_.pop_front();
        return value;
    }

    // False when empty; otherwise copies the front into `out` and leaves it queued.
    bool tryFront(T& out) const {
        std::lock_guard<std::mutex> lock(mutex_);
        if (items_.empty()) return false;
        out = items_.front();
        return true;
    }

    // Removes and returns the front without waiting; false when empty.
    bool tryPop(T& out) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (items_.empty()) return false;
        out = std::move(items_.front());
        items_.pop_front();
        return true;
    }

    // A copy of every queued value, front first.
    std::vector<T> snapshot() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::vector<T>(items_.begin(), items_.end());
    }

    std::size_t size() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return items_.size();
    }

    bool empty() const { return size() == 0; }

    // Waits until at least `count` values are queued or `timeout` passed;
    // true when they are.
    template <typename Rep, typename Period>
    bool waitForSize(std::size_t count, std::chrono::duration<Rep, Period> timeout) const {
        std::unique_lock<std::mutex> lock(mutex_);
        return cond_.wait_for(lock, timeout, [&] { return items_.size() >= count; });
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable cond_;
    std::deque<T> items_;
};
