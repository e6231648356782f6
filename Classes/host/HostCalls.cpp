/*
 * Wraps each host method in a typed function that packs its arguments into text and sends them
 * through HostBridge. Calls with named fields send a JSON object, the time helpers send a bare
 * decimal number, and the rest send no argument. Utils calls pass through utils and sign-in calls
 * through sso, while the purchase, catalogue and photo wrappers use HostBridge directly.
 */
#include "host/HostCalls.h"

#include <charconv>

#include "engine/Log.h"
#include "host/HostBridge.h"
#include "account/UserModel.h"

namespace {

constexpr const char* kTag = "HOST";

using Json = nlohmann::ordered_json;

std::string utils(std::string_view method, std::string_view arg = {}) {
    return HostBridge::call(HostClass::UTILS, method, arg);
}

// Indent -1 keeps the JSON on one line, and false leaves non-ASCII characters as UTF-8 instead of
// escaping them.
std::string dump(const Json& j) {
    // A text that is not valid UTF-8 must not throw; it is replaced.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Accepts the text only if all of it is one int in range: "17" gives 17, while "17h" stops before
// the end and gives -1. Empty text, as from a skipped call, also gives -1.
int toInt(const std::string& text) {
    int value = -1;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) {
        return -1;
    }
    return value;
}

}  // namespace

std::string OSUtils::getDeviceId() { return utils("getDeviceId"); }
std::string OSUtils::getDeviceStr() { return utils("getDeviceStr"); }
std::string OSUtils::getVersionCode() { return utils("getVersionCode"); }
std::string OSUtils::getFirmwareVersion() { return utils("getFirmwareVersion"); }
std::string OSUtils::getAppName() { return utils("getAppName"); }
std::string OSUtils::getShareLink() { return utils("getShareLink"); }
std::string OSUtils::getExternalPath() { return utils("getExternalPath"); }

void OSUtils::mkAllDirs(const nlohmann::ordered_json& folders) { utils("mkAllDirs", dump(folders)); }

// The inner pair starts with a string, so the JSON library builds an object, {"url": ...}, and not
// an array.
void OSUtils::openURL(std::string_view url) { utils("openURL", dump(Json{{"url", url}})); }

void OSUtils::share(std::string_view text) {
    utils("shareWithReferralCode", dump(Json{{"share", text}}));
}

void OSUtils::showToast(std::string_view msg, int durationSeconds) {
    utils("showToast", dump(Json{{"msg", msg}, {"duration", durationSeconds}}));
}

void OSUtils::contactus(std::string_view body, std::string_view problem, std::string_view sendEmail,
                        std::string_view emailName) {
    utils("contactus", dump(Json{{"body", body},
                                 {"problem", problem},
                                 {"send_email", sendEmail},
                                 {"email_name", emailName}}));
}

void OSUtils::vibrate() { utils("vibrate"); }
// Method names reach the host exactly as written, so the capital R has to stay.
void OSUtils::rate() { utils("Rate"); }

std::string TimeUtil::getDateFormatShort(int64_t unixSeconds) {
    return utils("getDateFormatShort", std::to_string(unixSeconds));
}

std::string TimeUtil::getDateFormatNormal(int64_t unixSeconds) {
    return utils("getDateFormatNormal", std::to_string(unixSeconds));
}

int TimeUtil::getHourUTC(int64_t unixSeconds) {
    // Valid hours are never negative, so -1 cannot be mistaken for one; check for it before doing
    // arithmetic with the result.
    return toInt(utils("getHourUTC", std::to_string(unixSeconds)));
}

int TimeUtil::getMinuteUTC(int64_t unixSeconds) {
    return toInt(utils("getMinuteUTC", std::to_string(unixSeconds)));
}

namespace {

void sso(std::string_view method, std::string_view arg = {}) {
    HostBridge::call(HostClass::LOGIN_SSO, method, arg);
}

}  // namespace

void SSOUtil::loginAsGuest() { sso("loginAsGuest"); }
void SSOUtil::loginAsFB() { sso("loginAsFB"); }
void SSOUtil::logoutAsFB() { sso("logoutAsFB"); }
void SSOUtil::autoLogin(int loginType) { sso("autoLogin", dump(Json{{"loginType", loginType}})); }

void SSOUtil::loginAsHopmark(std::string_view email, std::string_view password) {
    // The e-mail address travels under the key "username", here and in signupByHopmark.
    sso("loginAsHopmark", dump(Json{{"username", email}, {"password", password}}));
}

void SSOUtil::signupByHopmark(std::string_view email, std::string_view password) {
    sso("signupByHopmark", dump(Json{{"username", email}, {"password", password}}));
}

void BuyUtil::buyItemInMainThread(std::string_view productId, std::string_view userId, int64_t time,
                                  int price) {
    ENGINE_LOG_INFO(kTag, "buy item: %.*s, userId: %.*s", static_cast<int>(productId.size()),
                    productId.data(), static_cast<int>(userId.size()), userId.data());
    Json arg{{"uid", userId}, {"itemId", productId}, {"time", time}, {"price", price}};
    // A store that completes the purchase at our own server must prove who
    // asks; the session id rides along and is never logged.
    if (User* user = UserModel::getInstance()->getUser(); user != nullptr && user->getUserID() > 0) {
        arg["sessionId"] = user->getSessionID();
    }
    // tryCall is used because call would hide the difference between a skipped call and an empty
    // answer. True here means only that the host took the call, not that the purchase succeeded;
    // that arrives later through the purchaseSuccess entry point.
    const bool found = HostBridge::tryCall(HostClass::BUY_UTILS, "buyItem", dump(arg)).has_value();
    ENGINE_LOG_INFO(kTag, "Have this method: %d", found ? 1 : 0);
}

void BuyUtil::finishTransaction(std::string_view transactionId) {
    HostBridge::tryCall(HostClass::BUY_UTILS, "finishTransaction", dump(Json{{"transactionId", transactionId}}));
}

std::string ChargeIdUtil::getChargeIdData() {
    // Empty text can mean a skipped call, so check for it before parsing.
    return HostBridge::call(HostClass::CHARGE_ID_CONFIG, "getChargeIdData");
}

void PhotoUtil::takeShot() { HostBridge::call(HostClass::PHOTO_PICKER, "takeShot"); }
