/*
 * Carries commands from the game thread to the web server and their replies back. addCommand only
 * queues; sendCommandsAsync gathers waiting commands into one task, the HTTP thread sends tasks
 * one at a time and queues a result for each, and handleResponsesInGLThread hands those to the
 * observers. Raw pointers pass through the three queues, and whoever pops one takes it over. A
 * generation number stamped on each task tells replies to requests made before a reset from
 * current ones.
 */
#include "net/gateway/RequestController.h"

#include <algorithm>
#include <climits>
#include <thread>
#include <utility>

#include "account/LoginManager.h"
#include "common/ClientConfig.h"
#include "common/CurrentTimeMillis.h"
#include "common/Messages.h"
#include "engine/Log.h"
#include "net/gateway/GatewayHttpClient.h"
#include "net/gateway/GatewayReply.h"

namespace {

constexpr const char* kTag = "GATEWAY";

int32_t localSeconds() { return static_cast<int32_t>(CurrentTimeMillis::get() / 1000); }

}  // namespace

RequestController* RequestController::getInstance() {
    // Never destroyed: the detached HTTP thread blocks on its queue until exit.
    static RequestController* instance = new RequestController();
    return instance;
}

RequestController::RequestController() : links_(GatewayLinks::defaults()) {
    // Runs before the thread exists, because curl's global set-up is not guaranteed to be
    // thread-safe.
    GatewayHttpClient::globalInit();
    std::thread([this] { runHttpThread(); }).detach();
}

std::string RequestController::SERVER_URL() {
    const RequestController* c = getInstance();
    return c->serverUrl_.empty() ? ClientConfig::get().gatewayUrl : c->serverUrl_;
}

void RequestController::setServerUrl(const std::string& url) { serverUrl_ = url; }

void RequestController::setTransport(Transport transport) {
    // The lock is needed because the HTTP thread copies transport_ before each transfer.
    std::lock_guard<std::mutex> lock(transportMutex_);
    transport_ = std::move(transport);
}

void RequestController::setLinks(GatewayLinks links) { links_ = std::move(links); }

void RequestController::postNotification(const std::string& name, std::optional<int32_t> value) const {
    ENGINE_LOG_INFO(kTag, "notice %s", name.c_str());
    if (links_.postNotification) links_.postNotification(name, value);
}

void RequestController::addCommand(RequestControllerObserver* observer, const std::string& className,
                                   const std::string& method, const JSONNode& arguments) {
    commandQueue_.push(new Command(observer, className, method, arguments));
}

void RequestController::prepare(RequestTask& task) const {
    // Generation, address and limits are fixed on the task here, so the HTTP thread takes them
    // from the task and a later setServerUrl does not affect tasks already queued.
    task.setGeneration(generation_);
    task.setUrl(SERVER_URL());
    task.setLimits(limits_);
}

void RequestController::loginAsync(const JSONNode& arguments) {
    // A login skips the command queue and the limit on waiting tasks, but still goes behind tasks
    // already queued.
    auto* task = new LoginRequestTask(LOGIN_COMMAND, arguments);
    prepare(*task);
    taskQueue_.push(task);
}

BatchHeader RequestController::currentHeader() const {
    BatchHeader h;
    // A link that is not set falls back to the same values as the defaults: 0 for client type and
    // flag request, -1 for the ids.
    h.clientType = std::to_string(links_.clientType ? links_.clientType() : 0);
    h.version = std::to_string(version_);
    h.userId = std::to_string(links_.userId ? links_.userId() : -1);
    h.sessionId = std::to_string(links_.sessionId ? links_.sessionId() : -1);
    h.needFlag = std::to_string(links_.commandNeedFlag ? links_.commandNeedFlag() : 0);
    return h;
}

void RequestController::sendCommandsAsync() {
    // The task being sent has left the queue and is not counted, so with one waiting another may
    // join it, but with two the commands stay back and go out together in a later batch.
    if (taskQueue_.size() > 1) return;
    Command* first = nullptr;
    // No command means no task, so an empty batch is never sent.
    if (!commandQueue_.tryPop(first)) return;
    auto* task = new GeneralRequestTask(BATCH_COMMAND);
    task->addCommand(first);
    Command* next = nullptr;
    while (task->commandCount() < MAX_COMMANDS_PER_TASK && commandQueue_.tryPop(next)) task->addCommand(next);
    // The flag request is asked only for a batch that actually leaves.
    task->setHeader(currentHeader());
    prepare(*task);
    taskQueue_.push(task);
}

void RequestController::runHttpThread() {
    GatewayHttpClient http;  // one easy handle for the thread's life: kept-alive connections
    std::string reply;
    for (;;) {
        RequestTask* task = taskQueue_.pop();
        const std::string document = task->buildDocument();
        task->increaseRetryTimes();
        Transport transport;
        {
            std::lock_guard<std::mutex> lock(transportMutex_);
            // Copied so that the lock is not held during the transfer; a new transport applies
            // from the next task on.
            transport = transport_;
        }
        reply.clear();
        bool ok = transport ? transport(task->getUrl(), document, reply)
                            : http.post(task->getUrl(), document, task->getLimits(), reply);
        // Each task yields exactly one result, and a failed transfer passes on no partial text.
        resultQueue_.push(
            new RequestResult(ok ? RequestResult::TRANSFER_OK : RequestResult::TRANSFER_FAILED, task, ok ? reply : ""));
    }
}

