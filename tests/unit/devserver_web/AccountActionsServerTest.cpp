// The account commands the lobby sends (name, icon, referral), the login
// reply's first-login flag and update picture, the batch load's posters and
// the binding of a platform account to the device's guest account, over real
// HTTP against a stored state.
#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <set>
#include <thread>
#include <vector>

#include "devserver/store/AccountStore.h"
#include "devserver/store/FlagBits.h"
#include "devserver/store/PosterStore.h"
#include "devserver/store/RewardStore.h"
#include "devserver/web/FormEncoding.h"
#include "devserver/web/WebServer.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "support/TempDir.h"

using devserver::AccountStore;
using devserver::Json;
using devserver::PosterStore;
using devserver::RewardStore;
using devserver::WebServer;

namespace {

// Seconds since the Unix epoch, exactly 12:00 UTC: 20,254 whole days of 86,400 seconds plus
// 43,200. The manual clock takes milliseconds, hence the factor 1000 wherever it is set.
constexpr int64_t kNoon = 1'749'988'800;
// Texts travel form-encoded.
std::string enc(const std::string& s) { return devserver::formUrlEncode(s); }

// Each test gets its own in-memory store and a server listening on a loopback port. Tests act
// through HTTP with login and call, and look behind the server's back through store.
class AccountActionsServerTest : public ::testing::Test {
protected:
    // The server keeps working on the store, so the store has to exist first. The starting money
    // is set before any login, because the money checks below count from 1000. Port 0 lets the
    // system pick a free port, which post asks the server for.
    void SetUp() override {
        store = AccountStore::open(":memory:");
        ASSERT_NE(store, nullptr);
        server = std::make_unique<WebServer>(*store);
        server->setStartingMoney(1000);
        ASSERT_TRUE(server->start("127.0.0.1", 0));
    }
    void TearDown() override { server->stop(); }

    // No answer gives a null Json and an unparsable body gives a discarded one, since parsing runs
    // with exceptions off. Each call builds its own client, so threads can post at the same time
    // without sharing a connection.
    Json post(const Json& body) {
        httplib::Client client("127.0.0.1", server->port());
        auto res = client.Post("/json/gateway2.php", body.dump(), "application/json");
        return res ? Json::parse(res->body, nullptr, false) : Json();
    }
    // The arguments are positional: the device is at index 3, the account at 4 and the platform
    // token at 10. Leaving account and token empty makes it a guest login.
    Json login(const std::string& device, const std::string& account = "", const std::string& token = "") {
        Json args = Json::array({"5", "87", "6", device, account, "", "", "", "", "", token, "1"});
        return post(Json{{"tUri", "LoginTH.processLogin"}, {"args", args}})["result"];
    }
    struct Session {
        int64_t userId = 0;
        int64_t sessionId = 0;
    };
    // Element 1 of the login result begins with the user id and the session id. A failed login
    // lacks these numbers, and get then throws instead of handing out a zero session.
    Session guest(const std::string& device) {
        Json r = login(device);
        return {r[1][0].get<int64_t>(), r[1][1].get<int64_t>()};
    }
    // Wraps one command in a batch of one, so its answer is the first entry of the result list at
    // index 1. Ids are sent as decimal strings, like the other leading arguments.
    Json call(const Session& s, const char* fn, const Json& args = Json::array()) {
        Json batch = Json::array({"5", "87", std::to_string(s.userId), std::to_string(s.sessionId), "0",
                                  Json::array({Json::array({"User.php", fn, args})})});
        return post(Json{{"tUri", "CommandTH.sendCommand"}, {"args", batch}})["result"][1][0];
    }

    // Members are destroyed in reverse order, so the server and the store go before the scoped
    // clock, and that goes before the clock it refers to. Keep the clocks declared first.
    engine::ManualClock clock{kNoon * 1000};
    engine::ScopedClock scopedClock{clock};
    std::unique_ptr<AccountStore> store;
    std::unique_ptr<WebServer> server;
};

}  // namespace

