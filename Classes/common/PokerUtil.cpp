/*
 * Turns raw game values into display text and picture choices, and applies some of them to nodes,
 * labels and avatar images. Full chip amounts go through one digit-grouping routine, while the
 * short forms cut their decimals after a single-precision step. Time texts split whole seconds by
 * division and remainder. Showing an avatar first classifies the reference, then sets a built-in
 * or default picture, and only then hands over a custom or Facebook one. The state kept between
 * calls is the device DPI, which touch distances are divided by, and the external path, cached on
 * first use.
 */
#include "common/PokerUtil.h"

#include "net/transfer/DynamicImage.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <vector>

#include "app/R.h"
#include "app/RUtils.h"
#include "app/Screen.h"
#include "common/CurrentTimeMillis.h"
#include "common/TextureConstants.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/TextMeasurer.h"
#include "host/HostCalls.h"
#include "net/gateway/GatewayReply.h"
#include "storage/LocalDataManager.h"
#include "storage/StorageConstants.h"

namespace {

const std::string& text(R::string::name n) { return RUtils::getInstance()->getString(n); }

// Changed only through setDeviceDpi, which refuses zero and below, so it can serve as a divisor.
float g_deviceDpi = 160.0f;

// Pads 0 to 9 only; negative numbers and longer ones come back as they are.
std::string twoDigits(int64_t n) {
    std::string s = std::to_string(n);
    if (n >= 0 && n <= 9) s.insert(0, "0");
    return s;
}

// The fractional part of x taken in single precision.
float singleFraction(double x) {
    // The narrowing comes before the floor, so the rounding of the single-precision value decides
    // which digits callers see.
    const float single = static_cast<float>(x);
    return single - std::floor(single);
}

}  // namespace

void PokerUtil::forceFitScreen(engine::Node* node) {
    if (!node) return;
    const Screen* screen = Screen::getCurrentScreen();
    node->setScale(screen->getFitScreenScaleX(), screen->getFitScreenScaleY());
}

// ---- cards and hands ----

std::string PokerUtil::getPokerTypeStr(int handType) {
    switch (handType) {
        case 2: return text(R::string::hand_high_card);
        case 3: return text(R::string::hand_one_pair);
        case 4: return text(R::string::hand_two_pairs);
        case 5: return text(R::string::hand_three_of_a_kind);
        case 6: return text(R::string::hand_straight);
        case 7: return text(R::string::hand_flush);
        case 8: return text(R::string::hand_full_house);
        case 9: return text(R::string::hand_four_of_a_kind);
        case 10: return text(R::string::hand_straight_flush);
        case 11: return text(R::string::hand_royal_flush);
        default: return {};
    }
}

std::string PokerUtil::getPokerNum(int num) {
    switch (num) {
        case 1:
        case 14: return "A";
        case 11: return "J";
        case 12: return "Q";
        case 13: return "K";
        default: return std::to_string(num);
    }
}

std::string PokerUtil::getNumStrInConstants(int n) { return twoDigits(n); }

// ---- chip amounts ----

std::string PokerUtil::getScientificNotation(int64_t amount, const std::string& separator) {
    // Zero leaves early, so the grouping below deals with non-zero amounts only.
    if (amount == 0) return "0";
    // The magnitude in unsigned arithmetic, so the lowest int64 has one too.
    uint64_t rest = amount < 0 ? 0 - static_cast<uint64_t>(amount) : static_cast<uint64_t>(amount);
    // 1234005 is stored as 5, 234, 1 and written from the back as "1,234,005".
    std::vector<unsigned> groups;  // least significant first
    // The body runs at least once, so an amount below 1000 still gets its group.
    do {
        groups.push_back(static_cast<unsigned>(rest % 1000));
        rest /= 1000;
    } while (rest > 999);
    // What is left is the leading group; it is zero only when the magnitude was below 1000, and
    // adding it then would print a stray "0" in front.
    if (rest != 0) groups.push_back(static_cast<unsigned>(rest));

    std::string out = amount < 0 ? "-" : "";
    // The index is unsigned, so it is tested before being decremented and the loop ends after
    // group 0.
    for (size_t i = groups.size(); i-- > 0;) {
        const bool first = i + 1 == groups.size();
        if (!first) out += separator;
        char buf[8];
        // Only the leading group goes without zero padding; otherwise 1005 would read "1,5"
        // instead of "1,005".
        std::snprintf(buf, sizeof buf, first ? "%u" : "%03u", groups[i]);
        out += buf;
    }
    return out;
}

