#pragma once
// Chip sums of values that come from the table server. A server that sends
// absurd amounts must not make the client's arithmetic overflow, so sums
// stop at the ends of the type instead.
#include <cstdint>
#include <limits>

namespace chips {

template <typename T>
T add(T a, T b) {
    T sum;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

template <typename T>
T sub(T a, T b) {
    T difference;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    return b < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

// A real-valued amount (a fraction of a range) back to chips, truncated
// towards zero and kept within int64_t; NaN gives 0.
inline int64_t fromReal(double value) {
    if (!(value == value)) return 0;
    // 2^63 is the first double above the int64_t range.
    constexpr double kLimit = 9223372036854775808.0;
    if (value >= kLimit) return std::numeric_limits<int64_t>::max();
    if (value < -kLimit) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

}  // namespace chips
