// The betting controls: which show for the desk and the local player, the
// amounts behind them, the raise panel, pre-selected actions, and the action
// that reaches the server.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "app/R.h"
#include "app/RUtils.h"
#include "app/SoundConstants.h"
#include "app/UIButton.h"
#include "common/PokerUtil.h"
#include "engine/Label.h"
#include "engine/ProgressTimer.h"
#include "table/BetController.h"
#include "table/RaisePanel.h"
#include "unit/seats/TableSceneFixture.h"

namespace {

using seats_test::SentBet;

// The places these controls take at the table: a centre spot and a right spot, each expected to
// show one control at a time. The tests compare these values instead of single button flags.
enum class Centre { Check, Call, AllIn };
// RaiseDimmed is the raise button still visible but disabled, which a visibility check alone could
// not tell from Raise.
enum class Right { Raise, RaiseDimmed, AllIn };

const char* name(Centre c) { return c == Centre::Check ? "check" : c == Centre::Call ? "call" : "all in"; }
const char* name(Right r) { return r == Right::Raise ? "raise" : r == Right::RaiseDimmed ? "dimmed raise" : "all in"; }

// Both helpers below read the live buttons through the BetController singleton, so they report
// whatever the last countdown or button handler left on screen.
class BettingTest : public seats_test::TableSceneFixture {
protected:
    // The local player to act with stack H and round chips R, two opponents.
    void localTurn(int64_t hand, int64_t round, int64_t curRoundChip, int64_t minRaise, bool canRaise) {
        // Arguments are seat, stack, chips already bet this round and player state. Seat 4 is the
        // local player; seat 1 has put in the full current bet, so the amount to call is
        // curRoundChip minus round.
        sit(4, hand, round, 1);
        sit(1, 5000, curRoundChip, 1);
        sit(6, 3000, 0, 1);
        desk(curRoundChip, minRaise, canRaise);
    }

    // Counts the visible centre buttons and remembers the last one found. The count check does not
    // stop the test, so with no button visible the result is Check, and only the recorded failure
    // shows that it means nothing.
    static Centre centreShown() {
        int shown = 0;
        Centre which = Centre::Check;
        if (bets()->getCheckBtn()->isVisible()) ++shown, which = Centre::Check;
        if (bets()->getCallBtn()->isVisible()) ++shown, which = Centre::Call;
        if (bets()->getCenterAllInBtn()->isVisible()) ++shown, which = Centre::AllIn;
        EXPECT_EQ(shown, 1) << "exactly one centre control";
        return which;
    }

    // The enabled flag is read only once the all-in button is ruled out, because Raise and
    // RaiseDimmed are the same button in two states.
    static Right rightShown() {
        const bool raise = bets()->getRaiseBtn()->isVisible();
        const bool allIn = bets()->getRightAllInBtn()->isVisible();
        EXPECT_NE(raise, allIn) << "exactly one right control";
        if (allIn) return Right::AllIn;
        return bets()->getRaiseBtn()->isEnabled() ? Right::Raise : Right::RaiseDimmed;
    }

