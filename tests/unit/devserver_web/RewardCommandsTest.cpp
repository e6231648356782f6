// The reward and store commands over real HTTP, against a stored state.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include "devserver/store/AccountStore.h"
#include "devserver/store/DeskCatalog.h"
#include "devserver/store/MissionStore.h"
#include "devserver/store/RewardStore.h"
#include "devserver/store/ShopCatalog.h"
#include "devserver/web/SandboxStore.h"
#include "devserver/web/WebServer.h"
#include "engine/Clock.h"

using devserver::AccountStore;
using devserver::Json;
using devserver::RewardStore;
using devserver::WebServer;

namespace {

// 2025-06-15 12:00:00 UTC.
constexpr int64_t kNoon = 1'749'988'800;
// Seconds, as in kNoon. Clock calls multiply by 1000 because they take milliseconds.
constexpr int64_t kDay = 86400;

// Fixture that gives each test an empty store, a running server and a client that speaks HTTP to
// it. Time stands at kNoon until a test moves the clock, so expected times can be compared
// exactly. Tests mix two routes: commands sent through the gateway, and direct reads or changes on
// the same store.
class RewardCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = AccountStore::open(":memory:");
        ASSERT_NE(store, nullptr);
        server = std::make_unique<WebServer>(*store);
        server->setStartingMoney(300);
        // Port 0 lets the system pick a free port, so parallel runs do not collide. The client
        // must be built after this, because only then does server->port() give the real number.
        ASSERT_TRUE(server->start("127.0.0.1", 0));
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    }
    void TearDown() override { server->stop(); }

    // A request that got no response gives a null Json. The false argument makes an unparsable
    // body a discarded value instead of a parse exception.
    Json post(const std::string& path, const Json& body) {
        auto res = client->Post(path.c_str(), body.dump(), "application/json");
        return res ? Json::parse(res->body, nullptr, false) : Json();
    }
    struct Session {
        int64_t userId = 0;
        int64_t sessionId = 0;
    };
    // The device name is the fourth login argument and tells the test's accounts apart. The reply
    // carries the user id and the session id as the first two entries of result[1].
    Session guest(const std::string& device) {
        Json args = Json::array({"5", "87", "6", device, "", "", "", "", "", "", "", "1"});
        Json r = post("/json/gateway2.php", Json{{"tUri", "LoginTH.processLogin"}, {"args", args}});
        return {r["result"][1][0].get<int64_t>(), r["result"][1][1].get<int64_t>()};
    }
    // The reply of one command.
    Json call(const Session& s, const char* cls, const char* fn, const Json& args = Json::array()) {
        // The ids travel as strings, followed by a list of commands, each [class, function,
        // arguments]. One command goes in each batch, so its reply is the first entry of
        // result[1].
        Json batch = Json::array({"5", "87", std::to_string(s.userId), std::to_string(s.sessionId), "0",
                                  Json::array({Json::array({cls, fn, args})})});
        Json r = post("/json/gateway2.php", Json{{"tUri", "CommandTH.sendCommand"}, {"args", batch}});
        return r["result"][1][0];
    }
    // The reply is one long array that tests read by position, for example 8 for the bankruptcy
    // chances left, 13 for the special offer and 20 for the daily reward. Moving an entry breaks
    // these indices.
    Json batchLoad(const Session& s) { return call(s, "User.php", "batchLoad"); }
    // A receipt from the sandbox store: {receipt, signature}.
    Json buy(const Session& s, const std::string& chargeId, const Json& extra = Json::object()) {
        Json body{{"userId", s.userId}, {"sessionId", s.sessionId}, {"chargeId", chargeId}};
        // Merged last, so a test can add fields to the request or override the three above.
        body.update(extra);
        return post("/sandbox/purchase", body);
    }
    // A claimedUser of 0 means the session's own id. Any other value goes into the arguments while
    // the session stays that of s, which lets a test claim someone else's identity.
    Json verify(const Session& s, const Json& receipt, int64_t claimedUser = 0) {
        return call(s, "Security.php", "verifyPurchaseTHIOS",
                    Json::array({std::to_string(claimedUser ? claimedUser : s.userId), receipt["receipt"],
                                 receipt["signature"]}));
    }
    // Money changed by exactly the logged grants since the account opened.
    void expectBalancedByGrants(int64_t userId, int64_t startMoney, int64_t startCoins = 0) {
        // Compares the balance with the log, so a credit that skips the log, or is logged twice,
        // shows up here. Changes made under another reason, such as "test", would break the
        // equality, so tests that adjust money that way do not call this.
        EXPECT_EQ(store->money(userId), startMoney + store->loggedMoney(userId, "grant:"));
        EXPECT_EQ(store->coins(userId), startCoins + store->loggedCoins(userId, "grant:"));
    }

    // Declared before scopedClock, which refers to it, and before the store and server, so it
    // outlives them. The start value is in milliseconds.
    engine::ManualClock clock{kNoon * 1000};
    engine::ScopedClock scopedClock{clock};
    // The server holds a reference to the store, so the store is declared first. Destruction runs
    // backwards: client, server, store.
    std::unique_ptr<AccountStore> store;
    std::unique_ptr<WebServer> server;
    std::unique_ptr<httplib::Client> client;
};

}  // namespace

