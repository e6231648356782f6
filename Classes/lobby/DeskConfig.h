#pragma once
// One table configuration from the sign-in reply: buy-in range, the winner's
// cut and the entry fee of a desk type. Amounts are 64-bit: the big stakes'
// limits do not fit 32 bits.
#include <cstdint>

class DeskConfig {
public:
    DeskConfig(int32_t deskType, int64_t minBuyIn, int64_t maxBuyIn, float cut, int64_t fee)
        : deskType_(deskType), minBuyIn_(minBuyIn), maxBuyIn_(maxBuyIn), cut_(cut), fee_(fee) {}
    virtual ~DeskConfig() = default;

    virtual int32_t getDeskType() const { return deskType_; }
    virtual int64_t getMinBuyIn() const { return minBuyIn_; }
    // 0 or less: no upper limit.
    virtual int64_t getMaxBuyIn() const { return maxBuyIn_; }
    virtual float getCut() const { return cut_; }
    virtual int64_t getFee() const { return fee_; }

private:
    int32_t deskType_;
    int64_t minBuyIn_;
    int64_t maxBuyIn_;
    float cut_;
    int64_t fee_;
};
