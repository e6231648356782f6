// The user record's owner: device id, the batch load's hand-out and the
// record commands' replies.
#include <gtest/gtest.h>

#include "LoginSupport.h"
#include "account/Random48.h"
#include "account/User.h"
#include "account/UserModel.h"
#include "engine/Clock.h"
#include "storage/LocalDataManager.h"
#include "table/MainGameManager.h"

namespace {

using login_support::posted;

// Checks the seeded generator behind the device id, the rules the User record keeps by itself, and
// how UserModel spreads command replies over the record and the AccountLinks callbacks. Replies go
// directly into the response methods, so no request is sent, and the results are read from the
// record, the callbacks and the posted notifications. BatchRecorder fills the links with recording
// callbacks, so it has to be created after SetUp has reset them. UserModel and the other managers
// are shared singletons, which is why the fixture starts each test with a fresh record and outside
// a game.
TEST(Random48Test, MatchesTheClassicGeneratorBitForBit) {
    EXPECT_EQ(Random48(0).nextLong(), -4962768465676381896LL);
    Random48 r(42);
    EXPECT_EQ(r.nextLong(), -5025562857975149833LL);
    Random48 again(42);
    // A second generator with the same seed is needed because r has already moved on. The
    // arithmetic shift keeps the sign and leaves the upper 32 bits, which are the first draw.
    EXPECT_EQ(again.next(32), static_cast<int32_t>(-5025562857975149833LL >> 32));
}

TEST(UserRecordTest, BestHandDropsOnlyCardsWithBothFieldsUnset) {
    User u;
    EXPECT_EQ(u.getUserName(), "Joker");
    EXPECT_EQ(u.getIcon(), "0");
    // Unset means -1 in the first field and 0 in the second. Only Poker(-1, 0) has both and is
    // dropped; Poker(0, 0) and Poker(-1, 3) each have one field set and stay, in their original
    // order.
    u.setUserInfoDetail(1, 2, 3, 4, 5, 6, {Poker(2, 5), Poker(-1, 0), Poker(0, 0), Poker(-1, 3)});
    EXPECT_EQ(u.getBestHand(), (std::vector<Poker>{Poker(2, 5), Poker(0, 0), Poker(-1, 3)}));
    EXPECT_TRUE(u.getUserDetailChanged());
    u.setUserMoney(10);
    u.setUserMoneyWithAnimation(20);
    // Reading the flag also clears it, so the second read is false. The animated setter then
    // changes the amount to 30 without raising the flag again.
    EXPECT_TRUE(u.userMoneyUpdated());
    EXPECT_FALSE(u.userMoneyUpdated());
    u.setUserMoneyWithAnimation(30);
    EXPECT_FALSE(u.userMoneyUpdated());
    EXPECT_EQ(u.getUserMoney(), 30);
}

class UserModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = login_support::installHost();
        login_support::recordNotifications();
        AccountLinks::get() = AccountLinks{};
        // Gives a record with no money and no level from earlier tests, which the checks for 0
        // depend on.
        UserModel::getInstance()->initUser();
        // Chip replies are ignored while in a game, so a flag left on by another test would hide
        // them.
        MainGameManager::getInstance()->setInGame(false);
    }
    void TearDown() override {
        RequestController::getInstance()->clear();
        HostBridge::setHost(nullptr);
        MainGameManager::getInstance()->setInGame(false);
    }
    // Fetched again on each call, so no test keeps a pointer across initUser.
    static User* user() { return UserModel::getInstance()->getUser(); }

    login_support::WritableFolder folder_;
    std::shared_ptr<login_support::RecordingHost> host_;
};

TEST_F(UserModelTest, DeviceIdIsMadeOnceAndKeptEvenWhenTheHostIdChanges) {
    // Fixes the random part: seed 0 gives -4962768465676381896, which follows the host's id and
    // two underscores.
    UserModel::getInstance()->random().setSeed(0);
    const std::string first = UserModel::getInstance()->getDeviceID();
    EXPECT_EQ(first, "host-device__-4962768465676381896");
    EXPECT_EQ(LocalDataManager::getInstance()->readDeviceID(), first);
    host_->deviceId = "another";
    // The stored id wins over the host, so a changed host id does not turn the player into a new
    // device.
    EXPECT_EQ(UserModel::getInstance()->getDeviceID(), first);
}

