/*
 * Drives the desktop host through its string interface of class, method and JSON argument, and
 * checks what it returns and which client callbacks follow. Sign-in and purchase requests go to a
 * small HTTP server inside the test, which gives prepared replies and keeps the request bodies.
 * Such requests finish in the background, so a test calls waitIdle before it reads the callbacks.
 * Restarts are played by building a second host on the same data folder. Toast tests replace the
 * clock, so durations pass without real waiting.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/Clock.h"
#include "host/HostPlatform.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/ToastOverlay.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/testing/FrameStepper.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;
using testsupport::readBytes;
using testsupport::TempDir;
using testsupport::writeBytes;

// An upper limit for waitIdle, not a pause: the tests go on as soon as the host is idle.
constexpr auto kWait = std::chrono::seconds(20);

// Turns each callback into one line of text, with its arguments joined by a bar, so that a test
// compares a single string. Empty arguments keep their bars: a guest login reads as the id
// followed by |||1. The lock allows a callback on one thread while the test reads on another.
class RecordingCallbacks : public desktop::ClientCallbacks {
public:
    void bindService(const std::string& accountId, const std::string& facebookId,
                     const std::string& extra, int loginType) override {
        add("bindService " + accountId + "|" + facebookId + "|" + extra + "|" +
            std::to_string(loginType));
    }
    void showNetworkError() override { add("showNetworkError"); }
    void hopmarkLoginFailed() override { add("hopmarkLoginFailed"); }
    void hopmarkIsregistered() override { add("hopmarkIsregistered"); }
    void fbLogoutSuccess() override { add("fbLogoutSuccess"); }
    void purchaseSuccess(float price, const std::string& data) override {
        // The price is cut to a whole number, so 99.0 is recorded as 99 and not as 99.000000.
        add("purchaseSuccess " + std::to_string(static_cast<int>(price)) + "|" + data);
    }
    void saveReferrerString(const std::string& referrer) override {
        add("saveReferrerString " + referrer);
    }
    void photoPicked() override { add("photoPicked"); }

    // Returns a copy taken under the lock, so the caller can go through it while further callbacks
    // arrive.
    std::vector<std::string> events() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }
    std::string last() const {
        std::lock_guard<std::mutex> lock(mutex_);
        // An empty string means that nothing has been called yet.
        return events_.empty() ? std::string() : events_.back();
    }

private:
    void add(std::string e) {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back(std::move(e));
    }
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
};

// The account platform and sandbox store as a tiny local server.
class FakePlatform {
public:
    FakePlatform() {
        server_.Post("/account/signin", [this](const httplib::Request& req, httplib::Response& res) {
            answer("/account/signin", req, res);
        });
        server_.Post("/account/signup", [this](const httplib::Request& req, httplib::Response& res) {
            answer("/account/signup", req, res);
        });
        server_.Post("/sandbox/purchase",
                     [this](const httplib::Request& req, httplib::Response& res) {
                         answer("/sandbox/purchase", req, res);
                     });
        // The port is bound before the thread starts, so url() is valid as soon as the constructor
        // returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() before the accept loop runs would be lost and join would hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!server_.is_running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
    }
    ~FakePlatform() {
        // The order matters: stop ends the accept loop and join waits for the thread to leave it.
        // The members the handlers use may go only after that, and destroying a thread that is
        // still joinable would end the program.
        server_.stop();
        thread_.join();
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // Sets the reply for a path; it stays in force for each later request until it is replaced.
    void reply(const std::string& path, int status, std::string body) {
        std::lock_guard<std::mutex> lock(mutex_);
        replies_[path] = {status, std::move(body)};
    }
    std::vector<std::pair<std::string, json>> received() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }

private:
    // Runs on the server's threads, hence the lock it shares with reply and received. The request
    // is kept before the reply is looked up, so one to a path with no reply set is counted too and
    // gets a 404.
    void answer(const std::string& path, const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(mutex_);
        // With exceptions turned off, a body that is not JSON becomes a discarded value instead of
        // throwing inside the handler.
        received_.emplace_back(path, json::parse(req.body, nullptr, false));
        auto it = replies_.find(path);
        if (it == replies_.end()) {
            res.status = 404;
            return;
        }
        res.status = it->second.first;
        res.set_content(it->second.second, "application/json");
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::map<std::string, std::pair<int, std::string>> replies_;
    std::vector<std::pair<std::string, json>> received_;
};

class DesktopHostTest : public ::testing::Test {
protected:
    // Keeps both folders inside the temporary directory of the test. The default address is for
    // tests that need no account server; the others pass the url of a FakePlatform. externalPath
    // has no closing slash here, and the host is expected to add it.
    desktop::DesktopHostConfig config(const std::string& baseUrl = "http://127.0.0.1:9") const {
        desktop::DesktopHostConfig c = desktop::DesktopHostConfig::defaults();
        c.hostDataDir = dir_.path() + "host/";
        c.externalPath = dir_.path() + "external";
        c.accountBaseUrl = baseUrl;
        return c;
    }
    // Hosts built in one test share callbacks_, so the events of a restarted host join the same
    // list.
    std::unique_ptr<desktop::DesktopHost> makeHost(desktop::DesktopHostConfig c) {
        return std::make_unique<desktop::DesktopHost>(std::move(c), callbacks_);
    }
    static std::string call(desktop::DesktopHost& host, std::string_view cls,
                            std::string_view method, std::string_view arg = {}) {
        // The host returns no value for an unknown class or method. The marker keeps that apart
        // from a known method that answers with an empty string.
        return host.invoke(cls, method, arg).value_or("<missing>");
    }

    TempDir dir_;
    std::shared_ptr<RecordingCallbacks> callbacks_ = std::make_shared<RecordingCallbacks>();
};

// The first host is destroyed at the end of its block, so the second has to take the id from the
// data folder and not from memory.
TEST_F(DesktopHostTest, TheGuestIdIsMadeOnceKeptPrivateAndStableAcrossRestarts) {
    std::string first;
    {
        auto host = makeHost(config());
        first = call(*host, HostClass::UTILS, "getDeviceId");
        call(*host, HostClass::LOGIN_SSO, "loginAsGuest");
    }
    ASSERT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    // A guest signs in with the device id as the account, no Facebook id, no extra text and login
    // type 1.
    EXPECT_EQ(callbacks_->last(), "bindService " + first + "|||1");

    struct stat st {};
    ASSERT_EQ(::stat((dir_.path() + "host/device_id").c_str(), &st), 0);
    // The mask leaves the permission bits; 0600 lets the owner read and write the file and nobody
    // else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    auto again = makeHost(config());
    EXPECT_EQ(call(*again, HostClass::UTILS, "getDeviceId"), first);

    // Another installation gets another id.
    desktop::DesktopHostConfig other = config();
    // The id belongs to the data folder: same settings, different folder, different id.
    other.hostDataDir = dir_.path() + "other/";
    EXPECT_NE(call(*makeHost(other), HostClass::UTILS, "getDeviceId"), first);
}

TEST_F(DesktopHostTest, ADamagedDeviceIdFileIsReplaced) {
    std::filesystem::create_directories(dir_.path() + "host");
    // Text that does not have the form of an id must be neither returned nor kept. The host makes
    // a new id and writes it over the file with a line end.
    writeBytes(dir_.path() + "host/device_id", "../../etc/passwd");
    auto host = makeHost(config());
    const std::string id = call(*host, HostClass::UTILS, "getDeviceId");
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(readBytes(dir_.path() + "host/device_id"), id + "\n");
}

TEST_F(DesktopHostTest, EmailSignInAndSignUpAnswerWithTheMatchingCallback) {
    FakePlatform platform;
    auto host = makeHost(config(platform.url()));
    struct Case {
        const char* method;
        const char* path;
        int status;
        std::string reply;
        std::string expected;
    };
    // The outcome depends on status and body together. A 200 without an accountId still counts as
    // a failed login, 409 on sign-up means the address is taken, and a 500 with a body that is not
    // JSON is a network error. On success the token becomes the extra field and the login type is
    // 2.
    const Case cases[] = {
        {"loginAsHopmark", "/account/signin", 200, R"({"ok":true,"accountId":"acc-9","token":"1750000600.ab12"})",
         "bindService acc-9||1750000600.ab12|2"},
        {"loginAsHopmark", "/account/signin", 401, R"({"ok":false,"error":"bad_credentials"})",
         "hopmarkLoginFailed"},
        {"loginAsHopmark", "/account/signin", 200, R"({"ok":true})", "hopmarkLoginFailed"},
        {"signupByHopmark", "/account/signup", 200, R"({"ok":true,"accountId":"acc-10","token":"77.cd"})",
         "bindService acc-10||77.cd|2"},
        {"signupByHopmark", "/account/signup", 409, R"({"ok":false,"error":"registered"})",
         "hopmarkIsregistered"},
        {"signupByHopmark", "/account/signup", 400, R"({"ok":false,"error":"invalid"})",
         "hopmarkLoginFailed"},
        {"signupByHopmark", "/account/signup", 500, "<html>oops</html>", "showNetworkError"},
    };
    for (const Case& c : cases) {
        platform.reply(c.path, c.status, c.reply);
        call(*host, HostClass::LOGIN_SSO, c.method, R"({"username":"a@b.c","password":"pw 1"})");
        // The request runs in the background; without this wait last() could still show the
        // callback of the case before.
        ASSERT_TRUE(host->waitIdle(kWait));
        EXPECT_EQ(callbacks_->last(), c.expected) << c.method << " " << c.reply;
        EXPECT_EQ(platform.received().back().first, c.path);
        // The client's username travels to the server under the name email.
        EXPECT_EQ(platform.received().back().second, (json{{"email", "a@b.c"}, {"password", "pw 1"}}));
    }

    // A broken argument fails within the call, so no wait is needed. The last case ended in
    // showNetworkError, so this callback must be a new one.
    call(*host, HostClass::LOGIN_SSO, "loginAsHopmark", "not json");
    EXPECT_EQ(callbacks_->last(), "hopmarkLoginFailed");
}

TEST_F(DesktopHostTest, AnUnreachablePlatformIsANetworkError) {
    // A port that was free a moment ago and has no listener now.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // The zeroed port lets the system choose a free one, and getsockname then tells which. The
    // socket never listens and is closed before the host connects, so the connection is refused.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    ::close(fd);
    auto host = makeHost(config("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port))));
    call(*host, HostClass::LOGIN_SSO, "loginAsHopmark", R"({"username":"a","password":"b"})");
    ASSERT_TRUE(host->waitIdle(kWait));
    EXPECT_EQ(callbacks_->last(), "showNetworkError");
}

// Follows one data folder through three hosts: an e-mail login that is remembered, a restart that
// repeats it, a refusal that stops further tries, and a guest login that a third host repeats.
TEST_F(DesktopHostTest, AutoLoginRepeatsTheLastSuccessfulWayAfterARestart) {
    FakePlatform platform;
    platform.reply("/account/signin", 200, R"({"ok":true,"accountId":"acc-5"})");
    const std::string password = "very-secret-pw-4412";
    {
        auto host = makeHost(config(platform.url()));
        call(*host, HostClass::LOGIN_SSO, "autoLogin", R"({"loginType":2})");
        EXPECT_EQ(callbacks_->last(), "showNetworkError");  // nothing to repeat yet

        call(*host, HostClass::LOGIN_SSO, "loginAsHopmark",
             json{{"username", "me@x.org"}, {"password", password}}.dump());
        ASSERT_TRUE(host->waitIdle(kWait));
    }
    // The first host is gone by now, so what it wrote on closing is searched as well. No file may
    // contain the password as plain text, although the restarted host below can still send it.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.path())) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(readBytes(entry.path().string()).find(password), std::string::npos)
                << entry.path();
        }
    }

    auto restarted = makeHost(config(platform.url()));
    call(*restarted, HostClass::LOGIN_SSO, "autoLogin", R"({"loginType":2})");
    ASSERT_TRUE(restarted->waitIdle(kWait));
    // The reply had no token, so the third field is empty.
    EXPECT_EQ(callbacks_->last(), "bindService acc-5|||2");
    EXPECT_EQ(platform.received().back().second,
              (json{{"email", "me@x.org"}, {"password", password}}));

    // The password stops working: reported as a network error, not tried again.
    platform.reply("/account/signin", 401, R"({"ok":false,"error":"bad_credentials"})");
    call(*restarted, HostClass::LOGIN_SSO, "autoLogin", R"({"loginType":2})");
    ASSERT_TRUE(restarted->waitIdle(kWait));
    EXPECT_EQ(callbacks_->last(), "showNetworkError");
    // The refused login must not be sent again. Since the callback text would be the same either
    // way, the test compares the number of requests before and after.
    const size_t requests = platform.received().size();
    call(*restarted, HostClass::LOGIN_SSO, "autoLogin", R"({"loginType":2})");
    ASSERT_TRUE(restarted->waitIdle(kWait));
    EXPECT_EQ(platform.received().size(), requests);

    call(*restarted, HostClass::LOGIN_SSO, "loginAsGuest");
    auto third = makeHost(config(platform.url()));
    // A guest login needs no server, so the callback is there when the call returns.
    call(*third, HostClass::LOGIN_SSO, "autoLogin", R"({"loginType":1})");
    EXPECT_EQ(callbacks_->last(), "bindService " + call(*third, HostClass::UTILS, "getDeviceId") +
                                      "|||1");
}

// Both calls answer at once. The logout reports success although nobody was signed in, so a client
// that waits for that callback can go on.
TEST_F(DesktopHostTest, FacebookIsNotOfferedButItsLogoutCompletes) {
    auto host = makeHost(config());
    call(*host, HostClass::LOGIN_SSO, "loginAsFB");
    EXPECT_EQ(callbacks_->last(), "showNetworkError");
    call(*host, HostClass::LOGIN_SSO, "logoutAsFB");
    EXPECT_EQ(callbacks_->last(), "fbLogoutSuccess");
}

TEST_F(DesktopHostTest, ASandboxPurchaseAsksForAReceiptAndHandsItToTheClient) {
    FakePlatform platform;
    platform.reply("/sandbox/purchase", 200, R"({"ok":true,"receipt":"R1","signature":"S1"})");
    auto host = makeHost(config(platform.url()));

    // The uid arrives as text and is sent on as the number 42, and itemId becomes chargeId. The
    // price is not sent to the server; it comes back only in the purchaseSuccess callback.
    call(*host, HostClass::BUY_UTILS, "buyItem",
         R"({"uid":"42","itemId":"vp.chips.2.extra","time":1700000000,"price":99,"sessionId":7})");
    ASSERT_TRUE(host->waitIdle(kWait));
    // The client gets the receipt and the signature as JSON, without the ok field of the reply.
    EXPECT_EQ(callbacks_->last(), R"(purchaseSuccess 99|{"receipt":"R1","signature":"S1"})");
    ASSERT_EQ(platform.received().size(), 1u);
    // No amount is sent: the server credits from its own catalogue.
    EXPECT_EQ(platform.received()[0].second,
              (json{{"userId", 42}, {"sessionId", 7}, {"chargeId", "vp.chips.2.extra"}}));

    // Unknown products, signed-out players and refusals buy nothing.
    call(*host, HostClass::BUY_UTILS, "buyItem",
         R"({"uid":"42","itemId":"nope","time":1,"price":1,"sessionId":7})");
    // An unknown item and the user id 0 are turned down before any request, so the server's count
    // stays at 1.
    call(*host, HostClass::BUY_UTILS, "buyItem", R"({"uid":"0","itemId":"vp.chips.1","price":1})");
    ASSERT_TRUE(host->waitIdle(kWait));
    EXPECT_EQ(platform.received().size(), 1u);
    platform.reply("/sandbox/purchase", 403, R"({"ok":false})");
    call(*host, HostClass::BUY_UTILS, "buyItem",
         R"({"uid":"42","itemId":"vp.month.card","price":99,"sessionId":7})");
    ASSERT_TRUE(host->waitIdle(kWait));
    // The refused purchase did reach the server, which makes two requests, but it causes no
    // callback: the single event is still the first purchase.
    EXPECT_EQ(platform.received().size(), 2u);
    EXPECT_EQ(callbacks_->events().size(), 1u);
}

TEST_F(DesktopHostTest, TheShippedCatalogueHasEveryPartTheShopReads) {
    auto host = makeHost(config());
    // The test's config sets no catalogue path, so this reads the one that the default settings
    // point to.
    const json catalogue = json::parse(call(*host, HostClass::CHARGE_ID_CONFIG, "getChargeIdData"));
    ASSERT_TRUE(catalogue.is_object());
    EXPECT_GT(catalogue.size(), 6u);
    EXPECT_EQ(catalogue["priceType"], 1);
    EXPECT_TRUE(catalogue["monthData"].contains("extarChip"));
    EXPECT_TRUE(catalogue["packitemData"].contains("chip"));
    ASSERT_FALSE(catalogue["shopItemData"].empty());
    for (const auto& item : catalogue["shopItemData"]) {
        // The keys are spelled as they stand in the catalogue, as is extarChip above. Correcting a
        // spelling here alone would make the test fail.
        for (const char* key : {"chargeId", "extraId", "speicalId", "price", "chip"}) {
            EXPECT_TRUE(item.contains(key)) << key;
        }
    }
    EXPECT_FALSE(catalogue["lotteryData"].empty());

    desktop::DesktopHostConfig broken = config();
    broken.chargeCataloguePath = dir_.path() + "missing.json";
    // A catalogue that cannot be read gives an empty string and not the missing marker, since the
    // method itself exists.
    EXPECT_EQ(call(*makeHost(broken), HostClass::CHARGE_ID_CONFIG, "getChargeIdData"), "");
}

TEST_F(DesktopHostTest, UtilsAnswersFromTheSettingsAndCreatesOnlyFoldersBelowTheDataFolder) {
    desktop::DesktopHostConfig c = config();
    c.deviceStr = "Test PC";
    c.appName = "Velmoria";
    auto host = makeHost(c);
    // The configured path had no closing slash, so the host has added one; callers can append a
    // name directly.
    EXPECT_EQ(call(*host, HostClass::UTILS, "getExternalPath"), dir_.path() + "external/");
    EXPECT_EQ(call(*host, HostClass::UTILS, "getDeviceStr"), "Test PC");
    EXPECT_EQ(call(*host, HostClass::UTILS, "getAppName"), "Velmoria");
    EXPECT_EQ(call(*host, HostClass::UTILS, "getVersionCode"), "87");
    EXPECT_EQ(call(*host, HostClass::UTILS, "noSuchMethod"), "<missing>");
    // A method is looked up within its class: getDeviceStr belongs to UTILS and is unknown under
    // PACKAGE.
    EXPECT_EQ(call(*host, HostClass::PACKAGE, "getDeviceStr"), "<missing>");

    // The names in the object do not matter, just the values. Two relative paths are created below
    // the external folder. The one that climbs out with .. would end up beside it, the absolute
    // one in /tmp, and the number is no path; these three are passed over without stopping the
    // rest.
    call(*host, HostClass::UTILS, "mkAllDirs",
         R"({"fb":"velmoria/VelmoriaPoker/FacebookIcon/","message":"velmoria/VelmoriaPoker/Messages/",)"
         R"("up":"../escaped/","abs":"/tmp/vp-abs-folder-test/","n":5})");
    EXPECT_TRUE(std::filesystem::is_directory(dir_.path() + "external/velmoria/VelmoriaPoker/FacebookIcon"));
    EXPECT_TRUE(std::filesystem::is_directory(dir_.path() + "external/velmoria/VelmoriaPoker/Messages"));
    EXPECT_FALSE(std::filesystem::exists(dir_.path() + "escaped"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/vp-abs-folder-test"));
    call(*host, HostClass::UTILS, "mkAllDirs", "[1,2");  // logged, nothing else
}

TEST_F(DesktopHostTest, ToastsShowForTheirDurationAndDatesAreFormatted) {
    engine::ManualClock clock;
    engine::ScopedClock scoped(clock);
    auto host = makeHost(config());
    EXPECT_EQ(host->currentToast(), std::nullopt);
    call(*host, HostClass::UTILS, "showToast", R"({"msg":"บันทึกแล้ว","duration":3})");
    EXPECT_EQ(host->currentToast(), "บันทึกแล้ว");
    // The toast ends at exactly its duration: it is there at 2999 ms and gone at 3000 ms.
    clock.advanceMillis(2999);
    EXPECT_EQ(host->currentToast(), "บันทึกแล้ว");
    clock.advanceMillis(1);
    EXPECT_EQ(host->currentToast(), std::nullopt);

    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // 2023-11-14 22:13:20 UTC
    EXPECT_EQ(call(*host, HostClass::UTILS, "getDateFormatShort", "1700000000"), "14/11/2023");
    // The two date formats use local time, so the test sets the zone to UTC to get the same text
    // on any machine.
    EXPECT_EQ(call(*host, HostClass::UTILS, "getDateFormatNormal", "1700000000"), "14/11/2023 22:13");
    EXPECT_EQ(call(*host, HostClass::UTILS, "getHourUTC", "1700000000"), "22");
    EXPECT_EQ(call(*host, HostClass::UTILS, "getMinuteUTC", "1700000000"), "13");
    // Forty seconds later it is 22:14:00, so the minute moves on.
    EXPECT_EQ(call(*host, HostClass::UTILS, "getMinuteUTC", "1700000040"), "14");
    // Text that is not a number gives an empty answer instead of the start of the epoch.
    EXPECT_EQ(call(*host, HostClass::UTILS, "getHourUTC", "soon"), "");
}

TEST_F(DesktopHostTest, TheReferrerIsHandedOverOncePerInstallation) {
    desktop::DesktopHostConfig c = config();
    c.referrer = "utm_source=desk";
    // Two hosts on the same data folder stand for two starts of the program. The second must find
    // from the folder that the referrer was already delivered.
    makeHost(c)->deliverReferrerOnce();
    makeHost(c)->deliverReferrerOnce();
    EXPECT_EQ(callbacks_->events(), (std::vector<std::string>{"saveReferrerString utm_source=desk"}));
}

TEST_F(DesktopHostTest, AScreenshotGoesIntoTheCustomPictureFolder) {
    desktop::DesktopHostConfig c = config();
    // The picture comes from a function in the settings, so the test writes a small file at the
    // path the host has chosen.
    c.screenshot = [](const std::string& path) {
        writeBytes(path, "png");
        return true;
    };
    auto host = makeHost(c);
    call(*host, HostClass::PHOTO_PICKER, "takeShot");
    const std::string shot = host->lastScreenshot();
    // rfind with start 0 checks the beginning of the path alone; what follows shot_ is left open.
    EXPECT_EQ(shot.rfind(dir_.path() + "external/velmoria/VelmoriaPoker/CustomIcon/shot_", 0), 0u)
        << shot;
    EXPECT_EQ(readBytes(shot), "png");
}

}  // namespace

namespace {

// Each option is paired with a pointer to the member it should set. The value contains the
// option's own name, so a value stored in the wrong field is noticed.
TEST(DesktopHostConfigTest, OptionsSetTheirSettingAndUnknownNamesAreRefused) {
    desktop::DesktopHostConfig c;
    const std::pair<const char*, std::string desktop::DesktopHostConfig::*> options[] = {
        {"host-dir", &desktop::DesktopHostConfig::hostDataDir},
        {"external-path", &desktop::DesktopHostConfig::externalPath},
        {"account-url", &desktop::DesktopHostConfig::accountBaseUrl},
        {"charge-catalogue", &desktop::DesktopHostConfig::chargeCataloguePath},
        {"device-str", &desktop::DesktopHostConfig::deviceStr},
        {"version-code", &desktop::DesktopHostConfig::versionCode},
        {"firmware", &desktop::DesktopHostConfig::firmwareVersion},
        {"app-name", &desktop::DesktopHostConfig::appName},
        {"share-link", &desktop::DesktopHostConfig::shareLink},
        {"referrer", &desktop::DesktopHostConfig::referrer},
    };
    for (const auto& [name, field] : options) {
        EXPECT_TRUE(c.applyOption(name, std::string("v-") + name));
        EXPECT_EQ(c.*field, std::string("v-") + name);
    }
    // An unknown name is reported through the return value, which lets the caller refuse it.
    EXPECT_FALSE(c.applyOption("password", "x"));
}

}  // namespace

// The toast band: shown over whatever scene runs while the host keeps the toast, then hidden.
TEST_F(DesktopHostTest, TheToastBandFollowsTheHostsCurrentToast) {
    engine::ManualClock clock;
    engine::ScopedClock scoped(clock);
    // Starts from a clean engine, since the director is shared by the whole program and could hold
    // a scene or node from another test.
    engine::testing::resetEngine();
    engine::render::installEngineHooks();
    auto host = makeHost(config());
    auto* director = engine::Director::getInstance();
    director->runWithScene(engine::Scene::create());
    {
        // The overlay asks the host for its toast through this function. The host is declared
        // outside the block, so it outlives the overlay.
        desktop::ToastOverlay toast([&host] { return host->currentToast(); });
        engine::Node* band = director->getNotificationNode();
        ASSERT_NE(band, nullptr);
        engine::testing::runFrames(1);
        EXPECT_FALSE(band->isVisible());

        call(*host, HostClass::UTILS, "showToast", R"({"msg":"ส่งของขวัญแล้ว","duration":2})");
        // The band changes when a frame runs, not within showToast, so each check comes after a
        // frame.
        engine::testing::runFrames(1);
        EXPECT_TRUE(band->isVisible());
        EXPECT_EQ(toast.shownText(), "ส่งของขวัญแล้ว");
        // The band hangs on the director as its notification node, not on a scene, so replacing
        // the scene must leave the same node in place.
        director->replaceScene(engine::Scene::create());
        engine::testing::runFrames(1);
        EXPECT_EQ(director->getNotificationNode(), band) << "a scene change keeps the band";

        clock.advanceMillis(2000);
        engine::testing::runFrames(1);
        EXPECT_FALSE(band->isVisible());
        EXPECT_EQ(toast.shownText(), "");
    }
    EXPECT_EQ(director->getNotificationNode(), nullptr) << "gone with the overlay";
    // The overlay and its function are gone here; an update still registered would run on a
    // destroyed object in this frame.
    engine::testing::runFrames(1);  // and no update left behind
}

// The cases share one host and run in order after an e-mail login. Type 1 gives a guest, and type
// 2 afterwards still finds the stored e-mail login, so the guest login has not erased it.
TEST_F(DesktopHostTest, AutoLoginFollowsTheAskedTypeNotTheLastWay) {
    FakePlatform platform;
    platform.reply("/account/signin", 200, R"({"ok":true,"accountId":"acc-7"})");
    auto host = makeHost(config(platform.url()));
    call(*host, HostClass::LOGIN_SSO, "loginAsHopmark", json{{"username", "me@x.org"}, {"password", "pw-1"}}.dump());
    ASSERT_TRUE(host->waitIdle(kWait));
    const std::string guest = "bindService " + call(*host, HostClass::UTILS, "getDeviceId") + "|||1";
    struct Case {
        const char* arg;
        std::string expected;
    } cases[] = {
        {R"({"loginType":1})", guest},  // the last way was e-mail: a guest all the same
        {R"({"loginType":2})", "bindService acc-7|||2"},
        {R"({"loginType":3})", "showNetworkError"},
        {R"({"loginType":0})", "showNetworkError"},
        {R"({"loginType":"2"})", "showNetworkError"},
        {"not json", "showNetworkError"},
    };
    // Types other than 1 and 2, a type given as text and an argument that is not JSON end in a
    // network error rather than in the last way that worked.
    for (const Case& c : cases) {
        call(*host, HostClass::LOGIN_SSO, "autoLogin", c.arg);
        ASSERT_TRUE(host->waitIdle(kWait));
        EXPECT_EQ(callbacks_->last(), c.expected) << c.arg;
    }
}
