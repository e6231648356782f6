/*
 * Uploads avatar pictures on one worker thread. The worker takes a task, posts its picture,
 * reduces the reply to an id or an empty text and queues that text. The game thread drains the
 * texts, stores an id in the local user's record and posts the outcome. Tasks are plain heap
 * objects that the manager owns from addUploadTask() on. stopping_ is shared with the HTTP handle,
 * so stop() can cut a transfer short.
 */
#include "net/transfer/UploadManager.h"

#include <cstdlib>

#include "account/User.h"
#include "account/UserModel.h"
#include "common/Messages.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "net/transfer/TransferHttp.h"

namespace {
constexpr const char* kTag = "TRANSFER";

// Strips blanks and line ends from both ends, so " 0|205\r\n" becomes "0|205"; a text of blanks
// alone gives an empty one.
std::string trim(const std::string& s) {
    const char* ws = " \t\r\n";
    const size_t a = s.find_first_not_of(ws);
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(ws) - a + 1);
}
}  // namespace

namespace {
std::atomic<UploadManager*> g_instance{nullptr};
}

UploadManager* UploadManager::getInstance() {
    static UploadManager* instance = [] {
        auto* created = new UploadManager();
        g_instance = created;
        return created;
    }();
    return instance;
}

UploadManager* UploadManager::existing() { return g_instance.load(); }

UploadManager::UploadManager() {
    TransferHttp::globalInit([] {
        if (UploadManager* m = existing()) m->stop();
    });
    // Needs no lock, as the worker has not started yet. setLimits() replaces the whole struct,
    // this value included.
    limits_.connectTimeoutSeconds = 20;
    thread_ = std::thread([this] { run(); });
}

void UploadManager::setLimits(const TransferUtil::TransferLimits& limits) {
    std::lock_guard<std::mutex> lock(settingsMutex_);
    limits_ = limits;
}

void UploadManager::addUploadTask(UploadTask* task) {
    if (!task) return;
    if (stopping_) {
        delete task;
        return;
    }
    taskQueue_.push(task);
}

void UploadManager::handleResponseInGLThread() {
    std::string result;
    while (resultQueue_.tryPop(result)) {
        // The worker reports failure as an empty text. An accepted id is above 100 and so has at
        // least three digits, which means this test cannot catch one.
        if (result.size() < 2) {
            engine::NotificationCenter::getInstance()->postNotification(Messages::ICON_UPLOAD_FAIL);
            continue;
        }
        // The icon is stored before the notification goes out, so observers of ICON_UPLOAD_SUCCESS
        // already find the new one.
        if (User* user = UserModel::getInstance()->getUser()) user->setIcon(result);
        engine::NotificationCenter::getInstance()->postNotification(Messages::ICON_UPLOAD_SUCCESS);
    }
}

void UploadManager::stop() {
    if (stopping_.exchange(true)) return;
    // Wakes the worker if it is waiting in pop(); the flag raised above then makes it return.
    taskQueue_.push(nullptr);
    if (thread_.joinable()) thread_.join();
    UploadTask* task = nullptr;
    while (taskQueue_.tryPop(task)) delete task;
}

void UploadManager::run() {
    TransferHttp http(stopping_);
    for (;;) {
        UploadTask* task = taskQueue_.pop();
        if (!task || stopping_) {
            delete task;
            if (stopping_) return;
            continue;
        }
        std::string result = processUpload(*task, http);
        delete task;
        // Failures are queued too, so each processed task leads to one notification.
        resultQueue_.push(std::move(result));
    }
}

std::string UploadManager::iconIdFromReply(const std::string& reply) {
    const std::string text = trim(reply);
    const size_t bar = text.find('|');
    if (bar == std::string::npos) {
        ENGINE_LOG_WARN(kTag, "array size less than 2");
        return {};
    }
    const std::string code = text.substr(0, bar);
    // Takes the text between the first and second bar. For "0|205|x" the bars are at 1 and 5, so
    // the length is 5 - 1 - 1 = 3 and the id is "205". With no second bar the length is huge and
    // substr stops at the end of the text.
    const std::string id = text.substr(bar + 1, text.find('|', bar + 1) - bar - 1);
    const int value = std::atoi(code.c_str());
    // atoi also gives 0 for an empty text, so the second test is what turns away "|205".
    if (value != 0 || code.empty()) {
        ENGINE_LOG_WARN(kTag, "upload error code = %d", value);
        return {};
    }
    // The digit check runs first and limits the length, so strtoll cannot overflow. "0|100" is
    // refused and "0|101" is accepted.
    if (!TransferUtil::isDecimalId(id) || std::strtoll(id.c_str(), nullptr, 10) <= 100) {
        ENGINE_LOG_WARN(kTag, "upload reply without a picture id above 100");
        return {};
    }
    ENGINE_LOG_INFO(kTag, "iconID = %s", id.c_str());
    return id;
}

std::string UploadManager::processUpload(UploadTask& task, TransferHttp& http) {
    ENGINE_LOG_INFO(kTag, "processUploadRequest");
    if (!http.ready()) return {};
    if (!TransferUtil::isWebAddress(task.getUrl())) {
        ENGINE_LOG_WARN(kTag, "upload address is not http or https");
        return {};
    }
    TransferUtil::TransferLimits limits;
    {
        // Copied under the lock, so that setLimits() never waits for an upload to end.
        std::lock_guard<std::mutex> lock(settingsMutex_);
        limits = limits_;
    }
    std::string reply;
    const TransferHttp::Result r =
        http.postUpload(task.getUrl(), task.getUserID(), task.getSessionID(), task.getFilePath(), limits, reply);
    if (r.curlCode != 0) {
        ENGINE_LOG_WARN(kTag, "res = %d", r.curlCode);
        return {};
    }
    return iconIdFromReply(reply);
}
