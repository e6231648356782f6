/*
 * Packs and unpacks numbers, strings and raw bytes in one heap array. Appending puts reserve room
 * through checkWriteAutoExpansion, copy, then move the write position with advanceWrite. Gets go
 * through takeRead, which checks the bounds and moves the read position before the bytes are
 * decoded. The two positions are independent, but growth replaces the array, so pointers into it
 * do not survive a put that grows it. Failures are remembered in one flag per direction.
 */
#include "net/mina/IOBuffer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/Log.h"

namespace mina {

namespace {
constexpr const char* kTag = "MINA";
}

// At least one byte is allocated, because growth works by doubling and doubling zero would never
// end.
IOBuffer::IOBuffer(int32_t capacity) : capacity_(capacity > 0 ? capacity : 1) {
    storage_ = new uint8_t[static_cast<size_t>(capacity_)];
}

IOBuffer::~IOBuffer() { delete[] storage_; }

bool IOBuffer::checkWriteAutoExpansion(int32_t n) {
    if (n < 0) {
        writeError_ = true;
        return false;
    }
    // Summed in 64 bits, so an offset near the int32 maximum cannot wrap to a negative value and
    // pass the test.
    const int64_t needed = static_cast<int64_t>(writeOffset_) + n;
    if (needed <= capacity_) return true;
    if (!autoExpansion_ || needed > std::numeric_limits<int32_t>::max()) {
        // Logs only while the flag is still clear, so a run of failing writes gives one line until
        // clearWriteError() or reset().
        if (!writeError_) {
            ENGINE_LOG_ERROR(kTag, "IOBuffer: write of %d bytes at %d does not fit capacity %d", n, writeOffset_,
                             capacity_);
        }
        writeError_ = true;
        return false;
    }
    // With capacity 16, write offset 10 and n 30, needed is 40 and the capacity goes 16, 32, 64.
    int64_t grown = capacity_;
    while (grown < needed) grown *= 2;
    // Doubling can overshoot int32: 2^30 becomes 2^31, which is cut to 2^31 - 1 and still covers
    // needed, as tested above.
    grown = std::min<int64_t>(grown, std::numeric_limits<int32_t>::max());
    auto* bigger = new uint8_t[static_cast<size_t>(grown)];
    // Copies only up to the write position, so a value putIntAt placed beyond it does not survive
    // growth.
    std::memcpy(bigger, storage_, static_cast<size_t>(writeOffset_));
    delete[] storage_;
    storage_ = bigger;
    capacity_ = static_cast<int32_t>(grown);
    return true;
}

// Tests nothing itself; the caller must have reserved the n bytes first.
void IOBuffer::advanceWrite(int32_t n) {
    writeOffset_ += n;
    writeByteCount_ += n;
    size_ = std::max(size_, writeOffset_);
}

void IOBuffer::putBigEndian(uint64_t value, int width) {
    if (!checkWriteAutoExpansion(width)) return;
    for (int i = 0; i < width; ++i) {
        // For width 2 and 0x1234, i = 0 shifts by 8 and stores 0x12, then i = 1 shifts by 0 and
        // stores 0x34.
        storage_[writeOffset_ + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
    }
    advanceWrite(width);
}

void IOBuffer::put(int8_t value) { putBigEndian(static_cast<uint8_t>(value), 1); }
void IOBuffer::putShort(int16_t value) { putBigEndian(static_cast<uint16_t>(value), 2); }
void IOBuffer::putInt(int32_t value) { putBigEndian(static_cast<uint32_t>(value), 4); }
void IOBuffer::putLong(int64_t value) { putBigEndian(static_cast<uint64_t>(value), 8); }

void IOBuffer::putFloat(float value) {
    uint32_t bits = 0;
    // memcpy carries the bit pattern over without the undefined behaviour of a pointer cast; 1.0f
    // becomes 0x3F800000.
    std::memcpy(&bits, &value, sizeof bits);
    putBigEndian(bits, 4);
}

void IOBuffer::putDouble(double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    putBigEndian(bits, 8);
}

void IOBuffer::putRaw(const void* bytes, int32_t n) {
    if (n == 0) return;
    if (bytes == nullptr || !checkWriteAutoExpansion(n)) return;
    std::memcpy(storage_ + writeOffset_, bytes, static_cast<size_t>(n));
    advanceWrite(n);
}

void IOBuffer::putString(const std::string& value) {
    const auto n = static_cast<int64_t>(value.size()) + 1;
    if (n > std::numeric_limits<int32_t>::max() || !checkWriteAutoExpansion(static_cast<int32_t>(n))) return;
    putRaw(value.c_str(), static_cast<int32_t>(n));
}

void IOBuffer::putText(const std::string& value) {
    const auto n = static_cast<int64_t>(value.size());
    // Room for the count and the bytes is reserved together, so a text that does not fit leaves no
    // lone count behind.
    if (n + 4 > std::numeric_limits<int32_t>::max() || !checkWriteAutoExpansion(static_cast<int32_t>(n + 4))) return;
    putInt(static_cast<int32_t>(n));
    putRaw(value.data(), static_cast<int32_t>(n));
}

void IOBuffer::putIntAt(int32_t value, int32_t index) {
    // Bounded by the capacity, since this call never grows the storage; with capacity 16 the last
    // accepted index is 12.
    if (index < 0 || static_cast<int64_t>(index) + 4 > capacity_) {
        ENGINE_LOG_ERROR(kTag, "IOBuffer: putIntAt index %d outside capacity %d", index, capacity_);
        writeError_ = true;
        return;
    }
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) storage_[index + i] = static_cast<uint8_t>(bits >> (8 * (3 - i)));
}

int32_t IOBuffer::readEnd() const { return readLimit_ >= 0 ? std::min(readLimit_, size_) : size_; }

// The 0 covers a limit set behind the read position, which would otherwise give a negative count.
int32_t IOBuffer::remaining() const { return std::max(0, readEnd() - readOffset_); }

// On failure *from is left as it was, so callers must test the result or check the bounds
// beforehand, as getString and getText do.
bool IOBuffer::takeRead(int32_t n, const uint8_t** from) {
    if (readError_ || n < 0 || n > remaining()) {
        readError_ = true;
        return false;
    }
    *from = storage_ + readOffset_;
    readOffset_ += n;
    readByteCount_ += n;
    return true;
}

uint64_t IOBuffer::getBigEndian(int width) {
    const uint8_t* from = nullptr;
    if (!takeRead(width, &from)) return 0;
    uint64_t value = 0;
    // Bytes 0x12 and 0x34 give 0x12, then 0x1234.
    for (int i = 0; i < width; ++i) value = (value << 8) | from[i];
    return value;
}

// The narrowing casts bring the sign back: a byte 0xFF is returned as -1.
int8_t IOBuffer::get() { return static_cast<int8_t>(getBigEndian(1)); }
int16_t IOBuffer::getShort() { return static_cast<int16_t>(getBigEndian(2)); }
int32_t IOBuffer::getInt() { return static_cast<int32_t>(getBigEndian(4)); }
int64_t IOBuffer::getLong() { return static_cast<int64_t>(getBigEndian(8)); }

float IOBuffer::getFloat() {
    const auto bits = static_cast<uint32_t>(getBigEndian(4));
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double IOBuffer::getDouble() {
    const uint64_t bits = getBigEndian(8);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool IOBuffer::getRaw(void* out, int32_t n) {
    const uint8_t* from = nullptr;
    if (!takeRead(n, &from)) return false;
    if (n > 0) std::memcpy(out, from, static_cast<size_t>(n));
    return true;
}

std::string IOBuffer::getString() {
    if (readError_) return {};
    const uint8_t* begin = storage_ + readOffset_;
    const uint8_t* end = storage_ + readOffset_ + remaining();
    const uint8_t* zero = std::find(begin, end, uint8_t{0});
    if (zero == end) {
        readError_ = true;
        return {};
    }
    const auto length = static_cast<int32_t>(zero - begin);
    std::string value(reinterpret_cast<const char*>(begin), static_cast<size_t>(length));
    const uint8_t* from = nullptr;
    // Cannot fail: the zero was found within the readable bytes and the error flag was clear.
    takeRead(length + 1, &from);
    return value;
}

std::string IOBuffer::getText() {
    if (readError_ || remaining() < 4) {
        readError_ = true;
        return {};
    }
    const int32_t count = peekInt();
    // Subtracting on the right avoids overflow in count + 4; with 10 bytes readable the largest
    // count accepted is 6.
    if (count < 0 || count > remaining() - 4) {
        readError_ = true;
        return {};
    }
    getInt();
    const uint8_t* from = nullptr;
    takeRead(count, &from);
    return std::string(reinterpret_cast<const char*>(from), static_cast<size_t>(count));
}

int32_t IOBuffer::peekInt() const {
    if (remaining() < 4) return 0;
    const uint8_t* from = storage_ + readOffset_;
    const uint32_t bits = (uint32_t{from[0]} << 24) | (uint32_t{from[1]} << 16) | (uint32_t{from[2]} << 8) | from[3];
    return static_cast<int32_t>(bits);
}

void IOBuffer::discardReadBuffer(int32_t n) {
    // Unlike the gets, a skip that fits still works while the read error is set.
    if (n >= 0 && n <= remaining()) {
        readOffset_ += n;
        readByteCount_ += n;
        return;
    }
    readError_ = true;
    // A negative n leaves the position alone; one too large, say 10 with 3 readable, moves it by
    // 3.
    if (n > 0) {
        const int32_t rest = remaining();
        readOffset_ += rest;
        readByteCount_ += rest;
    }
}

// The stored bytes are not wiped; size_ at 0 is what makes them unreadable. Auto-expansion stays
// as it was set.
void IOBuffer::reset() {
    readOffset_ = 0;
    writeOffset_ = 0;
    readByteCount_ = 0;
    writeByteCount_ = 0;
    size_ = 0;
    readLimit_ = -1;
    readError_ = false;
    writeError_ = false;
}

}  // namespace mina
