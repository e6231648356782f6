/*
 * Drives the web server over HTTP on a loopback port, with an in-memory account store and a clock
 * moved by hand, and checks the JSON replies against what the store holds. A test usually signs in
 * first, then sends the returned user and session ids in the header of its command batches; a
 * later sign-in of the same account makes the earlier session id useless. Hooks set on the server
 * run on its threads, so the tests guard what the hooks record with a mutex and release it before
 * sending a request.
 */
#include "devserver/web/WebServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <mutex>
#include <thread>

#include "devserver/store/AccountStore.h"
#include "devserver/store/MissionStore.h"
#include "devserver/store/DeskCatalog.h"
#include "devserver/web/FormEncoding.h"
#include "engine/Clock.h"
#include "engine/Log.h"

using devserver::AccountStore;
using devserver::Json;
using devserver::WebServer;

namespace {

// In seconds, as the replies carry time. The clock counts milliseconds and is therefore set to
// kNow * 1000.
constexpr int64_t kNow = 1'750'000'000;

// Login arguments are told apart by position: client version at 1 (87), device at 3, platform
// account at 4, Facebook id at 9. Element 10 holds the token for either kind of account, so a test
// passes one or the other.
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
        // Port 0 lets the system pick a free port, so parallel runs do not collide. The real
        // number is known after start, which is why the client is built last.
        ASSERT_TRUE(server->start("127.0.0.1", 0));
        ASSERT_GT(server->port(), 0);
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    }
    // Stops serving while the store the server refers to still exists.
    void TearDown() override { server->stop(); }

    // POSTs `body` to `path` and returns the parsed reply (null on transport failure).
    Json postRaw(const std::string& path, const std::string& body, int* status = nullptr) {
        // The path is a C string for the client library, and a failed transport gives an empty
        // result that must be tested before use. In that case *status keeps the caller's value.
        auto res = client->Post(path.c_str(), body, "application/json");
        if (!res) return Json();
        if (status) *status = res->status;
        // Parsing without exceptions: a body that is not JSON yields a discarded value, and the
        // test fails on its own checks instead of on a throw.
        return Json::parse(res->body, nullptr, false);
    }
    Json gateway(const Json& doc, int* status = nullptr) { return postRaw("/json/gateway2.php", doc.dump(), status); }

    Json login(const Json& args) { return gateway(Json{{"tUri", "LoginTH.processLogin"}, {"args", args}}); }

    // The result array of a batch.
    Json batch(int64_t userId, int64_t sessionId, const Json& commands, const std::string& needFlag = "0") {
        // The batch header is positional as well: version at 1, then user id and session id as
        // decimal text. needFlag "1" asks for the user's raised flags in the reply; "0" leaves
        // them stored.
        Json args = Json::array({"5", "87", std::to_string(userId), std::to_string(sessionId), needFlag, commands});
        Json reply = gateway(Json{{"tUri", "CommandTH.sendCommand"}, {"args", args}});
        return reply.value("result", Json());
    }

    struct Session {
        int64_t userId = 0;
        int64_t sessionId = 0;
    };
    // Each call starts a new session, so calling it twice with one device ends the session
    // returned by the first call.
    Session guest(const std::string& device) {
        Json r = login(loginArgs(device));
        return {r["result"][1][0].get<int64_t>(), r["result"][1][1].get<int64_t>()};
    }

    // The clock members come first so that they are set before the store and server are built and
    // are destroyed after them.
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
    // Code, user array, server time in seconds, and a pair that begins with the version.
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
    // The ids in the reply must be the ones the store accepts, since later batches are checked
    // against it.
    EXPECT_TRUE(store->checkSession(u[0], u[1]));
}

// Element 14 is the lobby's list of stakes and buy-ins; the table server seats
// by the same catalogue, so the two must agree entry for entry.
TEST_F(WebServerTest, LoginListsTheDeskCatalogueEntryForEntry) {
    // result[1] is the user array; its element 14 holds one entry per desk.
    const Json configs = login(loginArgs("device-1"))["result"][1][14];
    const auto& catalogue = devserver::deskCatalog();
    ASSERT_TRUE(configs.is_array());
    ASSERT_EQ(configs.size(), catalogue.size());
    std::vector<int32_t> types;
    for (size_t i = 0; i < catalogue.size(); ++i) {
        const Json& d = configs[i];
        const devserver::DeskSpec& spec = catalogue[i];
        ASSERT_EQ(d.size(), 6u) << i;
        // These four must be whole numbers in the JSON itself; get<int64_t>() alone would quietly
        // cut a fraction off. Element 4, the cut, may be fractional and is checked separately.
        for (size_t k : {0u, 1u, 2u, 5u}) EXPECT_TRUE(d[k].is_number_integer()) << i << "/" << k;
        EXPECT_EQ(d[0].get<int32_t>(), spec.deskType) << i;
        EXPECT_EQ(d[1].get<int64_t>(), spec.minBuyIn) << spec.deskType;
        EXPECT_EQ(d[2].get<int64_t>(), spec.maxBuyIn) << spec.deskType;
        EXPECT_TRUE(d[4].is_number()) << spec.deskType;
        EXPECT_DOUBLE_EQ(d[4].get<double>(), spec.cut) << spec.deskType;
        EXPECT_EQ(d[5].get<int64_t>(), spec.fee) << spec.deskType;
        types.push_back(d[0].get<int32_t>());
    }
    // Written out by hand rather than read from the catalogue, so an entry lost or moved there
    // fails even though both sides still agree. It comes to 4 * 6 + 1 + 5 + 1 = 31 types, in
    // order.
    std::vector<int32_t> expected;
    for (int32_t base : {10000, 10100, 10200, 10300})
        for (int32_t level = 1; level <= 6; ++level) expected.push_back(base + level);
    expected.push_back(11001);
    for (int32_t type = 12001; type <= 12005; ++type) expected.push_back(type);
    expected.push_back(13001);  // the championship's tables
    EXPECT_EQ(types, expected);
}

