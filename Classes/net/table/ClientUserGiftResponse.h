#pragma once
// 15003: the price the local user paid for a gift.
#include <cstdint>
#include <string>

#include "net/table/BaseResponse.h"

class ClientUserGiftResponse : public BaseResponse {
public:
    static constexpr int32_t kType = 15003;

    void read(int length, mina::IOBuffer* buffer) override;
    std::string toString() override;
    void dealInGLThread() override;

    int32_t getMoney() const { return money_; }

private:
    int32_t money_ = 0;
};
