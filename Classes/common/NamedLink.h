#pragma once
// A call into an area that may not be built yet. Until its owner sets it, a
// call logs "not wired: <name>" (tag "LINKS") once per process and answers
// the result type's zero value (false, 0, an empty text, null), so a missing
// feature is visible in the log instead of silently doing nothing.
// Game thread only; the once-per-process record is locked all the same.
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/Log.h"

namespace named_link {

// Logs "not wired: <name>" the first time the name is reported in this
// process; later reports of the same name say nothing.
inline void reportNotWired(const char* name) {
    static std::mutex mutex;
    static std::set<std::string> reported;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!reported.insert(name).second) return;
    }
    ENGINE_LOG_WARN("LINKS", "not wired: %s", name);
}

}  // namespace named_link

template <class Signature>
class NamedLink;

template <class R, class... Args>
class NamedLink<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;

    explicit NamedLink(const char* name) : name_(name) {}

    NamedLink& operator=(Function f) {
        fn_ = std::move(f);
        return *this;
    }
    bool isWired() const { return static_cast<bool>(fn_); }
    explicit operator bool() const { return isWired(); }
    const char* name() const { return name_; }

    R operator()(Args... args) const {
        if (fn_) return fn_(std::forward<Args>(args)...);
        named_link::reportNotWired(name_);
        if constexpr (!std::is_void_v<R>) return R{};
    }

private:
    const char* name_;
    Function fn_;
};
