#pragma once
#include <cstdint>

#include "common/JSONHelper.h"

class Command;

// The callback interface of every web model. Both calls run on the game thread.
class RequestControllerObserver {
public:
    virtual ~RequestControllerObserver() = default;
    // The command's own result, the server's change flags and its clock (Unix seconds).
    virtual void requestResponsed(Command* command, const JSONNode& result, int32_t flag, int32_t serverTime) = 0;
    // The exchange carrying the command failed; nothing is retried.
    virtual void requestFailed(Command* command) = 0;
};
