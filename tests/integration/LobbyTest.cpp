// The lobby against the reference servers: a casino the chips do not reach
// is refused, the next one is bought into through the slider, hands are
// played by touches, the chip figure comes back equal to the server's, and
// the same stake again reuses the known table server; the fast side seats
// at the fast stake.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "ClientHarness.h"
#include "TablePlay.h"
#include "account/CoverLayer.h"
#include "app/NotificationDialog.h"
#include "common/PokerUtil.h"
#include "engine/Label.h"
#include "lobby/BuyInDialog.h"
#include "lobby/CasinoItem.h"
#include "lobby/ChipCounter.h"
#include "lobby/DeskList.h"
#include "lobby/ModeSelectBar.h"
#include "lobby/SelectCasinoDialog.h"

namespace {

using namespace e2e;

HallLayer* hall() { return HallManager::getInstance()->getHallLayer(); }
// Counted where the web server answers, so a table join that leaves this figure unchanged proves
// the client did not ask for a table server again.
int64_t chooseServed(ClientHarness& h) { return h.servers().web().servedCount("Game.php", "choseGameServer"); }

// ASSERT_* returns from this helper alone, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to
// stop the test as well. `uid` is written last and keeps the caller's value if an earlier step
// fails.
void signIn(ClientHarness& h, int64_t& uid) {
    ASSERT_TRUE(h.serversUp());
    ASSERT_TRUE(h.stepUntil(coverShown, 60 * 20));
    ClientHarness::tap(CoverManager::getInstance()->getCoverLayer()->getGuestButton());
    ASSERT_TRUE(h.stepUntil(lobbyShown));
    uid = UserModel::getInstance()->getUser()->getUserID();
}

// The casino cell, then casino `index`, each by a touch once it is on screen.
void touchCasino(ClientHarness& h, int index) {
    // The casino dialog may still be open from an earlier touch, as after a refusal; the cell is
    // then skipped.
    SelectCasinoDialog* casinos = hall()->getSelectCasinoDialog();
    if (!casinos->isShown()) {
        ClientHarness::tapCentre(hall()->getDeskList()->getItemOfKind(3));
        ASSERT_TRUE(h.stepUntil([casinos] { return casinos->isShown(); }, 10));
    }
    // A condition that is never true runs the wait to its limit, which makes this a plain pause of
    // 30 frames. The cell's position is read after it, so the touch lands where the cell comes to
    // rest.
    h.stepUntil([] { return false; }, 30);  // the drop-in animation
    ClientHarness::tapCentre(casinos->getCasino(index));
    // Callers look at the buy-in dialog or the notice straight after this returns, so the touch
    // gets its frames here.
    h.frame();
    h.frame();
}

// Drags the buy-in thumb from the left end of the bar to `fraction` of its width, 0 being the
// minimum buy-in and 1 the maximum. The drag starts at fraction 0, so the thumb must still be at
// the minimum when this is called.
void dragThumbTo(ClientHarness& h, float fraction) {
    BuyInDialog* dialog = hall()->getBuyInDialog();
    h.stepUntil([] { return false; }, 30);  // the zoom-in animation
    // Must be evaluated after the zoom: the bar is laid out in the panel's own coordinates, and
    // the touch needs the world point that the panel has at rest.
    auto at = [dialog](float f) {
        return dialog->panelToWorld(
            engine::Vec2(BuyInDialog::BAR_LEFT + f * BuyInDialog::BAR_WIDTH, BuyInDialog::BAR_Y));
    };
    ClientHarness::dragAt(at(0), at(fraction));
    h.frame();
}

// Plays until the table server has counted `hands` more hands than at the call. The server's count
// decides; the hand numbers the client sees serve the printout alone.
void playHands(ClientHarness& h, int hands) {
    const int64_t at = h.servers().table().stats().handsPlayed;
    std::set<int32_t> seen;
    const bool played = h.stepUntil(
        [&] {
            autoPlay();
            const int32_t hand = MainGameManager::getInstance()->getCurHand();
            // The condition runs again and again during one hand; insert().second is true just the
            // first time a number turns up, so each hand prints one line. A negative number is not
            // taken as a hand.
            if (hand >= 0 && seen.insert(hand).second) {
                const Player* me = PlayerManager::getInstance()->getPlayerData(PlayerManager::kLocalIndex);
                std::printf("e2e lobby: hand %d, my chips %lld\n", hand,
                            me ? static_cast<long long>(me->getPlayerHandChip()) : -1LL);
            }
            return h.servers().table().stats().handsPlayed - at >= hands;
        },
        60L * 60 * 20);
    ASSERT_TRUE(played) << "hands played " << h.servers().table().stats().handsPlayed - at;
}

// Compares the text on screen with the server's money put through the same formatter, so any
// shortening of the figure is equal on both sides. Both are read afresh at each check, which gives
// the reply and the label time to catch up.
void expectChipLabelIsServerMoney(ClientHarness& h, int64_t uid) {
    ChipCounter* counter = hall()->getChipCounter();
    ASSERT_TRUE(h.stepUntil(
        [&] {
            return counter->getLabel()->getString() == PokerUtil::getChipStr(h.servers().store().money(uid));
        },
        60 * 30))
        << counter->getLabel()->getString() << " against " << h.servers().store().money(uid);
}

TEST(LobbyTest, ACasinoBuyInHandsByTouchesAndTheSameStakeAgainWithoutAskingTheWebSide) {
    ClientHarness h(tableOptions());
    int64_t uid = 0;
    ASSERT_NO_FATAL_FAILURE(signIn(h, uid));
    devserver::AccountStore& store = h.servers().store();
    const int64_t start = store.money(uid);
    // The figures below depend on this amount: it has to be too little for the 40,000 casino and
    // it sets the top of the next one's slider.
    ASSERT_EQ(start, kStartingMoney);

    // Atlantic City wants 40,000: refused, nothing asked.
    ASSERT_NO_FATAL_FAILURE(touchCasino(h, 2));
    NotificationDialog* notice = hall()->getNotification();
    ASSERT_TRUE(h.stepUntil([notice] { return notice->isVisible(); }, 10));
    EXPECT_EQ(notice->getStyle(), NotificationDialog::Style::MoneyNotEnough);
    // The refusal has to come instead of the buy-in dialog, not on top of it.
    EXPECT_FALSE(hall()->getBuyInDialog()->isShown());
    ClientHarness::tap(notice->getOkButton());
    h.frame();
    ASSERT_FALSE(notice->isVisible());

    // Monte Carlo: 4,000 to 20,000 (the chips); a quarter of the way is 8,000.
    ASSERT_NO_FATAL_FAILURE(touchCasino(h, 1));
    ASSERT_TRUE(hall()->getBuyInDialog()->isShown());
    // 4,000 + 0.25 * (20,000 - 4,000) = 8,000, which the label, the account and the desk must then
    // agree on.
    ASSERT_NO_FATAL_FAILURE(dragThumbTo(h, 0.25f));
    EXPECT_EQ(hall()->getBuyInDialog()->getBuyInLabel()->getString(), PokerUtil::getChipStr(8000));
    ClientHarness::tap(hall()->getBuyInDialog()->getOkButton());
    ASSERT_TRUE(h.stepUntil(tableShown)) << "choseGameServer, connect, join, desk state";
    auto sitting = h.servers().table().sittingOf(uid);
    ASSERT_TRUE(sitting);
    EXPECT_EQ(sitting->deskType, 10002);
    EXPECT_EQ(sitting->seats, 9);
    EXPECT_EQ(store.money(uid), start - 8000) << "the buy-in left the account";
    // One request in the whole test so far, so the refused casino sent none; otherwise this would
    // be 2.
    EXPECT_EQ(chooseServed(h), 1);
    std::printf("e2e lobby: seated at %d with %lld, server money %lld\n", sitting->deskType,
                static_cast<long long>(sitting->stack), static_cast<long long>(store.money(uid)));

    ASSERT_NO_FATAL_FAILURE(playHands(h, 5));
    ASSERT_NO_FATAL_FAILURE(leaveAndExpectMoneyInStep(h, uid, start));
    ASSERT_NO_FATAL_FAILURE(expectChipLabelIsServerMoney(h, uid));
    const int64_t afterFirst = store.money(uid);
    std::printf("e2e lobby: after five hands client %lld, server %lld\n",
                static_cast<long long>(UserModel::getInstance()->getUser()->getUserMoney()),
                static_cast<long long>(afterFirst));

    // The same casino again: the known table server, no second choseGameServer.
    ASSERT_NO_FATAL_FAILURE(touchCasino(h, 1));
    ASSERT_TRUE(hall()->getBuyInDialog()->isShown());
    // The slider is left alone this time, so the buy-in is the minimum, the 4,000 checked as the
    // stack below.
    h.stepUntil([] { return false; }, 30);
    ClientHarness::tap(hall()->getBuyInDialog()->getOkButton());
    ASSERT_TRUE(h.stepUntil(tableShown));
    sitting = h.servers().table().sittingOf(uid);
    ASSERT_TRUE(sitting);
    EXPECT_EQ(sitting->deskType, 10002) << "the re-join lands at the same stake";
    EXPECT_EQ(sitting->stack, 4000);
    EXPECT_EQ(chooseServed(h), 1) << "the client reused the table server it knew";
    // The base is still the money from before the first sitting, not `afterFirst`, so this check
    // spans both sittings.
    ASSERT_NO_FATAL_FAILURE(leaveAndExpectMoneyInStep(h, uid, start));
    ASSERT_NO_FATAL_FAILURE(expectChipLabelIsServerMoney(h, uid));
    std::printf("e2e lobby: again at %d, back with client %lld, server %lld\n", sitting->deskType,
                static_cast<long long>(UserModel::getInstance()->getUser()->getUserMoney()),
                static_cast<long long>(store.money(uid)));
}

TEST(LobbyTest, TheFastSideSeatsAtTheFastStake) {
    ClientHarness h(tableOptions());
    int64_t uid = 0;
    ASSERT_NO_FATAL_FAILURE(signIn(h, uid));
    ASSERT_NO_FATAL_FAILURE(touchCasino(h, 0));
    BuyInDialog* dialog = hall()->getBuyInDialog();
    ASSERT_TRUE(dialog->isShown());
    h.stepUntil([] { return false; }, 30);
    ModeSelectBar* speed = dialog->getSpeedBar();
    // The bar's position is given in its parent's space, hence the conversion through the parent.
    // A quarter of the width to the right of the bar's centre is the middle of its right half, the
    // fast side.
    ClientHarness::tapAt(
        speed->getParent()->convertToWorldSpace(speed->getPosition() + engine::Vec2(ModeSelectBar::WIDTH / 4, 0)));
    h.frame();
    // Checked before OK is pressed, because the speed chosen here decides the desk type and game
    // mode expected below.
    ASSERT_FALSE(dialog->isNormalSpeed());
    ClientHarness::tap(dialog->getOkButton());
    ASSERT_TRUE(h.stepUntil(tableShown));
    const auto sitting = h.servers().table().sittingOf(uid);
    ASSERT_TRUE(sitting);
    EXPECT_EQ(sitting->deskType, 10201);
    EXPECT_EQ(MainGameManager::getInstance()->getGameMode(), 2);
    // No balance was noted before the join, and the buy-in has already left the account. Adding
    // the stack the player sat down with to what remains gives back the money from before the
    // join.
    ASSERT_NO_FATAL_FAILURE(leaveAndExpectMoneyInStep(h, uid, h.servers().store().money(uid) + sitting->stack));
}

}  // namespace
