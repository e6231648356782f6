// The slot machine and the lottery wheel against the reference servers:
// spins by the lever and the spin button land the server's symbols, the
// wheel stops on the recorded sector, and chips and coins agree on both
// sides; too few coins open the store and record nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "ClientHarness.h"
#include "TablePlay.h"
#include "account/CoverLayer.h"
#include "app/UIButton.h"
#include "devserver/store/MinigameStore.h"
#include "lobby/ChipCounter.h"
#include "minigames/lottery/LotteryDialog.h"
#include "minigames/lottery/LotteryManager.h"
#include "minigames/lottery/LotteryStoreDialog.h"
#include "minigames/lottery/LotteryTrunTable.h"
#include "minigames/slot/SlotDialog.h"
#include "minigames/slot/SlotManager.h"

namespace {

using namespace e2e;

HallLayer* hall() { return HallManager::getInstance()->getHallLayer(); }

void signIn(ClientHarness& h) {
    ASSERT_TRUE(h.serversUp());
    ASSERT_TRUE(h.stepUntil(coverShown, 60 * 20));
    ClientHarness::tap(CoverManager::getInstance()->getCoverLayer()->getGuestButton());
    ASSERT_TRUE(h.stepUntil(lobbyShown));
    // The lobby counts as shown while it is still sliding, and a button tapped on the move could
    // be missed.
    h.stepUntil([] { return false; }, 40);  // the slide in
}

User* me() { return UserModel::getInstance()->getUser(); }

TEST(MinigamesE2E, SlotSpinsByLeverAndButtonKeepBothSidesEqual) {
    ClientHarness h;
    signIn(h);
    const int64_t uid = me()->getUserID();
    // Built over the server's own account store, so the results forced here and the totals read
    // here concern the same accounts the web side serves.
    devserver::MinigameStore games(h.servers().store());
    const int64_t start = h.servers().store().money(uid);

    ClientHarness::tap(hall()->getSlotButton());
    SlotManager* slot = SlotManager::getInstance();
    ASSERT_TRUE(h.stepUntil([slot] { return slot->isDialogVisible(); }, 30));
    h.stepUntil([] { return false; }, 30);
    SlotDialog* dialog = slot->getDialog();
    // Also true before any spin has begun, so each use below first makes sure that the reels are
    // running.
    auto spinDone = [slot] { return !slot->getIsReelStart(); };

    // By the lever (the day's free spin).
    engine::Node* knob = dialog->getLever()->getKnob();
    // The knob's anchor point in world coordinates, taken while the lever is at rest; the drag
    // then pulls 130 units straight down from it.
    const engine::Vec2 at = knob->convertToWorldSpaceAR(engine::Vec2(0, 0));
    ClientHarness::dragAt(at, at + engine::Vec2(0, -130));
    h.frame();
    ASSERT_TRUE(slot->getIsReelStart());
    ASSERT_TRUE(h.stepUntil(spinDone, 60 * 20));
    h.stepUntil([] { return false; }, 60);

    // By the spin button, with a win forced on the server.
    games.forceSlot({2, 2, 2});
    ClientHarness::tap(dialog->getSpinBtn());
    // Unlike the lever, the button is given up to 60 frames to start the reels. Waiting for
    // spinDone alone would pass at once on the state left by the first spin.
    ASSERT_TRUE(h.stepUntil([slot] { return slot->getIsReelStart(); }, 60));
    ASSERT_TRUE(h.stepUntil(spinDone, 60 * 20));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(dialog->getReel()->getCol(k)->getRestSymbol(), 2);
    h.stepUntil([] { return false; }, 120);  // the lobby's chip counter

    const auto spins = games.slotTotals(uid);
    const int64_t server = h.servers().store().money(uid);
    std::printf("e2e slot: %lld spins, costs %lld, rewards %lld; start %lld, server %lld, client %lld, lobby %lld\n",
                static_cast<long long>(spins.count), static_cast<long long>(spins.cost),
                static_cast<long long>(spins.reward), static_cast<long long>(start), static_cast<long long>(server),
                static_cast<long long>(me()->getUserMoney()),
                static_cast<long long>(hall()->getChipCounter()->getShown()));
    // One spin by the lever and one by the button. The forced triple makes sure that there is a
    // reward, so the sum below is not checked on zeros.
    EXPECT_EQ(spins.count, 2);
    EXPECT_GT(spins.reward, 0);
    // The totals cover both spins, so whatever the unforced lever spin happened to pay is already
    // in the sum.
    EXPECT_EQ(server, start - spins.cost + spins.reward);
    EXPECT_EQ(me()->getUserMoney(), server);
    EXPECT_EQ(hall()->getChipCounter()->getShown(), server);
}

TEST(MinigamesE2E, LotteryStopsOnTheRecordedSectorAndTooFewCoinsOpenTheStore) {
    ClientHarness h;
    // Must come before signing in, because the guest account receives its coins when it is
    // created.
    h.servers().web().setStartingCoins(25);
    signIn(h);
    const int64_t uid = me()->getUserID();
    devserver::MinigameStore games(h.servers().store());
    ASSERT_EQ(me()->getZrCoin(), 25) << "the new account's starting coins";
    const int64_t startChips = h.servers().store().money(uid);

    ClientHarness::tap(hall()->getLotteryButton());
    LotteryManager* lottery = LotteryManager::getInstance();
    ASSERT_TRUE(h.stepUntil([lottery] { return lottery->isDialogVisible(); }, 30));
    h.stepUntil([] { return false; }, 30);
    LotteryDialog* dialog = lottery->getDialog();
    ClientHarness::tap(dialog->getBetPanel()->getItem(1)->getButton());
    h.frame();
    ASSERT_EQ(lottery->getCurTypeIndex(), 1);

    // Forced before the turn button is tapped, so that the draw, the prize and the resting angle
    // can all be checked against sector 6.
    games.forceLottery(6);
    ClientHarness::tap(dialog->getWheel()->getTurnBtn());
    h.frame();
    ASSERT_TRUE(lottery->isSpinning());
    ASSERT_TRUE(h.stepUntil([lottery] { return !lottery->isSpinning(); }, 60 * 20));
    const auto draws = games.lotteryTotals(uid);
    const float rotation = dialog->getWheel()->getRotationDegrees();
    // The prize comes from the client's own list for the chosen bet and is compared below with
    // what the server recorded, so the two tables must agree.
    const int64_t prize = lottery->getRewards(1).at(6);
    std::printf("e2e lottery: sector 6 (prize %lld, cost %lld), wheel at %.2f; chips %lld -> server %lld, client %lld; "
                "coins server %d, client %d\n",
                static_cast<long long>(prize), static_cast<long long>(draws.cost), rotation,
                static_cast<long long>(startChips), static_cast<long long>(h.servers().store().money(uid)),
                static_cast<long long>(me()->getUserMoney()), h.servers().store().coins(uid), me()->getZrCoin());
    // Sectors are 24 degrees apart, so sector 6 rests at 144 plus any number of full turns. A
    // wheel at 1222 gives 1078, which leaves 358 after whole turns; the next line takes the short
    // way round, 360 - 358 = 2. The limit of 10 is under half a sector, so a neighbouring sector
    // cannot pass.
    float off = std::fmod(std::fabs(rotation - 24.0f * 6), 360.0f);
    off = std::min(off, 360 - off);
    EXPECT_LE(off, 10.0f) << "the sector under the pointer is the recorded draw";
    EXPECT_EQ(draws.count, 1);
    EXPECT_EQ(draws.reward, prize);
    EXPECT_EQ(h.servers().store().money(uid), startChips + prize);
    EXPECT_EQ(me()->getUserMoney(), startChips + prize);
    // 25 coins less the 10 this bet costs.
    EXPECT_EQ(h.servers().store().coins(uid), 15);
    EXPECT_EQ(me()->getZrCoin(), 15);

    // A hundred coins are more than the fifteen left.
    ClientHarness::tap(dialog->getBetPanel()->getItem(2)->getButton());
    h.frame();
    const int64_t served = h.servers().web().servedCount("User.php", "lottery");
    ClientHarness::tap(dialog->getWheel()->getTurnBtn());
    // A fixed pause rather than a wait for the store, so that a lottery request sent by mistake
    // would have time to show up in the count.
    h.stepUntil([] { return false; }, 30);
    EXPECT_TRUE(dialog->getStore()->isShown());
    EXPECT_EQ(dialog->getStore()->itemCount(), 3u) << "the host catalogue's coin packs";
    // An unchanged count means that the client turned the spin down itself, without asking the
    // server.
    EXPECT_EQ(h.servers().web().servedCount("User.php", "lottery"), served);
    EXPECT_EQ(games.lotteryTotals(uid).count, 1);
    EXPECT_EQ(h.servers().store().coins(uid), 15);
}

}  // namespace
