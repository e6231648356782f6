#pragma once
// Picture downloads. The game thread queues tasks; one download thread fetches
// them one at a time into "<localPath>.temp", keeps the file only when the
// reply was 2xx, within the size cap and a whole PNG or JPEG, and renames it
// to localPath; every other outcome deletes the file. Finished tasks, good or
// failed, go back to the game thread, which posts ICON_DOWNLOAD_SUCCESS for
// the good ones.
//
// One download per cache path: a task for a path already under way is
// dropped, and the delivery serves every view waiting on that path. A failed
// one frees the path, so it can be asked for again.
#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "common/BlockingQueue.h"
#include "net/transfer/TransferTasks.h"
#include "net/transfer/TransferUtil.h"

class TransferHttp;

class DownLoadManager {
public:
    // Created on first use (game thread) with its thread.
    static DownLoadManager* getInstance();
    // The instance when one was made, else null (the per-frame pump asks this).
    static DownLoadManager* existing();

    // Takes the task. Dropped when its path is already being fetched.
    void addDownloadTask(DownLoadTask* task);
    // The PreDownload/ file of `url`, fetched (kind 6, no view) when missing.
    void addPreDownloadTask(const std::string& url);
    // The PreDownload/ file of `url` when it is there, else empty.
    static std::string predownloadedPath(const std::string& url);
    // Game thread, once per frame: frees the paths of finished tasks and posts
    // ICON_DOWNLOAD_SUCCESS for each good one.
    void handleResponseInGLThread();

    // Wakes the thread, aborts a transfer under way, joins it and destroys
    // what is queued. Later tasks are destroyed at once. App exit and tests.
    void stop();

    // Settings (game thread; read by the thread at the start of each task).
    void setLimits(const TransferUtil::TransferLimits& limits);
    TransferUtil::TransferLimits getLimits() const;
    // The folder whose picture files the cache cap counts; the storage root
    // unless set before the first task.
    void setCacheRoot(const std::string& root);

    // For tests: tasks finished by the thread and not yet delivered.
    template <typename Rep, typename Period>
    bool waitForResults(size_t count, std::chrono::duration<Rep, Period> timeout) const {
        return resultQueue_.waitForSize(count, timeout);
    }
    bool isFetching(const std::string& localPath) const { return pending_.count(localPath) != 0; }
    // Tasks handed to the download thread so far.
    int64_t startedCount() const { return started_.load(); }

private:
    DownLoadManager();
    void run();
    bool processDownload(DownLoadTask& task, TransferHttp& http);
    void pruneCache(const std::string& keep);

    BlockingQueue<DownLoadTask*> taskQueue_;
    BlockingQueue<DownLoadTask*> resultQueue_;
    std::set<std::string> pending_;  // game thread
    std::atomic<bool> stopping_{false};
    std::atomic<int64_t> started_{0};
    mutable std::mutex settingsMutex_;
    TransferUtil::TransferLimits limits_;
    std::string cacheRoot_;
    bool rootKnown_ = false;  // game thread
    std::thread thread_;
};