// Starts from one genuine receipt and then varies one thing at a time: replay, sender, text,
// signature. The refusals are compared as whole arrays, which shows that they carry a code and
// nothing else.
TEST_F(RewardCommandsTest, OnlyTheReceiptCheckCreditsAndOnlyOnce) {
    Session ann = guest("ann"), bob = guest("bob");
    // The sandbox ignores any amount sent and credits nothing by itself.
    Json receipt = buy(ann, "vp.chips.2", {{"chips", 999999999}});
    ASSERT_EQ(receipt["ok"], true);
    EXPECT_EQ(store->money(ann.userId), 300);

    Json r = verify(ann, receipt);
    ASSERT_EQ(r.size(), 11u) << r.dump();
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[3], 320000) << "the server catalogue's chips";
    EXPECT_EQ(r[5], 9900);
    EXPECT_EQ(r[8], ann.userId);
    EXPECT_EQ(store->money(ann.userId), 300 + 320000);
    // Masked, because the login may have raised other flags as well.
    EXPECT_EQ(store->takeFlags(ann.userId) & WebServer::kFlagMoney, WebServer::kFlagMoney);

    EXPECT_EQ(verify(ann, receipt), Json::array({RewardStore::kReceiptSeen})) << "replayed";
    EXPECT_EQ(verify(bob, receipt), Json::array({2})) << "another user's receipt";
    // Bob's session sends Ann's id in the arguments. The result is the same as with his own id, so
    // the owner is judged by the session and not by the claim.
    EXPECT_EQ(verify(bob, receipt, ann.userId), Json::array({2})) << "claiming to be its owner";

    Json forged = buy(ann, "vp.chips.1");
    std::string text = forged["receipt"];
    // Both ids are 10 characters long, so only the product changes and the text keeps its shape.
    // The signature still belongs to the old text, which is why the check must fail.
    text.replace(text.find("vp.chips.1"), 10, "vp.chips.6");
    forged["receipt"] = text;
    EXPECT_EQ(verify(ann, forged), Json::array({1})) << "altered receipt";
    Json badSig = buy(ann, "vp.chips.1");
    std::string sig = badSig["signature"];
    // Picks a character that differs from the present one. A fixed replacement could equal it by
    // chance and leave the signature valid.
    sig[0] = sig[0] == 'a' ? 'b' : 'a';
    badSig["signature"] = sig;
    EXPECT_EQ(verify(ann, badSig), Json::array({1})) << "altered signature";

    // Two accounts buying one product are both credited.
    Json bobs = buy(bob, "vp.chips.2");
    EXPECT_EQ(verify(bob, bobs)[0], 0);
    EXPECT_EQ(store->money(bob.userId), 300 + 320000);
    // Ann's balance is read again after the replay, the altered receipts and Bob's purchase. It is
    // still 320300, so none of them touched it.
    EXPECT_EQ(store->money(ann.userId), 300 + 320000);
    expectBalancedByGrants(ann.userId, 300);
    expectBalancedByGrants(bob.userId, 300);

    EXPECT_EQ(buy(ann, "vp.nothing")["error"], "invalid");
    // A known product with a wrong session id. The error differs from that for an unknown product,
    // so the two checks can be told apart.
    EXPECT_EQ(post("/sandbox/purchase", Json{{"userId", ann.userId}, {"sessionId", ann.sessionId + 1},
                                             {"chargeId", "vp.chips.1"}})["error"],
              "session");
}

