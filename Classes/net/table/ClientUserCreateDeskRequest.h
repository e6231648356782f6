#pragma once
// 18000: opens a private room with the chips brought, its big blind, a
// password (may be empty) and the friends invited.
#include <string>
#include <vector>

#include "net/table/BaseRequest.h"

class ClientUserCreateDeskRequest : public BaseRequest {
public:
    ClientUserCreateDeskRequest(int64_t money, int32_t bigBlind, std::string password,
                                std::vector<int64_t> invitedUids, int8_t flag = 0)
        : money_(money), bigBlind_(bigBlind), flag_(flag), password_(std::move(password)),
          invitedUids_(std::move(invitedUids)) {}
    int32_t type() override { return 18000; }
    void writeData(mina::IOBuffer* buffer) override;
    int32_t dataLength() override;
    // Without the password.
    std::string toString() override;

private:
    int64_t money_;
    int32_t bigBlind_;
    int8_t flag_;
    std::string password_;
    std::vector<int64_t> invitedUids_;
};
