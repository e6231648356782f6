#pragma once
// What the three transfer threads and the picture view share: cache names,
// the check of server-given names, the picture addresses from the client
// configuration, and the limits of one transfer.
#include <cstddef>
#include <string>

namespace TransferUtil {

// MD5 of the text as 32 lower-case hexadecimal digits.
std::string md5(const std::string& text);

// A server-given name may enter a path or an address only when it is made of
// letters, digits, '.', '_' and '-' and holds no "..".
bool isSafeName(const std::string& name);
// Uploaded picture ids: decimal digits only.
bool isDecimalId(const std::string& id);
// The scheme is http or https (case-insensitive).
bool isWebAddress(const std::string& url);

// `base` and `tail` joined with exactly one '/'.
std::string joinUrl(const std::string& base, const std::string& tail);

// Addresses from ClientConfig.
std::string ICON_DOWNLOAD_URL();  // picture host + "/images/poker/icon/"
std::string GIFT_DOWNLOAD_URL();  // picture host + "/images/poker/gift/"
std::string ICON_UPLOAD_URL();
std::string FB_DOWNLOAD_URL();    // the Graph base, ending with '/'
inline constexpr const char* FB_GRAPH_STR = "/picture?type=";

struct TransferLimits {
    long connectTimeoutSeconds = 8;
    // Abandoned below lowSpeedBytesPerSecond for lowSpeedSeconds.
    long lowSpeedBytesPerSecond = 1;
    long lowSpeedSeconds = 20;
    // Whole transfer, whatever its speed.
    long overallTimeoutSeconds = 60;
    // Download bodies larger than this are abandoned.
    size_t maxFileBytes = 4u << 20;
    // The picture folders together; the oldest files go first above it.
    size_t maxCacheBytes = 64u << 20;
};

}  // namespace TransferUtil
