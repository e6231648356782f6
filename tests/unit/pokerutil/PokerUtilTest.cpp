// The text helpers players read: every format against worked examples.
#include "common/PokerUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/RUtils.h"
#include "common/ClientConfig.h"
#include "common/TextureConstants.h"
#include "net/transfer/DynamicImage.h"
#include "net/transfer/Transfers.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/TextMeasurer.h"
#include "storage/LocalDataManager.h"
#include "support/TempDir.h"

namespace {

// Sets three formats side by side for the same amounts. The plain one groups digits by thousands.
// The M form keeps the grouped digits below 10,000,000 and then shows up to two decimals; the KMB
// form shortens from 1,000 on with one decimal at most. Digits are cut and not rounded, so
// 9,999,999 gives $9.9M, and trailing zeros go, so 12,050,000 gives $12M. The expected $12.28M for
// 12,290,000 pins the exact text, and a change of arithmetic may alter it.
TEST(PokerUtilChips, AmountFormats) {
    const struct {
        int64_t amount;
        const char* chip;
        const char* withM;
        const char* withKMB;
    } cases[] = {
        {0, "$0", "$0", "$0"},
        {5, "$5", "$5", "$5"},
        {999, "$999", "$999", "$999"},
        {1000, "$1,000", "$1,000", "$1K"},
        {1500, "$1,500", "$1,500", "$1.5K"},
        {1000005, "$1,000,005", "$1,000,005", "$1M"},
        {2000000, "$2,000,000", "$2,000,000", "$2M"},
        {9999999, "$9,999,999", "$9,999,999", "$9.9M"},
        {10000000, "$10,000,000", "$10M", "$10M"},
        {12050000, "$12,050,000", "$12.05M", "$12M"},
        {12290000, "$12,290,000", "$12.28M", "$12.2M"},
        {12340000, "$12,340,000", "$12.34M", "$12.3M"},
        {25000000, "$25,000,000", "$25M", "$25M"},
        {2164948027, "$2,164,948,027", "$2164.94M", "$2.1B"},
        {7250000000000, "$7,250,000,000,000", "$7250000M", "$7250B"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PokerUtil::getChipStr(c.amount), c.chip) << c.amount;
        EXPECT_EQ(PokerUtil::getChipStrWithM(c.amount), c.withM) << c.amount;
        EXPECT_EQ(PokerUtil::getChipStrWithKMB(c.amount), c.withKMB) << c.amount;
    }
    // Padding of inner groups and another separator.
    EXPECT_EQ(PokerUtil::getScientificNotation(1002003, "."), "1.002.003");
    // The group after the separator is filled up to three digits: 1050 splits into 1 and 50, and
    // the 50 must be written as 050.
    EXPECT_EQ(PokerUtil::getScientificNotation(1050, " "), "1 050");
    EXPECT_EQ(PokerUtil::getScientificNotation(-1234567, ","), "-1,234,567");
    // The magnitude of INT64_MIN does not fit in an int64_t, so a formatter that simply negates
    // the amount would overflow on this input.
    EXPECT_EQ(PokerUtil::getScientificNotation(INT64_MIN, ","), "-9,223,372,036,854,775,808");
}

TEST(PokerUtilChips, PricesAndChipIcons) {
    // Prices come in hundredths. The decimals are dropped when they are zero, so 1000 becomes $10,
    // while 99 keeps its leading zero as $0.99.
    EXPECT_EQ(PokerUtil::getPriceStr(199), "$1.99");
    EXPECT_EQ(PokerUtil::getPriceStr(1000), "$10");
    EXPECT_EQ(PokerUtil::getPriceStr(99), "$0.99");
    EXPECT_EQ(PokerUtil::getPriceStr(4999), "$49.99");

    // The upper bound of a step belongs to that step: 50 still gives icon 1 and 51 gives icon 2.
    // Amounts of zero or less share the first icon, and everything from 500,001 up to INT64_MAX
    // uses the tenth.
    const struct {
        int64_t amount;
        int icon;
    } icons[] = {{-5, 1},    {0, 1},     {50, 1},     {51, 2},      {100, 2},     {101, 3},    {500, 3},
                 {501, 4},   {1000, 4},  {1001, 5},   {5001, 6},    {10001, 7},   {50001, 8},  {100000, 8},
                 {100001, 9}, {500000, 9}, {500001, 10}, {INT64_MAX, 10}};
    for (const auto& c : icons) EXPECT_EQ(PokerUtil::getChipIconID(c.amount), c.icon) << c.amount;
}

// The DH and DHM forms add one to their smallest unit, even when the time divides evenly, so a
// running countdown never shows zero: 60 seconds give 2m. The added unit stops at 23h or 59m and
// does not carry, so 86399 gives 23h and not a day. The DHMS forms are exact, leave out zero units
// and return an empty text for 0. The spaced forms keep the space behind d, h and m, which callers
// that join texts will see.
TEST(PokerUtilTimes, UnitFormatters) {
    const struct {
        int64_t s;
        const char* dh;
        const char* dhm;
        const char* dhms;
        const char* compact;
    } cases[] = {
        {0, "1h ", "1m ", "", ""},
        {59, "1h ", "1m ", "59s", "59s"},
        {60, "1h ", "2m ", "1m ", "1m"},
        {3599, "1h ", "59m ", "59m 59s", "59m59s"},
        {3600, "2h ", "1h 1m ", "1h ", "1h"},
        {86399, "23h ", "23h 59m ", "23h 59m 59s", "23h59m59s"},
        {86400, "1d 1h ", "1d 1m ", "1d ", "1d"},
        {93784, "1d 3h ", "1d 2h 4m ", "1d 2h 3m 4s", "1d2h3m4s"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PokerUtil::getTimeStrDH(c.s), c.dh) << c.s;
        EXPECT_EQ(PokerUtil::getTimeStrDHM(c.s), c.dhm) << c.s;
        EXPECT_EQ(PokerUtil::getTimeStrDHMS(c.s), c.dhms) << c.s;
        EXPECT_EQ(PokerUtil::getTimeStrDHMSNoSpace(c.s), c.compact) << c.s;
    }
}

TEST(PokerUtilTimes, ClockFormatters) {
    EXPECT_EQ(PokerUtil::getTimeWithZero(0), "00");
    EXPECT_EQ(PokerUtil::getTimeWithZero(9), "09");
    EXPECT_EQ(PokerUtil::getTimeWithZero(10), "10");
    EXPECT_EQ(PokerUtil::getTimeMSWithColon(65), "01:05");
    EXPECT_EQ(PokerUtil::getTimeMSWithColon(3599), "59:59");
    // The minute clock gains an hour field once a full hour is reached; up to 59:59 it has two
    // fields. getTimeWithColon shows hours from the start.
    EXPECT_EQ(PokerUtil::getTimeMSWithColon(3600), "01:00:00");
    EXPECT_EQ(PokerUtil::getTimeWithColon(3725), "01:02:05");
    EXPECT_EQ(PokerUtil::getTimeWithColon(65), "00:01:05");
    // Two digits are a minimum and not a limit, so a hundred hours and one second keep all three
    // digits of the hour.
    EXPECT_EQ(PokerUtil::getTimeWithColon(100 * 3600 + 1), "100:00:01");
}

TEST(PokerUtilCards, RanksHandNamesAndNumberedNames) {
    // The hand names come from the string table, so RUtils has to be initialised before they are
    // asked for.
    RUtils::getInstance()->init();
    const struct {
        // The ace has two numbers, 1 and 14, and both must read as A.
        int num;
        const char* text;
    } ranks[] = {{1, "A"}, {14, "A"}, {2, "2"}, {10, "10"}, {11, "J"}, {12, "Q"}, {13, "K"}};
    for (const auto& r : ranks) EXPECT_EQ(PokerUtil::getPokerNum(r.num), r.text) << r.num;

    // Named hands run from 2 to 11. The values on either side, 1 and 12, and also 0 and -1 must
    // give an empty text and not an index outside the names.
    const struct {
        int type;
        const char* name;
    } hands[] = {{2, "ไพ่สูง"},     {3, "ไพ่คู่"},        {4, "ไพ่สองคู่"},        {5, "ตอง"},
                 {6, "ไพ่เรียง"},    {7, "ไพ่สี"},         {8, "ฟูลเฮ้าส์"},        {9, "ไพ่เหมือน4ใบ"},
                 {10, "สเตรท ฟลัช"}, {11, "รอยัล สเตรท ฟลัช"}, {0, ""}, {1, ""}, {12, ""}, {-1, ""}};
    for (const auto& h : hands) EXPECT_EQ(PokerUtil::getPokerTypeStr(h.type), h.name) << h.type;

    EXPECT_EQ(PokerUtil::getNumStrInConstants(7), "07");
    EXPECT_EQ(PokerUtil::getNumStrInConstants(12), "12");
    EXPECT_EQ(PokerUtil::getNumStrInConstants(0), "00");
}

TEST(PokerUtilProfile, TextsFromTheStringTable) {
    RUtils::getInstance()->init();
    EXPECT_EQ(PokerUtil::getBiggestWinStr(2500), "ชัยชนะมากสุด: $2,500");
    EXPECT_EQ(PokerUtil::getHonorStr(12), "เกียรติยศ   12");
    EXPECT_EQ(PokerUtil::getCareerWinStr(7), "อาชีพ: 7 ชนะ");
    EXPECT_EQ(PokerUtil::getLvStr(15), "Lv.15");
    EXPECT_EQ(PokerUtil::getExpStr(30, 200), "30/200");
}

TEST(PokerUtilAvatars, TypesAndBuiltInPaths) {
    // An empty reference gives -1. A leading h is enough for type 2, as the bare "h" shows.
    // Numbers above 100 are type 1, and 100 or less is type 0, which also takes text that is no
    // number.
    const struct {
        const char* ref;
        int type;
    } types[] = {{"", -1}, {"http://x/a.jpg", 2}, {"h", 2}, {"101", 1}, {"100", 0}, {"3", 0}, {"abc", 0}, {"-1", 0}};
    for (const auto& t : types) EXPECT_EQ(PokerUtil::getAvatarType(t.ref), t.type) << t.ref;

    // The indexes count from zero and the file names from one: 0 to 3 are male 01 to 04, 4 to 6
    // are female 01 to 03. The value -1 gives the default picture, and 7, one past the end, gives
    // an empty path.
    EXPECT_EQ(PokerUtil::getNormalAvatarPath(-1), TextureConstants::single_imgs::avatar::AVATAR_DEFAULT);
    EXPECT_EQ(PokerUtil::getNormalAvatarPath(0), "single_imgs/avatar/avatar_male_01.jpg");
    EXPECT_EQ(PokerUtil::getNormalAvatarPath(2), "single_imgs/avatar/avatar_male_03.jpg");
    EXPECT_EQ(PokerUtil::getNormalAvatarPath(3), "single_imgs/avatar/avatar_male_04.jpg");
    EXPECT_EQ(PokerUtil::getNormalAvatarPath(4), "single_imgs/avatar/female_01.jpg");
    EXPECT_EQ(PokerUtil::getNormalAvatarPath(6), "single_imgs/avatar/female_03.jpg");
    EXPECT_EQ(PokerUtil::getNormalAvatarPath(7), "");
}

TEST(PokerUtilAvatars, ShowAvatarPicksBuiltInUploadedOrFacebookPicture) {
    ClientConfig config;
    config.pictureHost = "http://pics.test";
    config.graphBase = "http://graph.test/";
    ClientConfig::set(config);
    auto image = DynamicImage::createDynamicImage(TextureConstants::single_imgs::avatar::AVATAR_DEFAULT, 1.0f,
                                                  engine::Size(64, 64));
    // The same image is reused for all the steps, so later checks also show what a call clears.
    // Reference "5" is built in: the second female picture is set at once and no download task is
    // left.
    PokerUtil::showAvatar(image.get(), "5", "", 0);
    EXPECT_EQ(image->getPlaceholder()->getTextureName(), "single_imgs/avatar/female_02.jpg");
    EXPECT_EQ(image->getCurTaskPath(), "");

    // Downloaded avatars show the default picture while they are fetched.
    PokerUtil::showAvatar(image.get(), "http://pic/1.jpg", "778", 0);
    EXPECT_EQ(image->getPlaceholder()->getTextureName(), TextureConstants::single_imgs::avatar::AVATAR_DEFAULT);
    // A Facebook id given along with a web reference leads to the graph address built from that
    // id. The size argument 0 asks for the small picture here and for the _s file in the next
    // step.
    EXPECT_EQ(image->getUrlToRedirect(), "http://graph.test/778/picture?type=small");

    PokerUtil::showAvatar(image.get(), "4321", "", 0);
    // The redirect left by the previous call must be gone, or the uploaded picture would be
    // fetched from the wrong place.
    EXPECT_EQ(image->getUrlToRedirect(), "");
    EXPECT_EQ(image->getCurTaskPath(), DynamicImage::customIconPath("http://pics.test/images/poker/icon/4321_s.jpg"));

    // A marker texture shows that an empty reference leaves the placeholder alone instead of
    // resetting it to the default.
    image->getPlaceholder()->setTexture("keep");
    PokerUtil::showAvatar(image.get(), "", "", 0);
    EXPECT_EQ(image->getPlaceholder()->getTextureName(), "keep");
    Transfers::stopAll();
}

TEST(PokerUtilText, LimitNameCutsOnCharacterBoundaries) {
    // Ten points per character, whatever its byte length.
    engine::setTextMeasurer([](const engine::TextMeasureRequest& r) {
        float n = 0;
        // UTF-8 continuation bytes have the top bits 10. Skipping them counts code points, so a
        // three-byte Thai character is ten points wide like a Latin letter.
        for (unsigned char c : r.text) n += (c & 0xC0) != 0x80 ? 1.f : 0.f;
        return engine::Size(n * 10, 12);
    });
    auto label = engine::Label::create("", "", 12);
    PokerUtil::limitName(label.get(), "Somchai", 80);
    EXPECT_EQ(label->getString(), "Somchai");
    // Seven letters measure 70, and the width must be strictly below the limit, so one letter is
    // dropped. The dots are not counted in the width: six letters at 60 pass although the shown
    // text is wider.
    PokerUtil::limitName(label.get(), "Somchai", 70);  // exactly 70 is not below 70
    EXPECT_EQ(label->getString(), "Somcha...");
    // Five code points measure 50 and six would measure 60, so the cut comes after the fifth.
    // Cutting by bytes could split a character.
    PokerUtil::limitName(label.get(), "สมชายใจดี", 55);
    EXPECT_EQ(label->getString(), "สมชาย...");
    // Not even one character is narrower than 5 points, so the dots alone remain.
    PokerUtil::limitName(label.get(), "abc", 5);
    EXPECT_EQ(label->getString(), "...");
    // The measurer is shared by the whole process, so it is taken out again before other tests
    // measure text.
    engine::setTextMeasurer({});
}

TEST(PokerUtilText, UrlEncodingRoundTrips) {
    EXPECT_EQ(PokerUtil::UrlEncode("a-b._~Z9"), "a-b._~Z9");
    // A space becomes a plus sign, and a non-ASCII letter is escaped byte by byte with upper-case
    // digits. Decoding also accepts lower-case digits such as %3d.
    EXPECT_EQ(PokerUtil::UrlEncode("a b&c=d/é"), "a+b%26c%3Dd%2F%C3%A9");
    EXPECT_EQ(PokerUtil::UrlDecode("a+b%26c%3dd%2F%C3%A9"), "a b&c=d/é");
    // A percent sign without two hex digits behind it is copied as it stands, including at the
    // very end of the text, where reading on would leave the string.
    EXPECT_EQ(PokerUtil::UrlDecode("100%"), "100%");
    EXPECT_EQ(PokerUtil::UrlDecode("%zz%4"), "%zz%4");
    const std::string thai = "ไพ่สูง 1/2";
    EXPECT_EQ(PokerUtil::UrlDecode(PokerUtil::UrlEncode(thai)), thai);
    EXPECT_TRUE(PokerUtil::isEmailValid("x"));
    EXPECT_FALSE(PokerUtil::isEmailValid(""));
}

TEST(PokerUtilMisc, ColoursPostersAndTouchDistance) {
    // The first and third bytes change places and the middle one stays: FF F1 52 becomes 52 F1 FF.
    // Applying the conversion twice gives back the input.
    EXPECT_EQ(PokerUtil::decimalConvertToHex(0xFFF152), 0x52F1FF);
    EXPECT_EQ(PokerUtil::decimalConvertToHex(0x123456), 0x563412);
    const char* posters[] = {"post_normal", "post_discount", "post_update", "post_tournament",
                             "post_offerwall_discount", "post_daily_offer"};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(PokerUtil::getPostTypeString(k), posters[k]);
    // Indexes outside 0 to 5 on either side fall back to the first name.
    EXPECT_EQ(PokerUtil::getPostTypeString(6), "post_normal");
    EXPECT_EQ(PokerUtil::getPostTypeString(-1), "post_normal");

    auto* director = engine::Director::getInstance();
    // The frame is twice the design size in both directions, which gives two pixels per point.
    // Both sizes and the dpi belong to shared state and must be set before the conversion is
    // called.
    director->setDesignResolutionSize(800, 480, engine::ResolutionPolicy::ExactFit);
    director->setFrameSize(1600, 960);
    PokerUtil::setDeviceDpi(320);
    // 7 points at two pixels a point on a 320 dpi screen: 14 / 320 inch.
    EXPECT_FLOAT_EQ(PokerUtil::convertDistanceFromPointToInch(7), 0.04375f);
    // The threshold lies between 6.9 points, or 13.8 / 320 = 0.043125 inch, and 7 points, or
    // 0.04375 inch, which must already count as moved.
    EXPECT_GE(PokerUtil::convertDistanceFromPointToInch(7), PokerUtil::MOVED_INCH);
    EXPECT_LT(PokerUtil::convertDistanceFromPointToInch(6.9f), PokerUtil::MOVED_INCH);
}

TEST(PokerUtilMisc, SeasonalLookIsStrictlyBetweenStartAndEnd) {
    testsupport::TempDir dir;
    engine::FileUtils::getInstance()->setWritablePath(dir.path());
    // The clock works in milliseconds and the saved start and end in seconds, so it starts at
    // second 1000. ScopedClock is declared after the clock it refers to and is therefore destroyed
    // before it.
    engine::ManualClock clock(1000 * 1000);
    engine::ScopedClock scoped(clock);
    LocalDataManager::getInstance()->saveUIChangeInfo(1000, 2000, "", "");
    // Both ends are excluded: seconds 1000 and 2000 are off, while 1001 and 1999 are on.
    const struct {
        int64_t seconds;
        bool on;
    } cases[] = {{999, false}, {1000, false}, {1001, true}, {1999, true}, {2000, false}};
    for (const auto& c : cases) {
        clock.setWallMillis(c.seconds * 1000);
        EXPECT_EQ(PokerUtil::isUIChangeStart(), c.on) << c.seconds;
    }
}

}  // namespace
