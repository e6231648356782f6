#pragma once
#include <string>

#include "net/gateway/RequestControllerObserver.h"

// Base of every web model but the flag model: routes a command's result to
// processResult, then hands the flag and the server time on (a server time
// of 0, which a reply without one gives, leaves the clock as it is).
class BaseModel : public RequestControllerObserver {
public:
    void requestResponsed(Command* command, const JSONNode& result, int32_t flag, int32_t serverTime) override;
    virtual void processResult(const std::string& method, const JSONNode& result, Command* command) = 0;
};
