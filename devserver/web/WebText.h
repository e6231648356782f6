#pragma once
// Lenient readers of request values: the client writes numbers both as JSON
// numbers and as decimal texts.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace devserver {

// Integers, and decimal texts read whole. False for anything else.
bool readInt64(const nlohmann::ordered_json& node, int64_t& out);
// The string at `index` of an array, or "" when absent or not a string.
std::string textAt(const nlohmann::ordered_json& array, size_t index);
// A stored best hand ("type,number,..." of five cards) as the ten numbers
// the client reads; empty unless it is exactly five well-formed cards.
nlohmann::ordered_json bestHandJson(const std::string& stored);
// Peer text made safe for one log line: control bytes become '?', at most 64 bytes.
std::string loggable(const std::string& text);

}  // namespace devserver
