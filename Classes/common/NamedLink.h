#pragma once
// A call into an area that may not be built yet. Until its owner sets it, a
// call logs "not wired: <name>" once (per link object) and answers the
// result type's zero value (false, 0, an empty text), so a missing feature
// is visible in the log instead of silently doing nothing.
// Game thread only.
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/Log.h"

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
    const char* name() const { return name_; }

    R operator()(Args... args) const {
        if (fn_) return fn_(std::forward<Args>(args)...);
        if (!warned_) {
            warned_ = true;
            ENGINE_LOG_WARN("LINKS", "not wired: %s", name_);
        }
        if constexpr (!std::is_void_v<R>) return R{};
    }

private:
    const char* name_;
    Function fn_;
    mutable bool warned_ = false;
};