std::string PokerUtil::getChipStr(int64_t amount) { return "$" + getScientificNotation(amount, ","); }

std::string PokerUtil::getChipStrWithM(int64_t amount) {
    // Negative amounts also leave here, so the code below works on positive values.
    if (amount < 10000000) return getChipStr(amount);
    const double millions = static_cast<double>(amount) / 1000000.0;
    const double whole = std::floor(millions);
    // The hundredths go through single precision and are truncated, so
    // 12 290 000 shows as 12.28.
    const float fraction = singleFraction(millions);
    const int hundredths = static_cast<int>(fraction * 100.0f);
    std::string out = "$" + std::to_string(static_cast<int64_t>(whole));
    // The padding keeps 12 050 000 as "$12.05M"; a bare 5 would read as twelve and a half million.
    if (hundredths > 0) out += "." + twoDigits(hundredths);
    return out + "M";
}

std::string PokerUtil::getChipStrWithKMB(int64_t amount) {
    static const char* const kUnits[] = {"", "K", "M", "B"};
    double x = static_cast<double>(amount);
    int unit = 0;
    // Stops at billions however large the value, so 7 250 000 000 000 stays 7250 with "B".
    // Negative amounts never enter the loop and are written in full.
    while (unit < 3 && x >= 1000.0) {
        x /= 1000.0;
        ++unit;
    }
    if (unit == 0) return "$" + std::to_string(amount);
    const double whole = std::floor(x);
    const float fraction = singleFraction(x);
    // Cut, not rounded: 1999 becomes 1.999, then 9 tenths, giving "$1.9K".
    const int tenths = static_cast<int>(fraction * 10.0f);
    std::string out = "$" + std::to_string(static_cast<int64_t>(whole));
    if (tenths > 0) out += "." + std::to_string(tenths);
    return out + kUnits[unit];
}

std::string PokerUtil::getBiggestWinStr(int64_t amount) {
    return text(R::string::biggest_win) + " " + getChipStr(amount);
}

std::string PokerUtil::getPriceStr(int32_t cents) {
    std::ostringstream out;
    // Default stream formatting drops trailing zeros, so 150 cents gives "$1.5".
    out << static_cast<float>(cents) / 100.0f;
    return "$" + out.str();
}

// ---- profile values ----

std::string PokerUtil::getHonorStr(int32_t honor) { return text(R::string::honor) + " " + std::to_string(honor); }

std::string PokerUtil::getCareerWinStr(int32_t wins) {
    return text(R::string::career) + " " + std::to_string(wins) + " " + text(R::string::win);
}

std::string PokerUtil::getLvStr(int32_t level) { return "Lv." + std::to_string(level); }

std::string PokerUtil::getExpStr(int32_t cur, int32_t total) {
    return std::to_string(cur) + "/" + std::to_string(total);
}

// ---- times ----

std::string PokerUtil::getTimeStrDH(int64_t seconds) {
    const int64_t days = seconds / 86400;
    // One is added to the hours already completed: 90000 seconds is 1 day and 1 full hour, shown
    // as "1d 2h ".
    int64_t hours = seconds / 3600 % 24 + 1;  // rounded up
    // In the last hour of a day the sum reaches 24; it is held at 23 because the day count has not
    // moved on.
    if (hours == 24) hours = 23;
    std::string out;
    if (days >= 1) out += std::to_string(days) + "d ";
    return out + std::to_string(hours) + "h ";
}

std::string PokerUtil::getTimeStrDHM(int64_t seconds) {
    const int64_t days = seconds / 86400;
    const int64_t hours = seconds / 3600 % 24;
    // 3700 seconds is 1 hour and 1 full minute, shown as "1h 2m ". The cap at 59 below plays the
    // same part as the hour cap in getTimeStrDH.
    int64_t minutes = seconds / 60 % 60 + 1;  // rounded up
    if (minutes == 60) minutes = 59;
    std::string out;
    if (days > 0) out += std::to_string(days) + "d ";
    if (hours > 0) out += std::to_string(hours) + "h ";
    return out + std::to_string(minutes) + "m ";
}

