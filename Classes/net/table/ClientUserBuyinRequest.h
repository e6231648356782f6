/*
 * Carries one chip amount behind the user header.
 */
#pragma once
// 16000: buys chips in at the current desk.
#include "net/table/BaseRequest.h"

class ClientUserBuyinRequest : public BaseRequest {
public:
    explicit ClientUserBuyinRequest(int64_t chip) : chip_(chip) {}
    int32_t type() override { return 16000; }
    void writeData(mina::IOBuffer* buffer) override;
    // 16 header bytes plus 8 for chip_ make 24.
    int32_t dataLength() override { return BaseRequest::dataLength() + 8; }
    std::string toString() override;

private:
    int64_t chip_;
};
