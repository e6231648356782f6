/*
 * Carries out the host's utility calls, whose arguments arrive as text: JSON objects for the
 * actions, decimal Unix seconds for the dates. The device id and the current toast are the only
 * state that changes, each under its own mutex. showToast stores a text with its expiry time and
 * currentToast is polled for it, so no timer is needed. The configuration is held by reference and
 * must outlive the object.
 */
#include "platform/desktop/DesktopUtils.h"

#include <charconv>
#include <ctime>

#include <nlohmann/json.hpp>

#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "platform/desktop/DeviceIdentity.h"

namespace desktop {

namespace {

constexpr const char* kTag = "DESKTOP";
constexpr int kDefaultToastSeconds = 2;

// Returns an object in every case, so callers can use find and items without a check and fall back
// to their defaults. The method name is only for the warning.
nlohmann::json parseObject(std::string_view arg, const char* method) {
    nlohmann::json j = nlohmann::json::parse(arg, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded() || !j.is_object()) {
        ENGINE_LOG_WARN(kTag, "%s: argument is not a JSON object", method);
        return nlohmann::json::object();
    }
    return j;
}

// Does not convert other types: {"url": 5} gives an empty text, just as a missing key does.
std::string text(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The whole argument must be the number: "3900" is accepted, "3900s" and an empty argument are
// not. Negative values pass and mean times before 1970.
std::optional<std::time_t> seconds(std::string_view arg) {
    int64_t value = 0;
    auto [ptr, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), value);
    if (ec != std::errc() || ptr != arg.data() + arg.size()) {
        return std::nullopt;
    }
    return static_cast<std::time_t>(value);
}

// An unreadable or unrepresentable time gives an empty text. The _r functions fill the local tm,
// so concurrent calls share no buffer.
std::string format(std::string_view arg, const char* pattern, bool utc) {
    const auto t = seconds(arg);
    if (!t) {
        return {};
    }
    std::tm tm {};
    if ((utc ? ::gmtime_r(&*t, &tm) : ::localtime_r(&*t, &tm)) == nullptr) {
        return {};
    }
    char buf[64];
    const size_t n = std::strftime(buf, sizeof buf, pattern, &tm);
    return std::string(buf, n);
}

// A relative path that stays below its base.
bool safeRelative(const std::string& path) {
    if (path.empty() || path.front() == '/') {
        return false;
    }
    size_t start = 0;
    // Compares whole segments, so "a/../b" is refused at its second segment, while "a..b" is a
    // single segment and passes. The bound includes size() so that the part after a last slash is
    // looked at too.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        if (path.compare(start, end - start, "..") == 0) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace

DesktopUtils::DesktopUtils(const DesktopHostConfig& config)
    : config_(config), externalPath_(config.externalPath) {
    // mkAllDirs appends straight to this path and relies on the slash. An empty path stays empty,
    // since adding a slash would turn it into the file system's root.
    if (!externalPath_.empty() && externalPath_.back() != '/') {
        externalPath_.push_back('/');
    }
}

// The lock is held across the file work, so two first callers cannot each make an id. A failure
// leaves deviceId_ empty, and the next call tries again.
std::string DesktopUtils::getDeviceId() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (deviceId_.empty()) {
        deviceId_ = DeviceIdentity::loadOrCreate(config_.hostDataDir);
    }
    return deviceId_;
}

void DesktopUtils::mkAllDirs(std::string_view arg) {
    const nlohmann::json folders = parseObject(arg, "mkAllDirs");
    auto* files = engine::FileUtils::getInstance();
    // The keys serve only the log. A refused or failed folder does not stop the ones after it.
    for (const auto& [key, value] : folders.items()) {
        if (!value.is_string() || !safeRelative(value.get<std::string>())) {
            ENGINE_LOG_WARN(kTag, "mkAllDirs: refusing folder \"%s\"", key.c_str());
            continue;
        }
        const std::string path = externalPath_ + value.get<std::string>();
        if (!files->createDirectory(path, 0775)) {
            ENGINE_LOG_WARN(kTag, "mkAllDirs: cannot create %s", path.c_str());
        }
    }
}

void DesktopUtils::showToast(std::string_view arg) {
    const nlohmann::json j = parseObject(arg, "showToast");
    int duration = kDefaultToastSeconds;
    if (auto it = j.find("duration"); it != j.end() && it->is_number_integer()) {
        duration = it->get<int>();
    }
    // 60 is kept, while 0, -5 and 61 become the default of 2 seconds.
    if (duration <= 0 || duration > 60) {
        duration = kDefaultToastSeconds;
    }
    const std::string msg = text(j, "msg");
    ENGINE_LOG_INFO(kTag, "toast: %s", msg.c_str());
    // Text and expiry change under one lock, so a reader never pairs a new text with an old time.
    // At 10000 ms on the clock, a duration of 2 gives an expiry of 12000.
    std::lock_guard<std::mutex> lock(toastMutex_);
    toast_ = msg;
    toastUntilMs_ = engine::clock().monotonicMillis() + int64_t{duration} * 1000;
}

// An expired toast is not erased, only no longer returned. An empty message therefore hides the
// previous one at once.
std::optional<std::string> DesktopUtils::currentToast() const {
    std::lock_guard<std::mutex> lock(toastMutex_);
    if (toast_.empty() || engine::clock().monotonicMillis() >= toastUntilMs_) {
        return std::nullopt;
    }
    return toast_;
}

void DesktopUtils::openURL(std::string_view arg) {
    ENGINE_LOG_INFO(kTag, "open in a browser: %s", text(parseObject(arg, "openURL"), "url").c_str());
}

void DesktopUtils::shareWithReferralCode(std::string_view arg) {
    ENGINE_LOG_INFO(kTag, "share: %s",
                    text(parseObject(arg, "shareWithReferralCode"), "share").c_str());
}

void DesktopUtils::contactus(std::string_view arg) {
    const nlohmann::json j = parseObject(arg, "contactus");
    ENGINE_LOG_INFO(kTag, "contact mail to %s (%s), subject \"%s\": %s",
                    text(j, "send_email").c_str(), text(j, "email_name").c_str(),
                    text(j, "problem").c_str(), text(j, "body").c_str());
}

void DesktopUtils::vibrate() { ENGINE_LOG_DEBUG(kTag, "vibrate"); }

void DesktopUtils::rate() { ENGINE_LOG_INFO(kTag, "rate the game: open the store page"); }

// The date follows the process's local time zone, so the same second can give different days on
// different machines.
std::string DesktopUtils::dateShort(std::string_view unixSeconds) {
    return format(unixSeconds, "%d/%m/%Y", false);
}

std::string DesktopUtils::dateNormal(std::string_view unixSeconds) {
    return format(unixSeconds, "%d/%m/%Y %H:%M", false);
}

// The round trip through stoi drops the leading zero: 3900 seconds is 01:05 UTC, so the hour is
// "1" and minuteUTC gives "5".
std::string DesktopUtils::hourUTC(std::string_view unixSeconds) {
    const std::string h = format(unixSeconds, "%H", true);
    return h.empty() ? h : std::to_string(std::stoi(h));
}

std::string DesktopUtils::minuteUTC(std::string_view unixSeconds) {
    const std::string m = format(unixSeconds, "%M", true);
    return m.empty() ? m : std::to_string(std::stoi(m));
}

}  // namespace desktop