TEST_F(WebServerTest, SameDeviceSignsInToTheSameAccountAndEndsTheOldSession) {
    Session first = guest("device-1");
    Json again = login(loginArgs("device-1"))["result"][1];
    EXPECT_EQ(again[0], first.userId);
    EXPECT_NE(again[1], first.sessionId);
    EXPECT_EQ(again[17], 0) << "not a first login any more";
    // An empty batch is enough to test a session: the status is decided before any command would
    // run.
    EXPECT_EQ(batch(first.userId, first.sessionId, Json::array())[0], WebServer::kStatusSessionInvalid);
    EXPECT_EQ(batch(first.userId, again[1], Json::array())[0], WebServer::kStatusOk);
    EXPECT_NE(guest("device-2").userId, first.userId);
}

TEST_F(WebServerTest, NewAccountsStartWithTheConfiguredCoinsOnce) {
    // Must be set before the first sign-in, because the coins are given when the account is
    // created.
    server->setStartingCoins(25);
    Json first = login(loginArgs("device-1"))["result"][1];
    const int64_t uid = first[0];
    EXPECT_EQ(first[19], 25);
    EXPECT_EQ(store->coins(uid), 25);
    EXPECT_EQ(store->loggedCoins(uid, "start"), 25) << "the coin log accounts for them";
    EXPECT_EQ(login(loginArgs("device-1"))["result"][1][19], 25) << "not given again";
    EXPECT_EQ(store->coins(uid), 25);
    // The setting affects accounts created from now on; device-1 keeps its 25.
    server->setStartingCoins(0);
    EXPECT_EQ(login(loginArgs("device-2"))["result"][1][19], 0);
}

TEST_F(WebServerTest, LoginRefusals) {
    // With no minimum version, the refusals below come from the arguments and not from the
    // client's version.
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
    // A refusal is the bare code in a one-element array, with no user array behind it.
    for (const auto& c : cases) {
        Json r = login(c.args)["result"];
        EXPECT_EQ(r, Json::array({c.code})) << c.what;
    }
    EXPECT_EQ(store->user(1), std::nullopt) << "no account was created by a refused login";
}

TEST_F(WebServerTest, FacebookAndPlatformSignInsMapToLinkedAccounts) {
    // Accepts a token that is "ok-" followed by the id, so for fb-1 just "ok-fb-1" passes and
    // "bad" is refused.
    server->setFacebookVerifier([](const std::string& id, const std::string& token) { return token == "ok-" + id; });
    EXPECT_EQ(login(loginArgs("dev", "", "fb-1", "bad"))["result"][0], WebServer::kLoginFacebookRefused);
    Json fb = login(loginArgs("dev", "", "fb-1", "ok-fb-1"))["result"][1];
    EXPECT_EQ(store->user(fb[0])->loginType, 3);

    Json signup = postRaw("/account/signup", R"({"email":"a@b.co","password":"pw123456"})");
    ASSERT_EQ(signup["ok"], true);
    const std::string accountId = signup["accountId"];
    // The device is the one the Facebook login used. The platform account decides which user is
    // signed in, so the device must not lead back to the Facebook user.
    Json mail = login(loginArgs("dev", accountId, "", signup["token"]))["result"][1];
    Json signin = postRaw("/account/signin", R"({"email":"a@b.co","password":"pw123456"})");
    // Another device with a freshly issued token for the same account id must reach the same user.
    Json mailElsewhere = login(loginArgs("other-device", accountId, "", signin["token"]))["result"][1];
    EXPECT_EQ(mail[0], mailElsewhere[0]);
    EXPECT_NE(mail[0], fb[0]);
    // The same device with no account id is a guest, a third user next to the Facebook and the
    // e-mail one.
    EXPECT_NE(mail[0], guest("dev").userId);
}

