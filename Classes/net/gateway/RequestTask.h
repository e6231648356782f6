#pragma once
// One HTTP exchange. Everything the HTTP thread needs is copied into the task
// when the game thread forms it, so that thread reads nothing the game owns.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/JSONHelper.h"
#include "net/gateway/Command.h"

// Bounds of one exchange. Past any of them the exchange is a failed transfer.
struct GatewayTransferLimits {
    long connectTimeoutSeconds = 15;
    // Abandoned when slower than lowSpeedBytesPerSecond for lowSpeedSeconds.
    long lowSpeedBytesPerSecond = 1;
    long lowSpeedSeconds = 20;
    // A slow-drip server must not hold the only HTTP thread for ever.
    long overallTimeoutSeconds = 120;
    // Nor exhaust memory with an endless reply.
    size_t maxReplyBytes = 8u << 20;
};

class RequestTask {
public:
    explicit RequestTask(std::string reqUri) : reqUri_(std::move(reqUri)) {}
    virtual ~RequestTask() = default;
    RequestTask(const RequestTask&) = delete;
    RequestTask& operator=(const RequestTask&) = delete;

    const std::string& getReqUri() const { return reqUri_; }
    int32_t getRetryTimes() const { return retryTimes_; }
    void increaseRetryTimes() { ++retryTimes_; }
    // The gateway's reset count when the task was queued: a reply to a task
    // queued before a reset (a signed-out account's) is dropped.
    uint64_t getGeneration() const { return generation_; }
    void setGeneration(uint64_t g) { generation_ = g; }

    // Where and how to post, fixed when the task is formed.
    const std::string& getUrl() const { return url_; }
    void setUrl(std::string url) { url_ = std::move(url); }
    const GatewayTransferLimits& getLimits() const { return limits_; }
    void setLimits(const GatewayTransferLimits& limits) { limits_ = limits; }

    // The compact JSON document posted for this task.
    virtual std::string buildDocument() const = 0;

private:
    std::string reqUri_;
    int32_t retryTimes_ = 0;
    uint64_t generation_ = 0;
    std::string url_;
    GatewayTransferLimits limits_;
};

// The five header values of a batch, as decimal texts.
struct BatchHeader {
    std::string clientType = "0";
    std::string version = "0";
    std::string userId = "-1";
    std::string sessionId = "-1";
    std::string needFlag = "0";
};

class GeneralRequestTask : public RequestTask {
public:
    explicit GeneralRequestTask(std::string reqUri) : RequestTask(std::move(reqUri)) {}

    // Takes ownership.
    void addCommand(Command* command) { commands_.emplace_back(command); }
    std::vector<Command*> getCommands() const;
    size_t commandCount() const { return commands_.size(); }

    void setHeader(BatchHeader header) { header_ = std::move(header); }
    const BatchHeader& getHeader() const { return header_; }

    // {"tUri": reqUri, "args": [clientType, version, userId, sessionId, needFlag, [[class, method, args], ...]]}
    std::string buildDocument() const override;

private:
    std::vector<std::unique_ptr<Command>> commands_;
    BatchHeader header_;
};

class LoginRequestTask : public RequestTask {
public:
    LoginRequestTask(std::string reqUri, JSONNode arguments)
        : RequestTask(std::move(reqUri)), arguments_(std::move(arguments)) {}

    const JSONNode& getArguments() const { return arguments_; }
    // {"tUri": reqUri, "args": arguments}
    std::string buildDocument() const override;

private:
    JSONNode arguments_;
};