TEST_F(AccountActionsServerTest, NamesFollowTheClientsRuleAndProfilesReadThem) {
    const Session s = guest("dev-name");
    // The cases run in order on one account, so after a refusal the profile must still read the
    // last accepted name. The text after \x7f and \x85 is a separate literal because b is a hex
    // digit and would otherwise be taken into the escape.
    struct Case {
        std::string name;
        int code;
        std::string stored;  // what the profile then reads
    } cases[] = {
        {"  Ann  ", 0, "Ann"},
        {"กขคงจฉชซฌญฎฏฐฑฒณ", 0, "กขคงจฉชซฌญฎฏฐฑฒณ"},  // 16 Thai letters, 48 bytes
        {"กขคงจฉชซฌญฎฏฐฑฒณด", 1, "กขคงจฉชซฌญฎฏฐฑฒณ"},  // 17
        {"   ", 1, "กขคงจฉชซฌญฎฏฐฑฒณ"},
        {"a\tb", 1, "กขคงจฉชซฌญฎฏฐฑฒณ"},
        {std::string("a\x7f") + "b", 1, "กขคงจฉชซฌญฎฏฐฑฒณ"},
        {"a\xc2\x85" "b", 1, "กขคงจฉชซฌญฎฏฐฑฒณ"},  // C1 next line
        {"Bob", 0, "Bob"},
    };
    // The command answers with just its code, 0 for taken and 1 for refused. The profile is read
    // back after both outcomes, which catches a refusal that stores the name anyway.
    for (const Case& c : cases) {
        EXPECT_EQ(call(s, "changeUserName", Json::array({c.name})), Json::array({c.code})) << c.name;
        EXPECT_EQ(call(s, "loadPlayerData", Json::array({std::to_string(s.userId)}))[0][1], enc(c.stored)) << c.name;
    }
}

TEST_F(AccountActionsServerTest, IconsAreTheSevenBuiltInOnesAndNeverReplaceAPictureAddress) {
    const Session s = guest("dev-icon");
    // The values just outside the range come first, then both ends of 0 to 6, then a number sent
    // as text. That last accepted value is what the profile must show next.
    for (auto [arg, code] : std::vector<std::pair<Json, int>>{{-1, 1}, {7, 1}, {"x", 1}, {0, 0}, {6, 0}, {"3", 0}})
        EXPECT_EQ(call(s, "changeUserIcon", Json::array({arg})), Json::array({code})) << arg.dump();
    EXPECT_EQ(call(s, "loadPlayerData", Json::array({std::to_string(s.userId)}))[0][2], "3");
    // With a picture address stored, even the valid icon 2 is refused with code 1 and the address
    // stays as it was.
    ASSERT_TRUE(store->setAvatar(s.userId, "https://graph.example/p.png"));
    EXPECT_EQ(call(s, "changeUserIcon", Json::array({2})), Json::array({1}));
    EXPECT_EQ(store->user(s.userId)->avatar, "https://graph.example/p.png");
}

TEST_F(AccountActionsServerTest, TheFirstLoginFlagIsOnlyOnTheVeryFirstLoginAndTheUpdatePictureComesFromSettings) {
    server->setLatestVersion(90);
    server->setUpdatePicture("http://pictures/update.png");
    // The reply is kept because a second login from this device would already carry flag 0. Index
    // 17 of the account part is the flag, and element 3 pairs the version with the encoded picture
    // address.
    Json first = login("dev-first");
    EXPECT_EQ(first[1][17], 1);
    EXPECT_EQ(first[3], Json::array({90, enc("http://pictures/update.png")}));
    EXPECT_EQ(login("dev-first")[1][17], 0);
    EXPECT_EQ(login("dev-first")[1][17], 0);
}