// The e-mail account id alone is no proof: the login command wants the
// platform's token for that account, unexpired and unaltered.
TEST_F(WebServerTest, PlatformLoginsNeedTheTokenOfACheckedPassword) {
    Json ann = postRaw("/account/signup", R"({"email":"ann@b.co","password":"pw123456"})");
    Json bob = postRaw("/account/signup", R"({"email":"bob@b.co","password":"pw123456"})");
    ASSERT_EQ(ann["ok"], true);
    ASSERT_EQ(bob["ok"], true);
    const std::string id = ann["accountId"], token = ann["token"];
    std::string altered = token;
    // Replaces the last character by one that is sure to differ: '0' becomes '1', anything else
    // becomes '0'.
    altered.back() = altered.back() == '0' ? '1' : '0';
    const std::string later = store->platformToken(id, kNow + 3600);
    // Takes the part before the dot, the expiry, from a token made for kNow + 3600 and the rest
    // from the issued token. The MAC then belongs to a different expiry and must not match.
    const std::string stretched = later.substr(0, later.find('.')) + token.substr(token.find('.'));
    const struct {
        const char* name;
        std::string token;
    } refused[] = {{"no token", ""},
                   {"another account's token", bob["token"]},
                   {"altered MAC", altered},
                   {"expiry moved later", stretched},
                   {"not a token", "12345"}};
    for (const auto& c : refused)
        EXPECT_EQ(login(loginArgs("dev", id, "", c.token))["result"][0], WebServer::kLoginUnknownPlatformAccount)
            << c.name;
    // The untouched token works on the same account, so the refusals above are due to the tokens
    // alone.
    EXPECT_EQ(login(loginArgs("dev", id, "", token))["result"][0], 0);
    // One second past the token's lifetime, in milliseconds.
    clock.advanceMillis((WebServer::kPlatformTokenSeconds + 1) * 1000);
    EXPECT_EQ(login(loginArgs("dev", id, "", token))["result"][0], WebServer::kLoginUnknownPlatformAccount)
        << "expired";
}

TEST_F(WebServerTest, OldClientsAreToldToUpgrade) {
    // The clients here send version 87, so 88 is the lowest minimum that refuses them.
    server->setMinimumVersion(88);
    EXPECT_EQ(login(loginArgs("dev"))["result"][0], WebServer::kStatusForceUpgrade);
    // Lowered so that the sign-in succeeds, then raised again. The batch that follows has a live
    // session and is still refused, which shows that batches check the version too.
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
        // Status 3 is the invalid session. The cases swap the ids of two live sessions both ways,
        // then try a session id, a user id and a pair that do not exist: a live session is good
        // for its own user alone.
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
    // Returns 1234 chips as if from the table. The amount serves as a marker: it shows in the
    // reply if the leaver ran before the money was read.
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
    // The first part of the syncAfterDesk reply is the money. Reading it before the leaver had
    // finished would give the starting money without the 1234.
    EXPECT_EQ(r[1][0][0], Json::array({server->startingMoney() + 1234}));
}

TEST_F(WebServerTest, MixedBatchAnswersEveryCommandInOrder) {
    Session s = guest("dev");
    // Seven coins make the coin value differ from the 0 a new account has, so it cannot pass by
    // default.
    ASSERT_TRUE(store->adjustCoins(s.userId, 7, "test"));
    // Three of the six entries cannot be run: an unknown function, a plain text and an unknown
    // class. Each must still fill its own slot, because the client matches answers to commands by
    // position.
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
    // The batch as a whole succeeds even though some of its commands are unknown.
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
    // The flag stays stored when it is not asked for; the next batch, which asks, still receives
    // it.
    EXPECT_EQ(batch(s.userId, s.sessionId, none, "0")[2], 0) << "not asked for";
    EXPECT_EQ(batch(s.userId, s.sessionId, none, "1")[2], 0x10);
    // The previous reply took the flag, so nothing is left to send.
    EXPECT_EQ(batch(s.userId, s.sessionId, none, "1")[2], 0);

    store->raiseFlags(s.userId, 0x8);
    store->raiseFlags(s.userId, 0x100);
    Json r = batch(s.userId, s.sessionId, getFlag, "1");
    // Flags raised one after the other add up: 0x8 and 0x100 arrive as 0x108.
    EXPECT_EQ(r[1][0], Json::array({0x108}));
    // getFlag runs as a command and empties the stored flags before the reply's own flag element
    // is filled, so the client does not see them twice.
    EXPECT_EQ(r[2], 0) << "already carried by the getFlag reply";
}

