#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "net/gateway/RequestTask.h"

// The outcome of one task, handed from the HTTP thread to the game thread.
class RequestResult {
public:
    static constexpr int32_t TRANSFER_OK = 0;
    static constexpr int32_t TRANSFER_FAILED = -1;

    // Takes ownership of the task.
    RequestResult(int32_t error, RequestTask* task, std::string result)
        : error_(error), task_(task), result_(std::move(result)) {}

    int32_t getError() const { return error_; }
    RequestTask* getRequestTask() const { return task_.get(); }
    const std::string& getResult() const { return result_; }

private:
    int32_t error_;
    std::unique_ptr<RequestTask> task_;
    std::string result_;
};
