/*
 * Holds the stateless helpers of the transfer code: an MD5 text, checks on names, ids and
 * addresses, and the building of picture addresses from ClientConfig. The checks only answer yes
 * or no and change nothing, so callers must test a value before using it.
 */
#include "net/transfer/TransferUtil.h"

#include <openssl/evp.h>

#include <cctype>

#include "common/ClientConfig.h"

namespace TransferUtil {

std::string md5(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &len, EVP_md5(), nullptr) != 1) return {};
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(len * 2);
    for (unsigned int i = 0; i < len; ++i) {
        // The high half of the byte comes first, so 0x3f gives "3f".
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

bool isSafeName(const std::string& name) {
    // Single dots are fine, as in "a.png"; two in a row, as in "a..b", are refused.
    if (name.empty() || name.find("..") != std::string::npos) return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '.' && c != '_' && c != '-') return false;
    return true;
}

bool isDecimalId(const std::string& id) {
    // Eighteen digits at most always fit a signed 64-bit integer, so callers can convert an
    // accepted id without overflow.
    if (id.empty() || id.size() > 18) return false;
    for (unsigned char c : id)
        if (!std::isdigit(c)) return false;
    return true;
}

bool isWebAddress(const std::string& url) {
    auto starts = [&](const char* p) {
        size_t n = std::char_traits<char>::length(p);
        if (url.size() < n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

std::string joinUrl(const std::string& base, const std::string& tail) {
    std::string b = base;
    while (!b.empty() && b.back() == '/') b.pop_back();
    size_t start = 0;
    while (start < tail.size() && tail[start] == '/') ++start;
    return b + "/" + tail.substr(start);
}

std::string ICON_DOWNLOAD_URL() { return joinUrl(ClientConfig::get().pictureHost, "images/poker/icon/"); }
std::string GIFT_DOWNLOAD_URL() { return joinUrl(ClientConfig::get().pictureHost, "images/poker/gift/"); }
std::string ICON_UPLOAD_URL() { return ClientConfig::get().uploadUrl; }
std::string FB_DOWNLOAD_URL() { return joinUrl(ClientConfig::get().graphBase, ""); }

}  // namespace TransferUtil
