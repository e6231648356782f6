#pragma once
// The avatar upload. One thread posts one picture at a time and turns the
// reply into a result text: the new picture id, or empty on any failure. The
// game thread gives an id to the local user's record and posts
// ICON_UPLOAD_SUCCESS; an empty result posts ICON_UPLOAD_FAIL.
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "common/BlockingQueue.h"
#include "net/transfer/TransferTasks.h"
#include "net/transfer/TransferUtil.h"

class TransferHttp;

class UploadManager {
public:
    static UploadManager* getInstance();
    // The instance when one was made, else null (the per-frame pump asks this).
    static UploadManager* existing();

    void addUploadTask(UploadTask* task);
    void handleResponseInGLThread();
    void stop();

    // The reply "0|<id>" gives the id; only a decimal id above 100 counts (a
    // smaller number or any other text would be read as a built-in avatar or
    // an address). Empty for every other reply.
    static std::string iconIdFromReply(const std::string& reply);

    void setLimits(const TransferUtil::TransferLimits& limits);
    template <typename Rep, typename Period>
    bool waitForResults(size_t count, std::chrono::duration<Rep, Period> timeout) const {
        return resultQueue_.waitForSize(count, timeout);
    }

private:
    UploadManager();
    void run();
    std::string processUpload(UploadTask& task, TransferHttp& http);

    BlockingQueue<UploadTask*> taskQueue_;
    BlockingQueue<std::string> resultQueue_;
    std::atomic<bool> stopping_{false};
    mutable std::mutex settingsMutex_;
    TransferUtil::TransferLimits limits_;
    std::thread thread_;
};