// Buys product variants one after another on one account and compares what each adds. The order
// matters, because the pack can be bought once and the clock only moves forward.
TEST_F(RewardCommandsTest, ProductVariantsCreditByTheirWindows) {
    Session s = guest("ann");
    RewardStore rewards(*store);
    // Adds 50 percent from a minute before noon to a minute after. For the extra id this turns
    // 100000 chips into 150000.
    rewards.setDiscount(RewardStore::Discount{50, kNoon - 60, kNoon + 60, "half again", 7});
    struct Case {
        const char* what;
        const char* chargeId;
        int64_t chips;
        int64_t coins;
    };
    // Measures the change in each balance rather than the total, so cases can run in sequence
    // without knowing what earlier ones paid.
    auto run = [&](const Case& c) {
        const int64_t money = store->money(s.userId);
        const int64_t coins = store->coins(s.userId);
        Json r = verify(s, buy(s, c.chargeId));
        EXPECT_EQ(r[0], 0) << c.what;
        EXPECT_EQ(store->money(s.userId) - money, c.chips) << c.what;
        EXPECT_EQ(store->coins(s.userId) - coins, c.coins) << c.what;
    };
    for (const Case& c : {Case{"base", "vp.chips.1", 100000, 0},
                          Case{"discount in its window", "vp.chips.1.extra", 150000, 0},
                          Case{"special without the offer", "vp.chips.1.special", 100000, 0},
                          Case{"coins", "vp.coins.2", 0, 33},
                          Case{"monthly card", "vp.month.card", 300000, 0},
                          Case{"pack", "vp.starter.pack", 200000, 0}})
        run(c);
    // The sandbox still issues a receipt for a second pack. The refusal comes from the receipt
    // check.
    EXPECT_EQ(verify(s, buy(s, "vp.starter.pack")), Json::array({RewardStore::kPackBought})) << "pack once";

    Json load = batchLoad(s);
    EXPECT_EQ(load[10], 1);
    // The clock has not moved since the card was bought, so the full 30 days, 2592000 seconds, are
    // left.
    EXPECT_EQ(load[11], 30 * kDay);
    // The text comes form-encoded, with the space as a plus sign. The fifth entry equals kNoon,
    // the clock's present time.
    EXPECT_EQ(load[2], Json::array({50, kNoon - 60, kNoon + 60, "half+again", kNoon, 7}));

    // The offer opens once; while it runs the special id doubles.
    EXPECT_EQ(load[13], 1);
    EXPECT_EQ(call(s, "User.php", "showSuperOffer"), Json::array({0}));
    EXPECT_EQ(call(s, "User.php", "showSuperOffer"), Json::array({1}));
    EXPECT_EQ(batchLoad(s)[13], 2);
    run({"special in the offer", "vp.chips.1.special", 200000, 0});

    // This one step has to end both the special offer and the discount, which closes at kNoon +
    // 60, because the last two cases expect the base 100000 chips from both ids.
    clock.advanceMillis(RewardStore::kSpecialOfferSeconds * 1000);
    EXPECT_EQ(batchLoad(s)[13], 0) << "used for today";
    run({"special after the offer", "vp.chips.1.special", 100000, 0});
    run({"discount after its window", "vp.chips.1.extra", 100000, 0});
    expectBalancedByGrants(s.userId, 300);
}

