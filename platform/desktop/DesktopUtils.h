#pragma once
// The host class Utils on a desktop: device identity and texts from the
// settings, the data folder as external storage, folder creation, notices
// shown in the app's window instead of a phone's toasts, and date texts.
// Sharing, mail, rating and vibration are written to the log.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop/DesktopHostConfig.h"

namespace desktop {

class DesktopUtils {
public:
    explicit DesktopUtils(const DesktopHostConfig& config);

    std::string getDeviceId();
    const std::string& externalPath() const { return externalPath_; }

    // Creates externalPath + every value of the JSON object. Values that are
    // absolute or climb out with ".." are refused.
    void mkAllDirs(std::string_view arg);
    void showToast(std::string_view arg);
    void openURL(std::string_view arg);
    void shareWithReferralCode(std::string_view arg);
    void contactus(std::string_view arg);
    void vibrate();
    void rate();

    // Local date texts: "dd/mm/yyyy" and "dd/mm/yyyy hh:mm".
    static std::string dateShort(std::string_view unixSeconds);
    static std::string dateNormal(std::string_view unixSeconds);
    // UTC hour and minute as decimal texts; empty for a bad argument.
    static std::string hourUTC(std::string_view unixSeconds);
    static std::string minuteUTC(std::string_view unixSeconds);

    // The notice to draw now, while its time lasts (monotonic clock).
    std::optional<std::string> currentToast() const;

private:
    const DesktopHostConfig& config_;
    std::string externalPath_;
    std::mutex mutex_;
    std::string deviceId_;
    mutable std::mutex toastMutex_;
    std::string toast_;
    int64_t toastUntilMs_ = 0;
};

}  // namespace desktop
