#pragma once
// Resolution of picture redirects (the Graph picture address answers with the
// picture's own address). One thread asks one address at a time and reads the
// redirect without following it; only an http or https target counts. Game
// thread delivery posts ICON_REDIRECT_SUCCESS with each resolved task.
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "common/BlockingQueue.h"
#include "net/transfer/TransferTasks.h"
#include "net/transfer/TransferUtil.h"

class TransferHttp;

class RedirectManager {
public:
    static RedirectManager* getInstance();
    // The instance when one was made, else null (the per-frame pump asks this).
    static RedirectManager* existing();

    void addRedirectTask(RedirectTask* task);
    void handleResponseInGLThread();
    void stop();

    void setLimits(const TransferUtil::TransferLimits& limits);
    template <typename Rep, typename Period>
    bool waitForResults(size_t count, std::chrono::duration<Rep, Period> timeout) const {
        return resultQueue_.waitForSize(count, timeout);
    }
    // Tasks taken by the thread so far (resolved or not).
    int64_t startedCount() const { return started_.load(); }
    // Tasks the thread has finished with, resolved or not.
    int64_t finishedCount() const { return finished_.load(); }

private:
    RedirectManager();
    void run();
    bool processRidirect(RedirectTask& task, TransferHttp& http);

    BlockingQueue<RedirectTask*> taskQueue_;
    BlockingQueue<RedirectTask*> resultQueue_;
    std::atomic<bool> stopping_{false};
    std::atomic<int64_t> started_{0};
    std::atomic<int64_t> finished_{0};
    mutable std::mutex settingsMutex_;
    TransferUtil::TransferLimits limits_;
    std::thread thread_;
};
