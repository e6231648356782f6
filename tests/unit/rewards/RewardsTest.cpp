// The lobby's rewards: login reward, bankruptcy, promotions, exchange and
// referral codes, the double-chips offer, and the queue of reward dialogs.
#include "account/AccountLinks.h"
#include "app/UIButton.h"
#include "common/Messages.h"
#include "engine/EditBox.h"
#include "engine/Label.h"
#include "engine/NotificationCenter.h"
#include "engine/Sprite.h"
#include "net/gateway/Command.h"
#include "lobby/AutoShowWiring.h"
#include "lobby/HallAutoShowManager.h"
#include "rewards/MissionManager.h"
#include "rewards/RewardDialogs.h"
#include "rewards/RewardModel.h"
#include "rewards/RewardWiring.h"
#include "rewards/ShopManager.h"
#include "rewards/SpecialOfferManager.h"
#include "unit/lobby/LobbyFixture.h"

namespace {

using lobby_test::LobbyFixture;

// Hands RewardModel its replies and failures directly, so each test decides what the server says
// and when. Tests that look at requests read them from the controller's queue.
class RewardsTest : public LobbyFixture {
protected:
    // The command has no arguments and names User.php even for giftcode, which is sent to
    // Gift.php. It suits replies that need nothing from their request; setIntroducer needs its
    // argument and builds its own command.
    void reply(const char* method, const JSONNode& r) {
        Command cmd(RewardModel::getInstance(), "User.php", method, JSONNode::array());
        RewardModel::getInstance()->processResult(method, r, &cmd);
    }
    void fail(const char* cls, const char* method, const JSONNode& args = JSONNode::array()) {
        Command cmd(RewardModel::getInstance(), cls, method, args);
        RewardModel::getInstance()->requestFailed(&cmd);
    }
    static RewardDialogs* dialogs() { return RewardDialogs::getInstance(); }
    // The rewards' own links, with the mission reload the lobby starts set aside.
    void wireRewards() {
        reward_wiring::wire();
        auto_show_wiring::wire();
        // A refresh time the server time does not reach, so no mission load can get in front of
        // the command a test expects.
        MissionManager::getInstance()->setDailyExpireTime(INT32_MAX);
    }
    void enterWiredLobby() {
        wireRewards();
        enterLobby();
        // Entering the lobby may queue requests of its own; dropping them lets frontCommand() show
        // what the test itself caused.
        RequestController::getInstance()->clear();
    }
};

}  // namespace

TEST_F(RewardsTest, LoginRewardIsQueuedOnlyAfterANonFirstSignIn) {
    hall()->setFirstTimeLogin(true);
    // Has a reward to give, but the first sign-in flag holds it back. The second call below has
    // the flag off but a reward of 0, and must queue nothing either.
    hall()->setLoginInfo(3000, {1000, 2000, 3000, 5000, 10000}, 3, 0, 1);
    hall()->setFirstTimeLogin(false);
    hall()->setLoginInfo(0, {}, 1, 0, 1);
    EXPECT_TRUE(links.autoShowTasks.empty());
    hall()->setLoginInfo(3000, {1000, 2000, 3000, 5000, 10000}, 3, 0, 1);
    EXPECT_EQ(links.autoShowTasks, std::vector<int>{HallManager::AUTO_SHOW_LOGIN_REWARD});
}

TEST_F(RewardsTest, DailyRewardReplies) {
    // A value to recognise afterwards: the one-element reply below must leave it alone and not
    // turn the absent coins into 0.
    user()->setZrCoin(7);
    hall()->setLoginReward(3000);
    // The element is the new balance, not the amount won. The same reply also clears the pending
    // login reward and queues one chip change.
    reply("getDailyReward2", JSONNode::array({23000}));
    EXPECT_EQ(user()->getUserMoney(), 23000);
    EXPECT_EQ(user()->getZrCoin(), 7) << "a one-value reply keeps the coins";
    EXPECT_EQ(hall()->getLoginReward(), 0);
    EXPECT_EQ(hall()->getChipChangeQueueSize(), 1u);
    reply("getDailyReward2", JSONNode::array({24000, 9}));
    EXPECT_EQ(user()->getZrCoin(), 9);
    // An empty reply has no balance to read and must leave the 24000 from the reply before.
    reply("getDailyReward2", JSONNode::array());
    EXPECT_EQ(user()->getUserMoney(), 24000);
}

