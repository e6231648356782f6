#include "devserver/web/WebServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>
#include <thread>

#include "devserver/store/AccountStore.h"
#include "devserver/store/DeskCatalog.h"
#include "devserver/web/FormEncoding.h"
#include "engine/Clock.h"
#include "engine/Log.h"

using devserver::AccountStore;
using devserver::Json;
using devserver::WebServer;

namespace {

constexpr int64_t kNow = 1'750'000'000;

Json loginArgs(const std::string& deviceId, const std::string& accountId = "", const std::string& facebookId = "",
               const std::string& token = "") {
    return Json::array({"5", "87", "6", deviceId, accountId, "", "", "", "", facebookId, token, "1"});
}

class WebServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = AccountStore::open(":memory:");
        ASSERT_NE(store, nullptr);
        server = std::make_unique<WebServer>(*store);
        server->setTableServer("127.0.0.1", 9123);
        ASSERT_TRUE(server->start("127.0.0.1", 0));
        ASSERT_GT(server->port(), 0);
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    }
    void TearDown() override { server->stop(); }

    // POSTs `body` to `path` and returns the parsed reply (null on transport failure).
    Json postRaw(const std::string& path, const std::string& body, int* status = nullptr) {
        auto res = client->Post(path.c_str(), body, "application/json");
        if (!res) return Json();
        if (status) *status = res->status;
        return Json::parse(res->body, nullptr, false);
    }
    Json gateway(const Json& doc, int* status = nullptr) { return postRaw("/json/gateway2.php", doc.dump(), status); }

    Json login(const Json& args) { return gateway(Json{{"tUri", "LoginTH.processLogin"}, {"args", args}}); }

    // The result array of a batch.
    Json batch(int64_t userId, int64_t sessionId, const Json& commands, const std::string& needFlag = "0") {
        Json args = Json::array({"5", "87", std::to_string(userId), std::to_string(sessionId), needFlag, commands});
        Json reply = gateway(Json{{"tUri", "CommandTH.sendCommand"}, {"args", args}});
        return reply.value("result", Json());
    }

    struct Session {
        int64_t userId = 0;
        int64_t sessionId = 0;
    };
    Session guest(const std::string& device) {
        Json r = login(loginArgs(device));
        return {r["result"][1][0].get<int64_t>(), r["result"][1][1].get<int64_t>()};
    }

    engine::ManualClock clock{kNow * 1000};
    engine::ScopedClock scopedClock{clock};
    std::unique_ptr<AccountStore> store;
    std::unique_ptr<WebServer> server;
    std::unique_ptr<httplib::Client> client;
};

}  // namespace

TEST_F(WebServerTest, GuestLoginReplyHasTheUserArrayAndDeskConfigurations) {
    Json reply = login(loginArgs("device-1"));
    ASSERT_TRUE(reply.is_object());
    EXPECT_EQ(reply["errorcode"], 0);
    const Json& r = reply["result"];
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[2], kNow);
    EXPECT_EQ(r[3], Json::array({87, ""}));
    const Json& u = r[1];
    ASSERT_EQ(u.size(), 20u);
    EXPECT_GT(u[0].get<int64_t>(), 0);
    EXPECT_GT(u[1].get<int64_t>(), 0);
    EXPECT_TRUE(u[2].is_string());
    EXPECT_EQ(u[5], server->startingMoney());
    EXPECT_TRUE(u[13].is_array());
    EXPECT_EQ(u[17], 1) << "first login";
    EXPECT_EQ(u[18], 0);
    EXPECT_EQ(u[19], 0);
    EXPECT_TRUE(store->checkSession(u[0], u[1]));

    std::set<int> types;
    for (const Json& d : u[14]) {
        ASSERT_EQ(d.size(), 6u);
        types.insert(d[0].get<int>());
        const auto* spec = devserver::findDesk(d[0].get<int>());
        ASSERT_NE(spec, nullptr);
        EXPECT_EQ(d[1], spec->minBuyIn);
        EXPECT_EQ(d[2], spec->maxBuyIn);
        EXPECT_TRUE(d[4].is_number());
        EXPECT_EQ(d[5], spec->fee);
    }
    for (int base : {10000, 10100, 10200, 10300})
        for (int level = 1; level <= 6; ++level) EXPECT_TRUE(types.count(base + level)) << base + level;
    EXPECT_TRUE(types.count(11001));
    EXPECT_TRUE(types.count(12001));
    EXPECT_TRUE(types.count(12002));
}