// A second server opened on the same database file announces what the first
// stored; a stored value that is no version or no http(s) address is announced
// as the default, with a warning.
TEST(AccountSettingsServerTest, TheUpdateInformationIsStoredAndAMalformedOneFallsBackToTheDefault) {
    // A file is needed here, since a memory database would vanish with the store that opened it
    // and the next server would find nothing.
    testsupport::TempDir dir("vp-settings");
    const std::string db = dir.path() + "devserver.db";
    // Every call opens the file afresh, lets the caller change settings before the server starts,
    // logs in once and returns the update part of the reply. Store and server end with the call,
    // so only the file carries values over. A failure returns null, which equals none of the
    // expected arrays.
    const auto updateInfo = [&db](const std::function<void(AccountStore&, WebServer&)>& before) {
        auto store = AccountStore::open(db);
        if (!store) return Json();
        WebServer server(*store);
        before(*store, server);
        if (!server.start("127.0.0.1", 0)) return Json();
        httplib::Client client("127.0.0.1", server.port());
        Json args = Json::array({"5", "87", "6", "dev-settings", "", "", "", "", "", "", "", "1"});
        auto res = client.Post("/json/gateway2.php", Json{{"tUri", "LoginTH.processLogin"}, {"args", args}}.dump(),
                               "application/json");
        server.stop();
        return res ? Json::parse(res->body, nullptr, false)["result"][3] : Json();
    };
    EXPECT_EQ(updateInfo([](AccountStore&, WebServer&) {}), Json::array({87, ""})) << "nothing stored";
    EXPECT_EQ(updateInfo([](AccountStore&, WebServer& s) {
                  s.setLatestVersion(91);
                  s.setUpdatePicture("https://pictures/update-91.png");
              }),
              Json::array({91, enc("https://pictures/update-91.png")}));
    EXPECT_EQ(updateInfo([](AccountStore&, WebServer&) {}), Json::array({91, enc("https://pictures/update-91.png")}))
        << "read from the file by another server";

    // Each row pairs a bad version with a bad picture, so both warnings are due every time. The
    // versions are text, negative, larger than 32 bits hold, empty and fractional; the pictures
    // include another scheme, a space, a plain number and a line break.
    struct Case {
        const char* version;  // SQL literals
        const char* picture;
    } cases[] = {
        {"'x91'", "'javascript:alert(1)'"},
        {"'-3'", "'https://pictures/a b.png'"},
        {"'99999999999'", "7"},
        {"''", "X'68747470733a2f2f70'"},  // a blob
        {"9.5", "'http://pictures/\nline'"},
    };
    for (const Case& c : cases) {
        // A fresh capture per case, so a warning logged for an earlier row cannot satisfy this
        // one.
        engine::LogCapture log;
        const Json got = updateInfo([&c](AccountStore& store, WebServer&) {
            // Raw SQL goes around the setters and replaces the good values stored above. The
            // expected 87 therefore shows a fall back to the default and not to the last good
            // version, 91.
            const std::string sql = std::string("INSERT OR REPLACE INTO settings (key, value) VALUES ('latest_version', ") +
                                    c.version + "), ('update_picture', " + c.picture + ")";
            ASSERT_TRUE(store.transact([&sql](AccountStore::Tx& tx) { return tx.exec(sql.c_str()); }));
        });
        EXPECT_EQ(got, Json::array({87, ""})) << c.version << " " << c.picture;
        EXPECT_TRUE(log.contains("stored latest_version is not a version")) << c.version;
        EXPECT_TRUE(log.contains("stored update_picture is not an http(s) address")) << c.picture;
    }
}

