/*
 * Resolves picture redirects on one worker thread. Tasks enter through one queue, the worker asks
 * each address with a GET whose body is dropped, and tasks that gained a redirect address leave
 * through a second queue. The game thread drains that second queue and posts a notification for
 * each task. Whoever takes a task out of a queue must release it or pass it on. stopping_ is
 * shared with the HTTP handle, so raising it also aborts a transfer under way.
 */
#include "net/transfer/RedirectManager.h"

#include "common/Messages.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "net/transfer/TransferHttp.h"

namespace {
constexpr const char* kTag = "TRANSFER";
}

namespace {
// Filled only by getInstance(), so existing() can look for a manager without creating one and
// starting its thread.
std::atomic<RedirectManager*> g_instance{nullptr};
}

RedirectManager* RedirectManager::getInstance() {
    static RedirectManager* instance = [] {
        auto* created = new RedirectManager();
        g_instance = created;
        return created;
    }();
    return instance;
}

RedirectManager* RedirectManager::existing() { return g_instance.load(); }

RedirectManager::RedirectManager() {
    // Must come before the thread starts, because the worker makes its curl handle at once and
    // needs the global set-up done.
    TransferHttp::globalInit([] {
        if (RedirectManager* m = existing()) m->stop();
    });
    thread_ = std::thread([this] { run(); });
}

void RedirectManager::setLimits(const TransferUtil::TransferLimits& limits) {
    std::lock_guard<std::mutex> lock(settingsMutex_);
    limits_ = limits;
}

void RedirectManager::addRedirectTask(RedirectTask* task) {
    if (!task) return;
    if (stopping_) {
        task->release();
        return;
    }
    taskQueue_.push(task);
}

void RedirectManager::handleResponseInGLThread() {
    RedirectTask* task = nullptr;
    while (resultQueue_.tryPop(task)) {
        engine::NotificationCenter::getInstance()->postNotification(Messages::ICON_REDIRECT_SUCCESS, task);
        task->release();
    }
}

void RedirectManager::stop() {
    // The exchange lets only the first call through, so the exit handler does nothing when the
    // manager was already stopped.
    if (stopping_.exchange(true)) return;
    // Wakes a worker blocked in pop(). The flag is raised first, so the worker sees it and
    // returns.
    taskQueue_.push(nullptr);
    if (thread_.joinable()) thread_.join();
    // The worker has been joined, so leftovers are released here. The null may still be queued if
    // the worker left on a real task, hence the test.
    RedirectTask* task = nullptr;
    while (taskQueue_.tryPop(task))
        if (task) task->release();
    while (resultQueue_.tryPop(task)) task->release();
}

void RedirectManager::run() {
    TransferHttp http(stopping_);
    for (;;) {
        RedirectTask* task = taskQueue_.pop();
        if (!task || stopping_) {
            if (task) task->release();
            if (stopping_) return;
            continue;
        }
        ++started_;
        if (!http.ready()) ENGINE_LOG_ERROR(kTag, "curl init failed!");
        // On success the task's reference passes to the result queue, and
        // handleResponseInGLThread() releases it after posting.
        if (http.ready() && processRidirect(*task, http)) resultQueue_.push(task);
        else task->release();
        // Counted after the push, so once finishedCount() includes a task its result is already
        // queued.
        ++finished_;
    }
}

bool RedirectManager::processRidirect(RedirectTask& task, TransferHttp& http) {
    TransferUtil::TransferLimits limits;
    {
        // The limits are copied so the lock is not held during the transfer; a change applies from
        // the next task on.
        std::lock_guard<std::mutex> lock(settingsMutex_);
        limits = limits_;
    }
    ENGINE_LOG_INFO(kTag, "processRedirectRequest url = %s", task.getUrl().c_str());
    if (!TransferUtil::isWebAddress(task.getUrl())) {
        ENGINE_LOG_WARN(kTag, "not an http or https address: %s", task.getUrl().c_str());
        return false;
    }
    // The body is not wanted; a small cap keeps a misbehaving server short.
    limits.maxFileBytes = 64u << 10;
    // A body over the cap ends with a curl error, so the task fails below even if a redirect
    // address arrived.
    const TransferHttp::Result r = http.get(task.getUrl(), nullptr, limits);
    if (r.curlCode != 0) {
        ENGINE_LOG_WARN(kTag, "connect error: %d", r.curlCode);
        return false;
    }
    if (r.redirect.empty()) return false;
    if (!TransferUtil::isWebAddress(r.redirect)) {
        ENGINE_LOG_WARN(kTag, "redirect to a scheme other than http or https refused: %s", r.redirect.c_str());
        return false;
    }
    ENGINE_LOG_INFO(kTag, "redirected: %s", r.redirect.c_str());
    task.setUrlAfterRedirect(r.redirect);
    return true;
}