TEST_F(WebServerTest, SameDeviceSignsInToTheSameAccountAndEndsTheOldSession) {
    Session first = guest("device-1");
    Json again = login(loginArgs("device-1"))["result"][1];
    EXPECT_EQ(again[0], first.userId);
    EXPECT_NE(again[1], first.sessionId);
    EXPECT_EQ(again[17], 0) << "not a first login any more";
    EXPECT_EQ(batch(first.userId, first.sessionId, Json::array())[0], WebServer::kStatusSessionInvalid);
    EXPECT_EQ(batch(first.userId, again[1], Json::array())[0], WebServer::kStatusOk);
    EXPECT_NE(guest("device-2").userId, first.userId);
}

TEST_F(WebServerTest, LoginRefusals) {
    server->setMinimumVersion(0);
    struct Case {
        const char* what;
        Json args;
        int code;
    } cases[] = {
        {"too few arguments", Json::array({"5", "87", "6", "dev"}), WebServer::kLoginAccountUnusable},
        {"not an array", Json::object(), WebServer::kLoginAccountUnusable},
        {"no device id", loginArgs(""), WebServer::kLoginAccountUnusable},
        {"platform account never issued", loginArgs("dev", "hm-made-up"), WebServer::kLoginUnknownPlatformAccount},
        {"Facebook without a verifier", loginArgs("dev", "", "fb-1", "token"), WebServer::kLoginFacebookRefused},
    };
    for (const auto& c : cases) {
        Json r = login(c.args)["result"];
        EXPECT_EQ(r, Json::array({c.code})) << c.what;
    }
    EXPECT_EQ(store->user(1), std::nullopt) << "no account was created by a refused login";
}

TEST_F(WebServerTest, FacebookAndPlatformSignInsMapToLinkedAccounts) {
    server->setFacebookVerifier([](const std::string& id, const std::string& token) { return token == "ok-" + id; });
    EXPECT_EQ(login(loginArgs("dev", "", "fb-1", "bad"))["result"][0], WebServer::kLoginFacebookRefused);
    Json fb = login(loginArgs("dev", "", "fb-1", "ok-fb-1"))["result"][1];
    EXPECT_EQ(store->user(fb[0])->loginType, 3);

    Json signup = postRaw("/account/signup", R"({"email":"a@b.co","password":"pw123456"})");
    ASSERT_EQ(signup["ok"], true);
    const std::string accountId = signup["accountId"];
    Json mail = login(loginArgs("dev", accountId))["result"][1];
    Json mailElsewhere = login(loginArgs("other-device", accountId))["result"][1];
    EXPECT_EQ(mail[0], mailElsewhere[0]);
    EXPECT_NE(mail[0], fb[0]);
    EXPECT_NE(mail[0], guest("dev").userId);
}

TEST_F(WebServerTest, OldClientsAreToldToUpgrade) {
    server->setMinimumVersion(88);
    EXPECT_EQ(login(loginArgs("dev"))["result"][0], WebServer::kStatusForceUpgrade);
    server->setMinimumVersion(0);
    Session s = guest("dev");
    server->setMinimumVersion(88);
    EXPECT_EQ(batch(s.userId, s.sessionId, Json::array())[0], WebServer::kStatusForceUpgrade);
}

TEST_F(WebServerTest, BatchNeedsALiveSessionOfThatUser) {
    Session a = guest("a");
    Session b = guest("b");
    const Json coin = Json::array({Json::array({"User.php", "getUserCoin", Json::array()})});
    struct Case {
        int64_t user, session;
        int status;
    } cases[] = {{a.userId, a.sessionId, 0}, {a.userId, b.sessionId, 3}, {b.userId, a.sessionId, 3},
                 {a.userId, -1, 3},          {999, a.sessionId, 3},      {0, 0, 3}};
    for (const auto& c : cases) {
        Json r = batch(c.user, c.session, coin);
        EXPECT_EQ(r[0], c.status) << c.user << "/" << c.session;
        if (c.status == 3) {
            EXPECT_TRUE(r[1].empty()) << "no command runs without a session";
        }
    }
}

