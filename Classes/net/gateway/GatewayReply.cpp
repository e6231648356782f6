/*
 * Turns a reply body into its decoded result array. The JSON is parsed first and its strings are
 * decoded afterwards, so an encoded quote (%22) cannot end a string early.
 */
#include "net/gateway/GatewayReply.h"

namespace gateway {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string formUrlDecode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, the letter A. The text is decoded once only: "%2541"
            // becomes "%41".
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

void decodeArrayStrings(JSONNode& node) {
    if (node.is_string()) {
        // The decoded copy is complete before it replaces the string it was read from.
        node = formUrlDecode(node.get_ref<const std::string&>());
    } else if (node.is_array()) {
        for (auto& child : node) decodeArrayStrings(child);
    }
}

std::optional<JSONNode> parseReplyResult(const std::string& body) {
    // With exceptions switched off, malformed text yields a discarded value instead of a throw.
    JSONNode doc = JSONNode::parse(body, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    auto it = doc.find("result");
    // The order matters: the first element may be read only once the array is known not to be
    // empty.
    if (it == doc.end() || !it->is_array() || it->empty() || !(*it)[0].is_number_integer()) return std::nullopt;
    JSONNode result = std::move(*it);
    decodeArrayStrings(result);
    return result;
}

}  // namespace gateway
