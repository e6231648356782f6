/*
 * Carries the buyer's uid, seat and chip count to the game manager, with no desk or hand check on
 * the way.
 */
#pragma once
// 16002: a player bought chips in.
#include <cstdint>
#include <string>

#include "net/table/BaseResponse.h"

class ServerUserBuyinResponse : public BaseResponse {
public:
    static constexpr int32_t kType = 16002;

    void read(int length, mina::IOBuffer* buffer) override;
    std::string toString() override;
    void dealInGLThread() override;

    int64_t getUserID() const { return userID_; }
    int32_t getSeat() const { return seat_; }
    int64_t getHandChip() const { return handChip_; }

private:
    int64_t userID_ = 0;
    int32_t seat_ = 0;
    int64_t handChip_ = 0;
};
