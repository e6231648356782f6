#pragma once
// 48-bit linear congruential generator: state = (state * 0x5DEECE66D + 11)
// mod 2^48; a seed is stored XOR 0x5DEECE66D. Values match the classic
// generator of that definition bit for bit, so device ids made elsewhere
// with the same seed come out the same.
#include <cstdint>

class Random48 {
public:
    explicit Random48(int64_t seed = 0) { setSeed(seed); }

    void setSeed(int64_t seed) { state_ = (static_cast<uint64_t>(seed) ^ kMultiplier) & kMask; }
    // The top `bits` bits of the next state, as a signed 32-bit value.
    int32_t next(int bits) {
        state_ = (state_ * kMultiplier + 11) & kMask;
        return static_cast<int32_t>(static_cast<uint32_t>(state_ >> (48 - bits)));
    }
    // next(32) * 2^32 + next(32), the second part signed.
    int64_t nextLong() {
        const int64_t high = next(32);
        const int64_t low = next(32);
        return static_cast<int64_t>(static_cast<uint64_t>(high) << 32) + low;
    }

private:
    static constexpr uint64_t kMultiplier = 0x5DEECE66DULL;
    static constexpr uint64_t kMask = (1ULL << 48) - 1;
    uint64_t state_ = 0;
};
