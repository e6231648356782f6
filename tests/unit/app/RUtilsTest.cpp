/*
 * Checks the text table behind RUtils: which indices hold text, that the bytes are exact, and that
 * numbering survives hidden and duplicate entries. The table lives in a singleton that nothing
 * here resets, so the tests share it. The first test must therefore run before any init in the
 * process, while the others call init themselves and can run in any order after it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "app/RUtils.h"

namespace {

// Passes the reference on, so tests can compare addresses as well as contents.
const std::string& text(int n) { return RUtils::getInstance()->getString(n); }

TEST(RUtilsTest, EveryLookupIsEmptyBeforeInit) {
    // Index 13 has text once init has run, so an earlier init would make this fail.
    for (int n : {-1, 0, 13, 202, 203}) {
        EXPECT_EQ(text(n), "") << n;
    }
}

TEST(RUtilsTest, IndicesOutsideTheTableGiveTheEmptyText) {
    RUtils::getInstance()->init();
    for (int n : {-1, 203, 204, INT_MIN, INT_MAX}) {
        EXPECT_EQ(text(n), "") << n;
    }
    // text() hands over an int; this call passes the enum type itself.
    EXPECT_EQ(RUtils::getInstance()->getString(static_cast<R::string::name>(-1)), "");
    // The empty text is one shared object, not a temporary.
    EXPECT_EQ(&text(-1), &text(203));
}

TEST(RUtilsTest, SecondInitDoesNotGrowTheTable) {
    RUtils::getInstance()->init();
    RUtils::getInstance()->init();
    // A second init that appended would put an entry at index count; one that emptied the table
    // would lose the last entry.
    EXPECT_EQ(text(R::string::count), "");
    EXPECT_NE(text(R::string::count - 1), "");
}

// Expected bytes copied from the table as written, not from the code.
TEST(RUtilsTest, EntriesKeepTheirExactBytes) {
    RUtils::getInstance()->init();
    struct Case {
        R::string::name n;
        const char* bytes;
    };
    const Case cases[] = {
        {R::string::blinds_now, "ผู้เล่นบลายด์ได้ลง: \n%s/%s เบี้ย "},  // line feed, trailing space
        {R::string::account_name_taken, "เสียใจด้วย ชื่อบัญชีนี้มีคนใช้แล้ว  โปรดลองใหม่ "},  // double inner space, trailing space
        {R::string::help_call, "“เดิมพัน“ กับผู้เล่นคนอื่นๆ  "},  // typographic quotes, two trailing spaces
        {R::string::wrong_code, "ขออภัย，รหัสผิดพลาด"},  // full-width comma
        {R::string::winner_tip_rate, "ผู้ชนะจะต้องจ่าย %s%% ของ “เงินกองกลาง“ เพื่อเป็นค่าทิป "},
        {R::string::wrong_referral_code, "โอ๊ะ  รหัสการอ้างอิงผิดพลาด!"},  // the last entry
        {R::string::win, "ชนะ"},
        {R::string::win_record, "ชนะ "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text(c.n), c.bytes) << "entry " << static_cast<int>(c.n);
    }
}

TEST(RUtilsTest, EntryThirteenHoldsALineFeedBeforeItsPlaceholders) {
    RUtils::getInstance()->init();
    const std::string& s = text(13);
    const auto lf = s.find('\n');
    // Stops here if there is no line feed, as lf + 1 would then wrap to 0 and back() might meet an
    // empty string.
    ASSERT_NE(lf, std::string::npos);
    EXPECT_EQ(s.find('\n', lf + 1), std::string::npos);
    EXPECT_EQ(s.compare(lf + 1, 5, "%s/%s"), 0);
    EXPECT_EQ(s.back(), ' ');
}

TEST(RUtilsTest, EntriesWithTheSameTextStaySeparate) {
    RUtils::getInstance()->init();
    const std::pair<int, int> same[] = {{1, 46}, {38, 39}, {68, 69}, {92, 169}, {94, 96}, {167, 168}};
    for (auto [a, b] : same) {
        EXPECT_EQ(text(a), text(b)) << a << " " << b;
        // Equal text must still sit in two strings, one for each number.
        EXPECT_NE(&text(a), &text(b));
    }
    // Same but for a trailing space on the second of each pair.
    const std::pair<int, int> spaced[] = {{9, 174}, {177, 99}, {199, 200}};
    // The order within a pair matters, not the size of the numbers: 177 lacks the space and 99 has
    // it.
    for (auto [a, b] : spaced) {
        EXPECT_EQ(text(a) + " ", text(b)) << a << " " << b;
    }
}

TEST(RUtilsTest, PercentPlaceholderFormatsToAPercentSign) {
    RUtils::getInstance()->init();
    char out[256];
    std::snprintf(out, sizeof out, text(R::string::winner_tip_rate).c_str(), "5");
    // The table holds %s%%, which printf turns into 5% for the argument "5".
    EXPECT_NE(std::string(out).find(" 5% "), std::string::npos) << out;
}

TEST(RUtilsTest, HiddenEntriesAreEmptyAndKeepTheNumbering) {
    RUtils::getInstance()->init();
    for (int n : {5, 11, 15, 31, 40, 180}) {
        EXPECT_EQ(text(n), "") << n;
    }
    // Entries 4 and 6 surround the hidden 5.
    EXPECT_NE(text(4), "");
    EXPECT_NE(text(6), "");
}

}  // namespace