TEST_F(AccountActionsServerTest, OwnReferralCodesAreMadeAtTheFirstLoginInTheServersForm) {
    std::set<std::string> codes;
    // Forty new devices make forty accounts, and the set drops duplicates, so its size equals the
    // count only if no two codes are the same.
    for (int i = 0; i < 40; ++i) {
        const Session s = guest("dev-code-" + std::to_string(i));
        const std::string code = RewardStore(*store).referralCode(s.userId);
        EXPECT_TRUE(RewardStore::isReferralCodeForm(code)) << code;
        codes.insert(code);
    }
    EXPECT_EQ(codes.size(), 40u) << "unique";
    // The form is eight characters long: seven and nine fail, and so do eight with 0 and 1, with
    // lower case or with a hyphen.
    for (const char* bad : {"", "ABCDEFG", "ABCDEFGHI", "ABCDEF01", "abcdefgh", "ABCD-FGH"})
        EXPECT_FALSE(RewardStore::isReferralCodeForm(bad)) << bad;
}

TEST_F(AccountActionsServerTest, AReferralBindsOnceCreditsBothInOneGoAndRefusesLoops) {
    const Session ann = guest("dev-ann"), bob = guest("dev-bob"), cat = guest("dev-cat");
    RewardStore rewards(*store);
    const std::string annCode = rewards.referralCode(ann.userId), bobCode = rewards.referralCode(bob.userId);
    // Takes away flags already raised by the logins, so that the money flags checked later can
    // only come from the referral.
    store->takeFlags(ann.userId);
    store->takeFlags(bob.userId);
    const int64_t annBefore = store->money(ann.userId), bobBefore = store->money(bob.userId);
    auto refer = [&](const Session& s, const std::string& code) { return call(s, "setIntroducer", Json::array({code})); };

    // The refusals come before the valid bind, so each is refused for its own reason and not
    // because Bob already has an introducer.
    EXPECT_EQ(refer(bob, bobCode), Json::array({RewardStore::kReferralOwn}));
    EXPECT_EQ(refer(bob, "ZZZZZZZZ"), Json::array({RewardStore::kReferralUnknown}));
    EXPECT_EQ(store->money(bob.userId), bobBefore) << "refusals pay nothing";
    EXPECT_EQ(refer(bob, annCode), Json::array({0}));
    EXPECT_EQ(store->money(bob.userId), bobBefore + RewardStore::kReferralChips);
    EXPECT_EQ(store->money(ann.userId), annBefore + RewardStore::kReferralChips);
    EXPECT_NE(store->takeFlags(ann.userId) & devserver::flag_bits::kMoney, 0);
    EXPECT_NE(store->takeFlags(bob.userId) & devserver::flag_bits::kMoney, 0);
    EXPECT_EQ(refer(bob, annCode), Json::array({RewardStore::kReferralAlreadySet}));
    // Ann was referred by nobody, but Bob by Ann: Ann taking Bob's code is a loop.
    EXPECT_EQ(refer(ann, bobCode), Json::array({RewardStore::kReferralUnknown}));
    // Having been referred does not stop Bob from referring others: a chain from Ann to Bob to Cat
    // is allowed, only a loop is refused.
    EXPECT_EQ(refer(cat, bobCode), Json::array({0}));
    // Money equals the start plus the money log's grants, for each account.
    for (const Session& s : {ann, bob, cat})
        EXPECT_EQ(store->money(s.userId), 1000 + store->loggedMoney(s.userId, "grant:")) << s.userId;
}

TEST_F(AccountActionsServerTest, TwoConcurrentBindsOfOneAccountBindOnce) {
    const Session ann = guest("dev-ann2"), bob = guest("dev-bob2"), cat = guest("dev-cat2");
    RewardStore rewards(*store);
    const std::string annCode = rewards.referralCode(ann.userId), catCode = rewards.referralCode(cat.userId);
    // Each thread writes its own result, and both are read only after the joins. The two requests
    // use Bob's one session but different codes, so they compete for the same single bind.
    Json first, second;
    std::thread a([&] { first = call(bob, "setIntroducer", Json::array({annCode})); });
    std::thread b([&] { second = call(bob, "setIntroducer", Json::array({catCode})); });
    a.join();
    b.join();
    EXPECT_EQ((first == Json::array({0})) + (second == Json::array({0})), 1);
    // Either inviter may win, so only the sum is fixed: two starting balances of 1000 plus one
    // credit. Two binds would show as a second credit here or on Bob's balance.
    EXPECT_EQ(store->money(ann.userId) + store->money(cat.userId), 2000 + RewardStore::kReferralChips);
    EXPECT_EQ(store->money(bob.userId), 1000 + RewardStore::kReferralChips);
}

