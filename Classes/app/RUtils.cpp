/*
 * Looks texts up in one process-wide table; both overloads end in the int one, whose bounds check
 * also covers an unbuilt table.
 */
#include "app/RUtils.h"

RUtils* RUtils::getInstance() {
    static RUtils instance;
    return &instance;
}

void RUtils::init() {
    // Appending twice would give indices past the last entry a text.
    if (!strings_.empty()) {
        return;
    }
    init_th();
}

const std::string& RUtils::getString(R::string::name n) const {
    return getString(static_cast<int>(n));
}

const std::string& RUtils::getString(int n) const {
    if (n < 0 || static_cast<size_t>(n) >= strings_.size()) {
        return empty_;
    }
    return strings_[static_cast<size_t>(n)];
}

std::string RUtils::fill(const std::string& format, const std::string& value) {
    const size_t at = format.find("%s");
    if (at == std::string::npos) return format;
    std::string out = format;
    // Replaces the first marker only: "%s/%s" filled with "5" gives "5/%s", so a second value
    // needs another call.
    out.replace(at, 2, value);
    return out;
}
