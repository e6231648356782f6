#pragma once
// 80000: sits down at an ordinary desk with the chips brought.
#include "net/table/BaseRequest.h"

class ClientUserJoinDeskRequest : public BaseRequest {
public:
    explicit ClientUserJoinDeskRequest(int64_t money) : money_(money) {}
    int32_t type() override { return 80000; }
    void writeData(mina::IOBuffer* buffer) override;
    int32_t dataLength() override { return BaseRequest::dataLength() + 8; }
    std::string toString() override;

private:
    int64_t money_;
};
