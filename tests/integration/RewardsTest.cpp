// Rewards and the shop against the reference servers: bankruptcy protection
// by touches, and a shop purchase whose receipt only the game server credits.
#include <gtest/gtest.h>

#include <cstdio>

#include "ClientHarness.h"
#include "lobby/DeskList.h"
#include "TablePlay.h"
#include "app/UIButton.h"
#include "devserver/store/DeskCatalog.h"
#include "devserver/store/MissionStore.h"
#include "devserver/store/RewardStore.h"
#include "host/HostCallbacks.h"
#include "rewards/MissionDialog.h"
#include "rewards/MissionManager.h"
#include "rewards/MissionModel.h"
#include "rewards/PurchaseModel.h"
#include "rewards/RewardDialogs.h"
#include "rewards/ShopLayer.h"
#include "rewards/ShopManager.h"

namespace {

using namespace e2e;

// The chips as the client knows them. The tests set this beside the server's store, since either
// one can be right while the other lags.
int64_t clientChips() { return UserModel::getInstance()->getUser()->getUserMoney(); }

void signIn(ClientHarness& h, int64_t& uid) {
    ASSERT_TRUE(h.serversUp());
    ASSERT_TRUE(h.stepUntil(coverShown, 60 * 20));
    ClientHarness::tap(CoverManager::getInstance()->getCoverLayer()->getGuestButton());
    ASSERT_TRUE(h.stepUntil(lobbyShown));
    uid = UserModel::getInstance()->getUser()->getUserID();
}

// A dialog that has not been created yet counts as not shown, so this can be polled from the first
// frame.
bool shown(const HallDialog* d) { return d && d->isShown(); }

}  // namespace

TEST(RewardsE2E, BankruptcyProtectionByTouchesThenPastTheDaysCount) {
    ClientHarness h;
    // Must be set before signing in, as the new account takes its money from it.
    h.servers().web().setStartingMoney(300);
    int64_t uid = 0;
    ASSERT_NO_FATAL_FAILURE(signIn(h, uid));
    RewardDialogs* dialogs = RewardDialogs::getInstance();
    ASSERT_TRUE(h.stepUntil([&] { return shown(dialogs->bankruptcy()); }, 60 * 5)) << "300 chips is bankrupt";
    h.stepUntil([] { return false; }, 20);  // the zoom-in
    ClientHarness::tap(dialogs->bankruptcy()->getYesButton());
    const int64_t expected = 300 + devserver::RewardStore::kBankruptcyChips;
    // Waits for both sides in one condition: the server credits the grant first, and the client's
    // figure follows with the reply.
    ASSERT_TRUE(h.stepUntil([&] { return h.servers().store().money(uid) == expected && clientChips() == expected; },
                            60 * 10));
    std::printf("e2e rewards: bankruptcy grant, client %lld, server %lld\n", static_cast<long long>(clientChips()),
                static_cast<long long>(h.servers().store().money(uid)));

    // The day's other chances are used elsewhere; back at 300 chips the
    // dialog opens again, and the server refuses the claim.
    devserver::RewardStore rewards(h.servers().store());
    // The lowest buy-in of desk 10001 is passed as the limit under which an account counts as
    // bankrupt.
    const int64_t threshold = devserver::findDesk(10001)->minBuyIn;
    // Starts at 1 because the touch above already used the first chance of the day.
    for (int i = 1; i < devserver::RewardStore::kBankruptcyChancesPerDay; ++i) {
        // Each grant lifts the balance, so the account is emptied before the next claim to be
        // under the limit again.
        h.servers().store().adjustMoney(uid, -h.servers().store().money(uid), "test");
        ASSERT_EQ(rewards.claimBankruptcy(uid, threshold, false).code, 0);
    }
    // Adding the difference lands on exactly 300 whatever the last grant left behind.
    h.servers().store().adjustMoney(uid, 300 - h.servers().store().money(uid), "test");
    // The store was changed directly, which the client cannot notice; it has to load its chips
    // again before it sees 300 and opens the dialog.
    UserModel::getInstance()->loadUserChip();
    ASSERT_TRUE(h.stepUntil([&] { return clientChips() == 300 && shown(dialogs->bankruptcy()); }, 60 * 10));
    h.stepUntil([] { return false; }, 20);
    // Noted before the touch, so that a higher count proves this very claim was answered. Without
    // that, an unchanged 300 could just mean that nothing had been asked yet.
    const int64_t served = h.servers().web().servedCount("User.php", "bankruptcyProtect");
    ClientHarness::tap(dialogs->bankruptcy()->getYesButton());
    ASSERT_TRUE(h.stepUntil([&] { return h.servers().web().servedCount("User.php", "bankruptcyProtect") > served; },
                            60 * 10));
    // The count rises when the server answers; these frames let the client take in the reply
    // before its chips are checked.
    h.stepUntil([] { return false; }, 30);
    EXPECT_EQ(h.servers().store().money(uid), 300) << "past the day's count";
    EXPECT_EQ(clientChips(), 300);
    std::printf("e2e rewards: past the count, client %lld, server %lld\n", static_cast<long long>(clientChips()),
                static_cast<long long>(h.servers().store().money(uid)));
}

