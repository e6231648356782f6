/*
 * Chained calls on Bytes append big-endian fields to one vector, and `frame` puts the length and
 * type before a payload. `load` copies the bytes into an IOBuffer to be read, while `hex` turns
 * either side into text, so a failed comparison prints readable bytes.
 */
#pragma once
// Test-side writer of wire bytes, independent of the codec under test: it
// shifts bytes by hand so a mistake in IOBuffer cannot hide in both sides.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "net/mina/IOBuffer.h"

namespace wire {

struct Bytes {
    std::vector<uint8_t> v;

    Bytes& be(uint64_t value, int width) {
        // Highest byte first, keeping the low `width` bytes: be(258, 2) gives 01 02. Negative
        // values arrive in two's complement, so i16(-2) gives FF FE.
        for (int i = width - 1; i >= 0; --i) v.push_back(static_cast<uint8_t>(value >> (8 * i)));
        return *this;
    }
    Bytes& i8(int64_t x) { return be(static_cast<uint64_t>(x), 1); }
    Bytes& i16(int64_t x) { return be(static_cast<uint64_t>(x), 2); }
    Bytes& i32(int64_t x) { return be(static_cast<uint64_t>(x), 4); }
    Bytes& i64(int64_t x) { return be(static_cast<uint64_t>(x), 8); }
    Bytes& text(const std::string& s) {
        // The count is in bytes, not characters, so a Thai letter in UTF-8 counts as three.
        i32(static_cast<int64_t>(s.size()));
        v.insert(v.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& card(int type, int num) { return i8(type).i8(num); }
    Bytes& zeros(size_t n) {
        v.insert(v.end(), n, 0);
        return *this;
    }
    Bytes& append(const Bytes& other) {
        v.insert(v.end(), other.v.begin(), other.v.end());
        return *this;
    }
    size_t size() const { return v.size(); }
};

// length (4 + payload), type, payload.
inline Bytes frame(int32_t type, const Bytes& payload) {
    Bytes out;
    // The length covers the type but not itself.
    out.i32(static_cast<int64_t>(payload.size()) + 4).i32(type).append(payload);
    return out;
}

inline void load(mina::IOBuffer& buffer, const Bytes& bytes) {
    buffer.putRaw(bytes.v.data(), static_cast<int32_t>(bytes.v.size()));
}

inline std::string hex(const uint8_t* data, size_t n) {
    std::string out;
    // Room for a space, two digits and the terminator.
    char piece[4];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(piece, sizeof piece, i == 0 ? "%02X" : " %02X", data[i]);
        out += piece;
    }
    return out;
}

inline std::string hex(const Bytes& bytes) { return hex(bytes.v.data(), bytes.v.size()); }
inline std::string hex(const mina::IOBuffer& buffer) {
    return hex(buffer.getCharBuffer(), static_cast<size_t>(buffer.getSize()));
}

}  // namespace wire
