/*
 * Runs posted tasks one after another on a single thread; one mutex guards the queue and both
 * flags. post wakes run, which signals idle_ when the queue is drained.
 */
#include "platform/desktop/Worker.h"

namespace desktop {

// thread_ is declared last, so the mutex, conditions and flags exist before run uses them.
Worker::Worker() : thread_([this] { run(); }) {}

Worker::~Worker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        tasks_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

void Worker::post(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) {
            return;
        }
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

bool Worker::waitIdle(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The queue is already empty while the last task runs, so busy_ has to be checked as well.
    return idle_.wait_for(lock, timeout, [this] { return tasks_.empty() && !busy_; });
}

void Worker::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        if (stopping_) {
            break;
        }
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        busy_ = true;
        // Running the task unlocked lets it call post itself and keeps other posters from waiting
        // on it.
        lock.unlock();
        task();
        lock.lock();
        busy_ = false;
        if (tasks_.empty()) {
            idle_.notify_all();
        }
    }
    busy_ = false;
    idle_.notify_all();
}

}  // namespace desktop