// The lobby's joins: a stake it picked, or "0" for the server's pick. The
// answer and the announcement come from the stored money; no money moves.
TEST_F(WebServerTest, ChoseGameServerAnswersFromTheStoredMoney) {
    Session s = guest("dev");
    std::mutex mutex;  // the announcer runs on a server thread
    std::vector<std::pair<int64_t, int32_t>> announced;
    server->setJoinAnnouncer([&](int64_t userId, int32_t deskType) {
        std::lock_guard<std::mutex> lock(mutex);
        announced.emplace_back(userId, deskType);
    });
    auto chose = [&](const Json& args) {
        return batch(s.userId, s.sessionId, Json::array({Json::array({"Game.php", "choseGameServer", args})}))[1][0];
    };
    auto setMoney = [&](int64_t money) {
        // The store changes money by a difference, so the wanted amount less the present one is
        // passed. Several cases in a row use 20000, which makes the difference 0, and that has to
        // succeed as well.
        ASSERT_TRUE(store->adjustMoney(s.userId, money - store->money(s.userId), "test"));
    };
    using devserver::findDesk;
    const int64_t minOf10002 = findDesk(10002)->minBuyIn;
    // The quick-seat cases need a gap between these two stakes: one chip below the minimum of
    // 10003 must still reach 10002.
    ASSERT_LT(minOf10002, findDesk(10003)->minBuyIn);
    const auto* sitAndGo = findDesk(devserver::kFirstSitAndGoType);
    // With a fee above 0, one chip short of buy-in plus fee still covers the buy-in itself, so
    // that case really tests the fee.
    ASSERT_GT(sitAndGo->fee, 0);
    const auto* top = findDesk(10000 + devserver::kStakeLevels);
    // A served reply ends with the buy-in: 0 for a stake the player picked, the server's proposed
    // amount for a quick seat.
    auto served = [](int32_t type, int64_t buyIn) { return Json::array({0, type, "127.0.0.1", 9123, buyIn}); };

    // Refusal 1 means too little money and 2 a type that is not a desk. The bad types come with
    // 20000, enough for desk 10001, so money cannot be the cause. 4294977297 is 2^32 + 10001: cut
    // to 32 bits it would turn into the valid type 10001, so the range must be checked before
    // narrowing.
    const struct Case {
        const char* what;
        Json args;
        int64_t money;
        Json reply;
    } cases[] = {
        {"a stake at exactly its minimum", Json::array({"10002"}), minOf10002, served(10002, 0)},
        {"a stake one chip short", Json::array({"10002"}), minOf10002 - 1, Json::array({1})},
        {"a fast five-seat stake", Json::array({"10301"}), findDesk(10301)->minBuyIn, served(10301, 0)},
        {"a type sent as a number", Json::array({10001}), 20000, served(10001, 0)},
        {"the fee on top of the buy-in", Json::array({"12001"}), sitAndGo->minBuyIn + sitAndGo->fee,
         served(sitAndGo->deskType, 0)},
        {"the buy-in without the fee", Json::array({"12001"}), sitAndGo->minBuyIn + sitAndGo->fee - 1,
         Json::array({1})},
        {"quick seat: the biggest stake the money reaches", Json::array({"0"}), minOf10002,
         served(10002, minOf10002)},
        {"quick seat: just below the next stake", Json::array({"0"}), findDesk(10003)->minBuyIn - 1,
         served(10002, findDesk(10003)->minBuyIn - 1)},
        {"quick seat: the buy-in stops at the desk's maximum", Json::array({"0"}), top->maxBuyIn + 1,
         served(top->deskType, top->maxBuyIn)},
        {"quick seat: below every stake", Json::array({"0"}), findDesk(10001)->minBuyIn - 1, Json::array({1})},
        {"quick seat: no money at all", Json::array({"0"}), 0, Json::array({1})},
        {"an unknown type", Json::array({"99999"}), 20000, Json::array({2})},
        {"a stake level past the last", Json::array({"10007"}), 20000, Json::array({2})},
        {"text after the number", Json::array({"10001; DROP TABLE users"}), 20000, Json::array({2})},
        {"not a number", Json::array({"abc"}), 20000, Json::array({2})},
        {"a fraction", Json::array({10001.5}), 20000, Json::array({2})},
        {"an empty text", Json::array({""}), 20000, Json::array({2})},
        {"a negative type", Json::array({"-1"}), 20000, Json::array({2})},
        {"beyond 32 bits", Json::array({"4294977297"}), 20000, Json::array({2})},
        {"no argument", Json::array(), 20000, Json::array({2})},
        {"an array for the type", Json::array({Json::array({"10001"})}), 20000, Json::array({2})},
    };
    for (const Case& c : cases) {
        setMoney(c.money);
        {
            // Locked just for the clearing. Holding the mutex across chose() would block the
            // announcer on the server thread while this thread waits for the reply.
            std::lock_guard<std::mutex> lock(mutex);
            announced.clear();
        }
        const Json reply = chose(c.args);
        EXPECT_EQ(reply, c.reply) << c.what;
        EXPECT_EQ(store->money(s.userId), c.money) << c.what << ": no money moves";
        std::lock_guard<std::mutex> lock(mutex);
        // A served join must be announced exactly once, with the type named in the reply. For "0"
        // that is the stake the server picked, not the 0 that was sent.
        if (reply.size() == 5 && reply[0] == 0)
            EXPECT_EQ(announced, (std::vector<std::pair<int64_t, int32_t>>{{s.userId, reply[1].get<int32_t>()}}))
                << c.what;
        else
            EXPECT_TRUE(announced.empty()) << c.what << ": a refusal announces nothing";
    }

    // 20000 is enough for desk 10001, so the missing table server address is the one reason left
    // for the answer 3.
    setMoney(20000);
    server->setTableServer("", 0);
    EXPECT_EQ(chose(Json::array({"10001"})), Json::array({3}));
}