TEST_F(RewardCommandsTest, BankruptcyProtection) {
    const int64_t threshold = devserver::findDesk(10001)->minBuyIn;
    Session s = guest("ann");
    // The first paid claim needs a starting balance below the buy-in. If the catalogue or the
    // starting money changes, the test stops here rather than failing later for an unclear reason.
    ASSERT_LT(300, threshold);
    // Read on the server's threads.
    std::atomic<bool> seated{false};
    // Stands in for the game side, which knows who sits at a desk. An empty result means not
    // seated; the address in the Seat only fills its fields.
    server->setSeatLocator([&](int64_t) -> std::optional<WebServer::Seat> {
        if (!seated) return std::nullopt;
        return WebServer::Seat{"127.0.0.1", 9000, 0};
    });
    auto claim = [&] { return call(s, "User.php", "bankruptcyProtect"); };

    seated = true;
    // The account is poor enough here, so being seated is the only ground for refusal. It costs no
    // chance: after the next, paid claim exactly one is gone.
    EXPECT_EQ(claim(), Json::array({RewardStore::kSeated}));
    seated = false;
    EXPECT_EQ(claim(), Json::array({0, 300 + RewardStore::kBankruptcyChips, 0}));
    EXPECT_EQ(batchLoad(s)[8], RewardStore::kBankruptcyChancesPerDay - 1);
    EXPECT_EQ(claim(), Json::array({RewardStore::kRefused})) << "not below the buy-in any more";

    // At the threshold: refused; one below: paid.
    store->adjustMoney(s.userId, threshold - store->money(s.userId), "test");
    EXPECT_EQ(claim(), Json::array({RewardStore::kRefused}));
    store->adjustMoney(s.userId, -1, "test");
    EXPECT_EQ(claim()[0], 0);
    // Takes the whole balance away so that the third claim is paid. With the claims at 300 and at
    // one below the threshold, that uses up the day, so the test relies on a daily count of three.
    store->adjustMoney(s.userId, -store->money(s.userId), "test");
    EXPECT_EQ(claim()[0], 0);
    store->adjustMoney(s.userId, -store->money(s.userId), "test");
    EXPECT_EQ(claim(), Json::array({RewardStore::kNoChances})) << "the day's count is used";
    EXPECT_EQ(store->money(s.userId), 0);

    clock.advanceMillis(kDay * 1000);
    EXPECT_EQ(batchLoad(s)[8], RewardStore::kBankruptcyChancesPerDay) << "next day";
    // The coin variant pays one coin, once.
    RewardStore(*store).enableCoinBankruptcy(s.userId);
    EXPECT_EQ(batchLoad(s)[29], 1);
    EXPECT_EQ(claim(), Json::array({0, 0, 1}));
    EXPECT_EQ(batchLoad(s)[29], 0);
    // The coin variant was spent by the claim before, so this one pays chips again on a balance of
    // 0. The coin total stays at 1.
    EXPECT_EQ(claim(), Json::array({0, RewardStore::kBankruptcyChips, 1}));
}

TEST_F(RewardCommandsTest, DailyLadderByUtcDays) {
    // One second before midnight.
    clock.setWallMillis((kNoon + 12 * 3600 - 1) * 1000);
    Session s = guest("ann");
    auto claim = [&] { return call(s, "User.php", "getDailyReward2"); };
    auto state = [&] { return batchLoad(s)[20]; };
    int64_t money = 300;
    // Runs one full day: the offer shows the expected day and amount, the first claim returns the
    // new total, a second returns an empty array, and the offer then shows 0. The running total in
    // money carries over, so calls must follow the order of the days.
    auto expectPaid = [&](int day) {
        Json before = state();
        EXPECT_EQ(before[1], day);
        EXPECT_EQ(before[0], RewardStore::kLadder[day - 1]);
        money += RewardStore::kLadder[day - 1];
        EXPECT_EQ(claim(), Json::array({money, 0})) << "day " << day;
        EXPECT_EQ(claim(), Json::array()) << "twice a day";
        EXPECT_EQ(state()[0], 0);
    };
    expectPaid(1);
    clock.advanceMillis(1000);  // 00:00:00, a new UTC day
    expectPaid(2);
    for (int day = 3; day <= 5; ++day) {
        clock.advanceMillis(kDay * 1000);
        expectPaid(day);
    }
    clock.advanceMillis(kDay * 1000);
    expectPaid(5);  // day 6 stays at the top
    // Two days on leaves one UTC day without a claim, which is what breaks the series.
    clock.advanceMillis(2 * kDay * 1000);
    expectPaid(1);  // a missed day starts over
    expectBalancedByGrants(s.userId, 300);
}

TEST_F(RewardCommandsTest, MonthlyCardPaysItsDailyShareWithTheDailyReward) {
    Session s = guest("ann");
    ASSERT_EQ(verify(s, buy(s, "vp.month.card"))[0], 0);
    // Read after the card's own 300000 chips were credited, so the difference below holds the
    // daily payment alone: the first ladder step plus 3000000 / 30 = 100000.
    const int64_t before = store->money(s.userId);
    call(s, "User.php", "getDailyReward2");
    EXPECT_EQ(store->money(s.userId) - before, RewardStore::kLadder[0] + 3000000 / 30);
    // One day past the card's 30. The series of claims is broken as well, so the ladder is back at
    // its first step and the expected sum is that step alone.
    clock.advanceMillis(31 * kDay * 1000);
    const int64_t later = store->money(s.userId);
    call(s, "User.php", "getDailyReward2");
    EXPECT_EQ(store->money(s.userId) - later, RewardStore::kLadder[0]) << "the card has run out";
}