TEST_F(AccountActionsServerTest, TheBatchLoadNamesTheLivePostersOfTheTable) {
    PosterStore posters(*store);
    // After the kind and picture come the seconds, a number, the link and the window's start and
    // end. The second coin poster opens 100 seconds after noon, so only the first is live at the
    // start.
    posters.add({0, PosterStore::kCoin, "http://p/coin.png", 3600, 7, "", kNoon - 10, kNoon + 10});
    posters.add({0, PosterStore::kCoin, "http://p/coin-late.png", 3600, 1, "", kNoon + 100, kNoon + 200});
    posters.add({0, PosterStore::kWebLink, "http://p/web.png", 7200, 3, "https://site/", kNoon - 10, kNoon + 10});
    posters.add({0, PosterStore::kDay, "http://p/day.png", 86400, 42, "", kNoon - 10, kNoon + 10});
    posters.add({0, PosterStore::kTimed, "http://p/timed.png", 600, 0, "", kNoon - 10, kNoon + 10});
    const Session s = guest("dev-posters");
    Json r = call(s, "batchLoad", Json::array({1, 4}));
    EXPECT_EQ(r[30], Json::array({3600, enc("http://p/coin.png"), 7}));
    EXPECT_EQ(r[31], Json::array({7200, enc("http://p/web.png"), enc("https://site/"), 3}));
    EXPECT_EQ(r[16], enc("http://p/day.png"));
    EXPECT_EQ(r[5], 42);
    EXPECT_EQ(r[14], enc("http://p/timed.png"));
    EXPECT_EQ(r[15], 600);
    EXPECT_EQ(r[7][0], RewardStore(*store).referralCode(s.userId));
    // At 150 seconds past noon the windows ending at 10 seconds are over and the late coin poster,
    // open from 100 to 200, is live. No new login is needed to see the change.
    clock.setWallMillis((kNoon + 150) * 1000);
    r = call(s, "batchLoad", Json::array({1, 4}));
    EXPECT_EQ(r[30], Json::array({3600, enc("http://p/coin-late.png"), 1})) << "the other window";
    EXPECT_EQ(r[31], Json::array()) << "over";
}

TEST_F(AccountActionsServerTest, ANewPlatformAccountTakesOverTheDevicesGuestAnExistingOneSignsIn) {
    const Session g = guest("dev-bind");
    // The extra chips make the guest's balance differ from that of a newly created account, so the
    // balance after binding shows which account was signed in.
    ASSERT_TRUE(store->adjustMoney(g.userId, 4321, "test"));
    const int64_t chips = store->money(g.userId);
    std::string accountId;
    ASSERT_EQ(store->signUp("ann@example.org", "secret1", &accountId), AccountStore::SignUpResult::Ok);
    // The token's expiry is one hour past the manual clock's noon, so it is still valid at the
    // login below.
    const std::string token = store->platformToken(accountId, kNoon + 3600);
    Json r = login("dev-bind", accountId, token);
    ASSERT_EQ(r[0], 0);
    EXPECT_EQ(r[1][0], g.userId) << "the guest's account, bound";
    EXPECT_EQ(r[1][5], chips);
    EXPECT_EQ(store->user(g.userId)->loginType, 2);
    // A guest on that device now starts a new account; the bound one stays.
    const Session again = guest("dev-bind");
    // The device now has another guest, yet the platform account still leads to the first one:
    // once bound, signing in does not bind it again to whatever guest the device holds.
    EXPECT_NE(again.userId, g.userId);
    EXPECT_EQ(login("dev-bind", accountId, store->platformToken(accountId, kNoon + 3600))[1][0], g.userId);
}
