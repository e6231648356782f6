#pragma once
// 11000, the keep-alive probe: no user header, one byte of value 1.
#include "net/mina/IRequest.h"

class UserSyncRequest : public mina::IRequest {
public:
    int32_t type() override { return 11000; }
    void writeData(mina::IOBuffer* buffer) override { buffer->put(1); }
    int32_t dataLength() override { return 1; }
    std::string toString() override { return "UserSyncRequest"; }
};
