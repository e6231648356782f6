/*
 * Holds IOBuffer to bytes spelled out by hand: puts are compared as hex text, and gets read what
 * wire::Bytes wrote. The remaining tests cover growth, writes that do not fit, the read limit and
 * malformed input, where the buffer sets an error flag that the caller has to ask for. Reading and
 * writing keep separate offsets, so loaded bytes can be read back without a rewind.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "net/mina/IOBuffer.h"
#include "unit/net/FrameBytes.h"

using mina::IOBuffer;

namespace {

TEST(IOBufferTest, PutsWriteMostSignificantByteFirst) {
    struct Case {
        const char* name;
        // Lambdas without captures convert to plain function pointers, so each row can carry its
        // own put.
        void (*put)(IOBuffer&);
        const char* bytes;
    };
    const Case cases[] = {
        {"int 258", [](IOBuffer& b) { b.putInt(258); }, "00 00 01 02"},
        {"short -2", [](IOBuffer& b) { b.putShort(-2); }, "FF FE"},
        {"byte -16", [](IOBuffer& b) { b.put(-16); }, "F0"},
        {"long", [](IOBuffer& b) { b.putLong(0x0102030405060708LL); }, "01 02 03 04 05 06 07 08"},
        {"long -1", [](IOBuffer& b) { b.putLong(-1); }, "FF FF FF FF FF FF FF FF"},
        {"float 1.0", [](IOBuffer& b) { b.putFloat(1.0f); }, "3F 80 00 00"},
        {"double -2.0", [](IOBuffer& b) { b.putDouble(-2.0); }, "C0 00 00 00 00 00 00 00"},
        {"text", [](IOBuffer& b) { b.putText("ab"); }, "00 00 00 02 61 62"},
        {"zero-terminated", [](IOBuffer& b) { b.putString("ab"); }, "61 62 00"},
    };
    for (const Case& c : cases) {
        IOBuffer buffer(16);
        c.put(buffer);
        EXPECT_EQ(wire::hex(buffer), c.bytes) << c.name;
        EXPECT_EQ(buffer.getWriteByteCount(), buffer.getSize()) << c.name;
    }
}

TEST(IOBufferTest, GetsReadTwosComplementBigEndian) {
    IOBuffer buffer(64);
    // The gets below must follow exactly this order and these widths, since the bytes carry no
    // type marks.
    wire::load(buffer, wire::Bytes()
                           .i8(0xF0)
                           .i16(0xFFFE)
                           .i32(0x80000000LL)
                           .i64(-3)
                           .be(0x3F800000, 4)
                           .be(0xC000000000000000ULL, 8)
                           .text("สวัสดี")
                           .i8('h')
                           .i8(0));
    EXPECT_EQ(buffer.get(), -16);
    EXPECT_EQ(buffer.getShort(), -2);
    // Peeking must not move the offset, so getInt() has to return the same value again.
    EXPECT_EQ(buffer.peekInt(), INT32_MIN);
    EXPECT_EQ(buffer.getInt(), INT32_MIN);
    EXPECT_EQ(buffer.getLong(), -3);
    EXPECT_EQ(buffer.getFloat(), 1.0f);
    EXPECT_EQ(buffer.getDouble(), -2.0);
    EXPECT_EQ(buffer.getText(), "สวัสดี");
    EXPECT_EQ(buffer.getString(), "h");
    EXPECT_FALSE(buffer.hasReadError());
    // Everything was consumed, including the zero that ends the string, although getString() does
    // not return it.
    EXPECT_EQ(buffer.getReadOffset(), buffer.getSize());
    EXPECT_EQ(buffer.getReadByteCount(), buffer.getSize());
}

TEST(IOBufferTest, GrowsByDoublingUntilTheWriteFitsAndKeepsTheBytes) {
    IOBuffer buffer(128);
    buffer.setAutoExpansion(true);
    std::vector<uint8_t> first(120);
    for (size_t i = 0; i < first.size(); ++i) first[i] = static_cast<uint8_t>(i);
    buffer.putRaw(first.data(), 120);
    std::vector<uint8_t> more(200, 0xAB);
    buffer.putRaw(more.data(), 200);
    // 120 + 200 = 320 bytes are needed. 128 doubles to 256, which is still too small, and then to
    // 512.
    EXPECT_EQ(buffer.getCapacity(), 512);
    EXPECT_EQ(buffer.getSize(), 320);
    EXPECT_EQ(std::memcmp(buffer.getCharBuffer(), first.data(), 120), 0);
    EXPECT_EQ(buffer.getCharBuffer()[319], 0xAB);
}

TEST(IOBufferTest, WithoutAutoExpansionAWriteThatDoesNotFitIsRefused) {
    IOBuffer buffer(4);
    buffer.putShort(1);
    buffer.putInt(7);  // 2 + 4 > 4
    // The write is refused as a whole: the size stays at 2 and no part of the int is added.
    EXPECT_TRUE(buffer.hasWriteError());
    EXPECT_EQ(buffer.getSize(), 2);
    EXPECT_EQ(buffer.getCapacity(), 4);
}

TEST(IOBufferTest, PutIntAtAndResetLeaveTheHighWaterMarkToThePuts) {
    IOBuffer buffer(16);
    buffer.putInt(1);
    buffer.putInt(2);
    buffer.reset();
    EXPECT_EQ(buffer.getSize(), 0);
    EXPECT_EQ(buffer.getCapacity(), 16);
    // Writes in place: neither the size nor the write offset moves, so the buffer still counts as
    // empty afterwards.
    buffer.putIntAt(0x01020304, 4);
    EXPECT_EQ(buffer.getSize(), 0);
    EXPECT_EQ(buffer.getWriteOffset(), 0);
    // Goes through the raw pointer because hex(buffer) stops at getSize(), which is 0 here.
    EXPECT_EQ(wire::hex(buffer.getCharBuffer() + 4, 4), "01 02 03 04");
    // 13 + 4 = 17, one byte past the capacity of 16.
    buffer.putIntAt(5, 13);  // would pass the capacity
    EXPECT_TRUE(buffer.hasWriteError());
}

// A read that does not fit returns 0 without moving, and the error stays set
// for every later read, so a reader checks once at the end.
TEST(IOBufferTest, ReadsStopAtTheLimitWithAStickyError) {
    IOBuffer buffer(32);
    wire::load(buffer, wire::Bytes().i32(7).i32(9).i8(1));
    // The limit cuts into the second int: after the first one 2 bytes remain, too few for the 4 it
    // needs.
    buffer.setReadLimit(6);
    EXPECT_EQ(buffer.getInt(), 7);
    EXPECT_EQ(buffer.remaining(), 2);
    EXPECT_EQ(buffer.getInt(), 0);
    EXPECT_TRUE(buffer.hasReadError());
    EXPECT_EQ(buffer.getReadOffset(), 4);
    EXPECT_EQ(buffer.get(), 0) << "sticky: even a read that would fit yields 0";
    EXPECT_EQ(buffer.getReadOffset(), 4);
    EXPECT_EQ(buffer.getReadByteCount(), 4);

    // With the error and the limit gone, reading goes on at offset 4, where the failed read left
    // it, and finds the 9 intact.
    buffer.clearReadError();
    buffer.clearReadLimit();
    EXPECT_EQ(buffer.getInt(), 9);
    EXPECT_EQ(buffer.get(), 1);
    EXPECT_EQ(buffer.get(), 0) << "the valid bytes bound reads without a limit too";
    EXPECT_TRUE(buffer.hasReadError());
}

TEST(IOBufferTest, MalformedTextsAndDiscardsAreReadErrors) {
    struct Case {
        const char* name;
        wire::Bytes bytes;
        void (*read)(IOBuffer&);
        // A failed text read goes back to before its count, hence 0 and not 4. A discard past the
        // end differs: it moves to the end of the data and sets the error as well.
        int32_t offsetAfter;
    };
    const Case cases[] = {
        {"text count beyond the end", wire::Bytes().i32(10).i8('a'), [](IOBuffer& b) { b.getText(); }, 0},
        {"negative text count", wire::Bytes().i32(-1).i32(0), [](IOBuffer& b) { b.getText(); }, 0},
        {"text count cut short", wire::Bytes().i8(0).i8(0), [](IOBuffer& b) { b.getText(); }, 0},
        {"string without terminator", wire::Bytes().i8('a').i8('b'), [](IOBuffer& b) { b.getString(); }, 0},
        {"discard past the end", wire::Bytes().i32(1), [](IOBuffer& b) { b.discardReadBuffer(9); }, 4},
        {"negative discard", wire::Bytes().i32(1), [](IOBuffer& b) { b.discardReadBuffer(-1); }, 0},
    };
    for (const Case& c : cases) {
        IOBuffer buffer(32);
        wire::load(buffer, c.bytes);
        c.read(buffer);
        EXPECT_TRUE(buffer.hasReadError()) << c.name;
        EXPECT_EQ(buffer.getReadOffset(), c.offsetAfter) << c.name;
    }
}

}  // namespace