TEST_F(RewardsTest, BankruptcyReplies) {
    // Two rescues left, 5000 chips each. Each accepted reply uses up one, so the count goes 2, 1,
    // 0, while the refusal with code 3 uses none.
    hall()->setBankruptInfo(2, 5000);
    hall()->setZrcoinBankruptcyEnable(true);
    user()->setZrCoin(0);
    user()->setUserMoney(300);
    reply("bankruptcyProtect", JSONNode::array({3}));
    EXPECT_EQ(hall()->getBankRuptcyLeft(), 2) << "a refusal changes nothing";
    // More coins than the player had: the coin variant is over, the chips are still paid.
    reply("bankruptcyProtect", JSONNode::array({0, 300, 1}));
    // The reply carries 1 coin where the player had 0, and this rise is what switches the coin
    // variant off.
    EXPECT_FALSE(hall()->getZrcoinBankruptcyEnable());
    EXPECT_EQ(user()->getZrCoin(), 1);
    EXPECT_EQ(hall()->getBankRuptcyLeft(), 1);
    // Now the coins are 1 before and after, and 5300 is the 300 held plus the 5000 of one rescue.
    reply("bankruptcyProtect", JSONNode::array({0, 5300, 1}));
    EXPECT_EQ(user()->getUserMoney(), 5300);
    EXPECT_EQ(hall()->getBankRuptcyLeft(), 0);
}

TEST_F(RewardsTest, BankruptcyDialogFromTheMoneyCheck) {
    enterWiredLobby();
    hall()->setBankruptInfo(3, 5000);
    user()->setUserMoney(300);
    hall()->setQuitMoneyLoaded(true);
    hall()->checkMoney();
    engine::testing::runFrames(2);
    BankruptcyDialog* d = dialogs()->bankruptcy();
    ASSERT_TRUE(d->isShown());
    // The message must name the rescues that are left, here the 3 set above.
    EXPECT_NE(d->getMessage()->getString().find('3'), std::string::npos);
    EXPECT_EQ(d->getAmount()->getString(), "$5,000");
    engine::testing::runFrames(20);
    tap(d->getYesButton());
    EXPECT_EQ(frontCommand(), "User.php.bankruptcyProtect[]");
    // The dialog closes on the tap and does not wait for the answer.
    EXPECT_FALSE(d->isShown());
    // Enough money closes it again.
    d->show();
    user()->setUserMoney(20000);
    // The same check that opens the dialog for a poor player also closes it once the balance is
    // high enough.
    hall()->checkMoney();
    EXPECT_FALSE(d->isShown());
}

TEST_F(RewardsTest, PromotionRefreshAtTheThresholds) {
    // The two thresholds are 500 and 5000. A refresh is due when the balance falls from above 500
    // to 500 or less, or rises from below 5000 to 5000 or more. So 600 to 500 and 4000 to 5000
    // ask, while 400 to 300 and 5000 to 6000 were already past the line.
    hall()->setPromotionInfo(500, 5000, 2);
    struct Case {
        int64_t before, after;
        bool asks;
    };
    for (const Case& c : {Case{600, 400, true}, Case{600, 500, true}, Case{400, 300, false},
                          Case{4000, 5000, true}, Case{5000, 6000, false}, Case{1000, 2000, false}}) {
        RequestController::getInstance()->clear();
        // A case that asks leaves the type at -1 until the answer, so it is set back before each
        // case.
        hall()->setPromotionType(2);
        hall()->refreshPromotion(c.before, c.after);
        EXPECT_EQ(frontCommand() == "User.php.loadPackShow[2]", c.asks) << c.before << " -> " << c.after;
        EXPECT_EQ(hall()->getPromotionType(), c.asks ? -1 : 2);
    }
    // The new promotion type comes first, then the offer: its id, the price in cents, the chips
    // and the picture address, here empty.
    reply("loadPackShow", JSONNode::array({3, JSONNode::array({"vp.chips.1", 35, 100000, "", 0})}));
    EXPECT_EQ(hall()->getPromotionType(), 3);
    EXPECT_EQ(ShopManager::getInstance()->getDailyOfferID(), "vp.chips.1");
    EXPECT_TRUE(ShopManager::getInstance()->getDailyOfferEnable());
}

