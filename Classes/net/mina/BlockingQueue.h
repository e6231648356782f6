#pragma once
// The session framework's queue between a caller and a session thread: an
// unbounded FIFO with a timed poll.
//
// poll() hands back the head at once when the queue is not empty, and only
// waits when it is: a queued request or response never pays for the wait.
// Waits are measured on the steady clock, so a wall clock set back or forward
// neither stretches nor cuts them.
//
// A held queue looks empty to poll() and remove() (drain() still empties it):
// the switch is made under the queue's lock, so once setHeld(true) returns no
// consumer can take an item, even one already waiting in poll().
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>

namespace mina {

template <typename T>
class BlockingQueue {
public:
    BlockingQueue() = default;
    BlockingQueue(const BlockingQueue&) = delete;
    BlockingQueue& operator=(const BlockingQueue&) = delete;

    // Appends and wakes one waiter.
    void add(T value) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            items_.push_back(std::move(value));
        }
        cond_.notify_one();
    }

    // The head, removed; when empty, waits up to `ms` milliseconds for one.
    // T{} (null for pointers) when the queue is still empty.
    T poll(int64_t ms) {
        uint64_t ignored = 0;
        return poll(ms, ignored);
    }
    // The same, also telling how many drains had happened when the head was
    // taken: a consumer that holds an item for a while compares it with
    // drainCount() to learn whether a clear came after it took the item.
    T poll(int64_t ms, uint64_t& drainsAtTake) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!available() && ms > 0) {
            cond_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return available(); });
        }
        drainsAtTake = drains_;
        if (!available()) return T{};
        T value = std::move(items_.front());
        items_.pop_front();
        return value;
    }

    // Waits while empty, then removes and returns the head.
    T remove() {
        std::unique_lock<std::mutex> lock(mutex_);
        cond_.wait(lock, [this] { return available(); });
        T value = std::move(items_.front());
        items_.pop_front();
        return value;
    }

    // Takes everything queued, in order, without waiting.
    std::deque<T> drain() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::deque<T> all;
        all.swap(items_);
        ++drains_;
        return all;
    }

    uint64_t drainCount() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return drains_;
    }

    std::size_t size() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return items_.size();
    }

    bool empty() const { return size() == 0; }

    void setHeld(bool held) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            held_ = held;
        }
        cond_.notify_all();
    }

private:
    bool available() const { return !held_ && !items_.empty(); }

    mutable std::mutex mutex_;
    std::condition_variable cond_;
    std::deque<T> items_;
    bool held_ = false;
    uint64_t drains_ = 0;
};

}  // namespace mina