// Records each owner's name as it is handed its element.
struct BatchRecorder {
    // One list for every owner, so the order between different callbacks can be checked as well as
    // their values.
    std::vector<std::string> order;
    // The callbacks capture this, so the recorder must stay where it is and live until the last
    // reply has been handled.
    BatchRecorder() {
        AccountLinks& l = AccountLinks::get();
        auto node = [this](const char* name) {
            // Keeps only the pointer to the name, which is fine for the string literals passed
            // below.
            return [this, name](const JSONNode& n) { order.push_back(std::string(name) + ":" + n.dump()); };
        };
        l.sysMessages = node("sys");
        l.slotConfig = node("slot");
        l.lotteryConfig = node("lottery");
        l.coinPoster = node("coinPoster");
        l.webLinkPoster = node("webPoster");
        l.jackpot = node("jackpot");
        l.dailyReward = node("daily");
        l.dailyOffer = node("offer");
        l.chipDiscount = node("discount");
        l.referral = node("referral");
        l.promotionPacks = node("packs");
        l.dayPoster = [this](const std::string& t, int64_t v) { order.push_back("dayPoster:" + t + "," + std::to_string(v)); };
        l.timedPoster = [this](const std::string& t, int64_t v) {
            order.push_back("timedPoster:" + t + "," + std::to_string(v));
        };
        l.specialOffer = [this](int64_t a, int64_t b) {
            order.push_back("special:" + std::to_string(a) + "," + std::to_string(b));
        };
        l.ticketTimeLeft = [this](int64_t s) { order.push_back("ticketTime:" + std::to_string(s)); };
        l.ticketCountLeft = [this](int32_t c) { order.push_back("ticketCount:" + std::to_string(c)); };
        l.missions = node("missions");
        l.collections = node("collections");
        l.friends = node("friends");
        l.bankruptcy = [this](int32_t c, int64_t chips) {
            order.push_back("bankruptcy:" + std::to_string(c) + "," + std::to_string(chips));
        };
        l.coinBankruptcy = [this](bool on) { order.push_back(std::string("coinBankruptcy:") + (on ? "1" : "0")); };
        l.shopInfo = [this](bool p, int64_t v) { order.push_back("shop:" + std::to_string(p) + "," + std::to_string(v)); };
        l.sortPosters = [this] { order.push_back("sortPosters"); };
        l.setFlagPolling = [this](bool on) { order.push_back(std::string("flags:") + (on ? "on" : "off")); };
        l.loadGifts = [this] { order.push_back("gifts"); };
        l.readStoredMessages = [this] { order.push_back("messages"); };
        l.backToDesk = [this](const std::string& h, int p, int32_t m) {
            order.push_back("desk:" + h + ":" + std::to_string(p) + ":" + std::to_string(m));
        };
    }
};

// Element i holds the number 100 + i unless given.
JSONNode batch(size_t size = 32) {
    JSONNode r = JSONNode::array();
    for (size_t i = 0; i < size; ++i) r.push_back(100 + static_cast<int>(i));
    // An empty host means there is no desk to return to. The size checks leave a shorter batch at
    // exactly the length asked for.
    if (size > 19) r[19] = JSONNode::array({"", 0, 0});
    if (size > 16) r[16] = "day";
    if (size > 14) r[14] = "timed";
    return r;
}

TEST_F(UserModelTest, BatchLoadHandsEveryElementToItsOwnerInOrderThenSignsIn) {
    BatchRecorder rec;
    UserModel::getInstance()->responseBatchLoad(batch());
    // Subtracting 100 gives the source index: sys:125 is element 25. Some owners take two
    // elements, and not always in rising order: special:113,112 is element 13 followed by 12, and
    // timedPoster joins the text at 14 with the number at 15.
    const std::vector<std::string> expected = {
        "sys:125", "slot:123", "lottery:128", "coinPoster:130", "webPoster:131", "jackpot:124", "daily:120",
        "offer:101", "discount:102", "referral:107", "packs:122", "dayPoster:day,105", "timedPoster:timed,115",
        "special:113,112", "ticketTime:106", "ticketCount:118", "missions:117", "collections:126", "friends:104",
        "bankruptcy:108,109", "coinBankruptcy:0", "shop:0,111", "sortPosters", "flags:on", "gifts", "messages"};
    EXPECT_EQ(rec.order, expected);
    // Posted once, and only because element 19 names no desk.
    EXPECT_EQ(posted(), std::vector<std::string>{"login_success"});
}

TEST_F(UserModelTest, BatchLoadNamingADeskGoesBackToItInsteadOfTheLobby) {
    BatchRecorder rec;
    JSONNode r = batch();
    r[19] = JSONNode::array({"127.0.0.1", 4567, 2});
    UserModel::getInstance()->responseBatchLoad(r);
    // Returning to the desk is the last step and takes the place of login_success, so the lobby is
    // not announced as well.
    EXPECT_EQ(rec.order.back(), "desk:127.0.0.1:4567:2");
    EXPECT_TRUE(posted().empty());
}