TEST_F(RewardsTest, ExchangeCodeStates) {
    enterWiredLobby();
    HallLinks::get().showExchangeCodeDialog();
    ExchangeCodeDialog* d = dialogs()->exchangeCode();
    ASSERT_TRUE(d->isShown());
    d->okPressed();
    EXPECT_FALSE(d->isWaiting()) << "an empty code sends nothing";
    EXPECT_EQ(RequestController::getInstance()->queuedCommands(), 0u);
    struct Case {
        JSONNode reply;
        bool failed;
        int textId;  // 0: the success state
        bool networkNotice;
    };
    // Two codes have a text of their own in the dialog. An unknown code and a failed request both
    // end in the network notice and have no text to compare, hence -1. Success must come last
    // because it hides the field that the other cases type into.
    const Case cases[] = {{JSONNode::array({1201}), false, R::string::wrong_code, false},
                          {JSONNode::array({1202}), false, R::string::serial_used, false},
                          {JSONNode::array({7}), false, -1, true},
                          {JSONNode(), true, -1, true},
                          {JSONNode::array({0, 7000, 27000}), false, 0, false}};
    for (const Case& c : cases) {
        RequestController::getInstance()->clear();
        // Clears the notices of the case before, so the count at the end belongs to this case
        // alone. The frame before each hide gives the next queued notice the chance to appear.
        while (hall()->getNotificationQueueSize() > 0) {
            engine::testing::runFrames(1);
            notice()->hide();
        }
        // The spaces must be trimmed before sending: the request below carries GIFT without them.
        d->getCodeField()->setText(" GIFT ");
        d->okPressed();
        EXPECT_TRUE(d->isWaiting());
        EXPECT_EQ(frontCommand(), R"(Gift.php.giftcode["GIFT"])");
        if (c.failed)
            fail("Gift.php", "giftcode");
        else
            reply("giftcode", c.reply);
        EXPECT_FALSE(d->isWaiting()) << c.reply.dump();
        if (c.textId > 0) {
            EXPECT_EQ(d->getStatus()->getString(), RUtils::getInstance()->getString(c.textId));
        }
        // A known refusal is told in the dialog only; a notice on top of it would count as an
        // error here.
        EXPECT_EQ(hall()->getNotificationQueueSize(), c.networkNotice ? 1u : 0u) << c.reply.dump();
    }
    EXPECT_FALSE(d->getCodeField()->isVisible()) << "success hides the field";
    // The balance is the third element of the success reply; the second, 7000, is not the total.
    EXPECT_EQ(user()->getUserMoney(), 27000);
}

TEST_F(RewardsTest, ReferralCodes) {
    enterWiredLobby();
    // The first code is the player's own, the second that of the friend who invited them, still
    // empty here.
    hall()->setReferralCodes("MINE1234", "");
    HallLinks::get().showPromotionDialog();
    PromotionDialog* d = dialogs()->promotion();
    d->getCodeField()->setText("MINE1234");
    d->okPressed();
    EXPECT_FALSE(d->isWaiting());
    EXPECT_EQ(hall()->getNotificationQueueSize(), 1u) << "notice 8: not yourself";
    // Not of the server's form (eight of A-Z and 2-9): notice 9, nothing sent.
    for (const char* bad : {"ABCD0000", "abcd2345", "ABCD234", "ABCD23456", "ABCD-345"}) {
        // The five codes fail for different reasons: the digit 0, small letters, seven characters,
        // nine characters and a hyphen.
        d->getCodeField()->setText(bad);
        d->okPressed();
        EXPECT_FALSE(d->isWaiting()) << bad;
    }
    EXPECT_EQ(frontCommand(), "") << "neither refusal was sent";
    // One notice for the player's own code and one for each of the five malformed ones.
    EXPECT_EQ(hall()->getNotificationQueueSize(), 6u);
    // Stops with one notice left, so the failed request below has to bring the count to 2.
    while (hall()->getNotificationQueueSize() > 1) {
        engine::testing::runFrames(1);
        notice()->hide();
    }

    d->getCodeField()->setText(" ABCD2345 ");
    d->okPressed();
    EXPECT_TRUE(d->isWaiting());
    fail("User.php", "setIntroducer");
    EXPECT_FALSE(d->isWaiting());
    EXPECT_EQ(hall()->getNotificationQueueSize(), 2u);
    // After a failure the code is still in the field, so pressing again is enough to retry.
    d->okPressed();
    // The reply is only [0], so the friend's code has to come from the arguments of the request;
    // the reply() helper would pass none.
    Command cmd(RewardModel::getInstance(), "User.php", "setIntroducer", JSONNode::array({"ABCD2345"}));
    RewardModel::getInstance()->processResult("setIntroducer", JSONNode::array({0}), &cmd);
    EXPECT_EQ(hall()->getFriendReferralCode(), "ABCD2345");
    EXPECT_FALSE(d->getCodeField()->isVisible());
    EXPECT_EQ(d->getFriendCode()->getString(), "ABCD2345");
}

