#pragma once
// Growable byte buffer with separate read and write positions, used to build
// and parse the table server's frames.
//
// Wire rules:
//  - Integers are two's complement, most significant byte first (8, 16, 32
//    and 64 bits); float and double travel as their IEEE-754 bit patterns.
//  - A text (putText/getText) is an int32 byte count followed by that many
//    raw UTF-8 bytes, no terminator. putString/getString is the other,
//    zero-terminated form; no message uses it.
//  - The valid bytes are 0 to size-1, size being the high-water mark of the
//    write position. Only the put operations move it; putIntAt does not.
//  - Writes grow the storage only with auto-expansion on (capacity doubles
//    until it fits). Without it a write that does not fit is not made and
//    sets the write error.
//
// Reading never leaves the valid bytes, and when a read limit is set (the end
// of the frame being decoded) it never passes that limit either. A read that
// does not fit returns 0 (or an empty text), does not move the read position
// and sets the read error, which stays set: every later get also returns 0
// until clearReadError(). A reader checks hasReadError() once at the end.
//
// A buffer is used by one thread at a time; it has no lock.
#include <cstdint>
#include <string>

namespace mina {

class IOBuffer {
public:
    explicit IOBuffer(int32_t capacity);
    virtual ~IOBuffer();
    IOBuffer(const IOBuffer&) = delete;
    IOBuffer& operator=(const IOBuffer&) = delete;

    void setAutoExpansion(bool autoExpansion) { autoExpansion_ = autoExpansion; }
    bool isAutoExpansion() const { return autoExpansion_; }

    // Writing at writeOffset.
    void put(int8_t value);
    void putShort(int16_t value);
    void putInt(int32_t value);
    void putLong(int64_t value);
    void putFloat(float value);
    void putDouble(double value);
    void putRaw(const void* bytes, int32_t n);
    // The bytes and one zero byte.
    void putString(const std::string& value);
    // int32 byte count, then the bytes.
    void putText(const std::string& value);
    // Four bytes at an absolute index inside the capacity; positions, counts
    // and size stay as they are.
    void putIntAt(int32_t value, int32_t index);

    // Reading at readOffset.
    int8_t get();
    int16_t getShort();
    int32_t getInt();
    int64_t getLong();
    float getFloat();
    double getDouble();
    // Copies n bytes into out; false (and out untouched) when they are not there.
    bool getRaw(void* out, int32_t n);
    // Up to the next zero byte, which is consumed too. No zero byte before
    // the end: read error, nothing consumed.
    std::string getString();
    // int32 count then that many bytes. A negative count or one that runs
    // past the end is a read error; the count itself is then not consumed.
    std::string getText();
    // The next int32 without moving; 0 when fewer than 4 bytes are readable.
    // Does not touch the read error.
    int32_t peekInt() const;
    // Moves readOffset by n; a negative n or one beyond the readable bytes
    // is a read error and moves to the end of what is readable.
    void discardReadBuffer(int32_t n);

    // Offsets, counts and size to 0; storage, capacity, limit off, errors cleared.
    void reset();

    void resetReadByteCount() { readByteCount_ = 0; }
    int32_t getReadByteCount() const { return readByteCount_; }
    void resetWriteByteCount() { writeByteCount_ = 0; }
    int32_t getWriteByteCount() const { return writeByteCount_; }

    uint8_t* getCharBuffer() { return storage_; }
    const uint8_t* getCharBuffer() const { return storage_; }
    int32_t getSize() const { return size_; }
    int32_t getCapacity() const { return capacity_; }
    int32_t getReadOffset() const { return readOffset_; }
    int32_t getWriteOffset() const { return writeOffset_; }

    // Bounded reading: gets stop at the absolute index `end` (clamped to the
    // valid bytes). A negative end switches the limit off.
    void setReadLimit(int32_t end) { readLimit_ = end; }
    void clearReadLimit() { readLimit_ = -1; }
    int32_t getReadLimit() const { return readLimit_; }
    // Bytes a get may still consume.
    int32_t remaining() const;

    bool hasReadError() const { return readError_; }
    void clearReadError() { readError_ = false; }
    bool hasWriteError() const { return writeError_; }
    void clearWriteError() { writeError_ = false; }

private:
    // True when n more bytes may be written at writeOffset (growing if allowed).
    bool checkWriteAutoExpansion(int32_t n);
    void advanceWrite(int32_t n);
    // True (and readOffset moved) when n bytes could be taken; `from` gets
    // their start.
    bool takeRead(int32_t n, const uint8_t** from);
    int32_t readEnd() const;
    uint64_t getBigEndian(int width);
    void putBigEndian(uint64_t value, int width);

    uint8_t* storage_ = nullptr;
    int32_t readOffset_ = 0;
    int32_t writeOffset_ = 0;
    int32_t readByteCount_ = 0;
    int32_t writeByteCount_ = 0;
    int32_t capacity_ = 0;
    int32_t size_ = 0;
    bool autoExpansion_ = false;
    int32_t readLimit_ = -1;
    bool readError_ = false;
    bool writeError_ = false;
};

}  // namespace mina