namespace {
std::string dhms(int64_t seconds, bool spaces) {
    const int64_t parts[] = {seconds / 86400, seconds / 3600 % 24, seconds / 60 % 60, seconds % 60};
    const char* const units[] = {"d", "h", "m", "s"};
    std::string out;
    for (int i = 0; i < 4; ++i) {
        // Zero parts vanish, so 3605 seconds gives "1h 5s" and 0 seconds gives the empty text.
        if (parts[i] <= 0) continue;
        out += std::to_string(parts[i]) + units[i];
        if (spaces && i < 3) out += " ";
    }
    return out;
}
}  // namespace

std::string PokerUtil::getTimeStrDHMS(int64_t seconds) { return dhms(seconds, true); }
std::string PokerUtil::getTimeStrDHMSNoSpace(int64_t seconds) { return dhms(seconds, false); }

std::string PokerUtil::getTimeWithZero(int64_t n) {
    std::string s = std::to_string(n);
    return n <= 9 ? "0" + s : s;
}

std::string PokerUtil::getTimeWithColon(int64_t seconds) {
    // Hours are not reduced by days: 90061 seconds gives "25:01:01".
    return getTimeWithZero(seconds / 3600) + ":" + getTimeWithZero(seconds / 60 % 60) + ":" +
           getTimeWithZero(seconds % 60);
}

std::string PokerUtil::getTimeMSWithColon(int64_t seconds) {
    if (seconds >= 3600) return getTimeWithColon(seconds);
    return getTimeWithZero(seconds / 60 % 60) + ":" + getTimeWithZero(seconds % 60);
}

// ---- avatars, names and other helpers ----

int PokerUtil::getAvatarType(const std::string& avatar) {
    if (avatar.empty()) return -1;
    if (avatar[0] == 'h') return 2;
    // atoll reads text without leading digits as 0, so such a reference counts as a built-in
    // avatar.
    return std::atoll(avatar.c_str()) > 100 ? 1 : 0;
}

std::string PokerUtil::getNormalAvatarPath(int n) {
    using namespace TextureConstants::single_imgs::avatar;
    if (n < 0) return AVATAR_DEFAULT;
    // Picture numbers start at 1 in both series: n = 0 to 3 gives male 1 to 4, and n = 4 to 6
    // gives female 1 to 3.
    if (n <= 3) return TextureConstants::numbered(AVATAR_MALE_PREFIX, n + 1, AVATAR_SUFFIX);
    if (n <= 6) return TextureConstants::numbered(AVATAR_FEMALE_PREFIX, n - 3, AVATAR_SUFFIX);
    return {};
}

namespace {
// The scale that makes the placeholder `size` points wide with `picture`.
float scaleFor(engine::Sprite* placeholder, const std::string& picture, float size, float fallback) {
    if (size <= 0) return fallback;
    // The picture has to be set before measuring, since the width is read from the placeholder; 50
    // points over a 100-wide picture gives 0.5.
    placeholder->setTexture(picture);
    const float width = placeholder->getContentSize().width;
    return width > 0 ? size / width : fallback;
}
}  // namespace

void PokerUtil::showAvatar(DynamicImage* image, const std::string& avatar, const std::string& fbid, float size) {
    if (!image || !image->getPlaceholder()) return;
    engine::Sprite* placeholder = image->getPlaceholder();
    const int type = getAvatarType(avatar);
    if (type < 0) return;
    const std::string picture = getNormalAvatarPath(type == 0 ? std::atoi(avatar.c_str()) : -1);
    // Built-in numbers 7 to 100 have no picture; the image is then left as it was.
    if (picture.empty()) return;
    image->normalAvatarInit(picture, scaleFor(placeholder, picture, size, placeholder->getScaleX()));
    // Small pictures are enough for the avatar sizes on screen.
    const bool small = size <= 0 || size <= 100;
    if (type == 1) image->setCustomImgData(avatar, small);
    else if (type == 2) image->setFBImgData(fbid, avatar, small);
}