// A new sign-in tells the table side to forget the join announced in the
// session before; the re-join of the same stake relies on it lasting otherwise.
TEST_F(WebServerTest, SigningInAnewForgetsTheAnnouncedJoin) {
    std::mutex mutex;  // the hooks run on server threads
    std::vector<std::string> events;
    // Both hooks write to one list, so the order between forgetting and announcing can be checked
    // too.
    auto record = [&](std::string e) {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(std::move(e));
    };
    server->setJoinAnnouncer([&](int64_t uid, int32_t type) {
        record("announce " + std::to_string(uid) + " " + std::to_string(type));
    });
    server->setJoinForgetter([&](int64_t uid) { record("forget " + std::to_string(uid)); });

    Session s = guest("dev");
    batch(s.userId, s.sessionId, Json::array({Json::array({"Game.php", "choseGameServer", Json::array({"10001"})})}));
    login(loginArgs("dev", "hm-made-up"));  // refused: no session starts, nothing is forgotten
    Session again = guest("dev");
    const std::string u = std::to_string(s.userId);
    ASSERT_EQ(again.userId, s.userId);
    std::lock_guard<std::mutex> lock(mutex);
    // The first sign-in forgets as well, before anything was announced. The refused login in
    // between would show up as an extra "forget" if it had reached the hook.
    EXPECT_EQ(events, (std::vector<std::string>{"forget " + u, "announce " + u + " 10001", "forget " + u}));
}

// End-to-end tests read these to tell which commands the client really sent.
TEST_F(WebServerTest, ServedCountsCountDispatchedCommandsOnly) {
    // A command that has not been served yet counts 0.
    EXPECT_EQ(server->servedCount("Game.php", "choseGameServer"), 0);
    Session s = guest("dev");
    const Json chose = Json::array({"Game.php", "choseGameServer", Json::array({"10001"})});
    const Json coin = Json::array({"User.php", "getUserCoin", Json::array()});
    // Two of the four commands are choseGameServer. With the single one in the last batch that
    // makes 3; the batch with the wrong session id adds nothing.
    batch(s.userId, s.sessionId, Json::array({chose, coin, chose, Json::array({"User.php", "noSuchThing"})}));
    batch(s.userId, s.sessionId + 1, Json::array({chose}));  // refused session: nothing runs
    batch(s.userId, s.sessionId, Json::array({chose}));

    EXPECT_EQ(server->servedCount("Game.php", "choseGameServer"), 3);
    EXPECT_EQ(server->servedCount("User.php", "getUserCoin"), 1);
    EXPECT_EQ(server->servedCount("User.php", "noSuchThing"), 0);
    // Counts are kept per class and function together: getUserCoin was served under User.php, not
    // under Game.php.
    EXPECT_EQ(server->servedCount("Game.php", "getUserCoin"), 0);
    EXPECT_EQ(server->servedCount("LoginTH", "processLogin"), 1);
}

TEST_F(WebServerTest, StringsInArraysTravelFormEncoded) {
    // A blank becomes '+', so a real '+' has to become %2B. The Thai letter is escaped as its
    // three UTF-8 bytes.
    EXPECT_EQ(devserver::formUrlEncode("a b+c/%ก"), "a+b%2Bc%2F%25%E0%B8%81");
    Json node = Json::array({"a b", Json::array({"x+y"}), Json{{"k", "a b"}}, 5});
    // Works in place and goes down into nested arrays. Strings inside an object and numbers stay
    // as they are.
    devserver::encodeArrayStrings(node);
    EXPECT_EQ(node, Json::array({"a+b", Json::array({"x%2By"}), Json{{"k", "a b"}}, 5}));
}

