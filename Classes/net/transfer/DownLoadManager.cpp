/*
 * Passes tasks through two queues: addDownloadTask() fills the first, run() on the download thread
 * takes from it and pushes the outcome to the second, and handleResponseInGLThread() empties that.
 * A task belongs to whichever side holds it and is released at the end of its way. pending_ has no
 * lock and must stay with the game thread, while the limits and the cache root cross threads under
 * settingsMutex_. stop() joins the thread before it empties the queues.
 */
#include "net/transfer/DownLoadManager.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "common/Messages.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/PictureCheck.h"
#include "net/transfer/TransferHttp.h"
#include "storage/StorageConstants.h"
#include "storage/StoragePaths.h"

namespace {
constexpr const char* kTag = "TRANSFER";
constexpr const char* kTempEnding = ".temp";
}  // namespace

namespace {
// Kept apart from the static in getInstance() so that existing() can look without starting a
// thread.
std::atomic<DownLoadManager*> g_instance{nullptr};
}

DownLoadManager* DownLoadManager::getInstance() {
    static DownLoadManager* instance = [] {
        auto* created = new DownLoadManager();
        g_instance = created;
        return created;
    }();
    return instance;
}

DownLoadManager* DownLoadManager::existing() { return g_instance.load(); }

DownLoadManager::DownLoadManager() {
    // The hook asks existing() and not getInstance(), so a shutdown cannot create a manager just
    // to stop it.
    TransferHttp::globalInit([] {
        if (DownLoadManager* m = existing()) m->stop();
    });
    thread_ = std::thread([this] { run(); });
}

void DownLoadManager::setLimits(const TransferUtil::TransferLimits& limits) {
    std::lock_guard<std::mutex> lock(settingsMutex_);
    limits_ = limits;
}

TransferUtil::TransferLimits DownLoadManager::getLimits() const {
    std::lock_guard<std::mutex> lock(settingsMutex_);
    return limits_;
}

void DownLoadManager::setCacheRoot(const std::string& root) {
    std::lock_guard<std::mutex> lock(settingsMutex_);
    cacheRoot_ = root;
    rootKnown_ = true;
}

void DownLoadManager::addDownloadTask(DownLoadTask* task) {
    if (!task) return;
    if (!rootKnown_) setCacheRoot(StoragePaths::getStorageRoot());
    // insert() reports false for a path already pending, so the second of two equal tasks is
    // released here. The stopping_ test comes first, which keeps a refused task's path out of
    // pending_.
    if (stopping_ || !pending_.insert(task->getLocalPath()).second) {
        task->release();
        return;
    }
    taskQueue_.push(task);
}

void DownLoadManager::addPreDownloadTask(const std::string& url) {
    if (!TransferUtil::isWebAddress(url)) return;
    const std::string path = StoragePaths::folderPath(Constants::FOLDER_PREDOWNLOAD) + TransferUtil::md5(url);
    if (engine::FileUtils::getInstance()->isFileExist(path)) return;
    addDownloadTask(new DownLoadTask(url, path, 6, -1));
}

std::string DownLoadManager::predownloadedPath(const std::string& url) {
    const std::string path = StoragePaths::folderPath(Constants::FOLDER_PREDOWNLOAD) + TransferUtil::md5(url);
    return engine::FileUtils::getInstance()->isFileExist(path) ? path : std::string();
}

void DownLoadManager::handleResponseInGLThread() {
    DownLoadTask* task = nullptr;
    while (resultQueue_.tryPop(task)) {
        // The path is freed before the post so that an observer can ask for the same file again at
        // once. The post passes a bare pointer, hence the release comes last.
        pending_.erase(task->getLocalPath());
        if (task->succeeded())
            engine::NotificationCenter::getInstance()->postNotification(Messages::ICON_DOWNLOAD_SUCCESS, task);
        task->release();
    }
}

void DownLoadManager::stop() {
    if (stopping_.exchange(true)) return;
    // The null task wakes a thread blocked in pop(); stopping_ is already set by then, so run()
    // returns and does not wait again.
    taskQueue_.push(nullptr);
    if (thread_.joinable()) thread_.join();
    DownLoadTask* task = nullptr;
    // The null may still be queued when run() left on an earlier, real task.
    while (taskQueue_.tryPop(task))
        if (task) task->release();
    while (resultQueue_.tryPop(task)) task->release();
    pending_.clear();
}

void DownLoadManager::run() {
    TransferHttp http(stopping_);
    for (;;) {
        DownLoadTask* task = taskQueue_.pop();
        if (!task || stopping_) {
            if (task) task->release();
            if (stopping_) return;
            continue;
        }
        ++started_;
        if (!http.ready()) ENGINE_LOG_ERROR(kTag, "error: cannot init curl");
        // The outcome has to be set before the push, which gives the task away: the game thread
        // may release it at once.
        task->setSucceeded(http.ready() && processDownload(*task, http));
        resultQueue_.push(task);
    }
}