TEST_F(RewardCommandsTest, ExchangeCodes) {
    Session ann = guest("ann"), bob = guest("bob"), cid = guest("cid");
    RewardStore rewards(*store);
    // 7000 chips, two uses in all. Ann's refused second try must not consume a use, or Bob would
    // find the code exhausted.
    rewards.addGiftCode("TWICE", 7000, 2);
    auto redeem = [&](const Session& s, const char* code) {
        return call(s, "Gift.php", "giftcode", Json::array({code}));
    };
    EXPECT_EQ(redeem(ann, "NOPE"), Json::array({RewardStore::kCodeUnknown}));
    EXPECT_EQ(redeem(ann, "TWICE"), Json::array({0, 7000, 7300}));
    EXPECT_EQ(redeem(ann, "TWICE"), Json::array({RewardStore::kCodeUsed})) << "once per account";
    EXPECT_EQ(redeem(bob, "TWICE")[0], 0);
    EXPECT_EQ(redeem(cid, "TWICE"), Json::array({RewardStore::kCodeUsed})) << "use count exhausted";
    EXPECT_EQ(store->money(cid.userId), 300);
    expectBalancedByGrants(ann.userId, 300);

    rewards.addGiftCode("UNTIL", 500, 10, kNoon + 60);
    EXPECT_EQ(redeem(ann, "UNTIL")[0], 0);
    // Lands exactly on kNoon + 60, so the end time itself already counts as expired. Nine of the
    // ten uses remain, which leaves time as the only ground for refusal.
    clock.advanceMillis(60 * 1000);
    EXPECT_EQ(redeem(bob, "UNTIL"), Json::array({RewardStore::kCodeUnknown})) << "expired";
    EXPECT_EQ(store->money(bob.userId), 7300);
}

TEST_F(RewardCommandsTest, ReferralCodes) {
    Session ann = guest("ann"), bob = guest("bob");
    // Entry 7 of the batch load holds the user's own code, followed by a list with the code of
    // whoever introduced them.
    const std::string annCode = batchLoad(ann)[7][0];
    const std::string bobCode = batchLoad(bob)[7][0];
    ASSERT_FALSE(annCode.empty());
    auto refer = [&](const Session& s, const std::string& code) {
        return call(s, "User.php", "setIntroducer", Json::array({code}));
    };
    EXPECT_EQ(refer(bob, bobCode), Json::array({RewardStore::kReferralOwn}));
    EXPECT_EQ(refer(bob, "ZZZZ0000"), Json::array({RewardStore::kReferralUnknown}));
    // Spaces around a code are ignored. The two refusals before left nothing stored, since an
    // introducer can still be set here.
    EXPECT_EQ(refer(bob, " " + annCode + " "), Json::array({0}));
    EXPECT_EQ(refer(bob, annCode), Json::array({RewardStore::kReferralAlreadySet})) << "second";
    EXPECT_EQ(batchLoad(bob)[7], Json::array({bobCode, Json::array({annCode})}));
    EXPECT_EQ(RewardStore(*store).referralsOf(ann.userId), 1);
}

TEST_F(RewardCommandsTest, PromotionPacksFollowWhatWasBought) {
    Session s = guest("ann");
    // The reply gives the number of the pack shown and its product entry. That number can be
    // higher than the one asked for, when the requested pack is already owned.
    auto pack = [&](int type) { return call(s, "User.php", "loadPackShow", Json::array({type})); };
    EXPECT_EQ(batchLoad(s)[22], Json::array({RewardStore::kPromotionMin, RewardStore::kPromotionMax, 1}));
    EXPECT_EQ(pack(1), Json::array({1, Json::array({"vp.month.card", 99, 300000, "", 0})}));
    verify(s, buy(s, "vp.month.card"));
    EXPECT_EQ(pack(1)[0], 2) << "the card is owned: the next pack";
    verify(s, buy(s, "vp.starter.pack"));
    // With card and starter pack both bought, asking for pack 2 moves on to pack 3, a chip
    // product. The batch load's entry 1 offers the same product.
    EXPECT_EQ(pack(2), Json::array({3, Json::array({"vp.chips.1", 35, 100000, "", 0})}));
    EXPECT_EQ(batchLoad(s)[1], Json::array({"vp.chips.1", 35, 100000, "", 0}));
}