TEST(RewardsE2E, ShopPurchaseIsCreditedOnceByTheReceiptCheck) {
    ClientHarness h;
    int64_t uid = 0;
    ASSERT_NO_FATAL_FAILURE(signIn(h, uid));
    const int64_t before = h.servers().store().money(uid);
    std::string lastReceipt;
    // The handler is reached through a reference, and `auto` takes a copy of it. The wrapper put
    // in its place can therefore note the receipt and still call the real one, so the purchase
    // runs its normal course.
    auto forward = purchaseSuccessHandler();
    purchaseSuccessHandler() = [&](float price, const std::string& data) {
        lastReceipt = data;
        forward(price, data);
    };

    ClientHarness::tap(HallManager::getInstance()->getHallLayer()->getShopButton());
    ShopManager* shop = ShopManager::getInstance();
    ASSERT_TRUE(h.stepUntil([&] { return onScreen(shop->getShopLayer()); }, 60 * 5)) << "lobby -> shop";
    h.stepUntil([] { return false; }, 40);  // the slide
    ClientHarness::tap(shop->getShopLayer()->getItem(1)->getButton());
    const int64_t after = before + 320000;  // vp.chips.2 in the server's catalogue
    // Waits on the client's figure, the last to change; the server must then already hold the same
    // sum.
    ASSERT_TRUE(h.stepUntil([&] { return clientChips() == after; }, 60 * 10)) << clientChips();
    EXPECT_EQ(h.servers().store().money(uid), after);
    EXPECT_FALSE(shop->getShopLayer()->isNotificationLoadingVisible());
    std::printf("e2e rewards: purchase, client %lld, server %lld\n", static_cast<long long>(clientChips()),
                static_cast<long long>(h.servers().store().money(uid)));

    // The same receipt again credits nothing.
    ASSERT_FALSE(lastReceipt.empty());
    // Taken after the real purchase has been checked, so the wait below can end only on the
    // replayed receipt.
    const int64_t checks = h.servers().web().servedCount("Security.php", "verifyPurchaseTHIOS");
    // Goes straight to the model with a receipt that has already been used, passing by the shop
    // and the handler. The different price must make no difference: the balance has to stay at
    // `after`.
    PurchaseModel::getInstance()->purchaseSuccess(99, lastReceipt);
    ASSERT_TRUE(h.stepUntil(
        [&] { return h.servers().web().servedCount("Security.php", "verifyPurchaseTHIOS") > checks; }, 60 * 10));
    h.stepUntil([] { return false; }, 30);
    EXPECT_EQ(h.servers().store().money(uid), after);
    EXPECT_EQ(clientChips(), after);
    std::printf("e2e rewards: replayed receipt, client %lld, server %lld\n", static_cast<long long>(clientChips()),
                static_cast<long long>(h.servers().store().money(uid)));
    // The wrapper refers to locals of this test, so the first handler goes back before they end.
    purchaseSuccessHandler() = forward;
}

