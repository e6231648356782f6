/*
 * Checks that the C++ wrappers around the host platform reach the right host class and method,
 * pass their arguments in the agreed text form, and cope when there is no answer. The fixture
 * installs a RecordingHost as the process-wide host and signs the user out; a test then calls a
 * wrapper and inspects the last recorded call or the value that came back. Results travel as
 * optional text: no value means that there is no host or no such method, and the wrappers turn
 * that into empty text or -1. The host is global state, so it is removed again after each fixture
 * test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Log.h"
#include "host/HostBridge.h"
#include "host/HostCalls.h"
#include "account/UserModel.h"
#include "unit/host/RecordingHost.h"

namespace {

using nlohmann::json;
using testing_support::RecordingHost;

class HostBridgeTest : public ::testing::Test {
protected:
    // The signed-out state matters for the purchase case in the table test: its expected JSON has
    // no sessionId key, which a signed-in user would add.
    void SetUp() override {
        HostBridge::setHost(host_);
        UserModel::getInstance()->initUser();  // signed out
    }
    // Clears the global pointer so that a later test does not talk to this fixture's recorder.
    void TearDown() override {
        HostBridge::setHost(nullptr);
    }
    // Works on a copy of the recorded list and returns an empty Call when nothing was recorded,
    // because back() on an empty vector is undefined. A wrapper that never reached the host then
    // shows up as a mismatch instead of a crash.
    RecordingHost::Call lastCall() const {
        const auto calls = host_->calls();
        return calls.empty() ? RecordingHost::Call{} : calls.back();
    }
    std::shared_ptr<RecordingHost> host_ = std::make_shared<RecordingHost>();
};

// Uses no fixture, so it removes the host itself. tryCall reports the absence as nullopt, while
// the wrappers flatten it: text becomes "" and a number becomes -1, which cannot be mistaken for
// hour 0.
TEST(HostBridgeWithoutHost, SkipsTheCallAndYieldsEmptyText) {
    HostBridge::setHost(nullptr);
    EXPECT_EQ(HostBridge::tryCall(HostClass::UTILS, "getDeviceId"), std::nullopt);
    EXPECT_EQ(OSUtils::getDeviceId(), "");
    EXPECT_EQ(TimeUtil::getHourUTC(0), -1);
    OSUtils::vibrate();  // nothing to reach, nothing breaks
}

// With answerEverything off, the table alone decides which methods exist. getAppName is in it and
// answers; getDeviceStr is not, so the raw call gives nullopt, the wrapper gives "", and the miss
// is logged.
TEST_F(HostBridgeTest, AMissingHostMethodYieldsEmptyText) {
    host_->answerEverything = false;
    host_->answer(HostClass::UTILS, "getAppName", "Velmoria");
    engine::LogCapture log;
    EXPECT_EQ(OSUtils::getAppName(), "Velmoria");
    EXPECT_EQ(OSUtils::getDeviceStr(), "");
    EXPECT_EQ(HostBridge::tryCall(HostClass::UTILS, "getDeviceStr"), std::nullopt);
    EXPECT_TRUE(log.contains("host has no method"));
}

// Table test of the contract with the host side. Arguments are compared as exact text, so key
// names, key order, spacing and number format all count. Three forms occur: empty for calls
// without arguments, a bare decimal such as "-5" for the time helpers, and a JSON object for the
// rest. The share and toast rows also pin down that quotes are escaped while Thai text stays as
// plain UTF-8.
TEST_F(HostBridgeTest, EveryCallReachesItsClassAndMethodWithItsArgumentKeys) {
    struct Case {
        std::function<void()> call;
        std::string_view cls;
        std::string method;
        std::string arg;  // JSON text, or the plain argument text
    };
    const Case cases[] = {
        {[] { OSUtils::getDeviceId(); }, HostClass::UTILS, "getDeviceId", ""},
        {[] { OSUtils::getDeviceStr(); }, HostClass::UTILS, "getDeviceStr", ""},
        {[] { OSUtils::getVersionCode(); }, HostClass::UTILS, "getVersionCode", ""},
        {[] { OSUtils::getFirmwareVersion(); }, HostClass::UTILS, "getFirmwareVersion", ""},
        {[] { OSUtils::getAppName(); }, HostClass::UTILS, "getAppName", ""},
        {[] { OSUtils::getShareLink(); }, HostClass::UTILS, "getShareLink", ""},
        {[] { OSUtils::getExternalPath(); }, HostClass::UTILS, "getExternalPath", ""},
        {[] { OSUtils::mkAllDirs({{"fb", "a/FacebookIcon/"}}); }, HostClass::UTILS, "mkAllDirs",
         R"({"fb":"a/FacebookIcon/"})"},
        {[] { OSUtils::openURL("http://x/?a=1&b=2"); }, HostClass::UTILS, "openURL",
         R"({"url":"http://x/?a=1&b=2"})"},
        {[] { OSUtils::share("code \"7\""); }, HostClass::UTILS, "shareWithReferralCode",
         R"({"share":"code \"7\""})"},
        {[] { OSUtils::showToast("สวัสดี", 3); }, HostClass::UTILS, "showToast",
         R"({"msg":"สวัสดี","duration":3})"},
        {[] { OSUtils::contactus("b", "p", "s@x", "n"); }, HostClass::UTILS, "contactus",
         R"({"body":"b","problem":"p","send_email":"s@x","email_name":"n"})"},
        {[] { OSUtils::vibrate(); }, HostClass::UTILS, "vibrate", ""},
        {[] { OSUtils::rate(); }, HostClass::UTILS, "Rate", ""},
        {[] { TimeUtil::getDateFormatShort(1700000000); }, HostClass::UTILS, "getDateFormatShort",
         "1700000000"},
        {[] { TimeUtil::getDateFormatNormal(-5); }, HostClass::UTILS, "getDateFormatNormal", "-5"},
        {[] { TimeUtil::getHourUTC(3600); }, HostClass::UTILS, "getHourUTC", "3600"},
        {[] { TimeUtil::getMinuteUTC(60); }, HostClass::UTILS, "getMinuteUTC", "60"},
        {[] { SSOUtil::loginAsGuest(); }, HostClass::LOGIN_SSO, "loginAsGuest", ""},
        {[] { SSOUtil::loginAsFB(); }, HostClass::LOGIN_SSO, "loginAsFB", ""},
        {[] { SSOUtil::logoutAsFB(); }, HostClass::LOGIN_SSO, "logoutAsFB", ""},
        {[] { SSOUtil::autoLogin(2); }, HostClass::LOGIN_SSO, "autoLogin", R"({"loginType":2})"},
        {[] { SSOUtil::loginAsHopmark("a@b", "pw"); }, HostClass::LOGIN_SSO, "loginAsHopmark",
         R"({"username":"a@b","password":"pw"})"},
        {[] { SSOUtil::signupByHopmark("a@b", "pw"); }, HostClass::LOGIN_SSO, "signupByHopmark",
         R"({"username":"a@b","password":"pw"})"},
        {[] { BuyUtil::buyItemInMainThread("chip.1", "42", 1700000000, 199); }, HostClass::BUY_UTILS,
         "buyItem", R"({"uid":"42","itemId":"chip.1","time":1700000000,"price":199})"},
        {[] { ChargeIdUtil::getChargeIdData(); }, HostClass::CHARGE_ID_CONFIG, "getChargeIdData",
         ""},
        {[] { PhotoUtil::takeShot(); }, HostClass::PHOTO_PICKER, "takeShot", ""},
    };
    // The recorder is not reset between rows. A wrapper that made no call would leave the previous
    // row's call as the last one, and the method check would fail because no two rows share a
    // method name.
    for (const Case& c : cases) {
        c.call();
        const RecordingHost::Call got = lastCall();
        EXPECT_EQ(got.cls, c.cls) << c.method;
        EXPECT_EQ(got.method, c.method);
        EXPECT_EQ(got.arg, c.arg) << c.method;
    }
}

// The whole answer has to be a number: "23" gives 23, but "5m" gives -1 rather than 5.
TEST_F(HostBridgeTest, NumericAnswersAreParsedAndAnythingElseIsMinusOne) {
    host_->answer(HostClass::UTILS, "getHourUTC", "23");
    host_->answer(HostClass::UTILS, "getMinuteUTC", "5m");
    EXPECT_EQ(TimeUtil::getHourUTC(0), 23);
    EXPECT_EQ(TimeUtil::getMinuteUTC(0), -1);
}

// The session id has to reach the host inside the purchase JSON, yet must not appear in the log
// text.
TEST_F(HostBridgeTest, ThePurchaseCarriesTheSessionIdButNeverLogsIt) {
    UserModel::getInstance()->initUser();
    UserModel::getInstance()->getUser()->userLoginSuccess(42, 918273645546372819);
    // Capturing starts after the login, so the log checks below cover the purchase alone.
    engine::LogCapture log;
    BuyUtil::buyItemInMainThread("chip.2", "42", 5, 35);
    // The int64_t default sets the type that value() returns; a plain 0 would read the id as int
    // and cut it, since it does not fit in 32 bits.
    EXPECT_EQ(json::parse(lastCall().arg).value("sessionId", int64_t{0}), 918273645546372819);
    EXPECT_TRUE(log.contains("buy item: chip.2, userId: 42"));
    EXPECT_TRUE(log.contains("Have this method: 1"));
    EXPECT_FALSE(log.contains("918273645546372819"));

    // The host now lacks buyItem, so the same purchase logs 0 where the answered one logged 1.
    host_->answerEverything = false;
    BuyUtil::buyItemInMainThread("chip.2", "42", 5, 35);
    EXPECT_TRUE(log.contains("Have this method: 0"));
}

}  // namespace