TEST_F(RewardCommandsTest, TheHostsCatalogueAgreesWithTheServers) {
    // VP_SOURCE_DIR is a string literal from the build and joins the path at compile time, so the
    // test reads the file in the source tree whatever its working directory.
    std::ifstream in(VP_SOURCE_DIR "/platform/desktop/charge_catalogue.json");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    const Json host = Json::parse(text.str());
    // Looks up each host product on the server by id and compares field by field. The ASSERT
    // leaves only this lambda, so the remaining products are still checked. The odd key spellings
    // are those of the JSON file and must match it.
    auto expect = [](const Json& p, const devserver::ShopProduct::Kind kind, bool withExtra) {
        const devserver::ShopProduct* s = devserver::findProduct(p["chargeId"]);
        ASSERT_NE(s, nullptr) << p.dump();
        EXPECT_EQ(s->kind, kind) << p.dump();
        EXPECT_EQ(s->price, p["price"]) << p.dump();
        EXPECT_EQ(s->chips, p["chip"]) << p.dump();
        if (withExtra) {
            EXPECT_EQ(s->extra, p["extarChip"]) << p.dump();
        }
        // Reading a missing key from a const Json is undefined, so optional ids are tested for
        // first.
        if (p.contains("extraId")) {
            EXPECT_EQ(s->extraId, p["extraId"]);
        }
        if (p.contains("speicalId")) {
            EXPECT_EQ(s->specialId, p["speicalId"]);
        }
    };
    using K = devserver::ShopProduct::Kind;
    expect(host["monthData"], K::MonthlyCard, true);
    expect(host["packitemData"], K::StarterPack, false);
    for (const Json& p : host["shopItemData"]) expect(p, K::Chips, false);
    for (const Json& p : host["lotteryData"]) expect(p, K::Coins, true);
    // The lookups above only find products the server lacks. Comparing the counts finds those the
    // host lacks; the 2 stands for the monthly card and the starter pack.
    EXPECT_EQ(devserver::shopCatalog().size(),
              2 + host["shopItemData"].size() + host["lotteryData"].size());
}

TEST_F(RewardCommandsTest, MissionsCountHandsAndPayOncePerDay) {
    Session s = guest("ann");
    devserver::MissionStore missions(*store);
    auto lists = [&] { return call(s, "Mission.php", "loadUserMission", Json::array({4})); };
    auto daily = [&](int id) {
        // Kept in a named value because the loop walks an element inside it. Looping over
        // lists()[1] directly would leave a reference into a destroyed temporary.
        const Json all = lists();
        for (const Json& e : all[1])
            if (e[0] == id) return e;
        return Json();
    };
    EXPECT_EQ(lists().size(), 7u);
    // The integer division drops the half day: kNoon / kDay is 20254, and 20255 * 86400 is the
    // coming midnight.
    EXPECT_EQ(lists()[0], (kNoon / kDay + 1) * kDay) << "refresh at the next UTC midnight";
    EXPECT_EQ(call(s, "Mission.php", "getReward", Json::array({"101", "1"})), Json::array({1})) << "not finished";

    // Hands are counted directly on the store, while the lists are read through commands. Mission
    // 101 needs three hands, won or lost; the sums passed here do not move the balance, which is
    // still 300 when the reward is paid.
    missions.countHand(s.userId, false, 0, -20);
    missions.countHand(s.userId, true, 8, 500);
    EXPECT_EQ(daily(101)[3], devserver::MissionStore::kInProgress);
    EXPECT_EQ(daily(101)[4], 2);
    EXPECT_EQ(daily(103)[3], devserver::MissionStore::kFinished) << "a win with a full house or better";
    missions.countHand(s.userId, false, 0, -20);
    EXPECT_EQ(daily(101)[3], devserver::MissionStore::kFinished);
    EXPECT_EQ(batchLoad(s)[17], lists()) << "the batch load carries the same lists";

    // 300 plus 2000 chips. Mission 103 then pays a coin and leaves the chips at 2300, and sharing
    // 101 adds 500 more, once, for 2800.
    EXPECT_EQ(call(s, "Mission.php", "getReward", Json::array({"101", "1"})), Json::array({0, 2300, 0}));
    EXPECT_EQ(call(s, "Mission.php", "getReward", Json::array({"101", "1"})), Json::array({1})) << "once";
    EXPECT_EQ(call(s, "Mission.php", "getReward", Json::array({"103", "1"})), Json::array({0, 2300, 1})) << "coins";
    EXPECT_EQ(daily(101)[3], devserver::MissionStore::kRewarded);
    EXPECT_EQ(call(s, "Mission.php", "getRewardShare", Json::array({"101", "1"})), Json::array({0, 2800}));
    EXPECT_EQ(call(s, "Mission.php", "getRewardShare", Json::array({"101", "1"})), Json::array({1}));
    expectBalancedByGrants(s.userId, 300);

    clock.advanceMillis(kDay * 1000);
    EXPECT_EQ(daily(101)[3], devserver::MissionStore::kInProgress) << "a new day, new daily missions";
    EXPECT_EQ(daily(101)[4], 0);
}

