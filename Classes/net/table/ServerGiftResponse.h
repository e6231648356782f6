/*
 * Names both ends of a gift by uid and seat, together with the gift's id; it is handled without a
 * desk or hand check.
 */
#pragma once
// 15002: a gift given at the desk (leftChip and toUid are not used).
#include <cstdint>
#include <string>

#include "net/table/BaseResponse.h"

class ServerGiftResponse : public BaseResponse {
public:
    static constexpr int32_t kType = 15002;

    void read(int length, mina::IOBuffer* buffer) override;
    std::string toString() override;
    void dealInGLThread() override;

    int64_t getFromUid() const { return fromUid_; }
    int32_t getFromSeat() const { return fromSeat_; }
    int64_t getLeftChip() const { return leftChip_; }
    int64_t getToUid() const { return toUid_; }
    int32_t getToSeat() const { return toSeat_; }
    int32_t getGiftID() const { return giftID_; }

private:
    // The fields stand in wire order, and read() fills them in this order.
    int64_t fromUid_ = 0;
    int32_t fromSeat_ = 0;
    int64_t leftChip_ = 0;
    int64_t toUid_ = 0;
    int32_t toSeat_ = 0;
    int32_t giftID_ = 0;
};