void RequestController::handleResponsesInGLThread() {
    RequestResult* result = nullptr;
    while (resultQueue_.tryPop(result)) {
        // Frees the result at the end of each turn, including the one cut short by continue.
        std::unique_ptr<RequestResult> owned(result);
        // A reply to what was asked before a reset belongs to nobody now.
        if (result->getRequestTask() && result->getRequestTask()->getGeneration() != generation_) {
            ENGINE_LOG_INFO(kTag, "reply to %s from before a reset dropped",
                            result->getRequestTask()->getReqUri().c_str());
            continue;
        }
        handleResponseInGLThread(result);
    }
}

void RequestController::deliverFailure(RequestTask* task) {
    if (auto* login = dynamic_cast<LoginRequestTask*>(task)) {
        LoginManager::getInstance()->requestFailed(login);
        return;
    }
    if (auto* batch = dynamic_cast<GeneralRequestTask*>(task)) {
        // Every command of the batch fails on its own; one without an observer is skipped.
        for (Command* c : batch->getCommands())
            if (c->getObserver()) c->getObserver()->requestFailed(c);
    }
}

void RequestController::handleResponseInGLThread(RequestResult* result) {
    RequestTask* task = result->getRequestTask();
    // Null for a login, which is how the code below tells the two kinds of task apart.
    auto* batch = dynamic_cast<GeneralRequestTask*>(task);
    if (result->getError() != RequestResult::TRANSFER_OK) {
        deliverFailure(task);
        return;
    }
    std::optional<JSONNode> parsed = gateway::parseReplyResult(result->getResult());
    if (!parsed) {
        ENGINE_LOG_WARN(kTag, "unreadable reply (%zu bytes) to %s, treated as a failed transfer",
                        result->getResult().size(), task->getReqUri().c_str());
        deliverFailure(task);
        return;
    }
    const JSONNode& res = *parsed;
    const int32_t status = JSONHelper::optInt(res, 0, -1);
    // These three statuses end handling for logins and batches alike: the notice is the only
    // signal, and neither requestResponsed nor requestFailed is called.
    switch (status) {
        case 3:
            postNotification(Messages::SESSION_INVALID);
            return;
        case 4:
            postNotification(Messages::SERVER_INVALID);
            return;
        case 5:
            postNotification(Messages::FORCE_UPGRADE);
            return;
        default:
            break;
    }
    if (!batch) {
        // Only a login with status 0 must have four elements. With another status LoginManager can
        // receive a shorter array, so the status has to be looked at before the rest.
        if (status == 0 && res.size() < 4) {
            ENGINE_LOG_WARN(kTag, "login reply with %zu elements, treated as a failed transfer", res.size());
            deliverFailure(task);
            return;
        }
        if (auto* login = dynamic_cast<LoginRequestTask*>(task)) LoginManager::getInstance()->requestResponsed(login, res);
        return;
    }
    // As with the statuses above, the observers of the batch are not called; only the notice goes
    // out.
    if (status != 0) {
        postNotification(Messages::REQUEST_TIMEOUT);
        return;
    }
    const std::vector<Command*> commands = batch->getCommands();
    // Results are matched to commands by position. Two results for three commands fail the whole
    // batch before anything is delivered, while surplus results are ignored. The length of 4 also
    // covers the reads of res[2] and res[3] below.
    if (res.size() < 4 || !res[1].is_array() || res[1].size() < commands.size()) {
        ENGINE_LOG_WARN(kTag, "reply with too few results for %zu commands, treated as a failed transfer",
                        commands.size());
        deliverFailure(task);
        return;
    }
    // Only numbers count: a null or text flag runs no action, and a missing
    // server time (0 to the observers) leaves the clock offset alone.
    const int32_t flag = res[2].is_number_integer() ? JSONHelper::optInt(res, 2, 0) : 0;
    const int32_t serverTime = res[3].is_number_integer() ? JSONHelper::optInt(res, 3, 0) : 0;
    for (size_t i = 0; i < commands.size(); ++i) {
        Command* c = commands[i];
        // Each observer gets the same flag and time, so a batch of three commands from BaseModel
        // observers runs processFlag three times.
        if (c->getObserver()) c->getObserver()->requestResponsed(c, res[1][i], flag, serverTime);
    }
}

// In 64 bits: a reply may carry any 32-bit time, far from the device clock.
int32_t RequestController::getServerTime() const {
    const int64_t t = int64_t{localSeconds()} + serverTimeOffset_.load();
    return static_cast<int32_t>(std::clamp<int64_t>(t, INT32_MIN, INT32_MAX));
}

void RequestController::setServerTime(int32_t serverSeconds) {
    // Keeps the difference and not the time itself: with 1300 from the server at local 1000 the
    // offset is 300, and at local 1010 getServerTime gives 1310.
    serverTimeOffset_ = int64_t{serverSeconds} - localSeconds();
}

// Empties the queues without telling any observer. A task the HTTP thread is sending is in none of
// them, and its reply is still delivered later unless the generation has changed.
void RequestController::clear() {
    ENGINE_LOG_INFO(kTag, "clear");
    RequestTask* task = nullptr;
    while (taskQueue_.tryPop(task)) delete task;
    Command* command = nullptr;
    while (commandQueue_.tryPop(command)) delete command;
    RequestResult* result = nullptr;
    while (resultQueue_.tryPop(result)) delete result;
}

void RequestController::reset() {
    // Covers the task clear() cannot reach: sent under generation 4, its reply arrives when the
    // generation is 5 and is dropped.
    ++generation_;
    clear();
}
