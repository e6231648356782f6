/*
 * Form-encodes text byte by byte and applies that to a JSON tree, descending through arrays and
 * stopping at objects.
 */
#include "devserver/web/FormEncoding.h"

namespace devserver {

std::string formUrlEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Unsigned bytes keep the table index in range: 0xE9 gives 14 and 9, hence "%E9".
    for (unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

// Run it once per reply, since a second pass encodes again: "a b" becomes "a+b", then "a%2Bb".
void encodeArrayStrings(nlohmann::ordered_json& node) {
    if (node.is_string()) {
        node = formUrlEncode(node.get_ref<const std::string&>());
    } else if (node.is_array()) {
        for (auto& child : node) encodeArrayStrings(child);
    }
}

}  // namespace devserver