TEST_F(RewardCommandsTest, InviteMissionsCountReferrals) {
    Session ann = guest("ann"), bob = guest("bob");
    // Entry 4 of the reply is the list of invite missions, and the first of them is finished by a
    // single referral.
    auto invite = [&] { return call(ann, "Mission.php", "loadUserMission", Json::array({4}))[4][0]; };
    EXPECT_EQ(invite()[3], devserver::MissionStore::kInProgress);
    call(bob, "User.php", "setIntroducer", Json::array({batchLoad(ann)[7][0]}));
    EXPECT_EQ(invite()[3], devserver::MissionStore::kFinished);
    EXPECT_EQ(call(ann, "Mission.php", "getReward", Json::array({"401", "4"}))[0], 0);
    EXPECT_EQ(invite()[3], devserver::MissionStore::kRewarded);
}

TEST_F(RewardCommandsTest, FestivalTradesMoveItemsAndChipsTogether) {
    Session s = guest("ann");
    devserver::MissionStore missions(*store);
    // Exchange 1 pays 5000 chips for two of item 3 and one of item 5. Exchange 2 pays 100 for one
    // of item 3 and is the repeatable one.
    missions.addExchange({1, 5000, {{3, 2}, {5, 1}}, false, ""});
    missions.addExchange({2, 100, {{3, 1}}, true, ""});
    auto trade = [&](int id) { return call(s, "Collect.php", "tradeCollectItem", Json::array({id})); };
    missions.addItem(s.userId, 3);
    missions.addItem(s.userId, 3);
    missions.addItem(s.userId, 5);
    // The bag already holds everything exchange 1 asks for, so the missing festival is the only
    // ground for refusal.
    EXPECT_EQ(trade(1)[0], devserver::MissionStore::kTradeClosed) << "no festival";
    missions.setFestival(kNoon - 10, kNoon + kDay, "title");
    Json info = call(s, "Collect.php", "loadCollectInfos");
    // The bag and the costs are flat lists of item and count in turn, so 3, 2, 5, 1 means two of
    // item 3 and one of item 5.
    EXPECT_EQ(info, Json::array({kNoon + kDay, "title", Json::array({3, 2, 5, 1}),
                                 Json::array({Json::array({1, 5000, Json::array({3, 2, 5, 1}), ""}),
                                              Json::array({2, 100, Json::array({3, 1}), ""})})}));
    EXPECT_EQ(batchLoad(s)[26], info);
    EXPECT_EQ(trade(1), Json::array({0, 5300, 0, 0}));
    EXPECT_EQ(missions.bag(s.userId).size(), 0u) << "both entries gone";
    // Even a refusal for missing items reports the balance, unchanged at 5300.
    EXPECT_EQ(trade(1), Json::array({devserver::MissionStore::kTradeItemsMissing, 5300, 0, 0}));
    missions.addItem(s.userId, 3);
    EXPECT_EQ(trade(2), Json::array({0, 5400, 1, 0})) << "repeatable: kept";
    EXPECT_EQ(trade(2)[0], devserver::MissionStore::kTradeItemsMissing);
    EXPECT_EQ(store->money(s.userId), 5400);
    expectBalancedByGrants(s.userId, 300);
}