namespace {
float drawnWidth(const engine::Label& label, const std::string& text) {
    engine::TextMeasureRequest request;
    request.text = text;
    request.fontName = label.getFontName();
    request.fontSize = label.getFontSize();
    return engine::measureText(request).width;
}

// Length of the UTF-8 character starting with byte c (1 for a stray byte).
size_t utf8Length(unsigned char c) {
    if (c >= 0xF0 && c < 0xF8) return 4;
    if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
    if (c >= 0xC0) return 2;
    return 1;
}
}  // namespace

void PokerUtil::limitName(engine::Label* label, const std::string& text, float width) {
    if (!label) return;
    if (drawnWidth(*label, text) < width) {
        label->setString(text);
        return;
    }
    std::string fitted;
    for (size_t i = 0; i < text.size();) {
        // Clamped to the bytes left, so a character cut off at the end of the text cannot carry i
        // past it.
        const size_t n = std::min(utf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
        std::string longer = fitted + text.substr(i, n);
        // Each longer prefix is measured as a whole, and the limit applies to it before the dots
        // are added. If not even the first character fits, the label shows just "...".
        if (drawnWidth(*label, longer) >= width) break;
        fitted = std::move(longer);
        i += n;
    }
    label->setString(fitted + "...");
}

bool PokerUtil::isEmailValid(const std::string& text) { return !text.empty(); }

std::string PokerUtil::UrlEncode(const std::string& text) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    // Three bytes per input byte is the worst case, so the text never has to grow.
    out.reserve(text.size() * 3);
    // The unsigned type matters: bytes from 0x80 up would be negative as signed char, and c >> 4
    // would index outside kHex.
    for (unsigned char c : text) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~';
        if (kept) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

// The gateway decodes reply texts the same way.
std::string PokerUtil::UrlDecode(const std::string& text) { return gateway::formUrlDecode(text); }

int32_t PokerUtil::decimalConvertToHex(int32_t rgb) {
    // 0x112233 becomes 0x332211; a second call restores it, and bits above the low 24 are dropped.
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

float PokerUtil::convertDistanceFromPointToInch(float distance) {
    const engine::Director* director = engine::Director::getInstance();
    // The mean of the two scales turns points into pixels. At scale 1 and 160 dpi, 7 points give
    // 0.04375 inch, exactly MOVED_INCH.
    return distance * (director->getScaleX() + director->getScaleY()) / 2.0f / g_deviceDpi;
}

void PokerUtil::setDeviceDpi(float dpi) {
    if (dpi > 0) g_deviceDpi = dpi;
}

float PokerUtil::getDeviceDpi() { return g_deviceDpi; }

int PokerUtil::getChipIconID(int64_t amount) {
    // Must stay in descending order, because the first limit exceeded decides the picture.
    static const int64_t kAbove[] = {500000, 100000, 50000, 10000, 5000, 1000, 500, 100, 50};
    for (int i = 0; i < 9; ++i) {
        // The comparison is strict: 500000 gives 9 and 500001 gives 10, while 50 falls through to
        // 1.
        if (amount > kAbove[i]) return 10 - i;
    }
    return 1;
}

std::string PokerUtil::getPostTypeString(int kind) {
    switch (kind) {
        case 1: return "post_discount";
        case 2: return "post_update";
        case 3: return "post_tournament";
        case 4: return "post_offerwall_discount";
        case 5: return "post_daily_offer";
        default: return "post_normal";
    }
}

bool PokerUtil::isUIChangeStart() {
    // Milliseconds are cut to whole seconds, the unit in which the stored bounds are compared.
    const int64_t now = CurrentTimeMillis::get() / 1000;
    const LocalDataManager* data = LocalDataManager::getInstance();
    return now > data->readUIChangeStartT() && now < data->readUIChangeEndT();
}

std::string PokerUtil::getExternalPath() {
    static std::optional<std::string> path;
    // The optional records that the path was read even if it came back empty; a later change on
    // the host side is not picked up.
    if (!path) path = OSUtils::getExternalPath() + Constants::ANDROID_PATH_MAIN;
    return *path;
}
