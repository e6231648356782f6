/*
 * Brings the four values of a 50003 message to the game thread: read() takes them from the message
 * buffer, dealInGLThread() runs later from the queue, and each value stays 0 until then.
 */
#pragma once
// 50003: the local user was taken off the desk, with the reason.
#include <cstdint>
#include <string>

#include "net/table/BaseResponse.h"

class UserQuitDeskResponse : public BaseResponse {
public:
    static constexpr int32_t kType = 50003;

    void read(int length, mina::IOBuffer* buffer) override;
    std::string toString() override;
    void dealInGLThread() override;

    int32_t getReason() const { return reason_; }
    int64_t getMoney() const { return money_; }
    int32_t getDeskNum() const { return deskNum_; }
    int32_t getHandNum() const { return handNum_; }

private:
    int32_t reason_ = 0;
    int64_t money_ = 0;
    int32_t deskNum_ = 0;
    int32_t handNum_ = 0;
};
