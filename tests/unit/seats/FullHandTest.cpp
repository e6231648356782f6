// One hand from the full desk state to the payment, driven by server frames,
// with the real table layer, seats and betting controls: the local player
// calls by a touch, pre-selects a check that fires on the flop, and wins at
// the showdown.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/R.h"
#include "app/RUtils.h"
#include "app/UIButton.h"
#include "app/UITouchEventDispatcher.h"
#include "common/PokerUtil.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "table/BetController.h"
#include "table/GameInfoBar.h"
#include "table/MainGameLayer.h"
#include "table/MainGameViews.h"
#include "table/PlayerNode.h"
#include "table/PokerNode.h"
#include "unit/handflow/TableFlowHarness.h"
#include "unit/seats/SentBet.h"

using namespace flow;

namespace {

// Each card is a pair of type and number. The three lists are cumulative: the turn repeats the
// flop and the river repeats both, because each desk frame carries the whole board so far.
const std::vector<std::pair<int, int>> kFlop = {{0, 1}, {1, 10}, {2, 13}};
const std::vector<std::pair<int, int>> kTurn = {{0, 1}, {1, 10}, {2, 13}, {3, 5}};
const std::vector<std::pair<int, int>> kRiver = {{0, 1}, {1, 10}, {2, 13}, {3, 5}, {0, 9}};

using seats_test::SentBet;

// Drives the complete table by encoded server frames and simulated time. Input goes in through
// deliver and tap, time moves by step, and the results are read from the seats, the controls and
// the queue of sent bets. The whole hand runs in one test, so each stage depends on the state that
// the one before left.
class FullHandTest : public TableFlowTest {
protected:
    void SetUp() override {
        // Button titles and labels come from the string table, so it is loaded before the base
        // fixture sets up the table.
        RUtils::getInstance()->init();
        TableFlowTest::SetUp();
        game()->setTableViews(MainGameViews::getInstance());
        UITouchEventDispatcher::getInstance()->registerTouch();
    }
    void TearDown() override {
        // Touch handling is switched off before the base fixture takes the table down, so no touch
        // reaches a node that is going away.
        UITouchEventDispatcher::getInstance()->unregisterTouch();
        TableFlowTest::TearDown();
    }

    static PlayerNode* seat(int index) { return PlayerManager::getInstance()->getPlayerNode(index); }
    static BetController* bets() { return BetController::getInstance(); }

    // Takes the bets out of the queue, so each comparison covers what was sent since the previous
    // one.
    std::vector<SentBet> takeBets() { return seats_test::takeSentBets(rrm()->getRequestQueue()); }
    static SentBet sent(int32_t round, int32_t type, int64_t chip) { return {kDesk, kHand, round, type, chip}; }