    static std::string text(R::string::name n) { return RUtils::getInstance()->getString(n); }
};

// The rows sit on both sides of each limit. With 50 chips in against a bet of 350 the call is 300:
// a stack of 300 is used up by the call, so raise is dimmed, while 301 leaves one chip, too little
// for the minimum raise of 300, so the right control becomes all in. A stack of 180 against a call
// of 100 and a minimum raise of 100 falls short of 200 and gets all in too.
TEST_F(BettingTest, TurnControlsFollowTheStackTheCallAndTheRaiseRight) {
    const struct {
        const char* what;
        int64_t hand, round, curRoundChip, minRaise;
        bool canRaise;
        Centre centre;
        Right right;
    } cases[] = {
        {"nothing to call", 1000, 40, 40, 20, true, Centre::Check, Right::Raise},
        {"a bet to call", 1000, 0, 100, 100, true, Centre::Call, Right::Raise},
        {"stack below the call", 500, 0, 600, 600, true, Centre::AllIn, Right::RaiseDimmed},
        {"smallest raise takes the stack", 180, 0, 100, 100, true, Centre::Call, Right::AllIn},
        {"raise not allowed", 1000, 0, 100, 100, false, Centre::Call, Right::RaiseDimmed},
        {"call takes the whole stack", 300, 50, 350, 300, true, Centre::Call, Right::RaiseDimmed},
        {"stack just above the call", 301, 50, 350, 300, true, Centre::Call, Right::AllIn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row fills the same three seats again, so nothing from the previous row stays in the
        // hand and no reset is needed.
        localTurn(c.hand, c.round, c.curRoundChip, c.minRaise, c.canRaise);
        seats()->startPlayerCountDown(4);
        EXPECT_TRUE(bets()->getBetGroup()->isVisible());
        EXPECT_FALSE(bets()->getPreviousGroup()->isVisible());
        EXPECT_TRUE(bets()->getFoldBtn()->isVisible());
        EXPECT_TRUE(bets()->getFoldBtn()->isEnabled());
        EXPECT_FALSE(bets()->getConfirmBtn()->isVisible());
        const Centre centre = centreShown();
        const Right right = rightShown();
        EXPECT_EQ(centre, c.centre) << name(centre);
        EXPECT_EQ(right, c.right) << name(right);
        if (c.right == Right::RaiseDimmed) {
            EXPECT_EQ(bets()->getRaiseBtn()->getOpacity(), 128);
        }
        // The label shows what is still owed, not the size of the bet: 350 on the desk with 50
        // already in reads as a call of 300.
        if (c.centre == Centre::Call) {
            EXPECT_EQ(bets()->getCallBtn()->getTitle()->getString(),
                      text(R::string::action_call) + " " + PokerUtil::getChipStrWithM(c.curRoundChip - c.round));
        }
    }
}

TEST_F(BettingTest, WaitingLookWhenTheLocalPlayerCannotActAndPreselectionOtherwise) {
    // A bet of 100 is open here. It matters below, where the waiting look shows check in the
    // centre although there is something to call.
    localTurn(1000, 0, 100, 100, true);
    // Another player's turn while the local player is in the hand.
    seats()->startPlayerCountDown(1);
    EXPECT_FALSE(bets()->getBetGroup()->isVisible());
    EXPECT_TRUE(bets()->getPreviousGroup()->isVisible());

    // Out of the hand (or all in: state other than 1): the dimmed turn group.
    for (int32_t state : {-1, 0, 2}) {
        // Only the state of the seated record changes; stack, bet and desk stay as they were. The
        // different look therefore comes from the state alone, even though the countdown is for
        // the local seat itself.
        record(4)->setPlayerState(state);
        seats()->startPlayerCountDown(4);
        EXPECT_TRUE(bets()->getBetGroup()->isVisible()) << state;
        EXPECT_FALSE(bets()->getPreviousGroup()->isVisible()) << state;
        // The waiting look is a fixed set of fold, check and raise, all visible and disabled,
        // whatever the stack and bet would select on a real turn.
        for (UIButton* b : {bets()->getFoldBtn(), bets()->getCheckBtn(), bets()->getRaiseBtn()}) {
            EXPECT_TRUE(b->isVisible());
            EXPECT_FALSE(b->isEnabled());
            EXPECT_EQ(b->getOpacity(), 128);
        }
        for (UIButton* b : {bets()->getCallBtn(), bets()->getCenterAllInBtn(), bets()->getRightAllInBtn(),
                            bets()->getConfirmBtn()}) {
            EXPECT_FALSE(b->isVisible());
        }
    }
    // Covers every countdown started above: showing either group must not send an action.
    EXPECT_TRUE(takeBets().empty());
}

// The first value of sent is the action: 1 fold, 2 check, 3 call, 5 all in. The call carries 120 -
// 20 = 100, the part still owed, while the other three carry 0, all in included.
TEST_F(BettingTest, ButtonsSendTheirActionAndAmountThenWait) {
    localTurn(1000, 20, 120, 100, true);
    const struct {
        const char* what;
        void (BetController::*press)();
        SentBet expected;
    } cases[] = {
        {"fold", &BetController::onFold, sent(1, 0)},
        {"check", &BetController::onCheck, sent(2, 0)},
        {"call", &BetController::onCall, sent(3, 100)},
        {"all in", &BetController::onAllIn, sent(5, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The action of the previous row stopped the countdown and disabled the buttons, so every
        // row has to begin a new turn.
        seats()->startPlayerCountDown(4);
        // Required to pass first, since otherwise the later check that the countdown has stopped
        // would prove nothing.
        ASSERT_TRUE(seats()->isCountDownRunning());
        (bets()->*c.press)();
        // takeBets also empties the record, so a single entry here means this press sent exactly
        // one action.
        EXPECT_EQ(takeBets(), std::vector<SentBet>{c.expected});
        // userBetFinished: countdown stopped, waiting look.
        EXPECT_FALSE(seats()->isCountDownRunning());
        EXPECT_FALSE(bets()->getFoldBtn()->isEnabled());
    }
}

TEST_F(BettingTest, ATouchOnABettingButtonReachesTheServer) {
    localTurn(1000, 0, 100, 100, true);
    seats()->startPlayerCountDown(4);
    // Goes through the touch path and not the handler, so it also covers the button being visible,
    // enabled and wired to onCall.
    tap(bets()->getCallBtn());
    EXPECT_EQ(takeBets(), std::vector<SentBet>{sent(3, 100)});

    // The dimmed controls of the waiting look take no touch.
    tap(bets()->getFoldBtn(), 2);
    EXPECT_TRUE(takeBets().empty());
}

// The minimum is the call plus the minimum raise, 100 + 100 = 200. The maximum is the own stack or
// the largest opponent's stack plus round chips, whichever is smaller: 1400 + 100 = 1500 against
// 5000. When that falls below the minimum, as 0 + 100 does, the maximum is lifted to the minimum,
// so the range is never inverted.
TEST_F(BettingTest, RaiseBoundsComeFromTheStacksInTheHand) {
    const struct {
        const char* what;
        int64_t hand, round, curRoundChip, minRaise;
        int64_t opponentStack, opponentRound;
        int64_t min, max;
    } cases[] = {
        {"own stack is the limit", 2000, 0, 100, 100, 5000, 100, 200, 2000},
        {"the biggest opponent is the limit", 5000, 0, 100, 100, 1400, 100, 200, 1500},
        {"nobody left to cover a raise", 5000, 0, 100, 100, 0, 100, 200, 200},
        // Whatever a server sends, the sums stop at the ends of the type.
        {"absurd round chips from the server", 1000, INT64_MIN + 20, 40, 20, 5000, 100, INT64_MAX, INT64_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        seats()->initPlayers();
        sit(4, c.hand, c.round, 1);
        sit(2, c.opponentStack, c.opponentRound, 1);
        // Counting this seat would raise the limit to the own stack of 5000 in the second and
        // third rows, where 1500 and 200 are expected.
        sit(7, 99999, 0, -1);  // folded: does not count
        desk(c.curRoundChip, c.minRaise, true);
        game()->setCurTotalChip(300);
        bets()->initRaiseData();
        EXPECT_EQ(bets()->getRaiseMin(), c.min);
        EXPECT_EQ(bets()->getRaiseMax(), c.max);
        // With equal bounds the slider has no range left, and each position has to give that one
        // amount, the pot marks 0.1, 0.26 and 0.43 included.
        if (c.min == c.max) {
            for (float p : {0.0f, 0.1f, 0.26f, 0.43f, 0.7f, 1.0f}) EXPECT_EQ(bets()->getChipToRaise(p), c.min) << p;
        }
    }
}

// Sets the raise bounds and the pot a raise refers to.
void bounds(int64_t min, int64_t max, int64_t pot) {
    // Writes the bounds directly and skips initRaiseData, so the amount calculation can be tested
    // with ranges that no seating has to produce.
    BetController::getInstance()->setRaiseMin(min);
    BetController::getInstance()->setRaiseMax(max);
    MainGameManager::getInstance()->setCurTotalChip(pot);
}

TEST_F(BettingTest, AbsurdServerAmountsSaturateInsteadOfOverflowing) {
    // Stacks, bets and pot at the top of the type (a broken or hostile
    // server): every sum stops at the end of the range; under the sanitizers
    // a raw sum would abort the test.
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    seats()->initPlayers();
    // The round chips of -1 push the call one past the type: kMax - (-1) does not fit in int64_t.
    sit(4, kMax, -1, 1);
    sit(2, kMax, kMax, 1);
    sit(6, kMax, kMax, 1);
    desk(kMax, kMax, true);
    game()->setCurTotalChip(kMax);
    game()->setSmallBlind(10);

    // Both amounts must stop at kMax: the call from the subtraction above, the total raise after a
    // further kMax of minimum raise.
    EXPECT_EQ(bets()->getChipToCall(), kMax);
    EXPECT_EQ(bets()->getTotalRaiseChip(), kMax);
    EXPECT_EQ(seats()->getAllPlayersCurRoundChip(), kMax);
    bets()->initRaiseData();
    EXPECT_EQ(bets()->getRaiseMin(), kMax);
    EXPECT_EQ(bets()->getRaiseMax(), kMax);
    for (float p : {0.0f, 0.2f, 0.5f, 0.9f, 1.0f}) EXPECT_EQ(bets()->getChipToRaise(p), kMax) << p;
    seats()->startPlayerCountDown(4);
    // getChipToCall gives kMax, equal to the stack, and an equal stack would show call. The
    // expected all in therefore requires the choice to notice that the true call is one chip
    // larger than the clamped figure.
    EXPECT_EQ(centreShown(), Centre::AllIn) << "the stack falls one chip short of the call";

    // The buy-in slider over the whole purse of the richest player.
    UserModel::getInstance()->getUser()->setUserMoney(kMax);
    // A double cannot hold kMax exactly and rounds it up to 2^63, which is outside int64_t, so the
    // full percentage must be clamped on the way back to an integer.
    EXPECT_EQ(game()->getBuyInChipByPercent(1.0), kMax);
    // A loose lower limit is enough here: it catches a result that wrapped to a negative or
    // collapsed to a small number, without fixing the rounding.
    EXPECT_GT(game()->getBuyInChipByPercent(0.5), kMax / 4);

    // The widest raise range, once above a pot (steps of small blinds) and
    // once below it (pot fractions): amounts stay inside the range.
    seats()->initPlayers();
    // The seats were cleared first because the pot counts the players' round chips as well as the
    // total on the desk; the huge bets from above would otherwise hide the pot values set below.
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    // kMin lies below the minimum of kMin + 5 and selects the blind steps; 0 lies above it and
    // selects the pot fractions.
    for (int64_t pot : {kMin, int64_t{0}}) {
        // The distance between these bounds is 2^64 - 6, about twice what int64_t can hold, so a
        // plain maximum minus minimum would overflow.
        bounds(kMin + 5, kMax, pot);
        for (float p : {0.1f, 0.5f, 0.99f}) {
            const int64_t amount = bets()->getChipToRaise(p);
            // Only the lower bound needs checking, since no int64_t can exceed a maximum of kMax.
            EXPECT_GE(amount, kMin + 5) << pot << " " << p;
        }
    }
}

TEST_F(BettingTest, RaiseAmountsBySliderPosition) {
    const struct {
        const char* what;
        int64_t min, max, pot;
        // Slider position from 0 to 1. In the pot rows 0.1, 0.26 and 0.43 mark a third, half and
        // all of the pot; above 0.43 the amount climbs to the maximum, so 0.7 gives 300 + 0.27 /
        // 0.57 * 4700 = 2526, rounded down to 2520. The top returns the maximum unrounded, 5005
        // and not 5000.
        float p;
        int64_t amount;
    } cases[] = {
        // A small pot: steps of small blinds above the minimum.
        {"small pot, 5 blinds", 40, 2000, 30, 0.15f, 90},
        {"small pot, 10 blinds", 40, 2000, 30, 0.3f, 140},
        {"small pot, just under one blind", 40, 2000, 30, 0.03f, 40},
        {"small pot, linear part", 40, 2000, 30, 0.5f, 670},
        {"small pot, narrow range", 40, 400, 30, 0.5f, 220},
        {"small pot, top", 40, 2000, 30, 1.0f, 2000},
        // Pot fractions.
        {"pot mark", 20, 5000, 300, 0.43f, 300},
        {"half pot mark", 20, 5000, 300, 0.26f, 150},
        {"third mark", 20, 5000, 300, 0.1f, 100},
        {"between marks", 20, 5000, 300, 0.2f, 110},
        {"above the pot mark", 20, 5000, 300, 0.7f, 2520},
        {"bottom", 20, 5000, 300, 0.0f, 20},
        {"top", 20, 5005, 300, 1.0f, 5005},
        // Rounded first, then kept within the bounds.
        {"rounding never goes below the minimum", 35, 5000, 300, 0.03f, 35},
        {"rounding never goes above the maximum", 35, 2005, 3000, 0.43f, 2005},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bounds(c.min, c.max, c.pot);
        EXPECT_EQ(bets()->getChipToRaise(c.p), c.amount) << c.p;
    }
    // The clamped helper on its own.
    EXPECT_EQ(BetController::getPotRaiseChip(0.43f, 0.26f, 0.1f, 5000, 35, 0.03f, 300), 35);
    // Arguments are the pot, half and third marks, then maximum, minimum, position and pot. The
    // pot mark asks for 300, but the maximum of 200 wins.
    EXPECT_EQ(BetController::getPotRaiseChip(0.43f, 0.26f, 0.1f, 200, 20, 0.43f, 300), 200);
}

// The call of 20 plus the minimum raise of 20 makes the minimum 40, and the own stack of 5000 is
// the maximum, because seat 1 can cover it.
TEST_F(BettingTest, RaisePanelQuickButtonsAndLabel) {
    localTurn(5000, 0, 20, 20, true);
    game()->setCurTotalChip(300);  // with the opponent's 20: a pot of 320
    bets()->onRaise();
    RaisePanel* panel = bets()->getRaisePanel();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_TRUE(bets()->getConfirmBtn()->isVisible());
    EXPECT_FALSE(bets()->getRaiseBtn()->isVisible());
    // Opening the panel puts the slider at the bottom, so the label starts at the minimum raise.
    EXPECT_EQ(panel->getCurPercent(), 0.0f);
    EXPECT_EQ(panel->getAmountLabel()->getString(), PokerUtil::getChipStr(40));
    // 320 / 3 = 106 covers the minimum of 40: every pot button works.
    EXPECT_TRUE(panel->getPotBtn()->isEnabled());
    EXPECT_TRUE(panel->getThirdPotBtn()->isEnabled());

    const struct {
        const char* what;
        void (RaisePanel::*press)();
        float p;
        int64_t amount;
    } quick[] = {
        {"third", &RaisePanel::onQuickThirdPot, 0.1f, 100},
        {"half", &RaisePanel::onQuickHalfPot, 0.26f, 160},
        {"pot", &RaisePanel::onQuickPot, 0.43f, 320},
        {"all in", &RaisePanel::onQuickAllIn, 1.0f, 5000},
    };
    // The row order matters: all in comes last, and the label and confirm checks after the loop
    // rely on the slider still being at the top. The third gives 320 / 3 = 106, rounded down to
    // 100.
    for (const auto& q : quick) {
        SCOPED_TRACE(q.what);
        (panel->*q.press)();
        EXPECT_FLOAT_EQ(panel->getCurPercent(), q.p);
        // The panel keeps a fraction from 0 to 1, while the bar counts from 0 to 100.
        EXPECT_FLOAT_EQ(panel->getBar()->getPercentage(), q.p * 100.0f);
        EXPECT_EQ(bets()->getChipToRaise(panel->getCurPercent()), q.amount);
    }
    EXPECT_EQ(panel->getAmountLabel()->getString(), text(R::string::all_in));

    // The confirm button at the stack sends all in, below it a raise.
    bets()->onConfirm();
    EXPECT_EQ(takeBets(), std::vector<SentBet>{sent(5, 0)});
    EXPECT_FALSE(panel->isVisible());
    // Confirming ended the turn and closed the panel, so a new turn has to start before it can be
    // opened again.
    seats()->startPlayerCountDown(4);
    bets()->onRaise();
    panel->onQuickPot();
    bets()->onConfirm();
    // Action 4 is a raise and carries its amount, unlike all in, which is sent with 0.
    EXPECT_EQ(takeBets(), std::vector<SentBet>{sent(4, 320)});
}

TEST_F(BettingTest, RaisePanelPotButtonsByPotAndMaximum) {
    // A pot below the minimum: none of the pot shares is a legal raise.
    localTurn(5000, 0, 200, 200, true);
    game()->setCurTotalChip(50);  // pot 250, minimum 400
    bets()->onRaise();
    RaisePanel* panel = bets()->getRaisePanel();
    EXPECT_FALSE(panel->getPotBtn()->isEnabled());
    EXPECT_FALSE(panel->getHalfPotBtn()->isEnabled());
    EXPECT_FALSE(panel->getThirdPotBtn()->isEnabled());
    // All in does not depend on the size of the pot, so it stays available when the pot shares are
    // too small.
    EXPECT_TRUE(panel->getAllInBtn()->isEnabled());

    // A pot beyond the maximum: the pot button goes all the way.
    seats()->initPlayers();
    // The local stack of 600 is the maximum raise, because seat 1 holds 5000 and could cover more.
    localTurn(600, 0, 20, 20, true);
    game()->setCurTotalChip(1000);  // pot 1020 above the maximum of 600
    bets()->onRaise();
    panel->onQuickPot();
    // A full pot of 1020 cannot be raised with 600 chips, so the slider goes to the top and not to
    // the pot mark at 0.43.
    EXPECT_EQ(panel->getCurPercent(), 1.0f);
    panel->onQuickThirdPot();  // 1020 / 3 = 340 is below it
    EXPECT_FLOAT_EQ(panel->getCurPercent(), 0.1f);
}

// percentAt turns a point in panel coordinates into a slider position, or -1 for a point off the
// bar. The rows allow 10 below the bottom and 19 above the top, clamped to 0 and 1, and refuse 21
// at either end. Sideways, half a thumb width still counts and one more does not. Just under the
// top, top - 4 already snaps to 1.
TEST_F(BettingTest, RaisePanelDragFollowsTheBar) {
    const float top = RaisePanel::BAR_BOTTOM + RaisePanel::BAR_HEIGHT;
    const struct {
        float x, y, p;
    } points[] = {
        {RaisePanel::BAR_X, RaisePanel::BAR_BOTTOM + RaisePanel::BAR_HEIGHT / 4, 0.25f},
        {RaisePanel::BAR_X + RaisePanel::THUMB_WIDTH / 2, RaisePanel::BAR_BOTTOM + 60, 0.25f},
        {RaisePanel::BAR_X, RaisePanel::BAR_BOTTOM - 10, 0.0f},
        {RaisePanel::BAR_X, top - 4, 1.0f},
        {RaisePanel::BAR_X, top + 19, 1.0f},
        {RaisePanel::BAR_X, RaisePanel::BAR_BOTTOM - 21, -1},
        {RaisePanel::BAR_X, top + 21, -1},
        {RaisePanel::BAR_X - RaisePanel::THUMB_WIDTH / 2 - 1, RaisePanel::BAR_BOTTOM + 60, -1},
    };
    for (const auto& pt : points) {
        EXPECT_FLOAT_EQ(RaisePanel::percentAt(engine::Vec2(pt.x, pt.y)), pt.p) << pt.x << "," << pt.y;
    }

    // A drag through the engine's touch path moves the slider.
    localTurn(5000, 0, 20, 20, true);
    game()->setCurTotalChip(300);
    bets()->onRaise();
    RaisePanel* panel = bets()->getRaisePanel();
    auto* director = engine::Director::getInstance();
    // The director takes world positions, whereas the bar constants are relative to the panel,
    // hence the conversion.
    const engine::Vec2 start = panel->convertToWorldSpace(engine::Vec2(RaisePanel::BAR_X, RaisePanel::BAR_BOTTOM));
    director->injectTouchBegan(3, start);
    // A frame has to run after each injected touch before its effect on the panel is checked.
    engine::testing::runFrames(1);
    EXPECT_TRUE(panel->isThumbPressed());
    // The same touch id, 3, is used from press to release so that the engine treats the three
    // events as one drag. Half the bar height above the bottom is position 0.5.
    director->injectTouchMoved(3, start + engine::Vec2(0, RaisePanel::BAR_HEIGHT / 2));
    engine::testing::runFrames(1);
    EXPECT_FLOAT_EQ(panel->getCurPercent(), 0.5f);
    director->injectTouchEnded(3, start + engine::Vec2(0, RaisePanel::BAR_HEIGHT / 2));
    engine::testing::runFrames(1);
    EXPECT_FALSE(panel->isThumbPressed());
    EXPECT_FLOAT_EQ(panel->getCurPercent(), 0.5f);
}

// Each row selects an action during another player's turn and then starts the local turn, which
// either sends the action or falls back to the normal controls. Pre-flop, the check choices pay
// the rest of a blind of 20: with 10 in, check/fold calls 10. In the later rounds an open bet of
// 100 makes check/fold fold and plain check wait.
TEST_F(BettingTest, PreselectedActionsFireAtTheLocalTurn) {
    const struct {
        const char* what;
        int index;
        int64_t hand, round, curRoundChip;
        int32_t deskState;
        std::vector<SentBet> sentBets;  // empty: the turn controls instead
    } cases[] = {
        {"fold", 0, 1000, 0, 100, 2, {sent(1, 0)}},
        {"check/fold folds to a bet", 1, 1000, 0, 100, 2, {sent(1, 0)}},
        {"check/fold checks", 1, 1000, 100, 100, 2, {sent(2, 0)}},
        {"check/fold calls the big blind pre-flop", 1, 1000, 10, 20, 1, {sent(3, 10)}},
        {"call any calls", 2, 1000, 0, 300, 2, {sent(3, 300)}},
        {"call any goes all in when short", 2, 200, 0, 300, 2, {sent(5, 0)}},
        {"call any checks", 2, 1000, 50, 50, 2, {sent(2, 0)}},
        {"check checks", 3, 1000, 50, 50, 2, {sent(2, 0)}},
        {"check calls the big blind pre-flop", 3, 1000, 0, 20, 1, {sent(3, 20)}},
        {"check waits when facing a bet", 3, 1000, 0, 100, 2, {}},
        {"call calls", 4, 1000, 0, 100, 2, {sent(3, 100)}},
        {"call goes all in when short", 4, 50, 0, 100, 2, {sent(5, 0)}},
        {"call with nothing to call waits", 4, 1000, 100, 100, 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clock.advanceMillis(1000);  // past the audio repeat check
        seats()->initPlayers();
        sit(4, c.hand, c.round, 1);
        sit(1, 5000, c.curRoundChip, 1);
        desk(c.curRoundChip, 20, true, c.deskState);
        // Another player acts first: the pre-selection group shows.
        seats()->startPlayerCountDown(1);
        ASSERT_TRUE(bets()->getPreviousGroup()->isVisible());
        if (c.index == BetController::PREVIOUS_CALL) {
            // Has to come before the selection: a raise cancels a pre-selected check or call, so
            // the other order could lose the choice under test.
            bets()->playerRaise();  // the fourth place shows call only after a raise
            clock.advanceMillis(1000);
        }
        // The second argument tells which face was pressed: false is the unselected one, so this
        // selects; true would deselect.
        bets()->onPrevious(c.index, false);
        ASSERT_EQ(bets()->getPreviousSelected(), c.index);
        // Taken before the local turn starts, so the comparison below counts only the sound of
        // that turn.
        const int warnings = plays(SoundConstants::COUNTDOWN_OVER);
        seats()->startPlayerCountDown(4);
        EXPECT_EQ(takeBets(), c.sentBets);
        // A choice that no longer fits the situation sends nothing, and the player gets the usual
        // turn with its controls and one alert sound.
        if (c.sentBets.empty()) {
            EXPECT_TRUE(bets()->getBetGroup()->isVisible());
            EXPECT_TRUE(bets()->getFoldBtn()->isEnabled());
            EXPECT_EQ(plays(SoundConstants::COUNTDOWN_OVER), warnings + 1);
        } else {
            // Once fired, the choice is used up and cannot act again on a later turn; the
            // pre-selection group stays because the turn controls were never needed.
            EXPECT_EQ(bets()->getPreviousSelected(), -1);
            EXPECT_TRUE(bets()->getPreviousGroup()->isVisible());
        }
    }
}

TEST_F(BettingTest, ARaiseCancelsAPreselectedCheckOrCallOnly) {
    sit(4, 1000, 0, 1);
    sit(1, 5000, 0, 1);
    // With a current bet of 0 there is nothing to call, which puts the controls in check mode.
    desk(0, 20, true);
    seats()->startPlayerCountDown(1);
    // Check mode: the fourth place shows check, not call.
    EXPECT_TRUE(bets()->getPreviousBtn(3, false)->isVisible());
    EXPECT_FALSE(bets()->getPreviousBtn(4, false)->isVisible());
    EXPECT_FALSE(bets()->getPreviousBtn(4, true)->isVisible());

    bets()->onPrevious(BetController::PREVIOUS_CHECK, false);
    EXPECT_TRUE(bets()->getPreviousBtn(3, true)->isVisible());
    bets()->playerRaise();
    // The player chose check when it cost nothing; after a raise that no longer holds, so the
    // choice is dropped and not turned into a call.
    EXPECT_EQ(bets()->getPreviousSelected(), -1);
    EXPECT_FALSE(bets()->isCheckMode());
    EXPECT_FALSE(bets()->getPreviousBtn(3, false)->isVisible());
    EXPECT_FALSE(bets()->getPreviousBtn(3, true)->isVisible());
    EXPECT_TRUE(bets()->getPreviousBtn(4, false)->isVisible());
    EXPECT_FALSE(bets()->getPreviousBtn(4, true)->isVisible());

    bets()->onPrevious(BetController::PREVIOUS_CALL_ANY, false);
    bets()->playerRaise();
    // Call any already accepts whatever amount comes, so a raise does not cancel it.
    EXPECT_EQ(bets()->getPreviousSelected(), BetController::PREVIOUS_CALL_ANY);
    EXPECT_TRUE(bets()->getPreviousBtn(2, true)->isVisible());

    // The selected face deselects; choosing another toggle moves the choice.
    bets()->onPrevious(BetController::PREVIOUS_CALL_ANY, true);
    EXPECT_EQ(bets()->getPreviousSelected(), -1);
    EXPECT_TRUE(bets()->getPreviousBtn(2, false)->isVisible());
    bets()->onPrevious(BetController::PREVIOUS_FOLD, false);
    // Only one choice can be active, so selecting call has to return fold to its unselected face.
    bets()->onPrevious(BetController::PREVIOUS_CALL, false);
    EXPECT_EQ(bets()->getPreviousSelected(), BetController::PREVIOUS_CALL);
    EXPECT_TRUE(bets()->getPreviousBtn(0, false)->isVisible());
    EXPECT_FALSE(bets()->getPreviousBtn(0, true)->isVisible());

    // A raise while the turn group shows (the local player's own turn) is not
    // a raise over a pre-selection.
    bets()->showBetBtns();
    bets()->playerRaise();
    EXPECT_EQ(bets()->getPreviousSelected(), BetController::PREVIOUS_CALL);
}

TEST_F(BettingTest, APreselectionNeverActsForAHandThatMovedOn) {
    sit(4, 1000, 0, 1);
    sit(1, 5000, 0, 1);
    desk(0, 20, true);
    seats()->startPlayerCountDown(1);
    bets()->onPrevious(BetController::PREVIOUS_FOLD, false);

    // A new hand starts: the flow resets the controls.
    game()->setCurHand(kHand + 1);
    bets()->showBetBtns();
    bets()->showBetBtnsWaiting();
    // The reset has to come before the next local turn: that countdown fires whatever is still
    // selected, and the old fold would be sent for the new hand.
    bets()->initPrevious();
    seats()->startPlayerCountDown(4);
    EXPECT_TRUE(takeBets().empty());
    EXPECT_TRUE(bets()->getFoldBtn()->isEnabled());

    // A pre-selection made in one round acts with the round it fires in.
    bets()->onFold();
    // Throws away the fold just sent, so the final comparison sees only the pre-selected check.
    takeBets();
    seats()->startPlayerCountDown(1);
    bets()->onPrevious(BetController::PREVIOUS_CHECK, false);
    // The round changes after the choice and before it fires. The expected entry lists desk, hand,
    // round, action and amount, with the new round, so these values are read when sending and not
    // when choosing.
    game()->setCurRound(kRound + 1);
    seats()->startPlayerCountDown(4);
    EXPECT_EQ(takeBets(), (std::vector<SentBet>{{kDeskNum, kHand + 1, kRound + 1, 2, 0}}));
}

}  // namespace