// The stack comes back from the table before the after-desk sync reads the money.
TEST_F(WebServerTest, AfterDeskSyncStandsThePlayerUpFirst) {
    Session s = guest("dev");
    std::mutex mutex;  // the leaver runs on a server thread
    std::vector<int64_t> stoodUp;
    server->setDeskLeaver([&](int64_t userId) {
        std::lock_guard<std::mutex> lock(mutex);
        stoodUp.push_back(userId);
        ASSERT_TRUE(store->adjustMoney(userId, 1234, "stack back"));
    });
    Json r = batch(s.userId, s.sessionId, Json::array({Json::array({"User.php", "syncAfterDesk", Json::array({4})})}));
    ASSERT_EQ(r.size(), 4u);
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(stoodUp, std::vector<int64_t>{s.userId});
    }
    EXPECT_EQ(r[1][0][0], Json::array({server->startingMoney() + 1234}));
}

TEST_F(WebServerTest, MixedBatchAnswersEveryCommandInOrder) {
    Session s = guest("dev");
    ASSERT_TRUE(store->adjustCoins(s.userId, 7, "test"));
    Json commands = Json::array({
        Json::array({"User.php", "getUserCoin", Json::array()}),
        Json::array({"User.php", "noSuchThing", Json::array()}),
        "not a command",
        Json::array({"Nope.php", "getUserCoin", Json::array()}),
        Json::array({"User.php", "syncAfterDesk", Json::array({4})}),
        Json::array({"User.php", "getFlag", Json::array()}),
    });
    Json r = batch(s.userId, s.sessionId, commands);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[3], kNow);
    const Json& results = r[1];
    ASSERT_EQ(results.size(), 6u);
    EXPECT_EQ(results[0], Json::array({server->startingMoney(), 7}));
    EXPECT_EQ(results[1], Json::array({devserver::CommandRegistry::kUnknownCommand}));
    EXPECT_EQ(results[2], Json::array({devserver::CommandRegistry::kUnknownCommand}));
    EXPECT_EQ(results[3], Json::array({devserver::CommandRegistry::kUnknownCommand}));
    ASSERT_EQ(results[4].size(), 3u);
    EXPECT_EQ(results[4][0], Json::array({server->startingMoney()}));
    EXPECT_TRUE(results[4][1].is_array());
    EXPECT_EQ(results[4][2], Json::array({1, 0, 0}));
    EXPECT_EQ(results[5], Json::array({0}));
}

TEST_F(WebServerTest, FlagsReachTheClientOnce) {
    Session s = guest("dev");
    const Json none = Json::array();
    const Json getFlag = Json::array({Json::array({"User.php", "getFlag", Json::array()})});

    store->raiseFlags(s.userId, 0x10);
    EXPECT_EQ(batch(s.userId, s.sessionId, none, "0")[2], 0) << "not asked for";
    EXPECT_EQ(batch(s.userId, s.sessionId, none, "1")[2], 0x10);
    EXPECT_EQ(batch(s.userId, s.sessionId, none, "1")[2], 0);

    store->raiseFlags(s.userId, 0x8);
    store->raiseFlags(s.userId, 0x100);
    Json r = batch(s.userId, s.sessionId, getFlag, "1");
    EXPECT_EQ(r[1][0], Json::array({0x108}));
    EXPECT_EQ(r[2], 0) << "already carried by the getFlag reply";
}

TEST_F(WebServerTest, ChoseGameServerAnswersTheTableServer) {
    Session s = guest("dev");
    auto chose = [&](const Json& type) {
        return batch(s.userId, s.sessionId,
                     Json::array({Json::array({"Game.php", "choseGameServer", Json::array({type})})}))[1][0];
    };
    const int64_t money = server->startingMoney();
    const auto* quick = devserver::findDesk(10002);
    ASSERT_LE(quick->minBuyIn, money);
    ASSERT_GT(devserver::findDesk(10003)->minBuyIn, money) << "fixture: the quick seat lands on level 2";

    EXPECT_EQ(chose("10001"), Json::array({0, 10001, "127.0.0.1", 9123, 0}));
    EXPECT_EQ(chose("10305"), Json::array({1})) << "level 5 is beyond the starting money";
    EXPECT_EQ(chose("0"), Json::array({0, 10002, "127.0.0.1", 9123, std::min(money, quick->maxBuyIn)}));
    for (const Json& bad : {Json("99999"), Json("10001; DROP TABLE users"), Json(""), Json("-1"), Json::array()})
        EXPECT_EQ(chose(bad), Json::array({2})) << bad.dump();

    ASSERT_TRUE(store->takeToDesk(s.userId, money));
    EXPECT_EQ(chose("0"), Json::array({1})) << "no chips, no seat";

    server->setTableServer("", 0);
    EXPECT_EQ(chose("10001"), Json::array({3}));
}

