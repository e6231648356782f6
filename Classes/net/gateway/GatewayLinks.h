#pragma once
// What the gateway reads from, and tells, the rest of the client. defaults()
// reads the ids from the user model and posts to the engine's notification
// centre; the app adds the charge catalogue (client type) and the flag model
// (flag request, flag processing) at start-up; tests wire recording fakes.
// Every function is called on the game thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct GatewayLinks {
    std::function<int32_t()> clientType;       // ChargeIdsConfig::getClientType
    std::function<int64_t()> userId;           // the local user's id, -1 when none
    std::function<int64_t()> sessionId;        // the local user's session id, -1 when none
    std::function<int32_t()> commandNeedFlag;  // FlagModel::commandNeedFlag: 1 or 0
    std::function<void(int32_t)> processFlag;  // FlagModel::processFlag
    // Posts an engine notification, with an integer object when one is given.
    std::function<void(const std::string&, std::optional<int32_t>)> postNotification;

    // Ids from UserModel (-1 without a user), notices to engine::NotificationCenter
    // (an IntegerObject when a value is given), client type 0, no flag request.
    static GatewayLinks defaults();
};
