/*
 * Turns loosely typed request and stored values into checked ones, giving false or an empty value
 * instead of throwing on bad input.
 */
#include "devserver/web/WebText.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace devserver {

bool readInt64(const nlohmann::ordered_json& node, int64_t& out) {
    if (node.is_number_integer()) {
        // A larger unsigned value would turn negative in the cast to int64_t.
        if (node.is_number_unsigned() && node.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return false;
        out = node.get<int64_t>();
        return true;
    }
    if (!node.is_string()) return false;
    const std::string& s = node.get_ref<const std::string&>();
    // 20 characters is the length of the longest value, "-9223372036854775808".
    if (s.empty() || s.size() > 20) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    // Out-of-range text sets errno, and trailing characters leave end short, so "12x" is refused;
    // out is then unchanged.
    if (errno != 0 || end != s.c_str() + s.size()) return false;
    out = v;
    return true;
}

std::string textAt(const nlohmann::ordered_json& array, size_t index) {
    if (!array.is_array() || index >= array.size() || !array[index].is_string()) return "";
    return array[index].get<std::string>();
}

nlohmann::ordered_json bestHandJson(const std::string& stored) {
    nlohmann::ordered_json cards = nlohmann::ordered_json::array();
    std::stringstream in(stored);
    std::string part;
    while (std::getline(in, part, ',')) {
        int64_t n;
        // One bad part, such as the empty one in "1,,2", voids the whole hand.
        if (!readInt64(nlohmann::ordered_json(part), n)) return nlohmann::ordered_json::array();
        cards.push_back(n);
    }
    return cards.size() == 10 ? cards : nlohmann::ordered_json::array();
}

std::string loggable(const std::string& text) {
    // Cut by bytes, so a multi-byte character may be split.
    std::string out = text.substr(0, 64);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

}  // namespace devserver