TEST_F(WebServerTest, SqlLookingTextIsStoredAndReturnedAsText) {
    const std::string nasty = "Robert'); DROP TABLE users;-- \" OR 1=1";
    Session s = guest(nasty);
    EXPECT_EQ(store->user(s.userId)->deviceId, nasty);
    // The same text must find the same account again, so it has to be compared exactly as it was
    // stored.
    EXPECT_EQ(guest(nasty).userId, s.userId);

    // Signing in above ended the earlier sessions, so the batch needs the ids from this latest
    // one.
    Session again = guest(nasty);
    Json r = batch(again.userId, again.sessionId,
              Json::array({Json::array({"User.php", "changeUserName", Json::array({nasty})})}));
    EXPECT_EQ(r[1][0], Json::array({0}));
    Json u = login(loginArgs(nasty))["result"][1];
    // Form encoding belongs to the reply. The store, checked next, keeps the name as it was typed.
    EXPECT_EQ(u[2], devserver::formUrlEncode(nasty));
    EXPECT_EQ(store->user(s.userId)->name, nasty);

    EXPECT_EQ(login(loginArgs("dev", nasty))["result"][0], WebServer::kLoginUnknownPlatformAccount);
    Json signup = postRaw("/account/signup", Json{{"email", nasty + "@x.io"}, {"password", nasty}}.dump());
    EXPECT_EQ(signup["error"], "invalid") << "a blank in the address";
    // An apostrophe is allowed in an address, unlike the blank before. The same text as password
    // must also survive sign-up and sign-in unchanged.
    signup = postRaw("/account/signup", Json{{"email", "o'neil@x.io"}, {"password", nasty}}.dump());
    ASSERT_EQ(signup["ok"], true);
    EXPECT_EQ(postRaw("/account/signin", Json{{"email", "o'neil@x.io"}, {"password", nasty}}.dump())["accountId"],
              signup["accountId"]);
    EXPECT_TRUE(store->user(s.userId)) << "the users table is still there";
}

TEST_F(WebServerTest, MalformedRequestsAreAnsweredAndTheServerKeepsServing) {
    // In order: nothing, cut-off JSON, an array instead of an object, a tUri that is not text,
    // missing args, an unknown tUri, and bytes that are not valid UTF-8.
    const std::string bodies[] = {"", "{", "[1,2,3]", "{\"tUri\":5}", "{\"tUri\":\"CommandTH.sendCommand\"}",
                                  "{\"tUri\":\"Other.thing\",\"args\":[]}", std::string("{\"a\":\"\xff\xfe\"}")};
    for (const auto& body : bodies) {
        // Reset for each body: a failed transport leaves it at 0, and the check for 400 then fails
        // instead of seeing the status of the body before.
        int status = 0;
        Json r = postRaw("/json/gateway2.php", body, &status);
        EXPECT_EQ(status, 400) << body;
        // The default of 0 makes a reply without an errorcode fail here as well.
        EXPECT_NE(r.value("errorcode", 0), 0) << body;
        EXPECT_EQ(r["result"], Json::array({WebServer::kStatusBadRequest})) << body;
    }
    Session s = guest("dev");
    // Well-formed JSON with a known tUri, but the header ends before the user and session ids.
    Json shortHeader = gateway(Json{{"tUri", "CommandTH.sendCommand"}, {"args", Json::array({"5", "87"})}});
    EXPECT_EQ(shortHeader["result"][0], WebServer::kStatusBadRequest);
    EXPECT_EQ(batch(s.userId, s.sessionId, Json::array())[0], 0) << "still serving";
}

TEST_F(WebServerTest, AccountPlatformSignUpAndSignIn) {
    auto post = [&](const char* path, const Json& body) { return postRaw(path, body.dump()); };
    Json up = post("/account/signup", {{"email", "ann@example.com"}, {"password", "secret-1"}});
    ASSERT_EQ(up["ok"], true);
    ASSERT_TRUE(up["accountId"].is_string());
    // A taken address is refused even with a different password. The parentheses around the
    // expected Json are needed because the macro would otherwise split its arguments at the commas
    // inside the braces.
    EXPECT_EQ(post("/account/signup", {{"email", "ann@example.com"}, {"password", "x"}}),
              (Json{{"ok", false}, {"error", "registered"}}));
    Json in = post("/account/signin", {{"email", "ann@example.com"}, {"password", "secret-1"}});
    EXPECT_EQ(in["ok"], true);
    EXPECT_EQ(in["accountId"], up["accountId"]);
    EXPECT_TRUE(in["token"].is_string());
    // A wrong password and, below, an unknown address give the same error, so the reply does not
    // tell which addresses are registered.
    EXPECT_EQ(post("/account/signin", {{"email", "ann@example.com"}, {"password", "secret-2"}}),
              (Json{{"ok", false}, {"error", "bad_credentials"}}));
    EXPECT_EQ(post("/account/signin", {{"email", "bob@example.com"}, {"password", "secret-1"}})["error"],
              "bad_credentials");
    // A missing password, an address that is not text, an address without '@', and a body that is
    // not an object.
    for (const Json& bad : {Json{{"email", "ann@example.com"}}, Json{{"email", 5}, {"password", "p"}},
                            Json{{"email", "no-at"}, {"password", "p"}}, Json::array()})
        EXPECT_EQ(post("/account/signup", bad), (Json{{"ok", false}, {"error", "invalid"}})) << bad.dump();
    EXPECT_EQ(postRaw("/account/signin", "{oops")["error"], "invalid");
}

