#pragma once
// 15000: a gift to one player, or to every player at the desk with toUid -1.
#include "net/table/BaseRequest.h"

class ClientUserGiftRequest : public BaseRequest {
public:
    static constexpr int64_t kEveryone = -1;

    ClientUserGiftRequest(int64_t toUid, int32_t giftId) : toUid_(toUid), giftId_(giftId) {}
    int32_t type() override { return 15000; }
    void writeData(mina::IOBuffer* buffer) override;
    int32_t dataLength() override { return BaseRequest::dataLength() + 12; }
    std::string toString() override;

private:
    int64_t toUid_;
    int32_t giftId_;
};
