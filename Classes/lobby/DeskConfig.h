#pragma once
// One table configuration from the sign-in reply: buy-in range, the winner's
// cut and the entry fee of a desk type.
#include <cstdint>

class DeskConfig {
public:
    DeskConfig(int32_t deskType, int32_t minBuyIn, int32_t maxBuyIn, float cut, int32_t fee)
        : deskType_(deskType), minBuyIn_(minBuyIn), maxBuyIn_(maxBuyIn), cut_(cut), fee_(fee) {}
    virtual ~DeskConfig() = default;

    virtual int32_t getDeskType() const { return deskType_; }
    virtual int32_t getMinBuyIn() const { return minBuyIn_; }
    // 0 or less: no upper limit.
    virtual int32_t getMaxBuyIn() const { return maxBuyIn_; }
    virtual float getCut() const { return cut_; }
    virtual int32_t getFee() const { return fee_; }

private:
    int32_t deskType_;
    int32_t minBuyIn_;
    int32_t maxBuyIn_;
    float cut_;
    int32_t fee_;
};
