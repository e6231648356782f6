#include "host/HostCallbackQueue.h"

#include <exception>
#include <utility>

#include "engine/Log.h"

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
    // A task that throws is logged; it must not take the rest of the batch
    // with it (they were already taken off the queue).
    for (Task& task : batch) {
        try {
            task();
        } catch (const std::exception& e) {
            ENGINE_LOG_ERROR("HOST", "host callback failed: %s", e.what());
        } catch (...) {
            ENGINE_LOG_ERROR("HOST", "host callback failed");
        }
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