TEST_F(UserModelTest, ShortBatchLoadIsAFailedSignIn) {
    BatchRecorder rec;
    // One element short of the 32 required. The length is checked before anything is handed out,
    // so no owner sees part of a batch; a reply that is not an array ends the same way.
    UserModel::getInstance()->responseBatchLoad(batch(31));
    UserModel::getInstance()->responseBatchLoad(JSONNode("garbage"));
    EXPECT_TRUE(rec.order.empty());
    EXPECT_EQ(posted(), (std::vector<std::string>{"login_failed", "login_failed"}));
}

TEST_F(UserModelTest, ChipReplyIsLeftToTheTableWhileSeated) {
    int loaded = 0;
    AccountLinks::get().quitMoneyLoaded = [&loaded] { ++loaded; };
    MainGameManager::getInstance()->setInGame(true);
    // The whole reply is dropped while seated: money stays 0, the update flag stays down and
    // quitMoneyLoaded is not called, as the final count of 1 confirms.
    UserModel::getInstance()->responseUserChip(JSONNode::array({5000, 3}));
    EXPECT_EQ(user()->getUserMoney(), 0);
    EXPECT_FALSE(user()->userMoneyUpdated());

    MainGameManager::getInstance()->setInGame(false);
    UserModel::getInstance()->responseUserChip(JSONNode::array({5000, 3}));
    EXPECT_EQ(user()->getUserMoney(), 5000);
    EXPECT_EQ(user()->getZrCoin(), 3);
    EXPECT_TRUE(user()->userMoneyUpdated());
    EXPECT_EQ(loaded, 1);
}

TEST_F(UserModelTest, AfterDeskReplySetsMoneyAndLevelAndTellsTheLobby) {
    std::vector<std::string> seen;
    AccountLinks::get().clientType = [] { return 5; };
    AccountLinks::get().showRateNotice = [&seen] { seen.push_back("rate"); };
    AccountLinks::get().refreshPromotion = [&seen](int64_t a, int64_t b) {
        seen.push_back("promotion " + std::to_string(a) + " " + std::to_string(b));
    };
    // Becomes the first number given to refreshPromotion; the second is the 1500 from the reply.
    user()->setMoneyBeforeJoin(1000);
    UserModel::getInstance()->responseAfterDesk(JSONNode::array({JSONNode::array({1500}), JSONNode::array(),
                                                                 JSONNode::array({4, 10, 300})}));
    EXPECT_EQ(seen, (std::vector<std::string>{"rate", "promotion 1000 1500"}));
    EXPECT_EQ(user()->getUserMoney(), 1500);
    EXPECT_EQ(user()->getLevel(), 4);
    EXPECT_EQ(user()->getTotalExp(), 300);

    // Short replies are ignored whole.
    UserModel::getInstance()->responseAfterDesk(JSONNode::array({JSONNode::array({9}), JSONNode::array()}));
    EXPECT_EQ(user()->getUserMoney(), 1500);
}

TEST_F(UserModelTest, SeasonalCoverIsStoredAndActiveOnlyInsideItsWindow) {
    // Milliseconds, while the window in the reply is in seconds. This is 500 seconds after the
    // start of a window 1000 seconds long.
    engine::ManualClock clock(1'700'000'500'000);
    // Declared after the clock it installs, so it is destroyed first and the clock outlives its
    // use.
    engine::ScopedClock scoped(clock);
    std::vector<std::string> downloads;
    AccountLinks::get().preDownload = [&downloads](const std::string& url) { downloads.push_back(url); };
    AccountLinks::get().predownloadedPath = [](const std::string& url) { return "/cache/" + url; };
    UserModel::getInstance()->responseCoverShow(JSONNode::array({1700000000, 1700001000, "c.png", "l.png"}));
    // Both pictures are fetched as soon as the reply arrives, the cover first.
    EXPECT_EQ(downloads, (std::vector<std::string>{"c.png", "l.png"}));
    EXPECT_EQ(LocalDataManager::getInstance()->readCoverUrl(), "c.png");
    EXPECT_EQ(UserModel::getInstance()->getSeasonalCoverPath(), "/cache/c.png");
    clock.setWallMillis(1'700'001'000'000);  // the end itself is outside
    EXPECT_EQ(UserModel::getInstance()->getSeasonalCoverPath(), "");
}

}  // namespace
