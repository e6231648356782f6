#pragma once
// The client's calls into the host application, one wrapper per host method,
// grouped by the host class they reach. Each builds its argument (a JSON
// object with the keys the host reads) and goes through HostBridge, so a
// missing host or method skips the call and a text answer is empty.
// Game thread only.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// Host class Utils: device identity, storage, sharing, notices.
class OSUtils {
public:
    static std::string getDeviceId();
    static std::string getDeviceStr();
    static std::string getVersionCode();
    static std::string getFirmwareVersion();
    static std::string getAppName();
    static std::string getShareLink();
    // The storage root's parent; the client appends its own folder.
    static std::string getExternalPath();
    // {folder key: path relative to the external path}.
    static void mkAllDirs(const nlohmann::ordered_json& folders);
    static void openURL(std::string_view url);
    // The host's shareWithReferralCode.
    static void share(std::string_view text);
    static void showToast(std::string_view msg, int durationSeconds);
    static void contactus(std::string_view body, std::string_view problem,
                          std::string_view sendEmail, std::string_view emailName);
    static void vibrate();
    // The host's Rate.
    static void rate();
};

// Host class Utils: date texts and UTC clock fields of a Unix time in seconds.
class TimeUtil {
public:
    static std::string getDateFormatShort(int64_t unixSeconds);
    static std::string getDateFormatNormal(int64_t unixSeconds);
    // -1 when the host gives no number.
    static int getHourUTC(int64_t unixSeconds);
    static int getMinuteUTC(int64_t unixSeconds);
};

// Host class LoginSSO: the host's sign-in. Success and failure come back
// through the LoginSSO callback entry points.
class SSOUtil {
public:
    static void loginAsGuest();
    static void loginAsFB();
    static void logoutAsFB();
    static void autoLogin(int loginType);
    static void loginAsHopmark(std::string_view email, std::string_view password);
    static void signupByHopmark(std::string_view email, std::string_view password);
};

// Host class BuyUtils: a store purchase of one product.
class BuyUtil {
public:
    // `time` is the server time in seconds, `price` the product's price.
    // The signed-in player's session id rides along (key "sessionId") so a
    // store that completes purchases at our own server can prove who asks.
    static void buyItemInMainThread(std::string_view productId, std::string_view userId,
                                    int64_t time, int price);
    // Tells the store the game server has credited this transaction.
    static void finishTransaction(std::string_view transactionId);
};

// Host class ChargeIdConfig: the charge catalogue as JSON text.
class ChargeIdUtil {
public:
    static std::string getChargeIdData();
};

// Host class PhotoPicker.
class PhotoUtil {
public:
    // A screenshot of the running scene into the custom picture folder.
    static void takeShot();
};