TEST_F(WebServerTest, StringsInArraysTravelFormEncoded) {
    EXPECT_EQ(devserver::formUrlEncode("a b+c/%ก"), "a+b%2Bc%2F%25%E0%B8%81");
    Json node = Json::array({"a b", Json::array({"x+y"}), Json{{"k", "a b"}}, 5});
    devserver::encodeArrayStrings(node);
    EXPECT_EQ(node, Json::array({"a+b", Json::array({"x%2By"}), Json{{"k", "a b"}}, 5}));
}

TEST_F(WebServerTest, SqlLookingTextIsStoredAndReturnedAsText) {
    const std::string nasty = "Robert'); DROP TABLE users;-- \" OR 1=1";
    Session s = guest(nasty);
    EXPECT_EQ(store->user(s.userId)->deviceId, nasty);
    EXPECT_EQ(guest(nasty).userId, s.userId);

    Session again = guest(nasty);
    Json r = batch(again.userId, again.sessionId,
              Json::array({Json::array({"User.php", "changeUserName", Json::array({nasty})})}));
    EXPECT_EQ(r[1][0], Json::array({0}));
    Json u = login(loginArgs(nasty))["result"][1];
    EXPECT_EQ(u[2], devserver::formUrlEncode(nasty));
    EXPECT_EQ(store->user(s.userId)->name, nasty);

    EXPECT_EQ(login(loginArgs("dev", nasty))["result"][0], WebServer::kLoginUnknownPlatformAccount);
    Json signup = postRaw("/account/signup", Json{{"email", nasty + "@x.io"}, {"password", nasty}}.dump());
    EXPECT_EQ(signup["error"], "invalid") << "a blank in the address";
    signup = postRaw("/account/signup", Json{{"email", "o'neil@x.io"}, {"password", nasty}}.dump());
    ASSERT_EQ(signup["ok"], true);
    EXPECT_EQ(postRaw("/account/signin", Json{{"email", "o'neil@x.io"}, {"password", nasty}}.dump())["accountId"],
              signup["accountId"]);
    EXPECT_TRUE(store->user(s.userId)) << "the users table is still there";
}

TEST_F(WebServerTest, MalformedRequestsAreAnsweredAndTheServerKeepsServing) {
    const std::string bodies[] = {"", "{", "[1,2,3]", "{\"tUri\":5}", "{\"tUri\":\"CommandTH.sendCommand\"}",
                                  "{\"tUri\":\"Other.thing\",\"args\":[]}", std::string("{\"a\":\"\xff\xfe\"}")};
    for (const auto& body : bodies) {
        int status = 0;
        Json r = postRaw("/json/gateway2.php", body, &status);
        EXPECT_EQ(status, 400) << body;
        EXPECT_NE(r.value("errorcode", 0), 0) << body;
        EXPECT_EQ(r["result"], Json::array({WebServer::kStatusBadRequest})) << body;
    }
    Session s = guest("dev");
    Json shortHeader = gateway(Json{{"tUri", "CommandTH.sendCommand"}, {"args", Json::array({"5", "87"})}});
    EXPECT_EQ(shortHeader["result"][0], WebServer::kStatusBadRequest);
    EXPECT_EQ(batch(s.userId, s.sessionId, Json::array())[0], 0) << "still serving";
}

TEST_F(WebServerTest, AccountPlatformSignUpAndSignIn) {
    auto post = [&](const char* path, const Json& body) { return postRaw(path, body.dump()); };
    Json up = post("/account/signup", {{"email", "ann@example.com"}, {"password", "secret-1"}});
    ASSERT_EQ(up["ok"], true);
    ASSERT_TRUE(up["accountId"].is_string());
    EXPECT_EQ(post("/account/signup", {{"email", "ann@example.com"}, {"password", "x"}}),
              (Json{{"ok", false}, {"error", "registered"}}));
    EXPECT_EQ(post("/account/signin", {{"email", "ann@example.com"}, {"password", "secret-1"}}),
              (Json{{"ok", true}, {"accountId", up["accountId"]}}));
    EXPECT_EQ(post("/account/signin", {{"email", "ann@example.com"}, {"password", "secret-2"}}),
              (Json{{"ok", false}, {"error", "bad_credentials"}}));
    EXPECT_EQ(post("/account/signin", {{"email", "bob@example.com"}, {"password", "secret-1"}})["error"],
              "bad_credentials");
    for (const Json& bad : {Json{{"email", "ann@example.com"}}, Json{{"email", 5}, {"password", "p"}},
                            Json{{"email", "no-at"}, {"password", "p"}}, Json::array()})
        EXPECT_EQ(post("/account/signup", bad), (Json{{"ok", false}, {"error", "invalid"}})) << bad.dump();
    EXPECT_EQ(postRaw("/account/signin", "{oops")["error"], "invalid");
}