TEST_F(WebServerTest, SessionIdsAndPasswordsStayOutOfTheLog) {
    // Must exist before the first sign-in, since the login's own log line is one of those
    // examined.
    engine::LogCapture capture;
    Session s = guest("dev");
    batch(s.userId, s.sessionId + 1, Json::array());
    postRaw("/account/signup", R"({"email":"ann@example.com","password":"hunter2-secret"})");
    // Both passwords contain "hunter2", so one search below covers the sign-up and the failed
    // sign-in.
    postRaw("/account/signin", R"({"email":"ann@example.com","password":"hunter2-wrong"})");
    // Sends the live session id in the body of another endpoint, a further way it could reach the
    // log.
    postRaw("/sandbox/purchase",
            Json{{"userId", s.userId}, {"sessionId", s.sessionId}, {"chargeId", "c"}, {"chips", 5}}.dump());
    const std::string text = capture.text();
    // Shows that the capture really holds the log. On an empty text the two searches below would
    // pass without proving anything.
    EXPECT_NE(text.find("login of user"), std::string::npos);
    EXPECT_EQ(text.find(std::to_string(s.sessionId)), std::string::npos);
    EXPECT_EQ(text.find("hunter2"), std::string::npos);
}

// Two threads per device sign in and send a batch at once: every reply is
// read, a batch runs its command only with the live session, and a refused
// one carried a session that is no longer live.
TEST_F(WebServerTest, ConcurrentLoginsAndBatches) {
    // Six threads over three devices: thread t and thread t + 3 share "dev-" plus t % 3 and keep
    // ending each other's sessions. That makes 30 sign-ins in all.
    constexpr int kThreads = 6, kRounds = 5;
    struct Outcome {
        int64_t userId = -1, sessionId = 0;
        Json loginCode, batch;
    };
    // Sized in full before the threads start. Each thread writes to its own row and nothing is
    // reallocated, so no lock is needed.
    std::vector<std::vector<Outcome>> outcomes(kThreads, std::vector<Outcome>(kRounds));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while the threads run; the rest is
        // shared by reference and outlives them through the joins below.
        threads.emplace_back([&, t] {
            // One client per thread, so the requests overlap instead of queueing on a shared
            // connection.
            httplib::Client c("127.0.0.1", server->port());
            for (int i = 0; i < kRounds; ++i) {
                Outcome& o = outcomes[t][i];
                Json doc = {{"tUri", "LoginTH.processLogin"}, {"args", loginArgs("dev-" + std::to_string(t % 3))}};
                auto res = c.Post("/json/gateway2.php", doc.dump(), "application/json");
                // The outcome keeps its null loginCode, which the check after the joins reports as
                // a failure on the main thread.
                if (!res) continue;
                Json login = Json::parse(res->body, nullptr, false)["result"];
                o.loginCode = login[0];
                if (o.loginCode != 0) continue;
                o.userId = login[1][0].get<int64_t>();
                o.sessionId = login[1][1].get<int64_t>();
                Json args = Json::array({"5", "87", std::to_string(o.userId), std::to_string(o.sessionId), "1",
                                         Json::array({Json::array({"User.php", "getUserCoin", Json::array()})})});
                res = c.Post("/json/gateway2.php", Json{{"tUri", "CommandTH.sendCommand"}, {"args", args}}.dump(),
                             "application/json");
                if (res) o.batch = Json::parse(res->body, nullptr, false)["result"];
            }
        });
    }
    // The outcomes may be read only after all the threads have ended.
    for (auto& th : threads) th.join();

    int ran = 0;
    std::map<int64_t, int> liveSessions;
    for (int t = 0; t < kThreads; ++t) {
        for (const Outcome& o : outcomes[t]) {
            ASSERT_EQ(o.loginCode, 0);
            // The account already exists by now, so this looks up its id: racing sign-ins on one
            // device must not have created two accounts.
            EXPECT_EQ(o.userId, store->findOrCreateGuest("dev-" + std::to_string(t % 3), 0).id);
            ASSERT_TRUE(o.batch.is_array() && o.batch.size() >= 2) << o.batch.dump();
            // Both results are legal here. A batch may lose its session to the other thread on the
            // same device between the login and the command.
            if (o.batch[0] == 0) {
                ++ran;
                EXPECT_EQ(o.batch[1], Json::array({Json::array({server->startingMoney(), 0})}));
            } else {
                EXPECT_EQ(o.batch[0], 3);
                EXPECT_TRUE(o.batch[1].empty());
                // An ended session does not come back to life, so checking after all threads are
                // done still tells whether the refusal was justified.
                EXPECT_FALSE(store->checkSession(o.userId, o.sessionId)) << "refused with the live session";
            }
            // Counts, per user, how many of the ten sessions handed out for its device are still
            // live at the end.
            if (store->checkSession(o.userId, o.sessionId)) ++liveSessions[o.userId];
        }
    }
    EXPECT_EQ(server->servedCount("LoginTH", "processLogin"), kThreads * kRounds);
    // The server's count must match the batches answered with 0, so a refused batch did not run
    // its command unseen.
    EXPECT_EQ(server->servedCount("User.php", "getUserCoin"), ran);
    EXPECT_EQ(liveSessions.size(), 3u) << "three devices, three accounts";
    for (auto [user, live] : liveSessions) EXPECT_EQ(live, 1) << "one live session for user " << user;
}