TEST_F(RewardsTest, MonthlyCardTimeToMidnight) {
    // Minutes are left out when they are zero. 13:01 is minute 781 of 1440, so 659 remain, which
    // is 10h59m; midnight itself counts as a full 24h and not as 0h.
    for (const auto& [h, m, text] : {std::tuple{13, 0, "11h"}, std::tuple{13, 1, "10h59m"}, std::tuple{13, 59, "10h1m"},
                                     std::tuple{0, 0, "24h"}})
        EXPECT_EQ(MonthlyCardDialog::timeToMidnight(h, m), text) << h << ":" << m;
}

TEST_F(RewardsTest, SpecialOfferDrawStartAndEnd) {
    SpecialOfferManager* offer = SpecialOfferManager::getInstance();
    int started = 0, over = 0, running = 0;
    auto* centre = engine::NotificationCenter::getInstance();
    centre->addObserver(this, [&](engine::Ref*) { ++started; }, Messages::SPECIAL_OFFER_START);
    centre->addObserver(this, [&](engine::Ref*) { ++over; }, Messages::SPECIAL_OFFER_OVER);
    offer->onRunning = [&] { ++running; };
    // Only status 1 may start an offer. It is tried last so that the offer is still available for
    // the requests below.
    for (int status : {0, 2, 1}) {
        // A fixed seed makes the draws repeat, so the bounds below cannot fail by chance from one
        // run to the next.
        offer->seed(42);
        offer->setSpecialOffer(status, 60);
        started = 0;
        for (int i = 0; i < 300; ++i) offer->randomSpecialOffer();
        if (status == 1) {
            // 300 draws at one in three give about 100 starts; the bounds allow 30 either way.
            EXPECT_GT(started, 70) << "about one in three";
            EXPECT_LT(started, 130);
        } else {
            EXPECT_EQ(started, 0) << status;
        }
    }
    // Refused: none; failed: still offered; answered 0: running.
    offer->startSpecialOffer();
    EXPECT_EQ(frontCommand(), "User.php.showSuperOffer[]");
    fail("User.php", "showSuperOffer");
    // A failed request is no refusal: the status stays 1, so the player can start the offer again.
    EXPECT_EQ(offer->getSpecialOfferStatue(), 1);
    offer->startSpecialOffer();
    reply("showSuperOffer", JSONNode::array({1}));
    EXPECT_EQ(offer->getSpecialOfferStatue(), 0);
    EXPECT_EQ(running, 0);
    // The refusal above set the status to 0, so the offer has to be made again before it can be
    // accepted.
    offer->setSpecialOffer(1, 60);
    offer->startSpecialOffer();
    reply("showSuperOffer", JSONNode::array({0}));
    EXPECT_TRUE(offer->isSpecialofferIng());
    EXPECT_EQ(running, 1);

    clock.advanceMillis(59'000);
    engine::testing::runFrames(1);
    EXPECT_TRUE(offer->isSpecialofferIng());
    // The length is in seconds and the remainder in milliseconds: 60 s less 59 s leaves 1000.
    EXPECT_EQ(offer->getRemainingMillis(), 1000);
    // The device clock set back while away ends the offer at the next frame.
    clock.advanceMillis(-30'000);
    offer->onResume();
    engine::testing::runFrames(1);
    EXPECT_EQ(offer->getSpecialOfferStatue(), 0);
    // Counted over the whole test, so the refusal earlier must not have announced an end as well.
    EXPECT_EQ(over, 1);
    // The observers capture local counters by reference, so they must be gone before this function
    // returns.
    centre->removeObserver(this, Messages::SPECIAL_OFFER_START);
    centre->removeObserver(this, Messages::SPECIAL_OFFER_OVER);
}

TEST_F(RewardsTest, QueuedRewardDialogsOpenOneAtATime) {
    wireRewards();
    hall()->setFirstTimeLogin(false);
    hall()->setBankruptInfo(1, 5000);
    // Day 2 of the five amounts pays 2000. With the unknown id and the daily offer this makes
    // three tasks, held back until there is a lobby to show them in.
    hall()->setLoginInfo(2000, {1000, 2000, 3000, 5000, 10000}, 2, 0, 1);
    ShopManager::getInstance()->setDailyOfferFromReply(JSONNode::array({"vp.chips.1", 35, 100000, "", 0}), true);
    HallLinks::get().addAutoShowTask(9);  // no dialog has this id
    EXPECT_EQ(HallAutoShowManager::getInstance()->queuedTasks(), 3u) << "waiting for a lobby";
    enterLobby();
    engine::testing::runFrames(1);
    RequestController::getInstance()->clear();
    LoginRewardDialog* login = dialogs()->loginReward();
    ASSERT_TRUE(login->isShown());
    // The daily offer is queued too, but has to wait until the login reward is closed.
    EXPECT_FALSE(dialogs()->dailyOffer()->isShown());
    EXPECT_EQ(login->getDayLabel(2)->getString(), "$2,000");
    login->claimPressed();
    // Disabled from the press until the answer, so the reward cannot be asked for twice.
    EXPECT_FALSE(login->getClaimButton()->isEnabled());
    EXPECT_EQ(frontCommand(), "User.php.getDailyReward2[]");
    reply("getDailyReward2", JSONNode::array({22000, 0}));
    // The answer closes the dialog, and that is what lets the next task open on the following
    // frame.
    EXPECT_FALSE(login->isShown());
    engine::testing::runFrames(1);
    EXPECT_TRUE(dialogs()->dailyOffer()->isShown());
    EXPECT_EQ(dialogs()->dailyOffer()->getPrice()->getString(), "$0.35") << "no catalogue read: cents";
    dialogs()->dailyOffer()->hide();
    // The unknown id comes up after the offer is hidden. It must be taken off the queue without a
    // dialog, or it would block whatever is queued behind it.
    engine::testing::runFrames(3);
    EXPECT_EQ(HallAutoShowManager::getInstance()->queuedTasks(), 0u) << "the other id was dropped";
}

TEST_F(RewardsTest, DailyOfferShowsItsPictureOnlyOnceItIsDownloaded) {
    std::vector<std::string> fetched;
    std::string cached;  // the pre-download cache holds at most this address
    AccountLinks::get().preDownload = [&](const std::string& url) { fetched.push_back(url); };
    // Captures cached by reference, so each case can change what counts as downloaded. In the
    // first case address and cache are both empty and would match, and substr would then throw, so
    // the dialog must not look up an empty address.
    AccountLinks::get().predownloadedPath = [&](const std::string& url) {
        return url == cached ? "/cache/PreDownload/" + url.substr(url.size() - 3) : std::string();
    };
    enterWiredLobby();
    DailyOfferDialog* d = dialogs()->dailyOffer();
    ASSERT_NE(d, nullptr);
    struct Case {
        const char* url;
        const char* cachedUrl;
        const char* picture;  // empty: the plain style
        size_t fetches;       // pre-downloads asked for so far
    } cases[] = {
        {"", "", "", 0},                                   // no picture at all
        {"http://pic/offer-abc", "", "", 1},               // not there yet: plain, fetched
        {"http://pic/offer-abc", "http://pic/offer-abc", "/cache/PreDownload/abc", 1},
        {"http://pic/offer-xyz", "http://pic/offer-abc", "", 2},  // a new offer's picture is not the old one
    };
    // The cases run in order on one dialog, and the fetch count adds up: the third finds its
    // picture and leaves it at 1, the fourth has a new address and makes it 2.
    for (const Case& c : cases) {
        cached = c.cachedUrl;
        ShopManager::getInstance()->setDailyOfferInfo("vp.chips.1", 35, 100000, c.url);
        // Called directly to refresh the dialog's contents for the new offer without showing it.
        d->initBeforeShow();
        // Looks at the first character, which is the closing zero for an empty string, so this is
        // true only when a picture is expected.
        const bool picture = *c.picture != 0;
        EXPECT_EQ(d->getPicture()->isVisible(), picture) << c.url;
        if (picture) {
            EXPECT_EQ(d->getPicture()->getTextureName(), c.picture);
        }
        EXPECT_EQ(fetched.size(), c.fetches) << c.url;
        EXPECT_EQ(d->getPrice()->getString(), "$0.35") << "either style shows the price";
        EXPECT_TRUE(d->getBuyButton()->isVisible());
    }
}
