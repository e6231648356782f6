/*
 * Keeps the two values of a successful join from read until dealInGLThread runs on the game
 * thread.
 */
#pragma once
// 80001: joining succeeded: the buy-in taken and the desk's small blind.
#include <cstdint>
#include <string>

#include "net/table/BaseResponse.h"

class ClientUserJoinDeskResponse : public BaseResponse {
public:
    static constexpr int32_t kType = 80001;

    void read(int length, mina::IOBuffer* buffer) override;
    std::string toString() override;
    void dealInGLThread() override;

    int64_t getMoney() const { return money_; }
    int32_t getSmallBlind() const { return smallBlind_; }

private:
    // Both fields are 0 until read has filled them.
    int64_t money_ = 0;
    int32_t smallBlind_ = 0;
};