TEST(RewardsE2E, AHandsMissionFinishedAtTheTableIsClaimedOnceByTouch) {
    ClientHarness h(tableOptions());
    int64_t uid = 0;
    ASSERT_NO_FATAL_FAILURE(signIn(h, uid));
    const int64_t start = h.servers().store().money(uid);
    ClientHarness::tapCentre(HallManager::getInstance()->getHallLayer()->getDeskList()->getItemOfKind(0));
    ASSERT_TRUE(h.stepUntil(tableShown));
    // Mission 101 of the reference server: three hands a day.
    devserver::MissionStore missions(h.servers().store());
    // Asks the server's own mission records, not the client's list. A mission that is missing,
    // still in progress or already rewarded gives false.
    auto finished = [&] {
        for (const auto& p : missions.missions(uid, devserver::MissionStore::kDaily))
            if (p.def.id == 101) return p.state == devserver::MissionStore::kFinished;
        return false;
    };
    // The player keeps acting until the mission is finished, so the number of hands is not fixed;
    // the limit just ends a table that has got stuck.
    ASSERT_TRUE(h.stepUntil(
        [&] {
            autoPlay();
            return finished();
        },
        60L * 60 * 20))
        << "hands played " << h.servers().table().stats().handsPlayed;
    // A finished mission pays nothing until it is claimed, so at this point hands alone may have
    // moved the money.
    ASSERT_NO_FATAL_FAILURE(leaveAndExpectMoneyInStep(h, uid, start));
    // Read after leaving, because the hands changed the balance; the reward is measured from here
    // and not from `start`.
    const int64_t before = h.servers().store().money(uid);

    MissionManager* manager = MissionManager::getInstance();
    ASSERT_TRUE(h.stepUntil(
        [&] {
            // The client may not have the mission yet, hence the null check. Tapping before its
            // list shows the finished state could find a row that cannot be claimed.
            const MissionData* m = manager->getMissionData(101, MissionManager::DAILY);
            return m && m->getMissionState() == MissionManager::STATE_FINISHED;
        },
        60 * 10))
        << "the after-desk lists show it finished";
    ClientHarness::tap(HallManager::getInstance()->getHallLayer()->getMissionsButton());
    RewardDialogs* dialogs = RewardDialogs::getInstance();
    ASSERT_TRUE(h.stepUntil([&] { return shown(dialogs->missions()); }, 60 * 2));
    h.stepUntil([] { return false; }, 30);  // the drop
    MissionDialog* d = dialogs->missions();
    // Stays null if the list has no row for mission 101, and the assert below then stops the test
    // before the tap.
    UIButton* claim = nullptr;
    for (const auto& row : d->getRows())
        if (row.id == 101) claim = row.action;
    ASSERT_NE(claim, nullptr);
    ClientHarness::tap(claim);
    // The mission pays 2,000 chips. The client is waited for first, then the server's balance and
    // the mission's state are compared.
    ASSERT_TRUE(h.stepUntil([&] { return clientChips() == before + 2000; }, 60 * 10)) << clientChips();
    h.stepUntil([] { return false; }, 30);
    EXPECT_EQ(h.servers().store().money(uid), before + 2000);
    EXPECT_EQ(manager->getMissionData(101, MissionManager::DAILY)->getMissionState(), MissionManager::STATE_REWARDED);
    std::printf("e2e rewards: mission claimed, client %lld, server %lld\n", static_cast<long long>(clientChips()),
                static_cast<long long>(h.servers().store().money(uid)));
    // Claimed once: asking again is refused and nothing moves.
    MissionModel::getInstance()->getReward(101, 1);
    const int64_t served = h.servers().web().servedCount("Mission.php", "getReward");
    // As with the replayed receipt, the refusal must have been answered before unchanged balances
    // mean anything.
    ASSERT_TRUE(h.stepUntil([&] { return h.servers().web().servedCount("Mission.php", "getReward") > served; }, 60 * 5));
    h.stepUntil([] { return false; }, 20);
    EXPECT_EQ(h.servers().store().money(uid), before + 2000);
    EXPECT_EQ(clientChips(), before + 2000);
}
