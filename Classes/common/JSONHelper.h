#pragma once
// Readers every web model uses on replies. Replies are positional arrays, so
// each reader takes either a member name or an array index; a missing child,
// a child of the wrong kind or an index out of range yields the default.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

// The client's JSON document type. Ordered, because member order is on the
// wire ("tUri" before "args").
using JSONNode = nlohmann::ordered_json;

class JSONHelper {
public:
    // The child, or a null node.
    static JSONNode opt(const JSONNode& node, const std::string& key);
    static JSONNode opt(const JSONNode& node, int index);
    // The child when it is an array, or a null node.
    static JSONNode optJSONArray(const JSONNode& node, const std::string& key);
    static JSONNode optJSONArray(const JSONNode& node, int index);

    static bool optBool(const JSONNode& node, const std::string& key, bool def = false);
    static bool optBool(const JSONNode& node, int index, bool def = false);
    // Numbers (fractions truncated) and numeric texts; anything else gives `def`.
    static int32_t optInt(const JSONNode& node, const std::string& key, int32_t def = 0);
    static int32_t optInt(const JSONNode& node, int index, int32_t def = 0);
    static int64_t optLong(const JSONNode& node, const std::string& key, int64_t def = 0);
    static int64_t optLong(const JSONNode& node, int index, int64_t def = 0);
    // Texts as they are, numbers and booleans written out; null and missing give `def`.
    static std::string optString(const JSONNode& node, const std::string& key, const std::string& def = "");
    static std::string optString(const JSONNode& node, int index, const std::string& def = "");
    static int64_t optInt64(const JSONNode& node, const std::string& key, int64_t def = 0);
    static int64_t optInt64(const JSONNode& node, int index, int64_t def = 0);

    // The node read as a decimal int64: integers as they are, numeric texts
    // parsed whole; 0 for anything else.
    static int64_t nodeToInt64(const JSONNode& node);
    // The first child of an array or object, or a null node.
    static JSONNode optFirstJSONNode(const JSONNode& node);
    static std::string int64ToString(int64_t value);

private:
    static const JSONNode* child(const JSONNode& node, const std::string& key);
    static const JSONNode* child(const JSONNode& node, int index);
    static bool toInt64(const JSONNode& node, int64_t& out);
};
