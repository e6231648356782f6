#pragma once
// The command gateway: models queue commands (game thread, or any thread for
// the flag poll); once per frame the game thread forms at most one batch of up
// to 50 commands and skips forming while more than one task waits; a single
// HTTP thread posts one task at a time; finished results are delivered to the
// observers on the game thread, in arrival order and, within a batch, in
// command order.
//
// Queues: commandQueue (any thread -> game thread), taskQueue (game thread ->
// HTTP thread), resultQueue (HTTP thread -> game thread). The HTTP thread only
// touches the task it took and its own reply buffer.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/BlockingQueue.h"
#include "common/JSONHelper.h"
#include "net/gateway/Command.h"
#include "net/gateway/GatewayLinks.h"
#include "net/gateway/RequestControllerObserver.h"
#include "net/gateway/RequestResult.h"
#include "net/gateway/RequestTask.h"

class RequestController {
public:
    static constexpr const char* BATCH_COMMAND = "CommandTH.sendCommand";
    static constexpr const char* LOGIN_COMMAND = "LoginTH.processLogin";
    static constexpr size_t MAX_COMMANDS_PER_TASK = 50;

    // Created on first use with its HTTP thread; lives until exit.
    static RequestController* getInstance();

    // The gateway address (SERVER_URL): the configured gateway URL unless set here.
    static std::string SERVER_URL();

    void addCommand(RequestControllerObserver* observer, const std::string& className, const std::string& method,
                    const JSONNode& arguments);
    void loginAsync(const JSONNode& arguments);
    void sendCommandsAsync();
    void handleResponsesInGLThread();

    // Server clock in Unix seconds, from the offset learnt from the replies.
    int32_t getServerTime() const;
    void setServerTime(int32_t serverSeconds);

    void setVersion(int version) { version_ = version; }
    int getVersion() const { return version_; }

    // Destroy every waiting task, queued command and undelivered result; a task
    // already in flight is delivered afterwards as usual.
    void clear();
    // clear(), and the reply of a task in flight is dropped too when it comes
    // (sign-out, restart with the cover: nothing reaches the next account).
    void reset();

    // Wiring (game thread, at start-up or in tests).
    void setLinks(GatewayLinks links);
    const GatewayLinks& getLinks() const { return links_; }
    // Posts through the wired notification centre (nothing when unwired).
    void postNotification(const std::string& name, std::optional<int32_t> value = std::nullopt) const;
    void setServerUrl(const std::string& url);
    // What the HTTP thread posts with: (url, document, reply) -> arrived in
    // full. Unset: libcurl. Replaced by fuzzing, which answers without a
    // socket; set it before the first exchange is queued.
    using Transport = std::function<bool(const std::string& url, const std::string& document, std::string& reply)>;
    void setTransport(Transport transport);
    void setTransferLimits(const GatewayTransferLimits& limits) { limits_ = limits; }

    // Counts, for the pump and for tests.
    size_t waitingTasks() const { return taskQueue_.size(); }
    size_t queuedCommands() const { return commandQueue_.size(); }
    // The command that goes out first, or null; it stays the gateway's.
    const Command* frontCommand() const {
        Command* c = nullptr;
        return commandQueue_.tryFront(c) ? c : nullptr;
    }
    // Every queued command, first out first; they stay the gateway's.
    std::vector<const Command*> queuedCommandList() const {
        const std::vector<Command*> all = commandQueue_.snapshot();
        return {all.begin(), all.end()};
    }
    size_t undeliveredResults() const { return resultQueue_.size(); }
    // Waits up to `timeout` until at least `count` results await delivery.
    template <typename Rep, typename Period>
    bool waitForResults(size_t count, std::chrono::duration<Rep, Period> timeout) const {
        return resultQueue_.waitForSize(count, timeout);
    }

private:
    RequestController();
    void runHttpThread();
    void handleResponseInGLThread(RequestResult* result);
    void deliverFailure(RequestTask* task);
    BatchHeader currentHeader() const;
    void prepare(RequestTask& task) const;

    BlockingQueue<RequestTask*> taskQueue_;
    BlockingQueue<RequestResult*> resultQueue_;
    BlockingQueue<Command*> commandQueue_;
    std::atomic<int64_t> serverTimeOffset_{0};
    // Counts resets; game thread only.
    uint64_t generation_ = 0;
    int version_ = 0;
    GatewayLinks links_;
    std::string serverUrl_;
    GatewayTransferLimits limits_;
    mutable std::mutex transportMutex_;
    Transport transport_;
};
