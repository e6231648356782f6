#pragma once
// Text and display helpers of the client: card ranks, hand category names,
// chip amounts, prices, times, profile values, avatar references, URL
// encoding, colour order and touch distance. Everything here is a pure
// function of its arguments except the cached storage path and the two
// settings below (dots per inch, avatar loader). All texts are UTF-8.
// Game thread only.
#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Label;
class Node;
class Sprite;
}  // namespace engine
class DynamicImage;

class PokerUtil {
public:
    // A touch whose start and current points are at least this far apart (in
    // inches) is a drag, not a tap.
    static constexpr float MOVED_INCH = 0.04375f;

    // Scales the node by the screen's fit scales whatever the window's shape
    // (full-screen pictures such as the publisher logo).
    static void forceFitScreen(engine::Node* node);

    // ---- cards and hands ----
    // The category name of a hand type 2 (high card) to 11 (royal flush);
    // the empty text for every other value (a pot won without showdown).
    static std::string getPokerTypeStr(int handType);
    // "A" for 1 and 14, "J", "Q", "K" for 11 to 13, otherwise the number.
    static std::string getPokerNum(int num);
    // At least two digits ("07", "12"), for numbered picture names.
    static std::string getNumStrInConstants(int n);

    // ---- chip amounts ----
    // Groups of three digits joined by `separator`; "0" for 0. A negative
    // amount is written as a minus sign and its grouped magnitude.
    static std::string getScientificNotation(int64_t amount, const std::string& separator);
    // "$2,164,948,027".
    static std::string getChipStr(int64_t amount);
    // getChipStr below 10 000 000, otherwise millions with two truncated
    // decimals when they are not zero: "$12.34M", "$25M".
    static std::string getChipStrWithM(int64_t amount);
    // Thousands, millions or billions with one truncated decimal when it is
    // not zero: "$999", "$1.5K", "$2M", "$7250B".
    static std::string getChipStrWithKMB(int64_t amount);
    // "biggest win:" and the amount.
    static std::string getBiggestWinStr(int64_t amount);
    // "$" and cents / 100 with six significant digits: "$1.99", "$10".
    static std::string getPriceStr(int32_t cents);

    // ---- profile values ----
    static std::string getHonorStr(int32_t honor);
    static std::string getCareerWinStr(int32_t wins);
    static std::string getLvStr(int32_t level);
    static std::string getExpStr(int32_t cur, int32_t total);

    // ---- times (whole seconds) ----
    // Days ("d ") when at least one, then hours ("h ") rounded up and never 24.
    static std::string getTimeStrDH(int64_t seconds);
    // Days and hours when not zero, then minutes ("m ") rounded up, never 60.
    static std::string getTimeStrDHM(int64_t seconds);
    // Days, hours, minutes and seconds, each only when not zero: "1d 2h 3m 4s".
    static std::string getTimeStrDHMS(int64_t seconds);
    // The same without spaces: "1d2h3m4s".
    static std::string getTimeStrDHMSNoSpace(int64_t seconds);
    // n with a leading "0" when n <= 9.
    static std::string getTimeWithZero(int64_t n);
    // "hh:mm:ss", hours not limited to 24.
    static std::string getTimeWithColon(int64_t seconds);
    // "mm:ss" below an hour, otherwise as getTimeWithColon.
    static std::string getTimeMSWithColon(int64_t seconds);

    // ---- avatars, names and other helpers ----
    // -1 empty, 2 a picture address (starts with "h"), 1 an uploaded
    // picture's id (number above 100), 0 a built-in avatar number.
    static int getAvatarType(const std::string& avatar);
    // The picture of built-in avatar n: the default avatar below 0, male
    // 0 to 3, female 4 to 6, the empty text above 6.
    static std::string getNormalAvatarPath(int n);
    // Type 0: the built-in picture; 1: the uploaded picture of that id; 2:
    // the Facebook picture of `fbid` at `avatar`; -1: nothing. Until a
    // downloaded picture arrives the default avatar shows. The picture is
    // scaled to `size` points wide when size > 0.
    static void showAvatar(DynamicImage* image, const std::string& avatar, const std::string& fbid, float size);
    // Sets the label to the longest prefix of text (cut between UTF-8
    // characters) that is drawn narrower than width, with "..." appended when
    // the text had to be cut.
    static void limitName(engine::Label* label, const std::string& text, float width);
    // True for any non-empty text.
    static bool isEmailValid(const std::string& text);
    // Letters, digits and "-._~" kept, space as "+", every other byte "%XX".
    static std::string UrlEncode(const std::string& text);
    // Reverses UrlEncode; hex digits in either case. A "%" not followed by
    // two hex digits is kept as it is.
    static std::string UrlDecode(const std::string& text);
    // Swaps the first and third byte of 0xRRGGBB (the engine's colour order).
    static int32_t decimalConvertToHex(int32_t rgb);
    // A distance in design points as inches on the device.
    static float convertDistanceFromPointToInch(float distance);
    // The device's dots per inch (160 until the host says otherwise).
    static void setDeviceDpi(float dpi);
    static float getDeviceDpi();
    // Chip picture 1 to 10 for an amount.
    static int getChipIconID(int64_t amount);
    // Poster kind name, "post_normal" for an unknown kind.
    static std::string getPostTypeString(int kind);
    // True while now lies strictly between the stored start and end of the
    // seasonal look.
    static bool isUIChangeStart();
    // The host's external path followed by the program's folder, read once.
    static std::string getExternalPath();
};
