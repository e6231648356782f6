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

}  // namespace chips
