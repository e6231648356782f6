/*
 * Reads typed values out of JSON nodes and falls back to a default instead of failing. Lookups by
 * key or index go through child, which answers a pointer into the caller's document or null, and a
 * converter then decides whether the kind fits. Key and index versions differ only in that lookup,
 * so a conversion rule belongs in toInt64, readBool or readString, where both pick it up.
 */
#include "common/JSONHelper.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

// The result points into node itself, so it must not be held past the node's life or across a
// change to it.
const JSONNode* JSONHelper::child(const JSONNode& node, const std::string& key) {
    if (!node.is_object()) return nullptr;
    auto it = node.find(key);
    return it == node.end() ? nullptr : &*it;
}

const JSONNode* JSONHelper::child(const JSONNode& node, int index) {
    // With three elements, 2 is found while 3 and -1 give null; the const operator[] below does no
    // range check of its own.
    if (!node.is_array() || index < 0 || static_cast<size_t>(index) >= node.size()) return nullptr;
    return &node[static_cast<size_t>(index)];
}

// Writes out only when it returns true; callers pass an uninitialised variable and may read it
// only after success.
bool JSONHelper::toInt64(const JSONNode& node, int64_t& out) {
    if (node.is_number_integer()) {
        if (node.is_number_unsigned()) {
            auto u = node.get<uint64_t>();
            // A larger unsigned value has no int64 form and is refused rather than wrapped to a
            // negative number.
            if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
            out = static_cast<int64_t>(u);
        } else {
            out = node.get<int64_t>();
        }
        return true;
    }
    if (node.is_number_float()) {
        double d = node.get<double>();
        // The bound sits just inside the int64 range (about 9.22e18), because casting NaN,
        // infinity or an out-of-range double is undefined.
        if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18) return false;
        out = static_cast<int64_t>(d);
        return true;
    }
    if (node.is_string()) {
        const std::string& s = node.get_ref<const std::string&>();
        // strtoll stops at the start of an empty text, which is also its end, so the check below
        // would accept it as 0.
        if (s.empty()) return false;
        // strtoll sets errno on overflow but does not clear an earlier error.
        errno = 0;
        char* end = nullptr;
        long long v = std::strtoll(s.c_str(), &end, 10);
        // The whole text must be consumed: "42" passes, "42x" and "1.5" stop early and fail.
        if (errno != 0 || end != s.c_str() + s.size()) return false;
        out = v;
        return true;
    }
    return false;
}

JSONNode JSONHelper::opt(const JSONNode& node, const std::string& key) {
    const JSONNode* c = child(node, key);
    return c ? *c : JSONNode();
}
JSONNode JSONHelper::opt(const JSONNode& node, int index) {
    const JSONNode* c = child(node, index);
    return c ? *c : JSONNode();
}

JSONNode JSONHelper::optJSONArray(const JSONNode& node, const std::string& key) {
    const JSONNode* c = child(node, key);
    return c && c->is_array() ? *c : JSONNode();
}
JSONNode JSONHelper::optJSONArray(const JSONNode& node, int index) {
    const JSONNode* c = child(node, index);
    return c && c->is_array() ? *c : JSONNode();
}

namespace {

bool readBool(const JSONNode* c, bool def) {
    if (!c) return def;
    if (c->is_boolean()) return c->get<bool>();
    if (c->is_number()) return c->get<double>() != 0;
    if (c->is_string()) {
        const auto& s = c->get_ref<const std::string&>();
        if (s == "true" || s == "1") return true;
        if (s == "false" || s == "0") return false;
    }
    return def;
}

std::string readString(const JSONNode* c, const std::string& def) {
    if (!c || c->is_null()) return def;
    if (c->is_string()) return c->get<std::string>();
    if (c->is_number() || c->is_boolean()) return c->dump();
    return def;
}

}  // namespace

bool JSONHelper::optBool(const JSONNode& node, const std::string& key, bool def) { return readBool(child(node, key), def); }
bool JSONHelper::optBool(const JSONNode& node, int index, bool def) { return readBool(child(node, index), def); }

int32_t JSONHelper::optInt(const JSONNode& node, const std::string& key, int32_t def) {
    int64_t v;
    const JSONNode* c = child(node, key);
    return c && toInt64(*c, v) ? static_cast<int32_t>(v) : def;
}
int32_t JSONHelper::optInt(const JSONNode& node, int index, int32_t def) {
    int64_t v;
    const JSONNode* c = child(node, index);
    return c && toInt64(*c, v) ? static_cast<int32_t>(v) : def;
}

int64_t JSONHelper::optLong(const JSONNode& node, const std::string& key, int64_t def) {
    int64_t v;
    const JSONNode* c = child(node, key);
    return c && toInt64(*c, v) ? v : def;
}
int64_t JSONHelper::optLong(const JSONNode& node, int index, int64_t def) {
    int64_t v;
    const JSONNode* c = child(node, index);
    return c && toInt64(*c, v) ? v : def;
}

std::string JSONHelper::optString(const JSONNode& node, const std::string& key, const std::string& def) {
    return readString(child(node, key), def);
}
std::string JSONHelper::optString(const JSONNode& node, int index, const std::string& def) {
    return readString(child(node, index), def);
}

int64_t JSONHelper::optInt64(const JSONNode& node, const std::string& key, int64_t def) {
    return optLong(node, key, def);
}
int64_t JSONHelper::optInt64(const JSONNode& node, int index, int64_t def) { return optLong(node, index, def); }

int64_t JSONHelper::nodeToInt64(const JSONNode& node) {
    int64_t v;
    return toInt64(node, v) ? v : 0;
}

JSONNode JSONHelper::optFirstJSONNode(const JSONNode& node) {
    // The kind test keeps scalars out, since a scalar is not empty() and its begin() yields the
    // scalar itself.
    if ((node.is_array() || node.is_object()) && !node.empty()) return *node.begin();
    return JSONNode();
}

std::string JSONHelper::int64ToString(int64_t value) { return std::to_string(value); }
