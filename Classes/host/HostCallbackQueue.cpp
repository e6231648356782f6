#include "host/HostCallbackQueue.h"

#include <utility>

HostCallbackQueue* HostCallbackQueue::getInstance() {
    static HostCallbackQueue queue;
    return &queue;
}

void HostCallbackQueue::post(Task task) {
    if (!task) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
}

size_t HostCallbackQueue::drain() {
    std::deque<Task> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        batch.swap(tasks_);
    }
    // Run outside the lock: a task may call the host, whose answer may post.
    for (Task& task : batch) {
        task();
    }
    return batch.size();
}

size_t HostCallbackQueue::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tasks_.size();
}

void HostCallbackQueue::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.clear();
}