TEST_F(WebServerTest, FlagsAreTakenOnlyByTheirOwnUser) {
    Session a = guest("dev-a");
    Session b = guest("dev-b");
    const Json getFlag = Json::array({Json::array({"User.php", "getFlag", Json::array()})});
    store->raiseFlags(a.userId, 0x2);
    // The other user sees 0, and asking must not take the flag from its owner, who still receives
    // it in the next line.
    EXPECT_EQ(batch(b.userId, b.sessionId, getFlag, "1")[1][0], Json::array({0}));
    EXPECT_EQ(batch(a.userId, a.sessionId, getFlag, "1")[1][0], Json::array({0x2}));
    EXPECT_EQ(batch(a.userId, a.sessionId, getFlag, "1")[1][0], Json::array({0}));
}

// The configuration comes from the stored rows; changing a row raises the version.
TEST_F(WebServerTest, GlobalConfigurationIsServedByVersionFromTheStore) {
    Session s = guest("dev");
    // Sends the version the client claims to have. In the reply, element 0 is the stored version
    // and element 2 the configuration.
    auto load = [&](int64_t version) {
        return batch(s.userId, s.sessionId,
                     Json::array({Json::array({"User.php", "loadGlobalConfigsAll", Json::array({version})})}))[1][0];
    };
    // Version 0 is older than any stored one, so the full configuration comes back.
    const Json first = load(0);
    const int64_t version = first[0].get<int64_t>();
    ASSERT_GE(version, 1);
    const Json& config = first[2];
    ASSERT_EQ(config.size(), 4u);
    EXPECT_EQ(config[1].size(), store->gifts().size());
    EXPECT_EQ(config[1][0], Json::array({1, 100, "gift_rose", 1}));
    EXPECT_EQ(config[3][0][1], devserver::formUrlEncode("สวัสดีครับ")) << "texts travel form-encoded";
    EXPECT_FALSE(config[0].empty());

    EXPECT_EQ(load(version)[2], Json::array()) << "the client is up to date";
    // Replaces gift 1, changing its 100 to 150. One changed row must raise the version by exactly
    // one.
    ASSERT_TRUE(store->putGift({1, 150, "gift_rose", 1}));
    // The same version that got an empty array a moment ago is now out of date and gets the full
    // configuration.
    const Json changed = load(version);
    EXPECT_EQ(changed[0], version + 1);
    EXPECT_EQ(changed[2][1][0], Json::array({1, 150, "gift_rose", 1}));
}

TEST_F(WebServerTest, ReportIsStoredOncePerPair) {
    Session a = guest("dev-a");
    Session b = guest("dev-b");
    const Json report = Json::array({Json::array({"User.php", "report", Json::array({b.userId})})});
    EXPECT_EQ(batch(a.userId, a.sessionId, report)[1][0], Json::array({0}));
    // Storing the pair again returns false, which proves that the command above really wrote it.
    EXPECT_FALSE(store->storeReport(a.userId, b.userId)) << "already stored";
    // The pair has a direction: b reporting a is a separate entry from a reporting b.
    EXPECT_TRUE(store->storeReport(b.userId, a.userId));
    EXPECT_FALSE(store->storeReport(a.userId, 999999)) << "no such user";
}

TEST_F(WebServerTest, BatchLoadCarriesTheStoredFestivalAndBag) {
    Session s = guest("dev");
    devserver::MissionStore missions(*store);
    // Runs from a minute ago to an hour ahead, so the clock stands inside the festival.
    missions.setFestival(kNow - 60, kNow + 3600, "festival_title");
    missions.addItem(s.userId, 3);
    missions.addItem(s.userId, 3);
    missions.addItem(s.userId, 1);
    const Json r = batch(s.userId, s.sessionId, Json::array({Json::array({"User.php", "batchLoad", Json::array()})}));
    // The festival and the bag travel together in element 26 of the batchLoad reply; the end time
    // comes first.
    const Json& state = r[1][0][26];
    ASSERT_TRUE(state.is_array() && state.size() == 4u) << state.dump();
    EXPECT_EQ(state[0], kNow + 3600);
    EXPECT_EQ(state[1], "festival_title");
    // The bag is a flat list of item and count, ordered by item: one of item 1, then two of item
    // 3, although item 3 was added first.
    EXPECT_EQ(state[2], Json::array({1, 1, 3, 2}));
}
