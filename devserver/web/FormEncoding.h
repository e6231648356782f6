#pragma once
// The gateway's text rule on the way out: strings inside arrays are
// form-URL-encoded (the client decodes them); strings in objects travel as they are.
#include <string>

#include <nlohmann/json.hpp>

namespace devserver {

// Unreserved bytes (letters, digits, "-", "_", ".", "~") stay, a blank becomes
// "+", every other byte "%XX".
std::string formUrlEncode(const std::string& text);

// Encodes in place every string reachable from `node` through nested arrays.
void encodeArrayStrings(nlohmann::ordered_json& node);

}  // namespace devserver
