#pragma once
// Base of every client request but the keep-alive one. Its payload starts
// with the local user's id and session id, 8 bytes each, taken from the
// user's record when the request is constructed (-1 each before any login).
// Subclasses write this header first, then their own fields, and add their
// own length to BaseRequest::dataLength().
#include <cstdint>

#include "net/mina/IRequest.h"

class BaseRequest : public mina::IRequest {
public:
    void writeData(mina::IOBuffer* buffer) override;
    int32_t dataLength() override { return 16; }

    int64_t getUserId() const { return userId_; }

protected:
    BaseRequest();
    // For requests built off the game thread, from a copy of the two ids.
    BaseRequest(int64_t userId, int64_t sessionId) : userId_(userId), sessionId_(sessionId) {}

    int64_t userId_ = -1;
    int64_t sessionId_ = -1;  // never in a debug text or log line
};
