#pragma once
// The localized string table: every fixed user-visible text, in Thai, by index
// (R::string::name). Built once at start-up by init() and read-only afterwards,
// so lookups need no lock; build and read it on the game thread.
#include <string>
#include <vector>

#include "app/R.h"

class RUtils {
public:
    // Created on first use, destroyed at process exit.
    static RUtils* getInstance();

    // Builds the table; called once during start-up before any screen exists.
    void init();

    // Entry n, or the empty text for any n outside the table (also before
    // init()). The reference stays valid for the life of the process.
    const std::string& getString(R::string::name n) const;
    // For indices computed at run time (a casino or hand-category offset).
    const std::string& getString(int n) const;
    // An entry's first "%s" replaced by `value`; a text without one is kept as it is.
    static std::string fill(const std::string& format, const std::string& value);

private:
    RUtils() = default;
    // The only language: appends the Thai texts in table order.
    void init_th();

    const std::string empty_;
    std::vector<std::string> strings_;
};