bool DownLoadManager::processDownload(DownLoadTask& task, TransferHttp& http) {
    const TransferUtil::TransferLimits limits = getLimits();
    const std::string& url = task.getUrl();
    const std::string& localPath = task.getLocalPath();
    ENGINE_LOG_INFO(kTag, "download url = %s", url.c_str());
    ENGINE_LOG_INFO(kTag, "download localPath = %s", localPath.c_str());
    if (!TransferUtil::isWebAddress(url)) {
        ENGINE_LOG_WARN(kTag, "not an http or https address, nothing fetched: %s", url.c_str());
        return false;
    }
    const std::string temp = localPath + kTempEnding;
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) {
        ENGINE_LOG_ERROR(kTag, "error: cannot open file for write, %s", temp.c_str());
        return false;
    }
    const TransferHttp::Result r = http.get(url, file, limits);
    // fclose() writes out what is still buffered, so a full disk may show up here first; its
    // result counts as part of the download.
    const bool closed = std::fclose(file) == 0;
    auto fail = [&] {
        std::remove(temp.c_str());
        return false;
    };
    if (r.tooLarge) {
        ENGINE_LOG_WARN(kTag, "download above %zu bytes abandoned: %s", limits.maxFileBytes, url.c_str());
        return fail();
    }
    if (r.curlCode != 0 || !closed) {
        ENGINE_LOG_WARN(kTag, "curl failed, code: %d", r.curlCode);
        return fail();
    }
    // curl can report success for a 404 whose body is an error page, so the status is judged
    // separately.
    if (r.status < 200 || r.status > 299) {
        ENGINE_LOG_WARN(kTag, "download refused with HTTP %ld: %s", r.status, url.c_str());
        return fail();
    }
    if (!engine::isWholePictureFile(temp)) {
        ENGINE_LOG_WARN(kTag, "download is no whole PNG or JPEG picture: %s", url.c_str());
        return fail();
    }
    // C leaves it to the platform whether rename() replaces an existing file, so the old one goes
    // first.
    std::remove(localPath.c_str());
    if (std::rename(temp.c_str(), localPath.c_str()) != 0) {
        ENGINE_LOG_ERROR(kTag, "error: rename file failed, %s", localPath.c_str());
        return fail();
    }
    pruneCache(localPath);
    return true;
}

void DownLoadManager::pruneCache(const std::string& keep) {
    namespace fs = std::filesystem;
    std::string root;
    size_t cap;
    {
        std::lock_guard<std::mutex> lock(settingsMutex_);
        root = cacheRoot_;
        cap = limits_.maxCacheBytes;
    }
    if (root.empty()) return;
    static const char* kFolders[] = {Constants::FOLDER_FACEBOOK, Constants::FOLDER_CUSTOM,     Constants::FOLDER_GIFT,
                                     Constants::FOLDER_TASK,     Constants::FOLDER_FESTIVAL,   Constants::FOLDER_COLLECTION,
                                     Constants::FOLDER_POST,     Constants::FOLDER_PREDOWNLOAD};
    struct Entry {
        fs::file_time_type time;
        uintmax_t size;
        fs::path path;
    };
    std::vector<Entry> files;
    uintmax_t total = 0;
    std::error_code ec;
    for (const char* folder : kFolders) {
        for (fs::directory_iterator it(fs::path(root) / folder, ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path& p = it->path();
            if (!it->is_regular_file(ec)) continue;
            const uintmax_t size = it->file_size(ec);
            if (ec) continue;
            // Counted before the exclusions: protected files use up the cap too, though they are
            // no candidates for removal. With a cap of 100, an avatar of 30 and files of 50
            // (older) and 40, the total is 120; removing the 50 leaves 70 and the loop below
            // stops.
            total += size;
            const std::string name = p.filename().string();
            // The own avatar, files under way and the file just kept never go.
            if (name == Constants::CUSTOM_ICON_FILENAME || p.extension() == kTempEnding || p.string() == keep) continue;
            files.push_back({it->last_write_time(ec), size, p});
        }
        ec.clear();
    }
    if (total <= cap) return;
    std::sort(files.begin(), files.end(), [](const Entry& a, const Entry& b) { return a.time < b.time; });
    for (const Entry& e : files) {
        if (total <= cap) break;
        // A file that could not be removed still counts, and the next oldest is tried.
        if (fs::remove(e.path, ec)) total -= e.size;
    }
}