    static void tap(engine::Node* node) {
        const engine::Size size = node->getContentSize();
        // Converts the middle of the node to screen coordinates, since touches are injected there.
        // Begin and end use the same touch id and point, which makes a tap and not a drag; the
        // short step lets a frame run after it.
        const engine::Vec2 at = node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        engine::Director::getInstance()->injectTouchBegan(9, at);
        engine::Director::getInstance()->injectTouchEnded(9, at);
        step(1.0 / 60);
    }
};

TEST_F(FullHandTest, TheLocalPlayerCallsPreselectsACheckAndWins) {
    DeskInfo desk;
    desk.needDealing = 1;
    // Each row gives user id, server seat, chips in hand, state and chips bet this round. The
    // local player has server seat 0 and appears at place 4, so seats 1 and 2 land on places 5 and
    // 6.
    desk.players = {{kLocalUid, 0, 1000, 1, 0}, {9001, 1, 990, 1, 10}, {9002, 2, 980, 1, 20}};
    deliver(kDeskInfo, desk.bytes());
    auto* layer = dynamic_cast<MainGameLayer*>(game()->getTableLayer());
    ASSERT_NE(layer, nullptr);
    for (int i : {4, 5, 6}) EXPECT_TRUE(seat(i)->isVisible()) << i;
    EXPECT_FALSE(seat(0)->isVisible());
    EXPECT_EQ(seat(6)->getRoundChip()->getChip(), 20);
    EXPECT_TRUE(seat(4)->getDealerMarker()->isVisible());
    EXPECT_TRUE(seat(6)->getBigBlindMarker()->isVisible());

    deliver(kHoleCard, holeCards(0, {3, 1}, {2, 1}));
    step(0.7 + 0.6);  // the deal, then the local cards turn
    EXPECT_TRUE(seat(4)->getPokerNode(0)->isFaceShown());
    EXPECT_TRUE(seat(5)->getPokerNode(0)->isVisible());
    EXPECT_FALSE(seat(5)->getPokerNode(0)->isFaceShown());

    // The local player's turn: call the big blind by a touch.
    deliver(kNextPlayer, nextPlayer(1, 0));
    ASSERT_TRUE(bets()->getCallBtn()->isVisible());
    EXPECT_EQ(bets()->getCallBtn()->getTitle()->getString(),
              RUtils::getInstance()->getString(R::string::action_call) + " $20");
    tap(bets()->getCallBtn());
    // Round 1, action 3 for a call, 20 chips. The controls vanish with the tap, before the server
    // confirms, so the player can't act twice.
    EXPECT_EQ(takeBets(), std::vector<SentBet>{sent(1, 3, 20)});
    EXPECT_FALSE(bets()->getCallBtn()->isVisible());
    // The server's confirmation of the call: 1000 less 20 leaves 980. The action label appears
    // with this frame.
    deliver(kUserChip, userChip(1, 1, 0, 3, 20, 980));
    EXPECT_TRUE(seat(4)->isActionLabelShown());

    // The others act; the local player pre-selects a check meanwhile.
    deliver(kNextPlayer, nextPlayer(1, 1));
    // The pre-select buttons are offered while somebody else has the turn. Selecting one is
    // remembered by the controller and sends nothing yet.
    ASSERT_TRUE(bets()->getPreviousGroup()->isVisible());
    tap(bets()->getPreviousBtn(BetController::PREVIOUS_CHECK, false));
    EXPECT_EQ(bets()->getPreviousSelected(), BetController::PREVIOUS_CHECK);
    deliver(kUserChip, userChip(1, 1, 1, 3, 20, 970));
    deliver(kNextPlayer, nextPlayer(1, 2));
    deliver(kUserChip, userChip(2, 1, 2, 2, 20, 960));

    // Three players with 20 each make the pot of 60.
    deliver(kDeskDelta, deskDelta(3, 2, 1, 60, kFlop));
    deliver(kNextPlayer, nextPlayer(3, 1, 0));
    step(2.0 + 1.0 + 1.8 + 0.1);
    // Collecting the bets into the pot clears the chips in front of the seat.
    EXPECT_FALSE(seat(4)->getRoundChip()->isVisible());
    deliver(kUserChip, userChip(3, 3, 1, 2, 0, 970));
    deliver(kUserChip, userChip(3, 3, 2, 2, 0, 960));
    // The pre-selected check fires when the local turn comes, in round 3.
    deliver(kNextPlayer, nextPlayer(3, 0, 0));
    // Action 2 with 0 chips is a check, sent without a touch. The two turns of the others in
    // between must not have set it off.
    EXPECT_EQ(takeBets(), std::vector<SentBet>{sent(3, 2, 0)});
    deliver(kUserChip, userChip(4, 3, 0, 2, 0, 980));

    deliver(kDeskDelta, deskDelta(5, 3, 1, 60, kTurn));
    // The turn adds a single card, so this wait is shorter than the one after the flop.
    step(2.0 + 0.6 + 0.1);
    deliver(kUserChip, userChip(5, 5, 1, 2, 0, 970));
    deliver(kUserChip, userChip(5, 5, 2, 2, 0, 960));
    deliver(kUserChip, userChip(6, 5, 0, 2, 0, 980));
    deliver(kDeskDelta, deskDelta(7, 4, 1, 60, kRiver));
    step(2.0 + 0.6 + 0.1);
    deliver(kUserChip, userChip(7, 7, 1, 2, 0, 970));
    deliver(kUserChip, userChip(7, 7, 2, 2, 0, 960));
    deliver(kUserChip, userChip(8, 7, 0, 2, 0, 980));

    // The cards of the two opponents arrive just before the result; until now their seats had
    // nothing but backs to show.
    deliver(kHoleCard, holeCards(1, {0, 2}, {1, 3}));
    deliver(kHoleCard, holeCards(2, {2, 4}, {3, 7}));
    // Seat 0 wins 60 with 3 taken off, in winner group 8 and hand category 3. The two lowest bits
    // of the mask stand for the hole cards, and both are set here. Seat 2 wins nothing.
    deliver(kWinInfo, winInfo({{0, 60, 3, 8, 3, 0b1100011}, {2, 0, 0, 0, 2, 0}}));
    step(2.0);  // the (empty) collection, then the showdown
    EXPECT_TRUE(layer->getGameoverShadow()->isVisible());
    step(1.3);  // two seats turn 0.6 s apart
    EXPECT_TRUE(seat(5)->getPokerNode(0)->isFaceShown());
    EXPECT_TRUE(seat(6)->getPokerNode(1)->isFaceShown());
    step(1.0);  // then the winner group
    EXPECT_TRUE(seat(4)->getWinFrame()->isVisible());
    EXPECT_FALSE(seat(6)->getWinFrame()->isVisible());
    EXPECT_EQ(layer->getInfoBar()->getLabel()->getString(), PokerUtil::getPokerTypeStr(3));
    step(4.0);
    EXPECT_EQ(ChipManager::getInstance()->getPotText(), "$0");
    // 980 in hand plus the pot of 60 less 3 gives 1,037.
    EXPECT_EQ(seat(4)->getHandChipLabel()->getString(), "$1,037");
    // The pre-selected check was used up on the flop: the later streets sent no further bet.
    EXPECT_TRUE(takeBets().empty());
}

}  // namespace