TEST_F(WebServerTest, SandboxPurchaseCreditsOnceAndRaisesTheMoneyFlag) {
    Session s = guest("dev");
    const int64_t before = store->money(s.userId);
    Json order = {{"userId", s.userId}, {"sessionId", s.sessionId}, {"chargeId", "c-1"}, {"chips", 50000}};
    Json first = postRaw("/sandbox/purchase", order.dump());
    ASSERT_EQ(first["ok"], true);
    EXPECT_FALSE(first["orderId"].get<std::string>().empty());
    Json replay = postRaw("/sandbox/purchase", order.dump());
    EXPECT_EQ(replay, first) << "a replayed charge answers the same order";
    EXPECT_EQ(store->money(s.userId), before + 50000);
    EXPECT_EQ(batch(s.userId, s.sessionId, Json::array(), "1")[2], WebServer::kFlagMoney);

    Json wrongSession = order;
    wrongSession["sessionId"] = s.sessionId + 1;
    wrongSession["chargeId"] = "c-2";
    EXPECT_EQ(postRaw("/sandbox/purchase", wrongSession.dump())["error"], "session");
    Json noChips = order;
    noChips["chargeId"] = "c-3";
    noChips["chips"] = 0;
    EXPECT_EQ(postRaw("/sandbox/purchase", noChips.dump())["error"], "invalid");
    EXPECT_EQ(postRaw("/sandbox/purchase", "nope")["error"], "invalid");
    EXPECT_EQ(store->money(s.userId), before + 50000);
}

TEST_F(WebServerTest, SessionIdsAndPasswordsStayOutOfTheLog) {
    engine::LogCapture capture;
    Session s = guest("dev");
    batch(s.userId, s.sessionId + 1, Json::array());
    postRaw("/account/signup", R"({"email":"ann@example.com","password":"hunter2-secret"})");
    postRaw("/account/signin", R"({"email":"ann@example.com","password":"hunter2-wrong"})");
    postRaw("/sandbox/purchase",
            Json{{"userId", s.userId}, {"sessionId", s.sessionId}, {"chargeId", "c"}, {"chips", 5}}.dump());
    const std::string text = capture.text();
    EXPECT_NE(text.find("login of user"), std::string::npos);
    EXPECT_EQ(text.find(std::to_string(s.sessionId)), std::string::npos);
    EXPECT_EQ(text.find("hunter2"), std::string::npos);
}

TEST_F(WebServerTest, ConcurrentLoginsAndBatches) {
    constexpr int kThreads = 6;
    std::vector<std::thread> threads;
    std::atomic<int> good{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            httplib::Client c("127.0.0.1", server->port());
            for (int i = 0; i < 5; ++i) {
                Json doc = {{"tUri", "LoginTH.processLogin"}, {"args", loginArgs("dev-" + std::to_string(t % 3))}};
                auto res = c.Post("/json/gateway2.php", doc.dump(), "application/json");
                if (!res) continue;
                Json u = Json::parse(res->body, nullptr, false)["result"][1];
                Json args = Json::array({"5", "87", u[0].dump(), u[1].dump(), "1",
                                         Json::array({Json::array({"User.php", "getUserCoin", Json::array()})})});
                res = c.Post("/json/gateway2.php", Json{{"tUri", "CommandTH.sendCommand"}, {"args", args}}.dump(),
                             "application/json");
                if (res && res->status == 200) ++good;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(good.load(), kThreads * 5);
    EXPECT_EQ(store->findOrCreateGuest("dev-0", 0).id, guest("dev-0").userId);
    EXPECT_EQ(store->user(4), std::nullopt) << "three devices, three accounts";
}
