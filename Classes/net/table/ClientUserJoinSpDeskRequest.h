#pragma once
// 19000: enters a private room by its number and password (may be empty).
#include <string>

#include "net/table/BaseRequest.h"

class ClientUserJoinSpDeskRequest : public BaseRequest {
public:
    ClientUserJoinSpDeskRequest(int64_t money, int32_t deskID, std::string password)
        : money_(money), deskID_(deskID), password_(std::move(password)) {}
    int32_t type() override { return 19000; }
    void writeData(mina::IOBuffer* buffer) override;
    int32_t dataLength() override;
    // Without the password.
    std::string toString() override;

private:
    int64_t money_;
    int32_t deskID_;
    std::string password_;
};
