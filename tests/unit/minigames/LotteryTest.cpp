// The lottery wheel: braking onto the drawn sector, the prize labels, a spin
// through the dialog, refusals, and replies after their dialog was cleared.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "account/ClientWiring.h"
#include "app/UIButton.h"
#include "engine/Label.h"
#include "net/gateway/Command.h"
#include "minigames/lottery/LotteryDialog.h"
#include "minigames/lottery/LotteryManager.h"
#include "minigames/lottery/LotteryStoreDialog.h"
#include "minigames/lottery/LotteryTrunTable.h"
#include "rewards/ChargeIdsConfig.h"
#include "rewards/PurchaseModel.h"
#include "unit/lobby/LobbyFixture.h"

namespace {

// Gives the shorter way round the circle, from 0 to 180 degrees. For 350 and 10 the plain
// difference is 340, which is over 180, so the result is 20.
float circularDistance(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180 ? 360 - d : d;
}

TEST(LotteryWheelTest, BrakesExactlyOntoTheTargetNearTheDrawnSector) {
    engine::testing::resetEngine();
    // The starts lie at and just below the point where the angle wraps, and u takes both ends of a
    // range that stops short of 1. Fixed random sources make each combination repeatable.
    for (int sector = 0; sector < 15; ++sector)
        for (float start : {0.0f, 350.0f, 359.9f})
            for (double u : {0.0, 0.999999})
                for (int k : {0, 4}) {
                    SCOPED_TRACE(testing::Message() << sector << " " << start << " " << u << " " << k);
                    auto wheel = LotteryTrunTable::create([] {}, [] {});
                    wheel->setRandom([u] { return u; }, [k](int, int) { return k; });
                    wheel->setRewardIndexSource([sector] { return sector; });
                    wheel->setRotationDegrees(start);
                    wheel->spin();
                    float braked = 0, maxSpeed = 0;
                    int frames = 0;
                    // The limit of 3000 frames is 50 seconds of wheel time. It keeps a wheel that
                    // never stops from hanging the test, and the ASSERT after the loop then
                    // reports it.
                    while (wheel->getPhase() != LotteryTrunTable::IDLE && frames++ < 3000) {
                        // The phase is read before the step, so the step that enters BRAKING is
                        // left out of the sum and the one that ends in IDLE is counted.
                        const bool braking = wheel->getPhase() == LotteryTrunTable::BRAKING;
                        const float before = wheel->getRotationDegrees();
                        wheel->step(1.0f / 60);
                        maxSpeed = std::max(maxSpeed, wheel->getSpeed());
                        // Adding 720 keeps the difference positive when the angle wraps: from 350
                        // to 5 it is -345 + 720 = 375, which leaves 15. This holds only while one
                        // step turns the wheel by less than a full circle.
                        if (braking) braked += std::fmod(wheel->getRotationDegrees() - before + 720.0f, 360.0f);
                    }
                    ASSERT_EQ(wheel->getPhase(), LotteryTrunTable::IDLE);
                    // Exact equality is meant: the wheel has to end on the target itself, not on a
                    // sum of rounded steps.
                    EXPECT_EQ(wheel->getRotationDegrees(), wheel->getTarget());
                    // Neighbouring sectors are 24 degrees apart, so a stop within 10 degrees is
                    // nearer to the drawn sector than to either neighbour. The small addition
                    // allows for float rounding.
                    EXPECT_LE(circularDistance(wheel->getRotationDegrees(), 24.0f * sector), 10.0f + 1e-3f);
                    // The bounds are three and eight full turns.
                    EXPECT_GE(wheel->getBrakeDistance(), 1080.0f);
                    EXPECT_LT(wheel->getBrakeDistance(), 2880.0f);
                    EXPECT_NEAR(braked, wheel->getBrakeDistance(), 30.0f) << "the braking covers D";
                    EXPECT_LE(maxSpeed, LotteryTrunTable::MAX_SPEED);
                    EXPECT_TRUE(wheel->getTurnBtn()->isEnabled());
                }
}

TEST(LotteryWheelTest, AnEarlyAnswerBrakesOnlyAfterAFullSecondAtFullSpeed) {
    engine::testing::resetEngine();
    // -1 means that no answer has come. The wheel's source reads this variable by reference, so
    // changing it later acts as the reply arriving in mid-spin.
    int reward = -1;
    auto wheel = LotteryTrunTable::create([] {}, [] {});
    wheel->setRewardIndexSource([&reward] { return reward; });
    wheel->spin();
    for (int i = 0; i < 18; ++i) wheel->step(1.0f / 60);  // 0.3 s
    reward = 3;
    while (wheel->getPhase() != LotteryTrunTable::BRAKING) {
        wheel->step(1.0f / 60);
        // Checked after the step, so even the frame that enters this phase must already run at the
        // maximum speed.
        if (wheel->getPhase() == LotteryTrunTable::FULL_SPEED) {
            EXPECT_FLOAT_EQ(wheel->getSpeed(), LotteryTrunTable::MAX_SPEED);
        }
    }
    EXPECT_GT(wheel->getFullSpeedTime(), LotteryTrunTable::TOTAL_DELAY);
    reward = -1;
    auto waiting = LotteryTrunTable::create([] {}, [] {});
    waiting->setRewardIndexSource([&reward] { return reward; });
    waiting->spin();
    // 600 frames are ten seconds of wheel time, far beyond the point where an answered spin would
    // brake.
    for (int i = 0; i < 600; ++i) waiting->step(1.0f / 60);
    EXPECT_EQ(waiting->getPhase(), LotteryTrunTable::FULL_SPEED) << "no answer, no braking";
}

TEST(LotteryWheelTest, PrizeLabelsUseTheFontsMarks) {
    // The font draws its own signs for these characters: "=" is the decimal point, ":" thousands,
    // ";" millions and "<" billions. So 1500 becomes 1.5 thousand, "1=5:". There is no larger
    // unit, as "2500<" shows, and 10'050 loses its small remainder and becomes "10:".
    const std::pair<int64_t, const char*> cases[] = {
        {1500, "1=5:"}, {2'000'000, "2;"}, {999, "999"}, {0, "0"}, {1000, "1:"}, {3'000'000'000LL, "3<"},
        {2'500'000'000'000LL, "2500<"}, {10'050, "10:"}};
    for (const auto& [prize, text] : cases) EXPECT_EQ(LotteryTrunTable::prizeLabel(prize), text) << prize;
}

class LotteryTest : public lobby_test::LobbyFixture {
protected:
    void SetUp() override {
        LobbyFixture::SetUp();
        HallLinks& h = HallLinks::get();
        h.clearLotteryDialog = [] { LotteryManager::getInstance()->clearDialog(); };
        // Each row holds the number sent with the request, the price in coins and the prizes by
        // sector. Panel items count from 0, so item 1 is the row with number 2 and price 10.
        UserModel::getInstance()->parseLotteryCfg(JSONNode::parse(
            R"([[1,1,[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15]],[2,10,[10,20,30,40,50,60,70,80,90,100,110,120,130,140,150]],[3,100,[100,200]]])"));
        user()->setZrCoin(12);
        enterLobby();
    }
    void TearDown() override {
        // The manager is a singleton and outlives the test, so its dialog has to go before the
        // lobby is torn down.
        LotteryManager::getInstance()->clearDialog();
        LobbyFixture::TearDown();
    }
    static LotteryManager* lottery() { return LotteryManager::getInstance(); }
    static LotteryDialog* dialog() { return lottery()->getDialog(); }
    // Hands the reply straight to the model without a command. The request that the spin queued
    // therefore stays in the queue.
    static void deliver(const char* r) { UserModel::getInstance()->processResult("lottery", JSONNode::parse(r), nullptr); }
    void open() {
        lottery()->initDialog(hall()->getHallLayer());
        lottery()->showDialog();
        engine::testing::runFrames(20);
    }
    void spin() {
        tap(dialog()->getWheel()->getTurnBtn());
        engine::testing::runFrames(1);
    }
    // Gives up after 1200 frames, so callers must still check that the wheel has stopped.
    static void runUntilStopped() {
        for (int i = 0; i < 1200 && lottery()->isSpinning(); ++i) engine::testing::runFrames(1);
    }
};

TEST_F(LotteryTest, ASpinLandsOnTheDrawnSectorAndMovesBothBalances) {
    open();
    tap(dialog()->getBetPanel()->getItem(1)->getButton());
    EXPECT_EQ(lottery()->getCurTypeIndex(), 1);
    spin();
    EXPECT_EQ(frontCommand(), "User.php.lottery[2]");
    EXPECT_FALSE(dialog()->getBetPanel()->isEnabled());
    // The fields are the status, the sector, the new money and the new coins. Sector 7 of the
    // second row pays 80, which makes 20080, and the bet of 10 leaves 2 of the 12 coins.
    deliver("[0,7,20080,2]");
    EXPECT_EQ(user()->getZrCoin(), 2);
    runUntilStopped();
    EXPECT_EQ(dialog()->getWheel()->getPhase(), LotteryTrunTable::IDLE);
    EXPECT_LE(circularDistance(dialog()->getWheel()->getRotationDegrees(), 24.0f * 7), 10.0f);
    EXPECT_EQ(user()->getUserMoney(), 20'080);
    // The drawn sector is cleared after the stop; a value left here would look like the answer to
    // the next spin.
    EXPECT_EQ(lottery()->getRewardIndex(), -1);
    EXPECT_TRUE(dialog()->getBetPanel()->isEnabled());
    engine::testing::runFrames(2);
    EXPECT_EQ(dialog()->getBetPanel()->getCoinLabel()->getString(), "2");
}

TEST_F(LotteryTest, TooFewCoinsOpensTheStoreAndSendsNothing) {
    // One coin short of the second bet's price of 10.
    user()->setZrCoin(9);
    open();
    tap(dialog()->getBetPanel()->getItem(1)->getButton());
    spin();
    EXPECT_EQ(RequestController::getInstance()->queuedCommands(), 0u);
    EXPECT_TRUE(dialog()->getStore()->isShown());
    EXPECT_EQ(dialog()->getWheel()->getPhase(), LotteryTrunTable::IDLE);
}

TEST_F(LotteryTest, RefusedAndUnusableRepliesStopTheWheelWithTheNetworkNotice) {
    struct Case {
        const char* reply;
        // The cases share one dialog and one balance, so their order matters. A refused or empty
        // reply leaves the 12 coins alone. The other two name sectors outside 0 to 14 but report
        // success, so their coin balance is still taken over: 11, then 10.
        int32_t coinsAfter;
    } cases[] = {{"[1]", 12}, {"[]", 12}, {"[0,15,20000,11]", 11}, {"[0,-1,20000,10]", 10}};
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        spin();
        ASSERT_TRUE(lottery()->isSpinning());
        deliver(c.reply);
        engine::testing::runFrames(2);
        EXPECT_FALSE(lottery()->isSpinning());
        EXPECT_EQ(dialog()->getWheel()->getPhase(), LotteryTrunTable::IDLE);
        EXPECT_EQ(notice()->getStyle(), NotificationDialog::Style::NetworkError);
        EXPECT_EQ(user()->getZrCoin(), c.coinsAfter);
        EXPECT_EQ(lottery()->getRewardIndex(), -1);
        notice()->hide();
        // Drops the request this spin queued, which deliver() did not take out, before the next
        // case spins.
        RequestController::getInstance()->clear();
    }
}

TEST_F(LotteryTest, AnOldReplyDoesNotBrakeTheNextWheel) {
    open();
    spin();
    leaveLobby();
    enterLobby();
    open();
    spin();
    // The first spin's reply is still owed after its dialog is gone, and the manager counts it so
    // that it can match replies to spins in order.
    ASSERT_EQ(lottery()->pendingReplies(), 2u);
    // Belongs to the first spin: its balances count, but its sector must not reach the new wheel.
    deliver("[0,4,20005,11]");
    EXPECT_EQ(user()->getZrCoin(), 11);
    EXPECT_EQ(user()->getUserMoney(), 20'005);
    EXPECT_EQ(lottery()->getRewardIndex(), -1) << "the new spin waits for its own answer";
    // A wheel that had taken sector 4 from the old reply would have begun to brake by now.
    engine::testing::advance(3);
    EXPECT_EQ(dialog()->getWheel()->getPhase(), LotteryTrunTable::FULL_SPEED);
    deliver("[0,9,20014,10]");
    runUntilStopped();
    EXPECT_LE(circularDistance(dialog()->getWheel()->getRotationDegrees(), 24.0f * 9), 10.0f);
}

TEST_F(LotteryTest, TheStoreSellsTheCataloguesCoinPacksThroughTheShopsPurchase) {
    // Reads the catalogue in the source tree, so a change to its coin packs, their ids or prices
    // also has to be made in the checks below.
    std::ifstream in(VP_SOURCE_DIR "/platform/desktop/charge_catalogue.json");
    std::stringstream catalogue;
    catalogue << in.rdbuf();
    ASSERT_TRUE(ChargeIdsConfig::getInstance()->parse(catalogue.str()));
    open();
    tap(dialog()->getBetPanel()->getAddButton());
    engine::testing::runFrames(20);
    LotteryStoreDialog* store = dialog()->getStore();
    ASSERT_TRUE(store->isShown());
    ASSERT_EQ(store->itemCount(), 3u);
    tap(store->getPurchaseBtn(1));
    ASSERT_EQ(host->countOf("buyItem"), 1u);
    const JSONNode buy = JSONNode::parse(host->calls().back().arg);
    EXPECT_EQ(buy["itemId"], "vp.coins.2");
    EXPECT_EQ(buy["price"], 99);
    EXPECT_EQ(buy["uid"], std::to_string(kUid));

    // The coins arrive through the receipt check, as for any purchase.
    PurchaseModel* purchase = PurchaseModel::getInstance();
    purchase->purchaseSuccess(99, R"({"receipt":"R-1","signature":"S-1"})");
    EXPECT_EQ(frontCommand(), R"(Security.php.verifyPurchaseTHIOS["8101","R-1","S-1"])");
    // No request goes out here, so the command that the reply answers is built by hand.
    Command cmd(purchase, "Security.php", "verifyPurchaseTHIOS", JSONNode::array());
    // The last element, 45, is the new coin balance, which the bet panel must show without being
    // reopened.
    purchase->processResult("verifyPurchaseTHIOS",
                            JSONNode::array({0, "vp1", "vp.coins.2", 0, 0, 9900, "sbx-1", 0, kUid, 0, 45}), &cmd);
    engine::testing::runFrames(2);
    EXPECT_EQ(dialog()->getBetPanel()->getCoinLabel()->getString(), "45");
}

TEST_F(LotteryTest, TheLobbysStoreHookOpensTheStoreOverTheLobby) {
    // The hooks have to be wired before one is called. The test does not call open(), so the store
    // hook must create and show the lottery dialog itself.
    ClientWiring::wire();
    HallLinks::get().showLotteryStoreDialog();
    engine::testing::runFrames(20);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getParent(), hall()->getHallLayer());
    EXPECT_TRUE(dialog()->isShown());
    EXPECT_TRUE(dialog()->getStore()->isShown());
    EXPECT_TRUE(dialog()->getStore()->isVisible());
}

}  // namespace
