#pragma once
// 10010: proves a new connection; clientTime is the client's clock in
// milliseconds when the frame is built.
#include "net/table/BaseRequest.h"

class UserPingRequest : public BaseRequest {
public:
    UserPingRequest() = default;
    // The connection manager's handshake ping, built on its own thread from
    // the ids the game thread handed over (the user's record is not read).
    UserPingRequest(int64_t userId, int64_t sessionId) : BaseRequest(userId, sessionId) {}
    int32_t type() override { return 10010; }
    void writeData(mina::IOBuffer* buffer) override;
    int32_t dataLength() override { return BaseRequest::dataLength() + 8; }
    std::string toString() override;
};
