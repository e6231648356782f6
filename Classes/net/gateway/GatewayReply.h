#pragma once
// Reading of the gateway's reply envelope.
#include <optional>
#include <string>

#include "common/JSONHelper.h"

namespace gateway {

// Form-URL-decoding: "+" becomes a blank, "%" with two hex digits that byte;
// a "%" not followed by two hex digits stays as it is.
std::string formUrlDecode(const std::string& text);

// Decodes in place every string reachable from `node` through nested arrays;
// strings held in objects (and everything below them) are left as they are.
void decodeArrayStrings(JSONNode& node);

// The decoded "result" array of a reply body, or nothing when the body does
// not parse, is not an object, lacks "result", or "result" is not a non-empty
// array whose first element (the status) is an integer.
std::optional<JSONNode> parseReplyResult(const std::string& body);

}  // namespace gateway
