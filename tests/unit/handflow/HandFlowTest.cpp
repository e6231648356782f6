// The hand flow driven by server frames in the order a real hand sends them,
// with the table's animations run by stepped frames.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/RUtils.h"
#include "engine/Clock.h"
#include "unit/handflow/TableFlowHarness.h"

using namespace flow;

namespace {

// Request type codes.
constexpr int32_t kBuyInRequest = 16000;
constexpr int32_t kQuitRequest = 50000;
constexpr int32_t kChipCheckRequest = 28000;

const std::string kFlopInfo = "info:เปิด3ใบ";
const std::string kTurnInfo = "info:ไพ่ใบที่ 4";
const std::string kRiverInfo = "info:ไพ่ใบสุดท้าย";

const std::vector<std::pair<int, int>> kFlop = {{0, 1}, {1, 10}, {2, 13}};
// Each board repeats the cards before it and adds one, because a desk delta carries the whole
// board and not just the new card.
const std::vector<std::pair<int, int>> kTurn = {{0, 1}, {1, 10}, {2, 13}, {3, 5}};
const std::vector<std::pair<int, int>> kRiver = {{0, 1}, {1, 10}, {2, 13}, {3, 5}, {0, 9}};

// Three players: the local user in seat 0 (dealer), seat 1 small blind,
// seat 2 big blind; places 4, 5 and 6.
DeskInfo threeHanded(int needDealing = 1) {
    DeskInfo d;
    d.needDealing = needDealing;
    d.deskState = 1;
    // The third and last numbers of each row add up to 1000: the blinds of 10 and 20 are already
    // off the stacks. The fourth is the player's state, which some tests set to -1 to make the
    // local user an onlooker.
    d.players = {{kLocalUid, 0, 1000, 1, 0}, {9001, 1, 990, 1, 10}, {9002, 2, 980, 1, 20}};
    return d;
}

bool inOrder(const std::vector<std::string>& calls, const std::vector<std::string>& wanted) {
    auto it = calls.begin();
    for (const std::string& w : wanted) {
        // Searches on from just after the previous match, so other calls may lie between, and a
        // name listed twice must occur twice.
        it = std::find(it, calls.end(), w);
        if (it == calls.end()) return false;
        ++it;
    }
    return true;
}

class HandFlowTest : public TableFlowTest {
protected:
    void SetUp() override {
        RUtils::getInstance()->init();
        TableFlowTest::SetUp();
    }

    // Pre-flop: deal, everybody calls or checks; the round closes with the
    // big blind's check (the server moves the round counter to 2).
    void playPreflop() {
        deliver(kDeskInfo, threeHanded().bytes());
        deliver(kHoleCard, holeCards(0, {3, 1}, {2, 1}));
        // Three players need (2 x 3 - 1) x 0.1 + 0.2 = 0.7 s, so the deal is over before the
        // betting starts.
        step(0.7);
        deliver(kNextPlayer, nextPlayer(1, 0));
        deliver(kUserChip, userChip(1, 1, 0, 3, 20, 980));
        deliver(kNextPlayer, nextPlayer(1, 1));
        deliver(kUserChip, userChip(1, 1, 1, 3, 20, 970));
        deliver(kNextPlayer, nextPlayer(1, 2));
        deliver(kUserChip, userChip(2, 1, 2, 2, 20, 960));
    }

    // Every player checks a post-flop round that starts at `round`.
    void checkAround(int32_t round) {
        // The two numbers are equal until the last check, where the first is one higher and closes
        // the round. The dealer in seat 0 acts last.
        deliver(kUserChip, userChip(round, round, 1, 2, 0, 970));
        deliver(kUserChip, userChip(round, round, 2, 2, 0, 960));
        deliver(kUserChip, userChip(round + 1, round, 0, 2, 0, 980));
    }
};

TEST_F(HandFlowTest, AFullHandRunsFromDeskStateToPaymentWithTheCallbacksInOrder) {
    deliver(kDeskInfo, threeHanded().bytes());
    ASSERT_TRUE(game()->hasTableScene());
    ASSERT_EQ(links.calls.front(), "slideToTable");
    EXPECT_NE(game()->getTableLayer()->getParent(), nullptr);

    const double dealt = now();
    deliver(kHoleCard, holeCards(0, {3, 1}, {2, 1}));
    // The order lists places, not seats: seats 0, 1 and 2 sit at 4, 5 and 6, so starting from seat
    // 1 gives 5, 6, 4.
    EXPECT_EQ(DealingController::getInstance()->getOrder(), (std::vector<int>{5, 6, 4}))
        << "clockwise from the small blind's place";
    // Stopping just short of the expected moment and then stepping over it pins the time from both
    // sides; the later 1.99 and 0.01 steps do the same.
    step(0.69);
    EXPECT_EQ(views.count("showUserHands"), 0);
    step(0.01);
    ASSERT_EQ(views.count("showUserHands"), 1) << "three players: (2 x 3 - 1) x 0.1 + 0.2 s";
    EXPECT_DOUBLE_EQ(since(dealt, views.first("showUserHands")), 0.7);
    EXPECT_EQ(views.count("card1:4"), 1);

    deliver(kNextPlayer, nextPlayer(1, 0));
    deliver(kUserChip, userChip(1, 1, 0, 3, 20, 980));
    deliver(kNextPlayer, nextPlayer(1, 1));
    deliver(kUserChip, userChip(1, 1, 1, 3, 20, 970));
    deliver(kNextPlayer, nextPlayer(1, 2));
    deliver(kUserChip, userChip(2, 1, 2, 2, 20, 960));
    EXPECT_EQ(game()->getCurRound(), 2);
    EXPECT_EQ(game()->getCurGameCost(), 20);

    // Flop: 2 s, the bets fly, the flop turns in 1.8 s, then the turn goes on.
    const double flopDelta = now();
    deliver(kDeskDelta, deskDelta(3, 2, 1, 60, kFlop));
    // Arrives at once, although the table is busy with the chips and the flop. The countdown for
    // place 5 has to wait until the flop is turned, which is checked below.
    deliver(kNextPlayer, nextPlayer(3, 1, 0));
    step(1.99);
    EXPECT_EQ(views.count("hideBet:4"), 0);
    step(0.01);
    EXPECT_EQ(views.count("hideBet:4") + views.count("hideBet:5") + views.count("hideBet:6"), 3);
    step(1.0);
    ASSERT_EQ(views.count(kFlopInfo), 1);
    const double flopStart = views.first(kFlopInfo);
    EXPECT_GT(since(flopDelta, flopStart), 2.0) << "after the chips' flight";
    EXPECT_EQ(place(4)->getPlayerRoundChip(), 0);
    step(2.0);
    // The index counts from 0, so 2 means three open cards, and -1 means none.
    EXPECT_EQ(CommunityCardManager::getInstance()->getShownIndex(), 2);
    EXPECT_EQ(views.count("nextCountdown:5"), 1);
    // The flop starts inside the frame where the chips land: one frame of slack.
    EXPECT_NEAR(since(flopStart, views.first("nextCountdown:5")), 1.8, 1.0 / 60);

    checkAround(3);
    deliver(kDeskDelta, deskDelta(5, 3, 1, 60, kTurn));
    // The 2 s wait, 0.6 s for one card and a little slack. Nobody bet in the round, so no chips
    // fly in between.
    step(2.0 + 0.6 + 0.1);
    EXPECT_EQ(views.count(kTurnInfo), 1);
    EXPECT_EQ(CommunityCardManager::getInstance()->getShownIndex(), 3);

    checkAround(5);
    deliver(kDeskDelta, deskDelta(7, 4, 1, 60, kRiver));
    step(2.0 + 0.6 + 0.1);
    EXPECT_EQ(CommunityCardManager::getInstance()->getShownIndex(), 4);

    // River checked around: the server reveals the others and names the winner.
    checkAround(7);
    deliver(kHoleCard, holeCards(1, {0, 2}, {1, 3}));
    deliver(kHoleCard, holeCards(2, {2, 4}, {3, 7}));
    const int64_t moneyBefore = user()->getUserMoney();
    const double won = now();
    // The winner's row has 60 and 3, and 60 - 3 = 57 is what arrives: in the pot text, in the
    // user's money and on the stack, 980 + 57 = 1037. These change at once, before any animation.
    deliver(kWinInfo, winInfo({{0, 60, 3, 8, 3, 0b1100011}, {2, 0, 0, 0, 2, 0}}));
    EXPECT_EQ(ChipManager::getInstance()->getPotText(), "$57") << "the pot is what the winners get";
    EXPECT_EQ(user()->getUserMoney(), moneyBefore + 57);
    EXPECT_EQ(place(4)->getPlayerHandChip(), 1037);

    // The hand ended inside a round, so the (empty) collection runs first.
    step(1.99);
    EXPECT_EQ(views.count("dark"), 0);
    step(0.01);
    ASSERT_EQ(views.count("showDown:2"), 1);
    EXPECT_DOUBLE_EQ(since(won, views.first("showDown:2")), 2.0);
    step(2.2);  // two seats turn 0.6 s apart, then 1 s
    // Two seats at 0.6 s each and the 1 s pause make the 2.2 s stepped above; with the 2 s
    // collection before them that is 4.2 s after the win.
    ASSERT_EQ(views.count("showNextWinner"), 1);
    EXPECT_NEAR(since(won, views.first("showNextWinner")), 4.2, 1.0 / 60);
    EXPECT_EQ(views.paidGroups, (std::vector<std::vector<int>>{{4}}));
    step(3.0);
    // One group is paid, yet the call comes twice: first for that group and again once its chips
    // have arrived, which is when the pot reads $0.
    EXPECT_EQ(views.count("showNextWinner"), 2) << "after the group's chips arrived";
    EXPECT_EQ(ChipManager::getInstance()->getPotText(), "$0");
    EXPECT_EQ(ChipManager::getInstance()->getFlyingChipCount(), 0U);
    EXPECT_EQ(views.count("buyIn:0-0") + views.count("suitTableNotice"), 0) << "chips left: the next hand follows";

    EXPECT_TRUE(inOrder(views.names(), {"showUserHands", "countdown:4", "countdown:5", "countdown:6", kFlopInfo,
                                        "nextCountdown:5", kTurnInfo, kRiverInfo, "dark", "showDown:2",
                                        "showNextWinner", "showNextWinner"}));
}

TEST_F(HandFlowTest, AJoinerMidHandSeesTheBoardAtOnceAndTheWaitingNoticeOncePerDesk) {
    DeskInfo d;
    d.deskState = 2;
    d.board = kFlop;
    d.players = {{kLocalUid, 0, 1000, -1, 0}, {9001, 1, 990, 1, 0}, {9002, 2, 980, 1, 0}};
    deliver(kDeskInfo, d.bytes());

    CommunityCardManager* board = CommunityCardManager::getInstance();
    // No frame has been stepped since the message, so these cards were opened directly and not by
    // the turning animation.
    EXPECT_EQ(board->getShownIndex(), 2);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(board->getPokerNode(i), nullptr);
        EXPECT_TRUE(board->getPokerNode(i)->isVisible());
        EXPECT_TRUE(board->getPokerNode(i)->isFaceShown());
    }
    EXPECT_FALSE(board->getPokerNode(3)->isVisible());
    EXPECT_EQ(views.notices, std::vector<std::string>{RUtils::getInstance()->getString(109)});
    EXPECT_EQ(views.count("countdown:5") + views.count("countdown:6"), 0) << "no turn before the next-player message";
    EXPECT_EQ(DealingController::getInstance()->getCount(), 0);

    // A new hand at the same desk. The notice is tied to the desk, so the new hand number must not
    // bring it back.
    d.hand = kHand + 1;
    deliver(kDeskInfo, d.bytes());
    EXPECT_EQ(views.notices.size(), 1U) << "the same desk again: no second notice";
}

TEST_F(HandFlowTest, OnlookerDealingStartsWithTheDeskStateAndAPlayersWaitsForItsCards) {
    DeskInfo onlooker = threeHanded();
    // State -1 turns the local user into an onlooker, so place 4 is left out of the deal and
    // nothing waits for hole cards.
    onlooker.players[0].state = -1;
    deliver(kDeskInfo, onlooker.bytes());
    EXPECT_EQ(DealingController::getInstance()->getOrder(), (std::vector<int>{5, 6}));
    // Two players need (2 x 2 - 1) x 0.1 + 0.2 = 0.5 s, by which time the second card of place 6
    // has landed.
    step(0.5);
    EXPECT_EQ(views.count("card1:6"), 1);
    EXPECT_EQ(views.count("card0:4"), 0);

    DeskInfo player = threeHanded();
    player.hand = kHand + 1;
    deliver(kDeskInfo, player.bytes());
    EXPECT_EQ(DealingController::getInstance()->getCount(), 0) << "a seated player's deal waits for its hole cards";
    // Carries the new hand's number, like the desk state before it.
    deliver(kHoleCard, holeCards(0, {3, 1}, {2, 1}, kHand + 1));
    EXPECT_EQ(DealingController::getInstance()->getCount(), 3);
}

TEST_F(HandFlowTest, OutOfOrderDeltaAndChipMessagesAreDropped) {
    playPreflop();
    const int64_t cost = game()->getCurGameCost();

    // Pre-flop left the round counter at 2, so a delta for round 3 would be next. This one skips a
    // round and must change neither the desk state nor the bets.
    deliver(kDeskDelta, deskDelta(4, 2, 1, 60, kFlop));  // round = curRound + 2
    EXPECT_EQ(game()->getDeskState(), 1);
    EXPECT_TRUE(ChipManager::getInstance()->collectingAnimationOver()) << "no collection for a dropped delta";
    deliver(kUserChip, userChip(3, 1, 0, 4, 80, 900));  // an old round
    // Still the 20 called before the flop; the late message would have set 80.
    EXPECT_EQ(place(4)->getPlayerRoundChip(), 20);
    EXPECT_EQ(game()->getCurGameCost(), cost);
    deliver(kDeskDelta, deskDelta(3, 2, 1, 60, kFlop, 0) /* for hand 300 */);
    EXPECT_EQ(game()->getDeskState(), 2);
    // Written field by field so that it can name the previous hand. The stack of place 5 must stay
    // at 970 and not become 890.
    deliver(kUserChip, Bytes().i32(kDesk).i32(kHand - 1).i32(3).i32(3).i8(1).i8(4).i64(80).i64(890));
    EXPECT_EQ(place(5)->getPlayerHandChip(), 970) << "another hand's message";
}

TEST_F(HandFlowTest, EverybodyAllInOnTheFlopRunsTheStreetsBackToBackAndShowsAllHandsAtOnce) {
    playPreflop();
    deliver(kDeskDelta, deskDelta(3, 2, 1, 60, kFlop));
    // 2 s of waiting, up to 1 s for the chips to fly and 1.8 s to turn the flop.
    step(2.0 + 1.0 + 1.8);
    ASSERT_EQ(CommunityCardManager::getInstance()->getShownIndex(), 2);
    deliver(kUserChip, userChip(3, 3, 1, 5, 970, 0));
    deliver(kUserChip, userChip(3, 3, 2, 5, 960, 0));
    deliver(kUserChip, userChip(4, 3, 0, 5, 980, 0));
    deliver(kHoleCard, holeCards(1, {0, 2}, {1, 3}));
    deliver(kHoleCard, holeCards(2, {2, 4}, {3, 7}));
    // Marks where the all-in part begins, because the flop before it did show its street text.
    const size_t before = views.calls.size();
    // One delta brings the turn and the river together, with -1 where the others name a seat. The
    // pot is 60 + 970 + 960 + 980 = 2970.
    deliver(kDeskDelta, deskDelta(5, 3, -1, 2970, kRiver));
    EXPECT_TRUE(game()->getAllPlayerAllIn());
    // The win arrives while two cards are still face down. It has to wait for the board, or the
    // hands would be shown too early.
    deliver(kWinInfo, winInfo({{0, 2970, 100, 8, 4, 0b1101101}}));
    EXPECT_EQ(views.count("dark"), 0) << "the board is not out yet";

    step(6.0);
    std::vector<Call> after(views.calls.begin() + static_cast<long>(before), views.calls.end());
    // rfind with position 0 can match at the start alone, so this tests for the prefix "info:".
    for (const Call& c : after) EXPECT_NE(c.name.rfind("info:", 0), 0U) << "no street text while all in: " << c.name;
    ASSERT_EQ(views.count("showDownAtOnce:2"), 1);
    const double showdown = views.first("showDownAtOnce:2");
    CommunityCardManager* board = CommunityCardManager::getInstance();
    EXPECT_TRUE(board->allCardsTurned());
    EXPECT_EQ(views.count("nextCountdown:5"), 1) << "only after the flop, before everybody was all in";
    EXPECT_GE(showdown, views.first("nextCountdown:5"));
    EXPECT_EQ(views.paidGroups, (std::vector<std::vector<int>>{{4}}));
}

TEST_F(HandFlowTest, AllInStreetsFollowEachOtherWithoutWaiting) {
    playPreflop();
    deliver(kHoleCard, holeCards(1, {0, 2}, {1, 3}));
    // All five cards come while none is open yet, so flop, turn and river have to run one after
    // another from a single message.
    deliver(kDeskDelta, deskDelta(3, 2, -1, 60, kRiver));
    deliver(kWinInfo, winInfo({{0, 60, 3, 8, 4, 0}}));

    // Frame by frame: when the flop starts turning, when each street is
    // reported, and when the hands are shown.
    CommunityCardManager* board = CommunityCardManager::getInstance();
    // -1 marks a moment not seen yet, so each is stored once, in the first frame where its
    // condition holds.
    double flopStart = -1, flopDone = -1, turnDone = -1, riverDone = -1;
    for (int frame = 0; frame < 60 * 8; ++frame) {
        step(1.0 / 60);
        if (flopStart < 0 && board->getPokerNode(0)->getFlipState() != 0) flopStart = now();
        if (flopDone < 0 && board->getShownIndex() == 2) flopDone = now();
        if (turnDone < 0 && board->getShownIndex() == 3) turnDone = now();
        if (riverDone < 0 && board->getShownIndex() == 4) riverDone = now();
    }
    ASSERT_GT(flopStart, 0);
    // The moments are sampled once per frame, so a difference can be off by one frame; the small
    // extra absorbs rounding.
    constexpr double kFrameSlack = 1.0 / 60 + 1e-6;
    EXPECT_NEAR(flopDone - flopStart, 1.8, kFrameSlack);
    EXPECT_NEAR(turnDone - flopDone, 0.6, kFrameSlack) << "the turn starts as soon as the flop is turned";
    EXPECT_NEAR(riverDone - turnDone, 0.6, kFrameSlack);
    // An exact match is possible because the hands are shown in the same frame in which the river
    // is reported as turned.
    EXPECT_DOUBLE_EQ(views.first("showDownAtOnce:1"), riverDone) << "the hands are shown after the river";
    EXPECT_EQ(views.count("showDown:1"), 0);
}

// A server that opens the next round before the chips have flown: its bets
// count from 0, and the collection flies only the closed round's bets.
TEST_F(HandFlowTest, BetsOfTheNextRoundDuringTheCollectionCountFromZero) {
    playPreflop();
    const int64_t cost = game()->getCurGameCost();
    deliver(kDeskDelta, deskDelta(3, 2, 1, 60, kFlop));
    EXPECT_EQ(place(4)->getPlayerRoundChip(), 0) << "the pre-flop bet went to the pot";
    deliver(kNextPlayer, nextPlayer(3, 1, 0));
    // Comes within the 2 s before the closed round's chips take off, so old and new bets exist at
    // the same time.
    deliver(kUserChip, userChip(3, 3, 1, 4, 40, 930));  // seat 1 bets at once
    deliver(kNextPlayer, nextPlayer(3, 2, 40));
    deliver(kUserChip, userChip(3, 3, 2, 1, 0, 960));
    deliver(kNextPlayer, nextPlayer(3, 0, 40));
    deliver(kUserChip, userChip(3, 3, 0, 3, 40, 940));  // the local player calls 40
    // The local player's call adds 40 to what the hand has cost, even though the old bets are
    // still on the table.
    EXPECT_EQ(game()->getCurGameCost(), cost + 40);

    // Taken after the new bet, so a higher count later could come only from the collection hiding
    // it.
    const int hiddenBefore = views.count("hideBet:5");
    step(2.0);
    step(1.0);
    EXPECT_TRUE(ChipManager::getInstance()->collectingAnimationOver());
    EXPECT_EQ(views.count("hideBet:5"), hiddenBefore) << "seat 1 keeps showing its new bet";
    EXPECT_EQ(place(5)->getPlayerRoundChip(), 40) << "the next round's bets survive the collection";
    EXPECT_EQ(place(4)->getPlayerRoundChip(), 40);
}

TEST_F(HandFlowTest, AWinWhileBetsLieOnTheTableCollectsFirst) {
    playPreflop();
    deliver(kDeskDelta, deskDelta(3, 2, 1, 60, kFlop));
    deliver(kNextPlayer, nextPlayer(3, 1, 0));
    // Lets the flop finish, so the collection that follows belongs to the win alone.
    step(5.0);
    deliver(kUserChip, userChip(3, 3, 1, 4, 40, 930));
    deliver(kUserChip, userChip(3, 3, 2, 1, 0, 960));
    deliver(kUserChip, userChip(3, 3, 0, 1, 0, 980));
    const int stacksHidden = views.count("hideBet:5");
    const double won = now();
    // 60 from before the flop and the raise of 40 make 100; less 5, the winner gets 95. The raise
    // is still in front of seat 1, so a collection must run before the payment.
    deliver(kWinInfo, winInfo({{1, 100, 5, 8, 0, 0}}));
    EXPECT_FALSE(ChipManager::getInstance()->collectingAnimationOver());
    EXPECT_EQ(ChipManager::getInstance()->getPotText(), "$95");
    step(1.99);
    EXPECT_EQ(views.count("hideBet:5"), stacksHidden);
    EXPECT_EQ(views.count("dark"), 0);
    step(0.01);
    EXPECT_EQ(views.count("hideBet:5"), stacksHidden + 1) << "the raise flies to the pot at 2.0 s";
    step(1.0);
    ASSERT_EQ(views.count("showDown:0"), 1) << "nobody's cards are turned: the others folded";
    EXPECT_GT(since(won, views.first("showDown:0")), 2.0) << "after the bet reached the pot";
    // The pause after the empty showdown, then time for the pot to reach the winner.
    step(1.0 + 3.0);
    EXPECT_EQ(views.paidGroups, (std::vector<std::vector<int>>{{5}}));
    EXPECT_EQ(ChipManager::getInstance()->getPotText(), "$0");
}

TEST_F(HandFlowTest, EveryBetReachesThePotAndTheWinnerWhateverTheWinsTiming) {
    // The round end starts a collection that waits 2 s; a win right behind it
    // (a pre-selected fold) starts another. The first round's bets are off
    // the records already, so they must fly with whichever collection runs.
    for (double delay : {0.0, 0.5, 1.9, 2.0, 3.0}) {
        SCOPED_TRACE(delay);
        views.calls.clear();
        views.paidGroups.clear();
        // Starts the next pass with a fresh desk state at the same table, so the recorded calls
        // are cleared first.
        playPreflop();
        deliver(kDeskDelta, deskDelta(3, 2, 1, 60, kFlop));
        step(delay);
        deliver(kWinInfo, winInfo({{1, 60, 3, 8, 0, 0}}));
        step(10.0);
        for (int index : {4, 5, 6}) {
            // Exactly once: zero would mean a bet left lying on the table, two that it was flown
            // twice.
            EXPECT_EQ(views.count("hideBet:" + std::to_string(index)), 1) << "the stack at place " << index;
        }
        EXPECT_EQ(ChipManager::getInstance()->getFlyingChipCount(), 0U) << "every chip landed and left";
        EXPECT_TRUE(ChipManager::getInstance()->collectingAnimationOver());
        EXPECT_EQ(views.paidGroups, (std::vector<std::vector<int>>{{5}}));
        EXPECT_EQ(ChipManager::getInstance()->getPotText(), "$0");
    }
}

TEST_F(HandFlowTest, ZeroChipsAtACashDeskBuysInOrLeaves) {
    struct Case {
        const char* name;
        int64_t money;
        bool buyIn;
    };
    for (const Case& c : {Case{"enough money", 5000, true}, Case{"not enough", 100, false}}) {
        SCOPED_TRACE(c.name);
        views.calls.clear();
        links.calls.clear();
        // The least and the most that can be bought in. The user with 5000 can pay the 200, the
        // one with 100 cannot and is sent to the hall.
        links.configs[10001] = {200, 2000};
        DeskInfo d = threeHanded(0);
        // The local user starts with no chips and seat 1 wins, so the stack is still empty when
        // the payout ends.
        d.players[0] = {kLocalUid, 0, 0, 1, 0};
        d.hand = kHand;
        rrm()->startKeepAlive();
        deliver(kDeskInfo, d.bytes());
        ASSERT_TRUE(game()->hasTableScene());
        user()->setUserMoney(c.money);
        deliver(kWinInfo, winInfo({{1, 100, 0, 8, 0, 0}}));
        step(8.0);
        if (c.buyIn) {
            ASSERT_EQ(views.count("buyIn:200-2000"), 1);
            ASSERT_TRUE(views.buyIn);
            // Throws away what was sent so far, so that the next call returns just what the
            // dialog's answer sends.
            takeRequestTypes();
            views.buyIn(0.5);
            EXPECT_EQ(takeRequestTypes(), std::vector<int32_t>{kBuyInRequest});
            // Half of the way from 200 to 2000: 200 + 0.5 x 1800 = 1100.
            EXPECT_EQ(game()->getBuyInChipByPercent(0.5), 1100);
        } else {
            for (const Call& call : views.calls) EXPECT_NE(call.name.rfind("buyIn:", 0), 0U);
            EXPECT_TRUE(links.has("slideToHall"));
            EXPECT_TRUE(links.has("hallNotice:1"));
            EXPECT_FALSE(game()->getInGame());
            EXPECT_EQ(PlayerManager::getInstance()->getPlayerData(4), nullptr) << "the seats have quit";
        }
    }
}

TEST_F(HandFlowTest, QuitReasonThreeForAnOlderHandIsIgnored) {
    deliver(kDeskInfo, threeHanded().bytes());
    // Names the right desk but the hand before the current one, so neither the table nor the
    // user's money may change.
    deliver(kQuitDesk, quitDesk(3, 500, kDesk, kHand - 1));
    EXPECT_TRUE(game()->hasTableScene());
    EXPECT_FALSE(links.has("hallNotice:0"));
    deliver(kQuitDesk, quitDesk(3, 500, kDesk, kHand));
    EXPECT_FALSE(game()->hasTableScene());
    EXPECT_TRUE(links.has("quitMoneyLoaded"));
    EXPECT_TRUE(links.has("hallNotice:0"));
    // The amount in the message replaces the user's money; it is not added to it.
    EXPECT_EQ(user()->getUserMoney(), 500);
}

TEST_F(HandFlowTest, Error30005LeavesAnOrdinaryDeskAndShowsNoSuchRoomAtAPrivateOne) {
    deliver(kDeskInfo, threeHanded().bytes());
    takeRequestTypes();
    deliver(kServerError, Bytes().i32(30005));
    EXPECT_FALSE(game()->hasTableScene());
    EXPECT_TRUE(links.has("slideToHall"));
    EXPECT_TRUE(posted.empty());
    // Leaving because of the error still tells the server, with a single quit request.
    EXPECT_EQ(takeRequestTypes(), std::vector<int32_t>{kQuitRequest});
    EXPECT_TRUE(views.notices.empty());

    links.calls.clear();
    rrm()->startKeepAlive();
    // Makes the next desk a private one. There the same error shows a notice and keeps the table
    // until the user confirms.
    game()->checkGameMode(11005);
    DeskInfo privateDesk = threeHanded();
    privateDesk.deskNum = kDesk + 1;
    deliver(kDeskInfo, privateDesk.bytes());
    ASSERT_TRUE(game()->hasTableScene());
    deliver(kServerError, Bytes().i32(30005));
    EXPECT_EQ(posted, std::vector<std::string>{Messages::DESK_NOT_EXIST});
    ASSERT_EQ(views.notices.back(), RUtils::getInstance()->getString(44));
    EXPECT_TRUE(game()->hasTableScene());
    // Plays the user pressing OK by calling the stored callback.
    views.noticeOk();
    EXPECT_FALSE(game()->hasTableScene()) << "OK leaves the table";
}

TEST_F(HandFlowTest, ANewDeskStateMidAnimationResetsWithoutStaleCallbacks) {
    playPreflop();
    deliver(kDeskDelta, deskDelta(3, 2, 1, 60, kFlop));
    // The bets leave at 2.0 s, so they have been in the air for 0.05 s when the new desk state
    // arrives.
    step(2.05);
    ASSERT_GT(ChipManager::getInstance()->getFlyingChipCount(), 0U) << "the bets are flying to the pot";

    DeskInfo next = threeHanded();
    next.hand = kHand + 1;
    // The local user now has a blind of 20. If the old chips' landing still ended the old round,
    // it would set this to 0.
    next.players = {{kLocalUid, 0, 980, 1, 20}, {9001, 1, 960, 1, 10}, {9002, 2, 950, 1, 0}};
    deliver(kDeskInfo, next.bytes());
    deliver(kHoleCard, holeCards(0, {3, 1}, {2, 1}, kHand + 1));
    step(0.3);  // the new deal is under way, the old chips land meanwhile

    EXPECT_EQ(place(4)->getPlayerRoundChip(), 20) << "the old collection's end must not zero the new hand's bets";
    EXPECT_EQ(views.count(kFlopInfo), 0) << "the old hand's flop is not turned";
    EXPECT_EQ(CommunityCardManager::getInstance()->getShownIndex(), -1);
    // 0.3 + 0.4 = 0.7 s, the length of a deal for three, counted from the new hole cards.
    step(0.4);
    // One call from the pre-flop deal of the old hand and one from the new.
    EXPECT_EQ(views.count("showUserHands"), 2) << "the new deal completes once";
    EXPECT_EQ(DealingController::getInstance()->getFlyingCardCount(), 0U);
}

TEST_F(HandFlowTest, ANewHandMidDealCountsOnlyItsOwnCards) {
    deliver(kDeskInfo, threeHanded().bytes());
    deliver(kHoleCard, holeCards(0, {3, 1}, {2, 1}));
    // The old deal is cut off here. If its landings still counted, the new one would reach its
    // total before 0.7 s.
    step(0.25);  // the old deal's cards are in the air

    DeskInfo next = threeHanded();
    next.hand = kHand + 1;
    deliver(kDeskInfo, next.bytes());
    deliver(kHoleCard, holeCards(0, {0, 5}, {1, 6}, kHand + 1));
    const double dealt = now();
    step(0.69);
    EXPECT_EQ(views.count("showUserHands"), 0) << "old landings must not count for the new deal";
    step(0.01);
    EXPECT_EQ(views.count("showUserHands"), 1);
    EXPECT_DOUBLE_EQ(since(dealt, views.first("showUserHands")), 0.7);
    EXPECT_EQ(DealingController::getInstance()->getFlyingCardCount(), 0U);
}

TEST_F(HandFlowTest, LeavingMidDealStopsEverythingBeforeTheSeatsAreFreed) {
    deliver(kDeskInfo, threeHanded().bytes());
    deliver(kHoleCard, holeCards(0, {3, 1}, {2, 1}));
    // Round 2 follows the current round 1, so this delta is accepted and its 2 s wait is still
    // running when the table is left.
    deliver(kDeskDelta, deskDelta(2, 2, 1, 60, kFlop));  // a collection is waiting, too
    step(0.25);
    game()->exitMainGame();
    EXPECT_EQ(place(4), nullptr);
    EXPECT_EQ(game()->getPlayerIndex(0), -1) << "lookups answer nothing once the seats have quit";
    const auto& names = views.names();
    const auto stop = std::find(names.begin(), names.end(), "stopSeatActions");
    const auto quit = std::find(names.begin(), names.end(), "quitSeats");
    // The order matters: actions still running on a seat could call back into it after it has
    // quit.
    EXPECT_LT(stop, quit);
    EXPECT_TRUE(links.has("stopChatAndGifts"));
    const size_t calls = views.calls.size();
    // Longer than the rest of the deal and the waiting collection, so anything left behind would
    // have fired by then.
    step(5.0);
    EXPECT_EQ(views.calls.size(), calls) << "no flight or delayed step called back after leaving";
    EXPECT_EQ(DealingController::getInstance()->getFlyingCardCount(), 0U);
}

TEST_F(HandFlowTest, PingAnswersAndTheChipCheckThrottle) {
    engine::ManualClock clock(1'700'000'000'000);
    engine::ScopedClock scoped(clock);
    deliver(kDeskInfo, threeHanded().bytes());
    takeRequestTypes();
    game()->showExit();
    // Comes with no time passed since the first and sends no check. The third comes 6 s later,
    // past the 5 s limit, which makes two.
    game()->showExit();
    clock.advanceMillis(6000);
    game()->showExit();
    int checks = 0;
    // Other request types may be among those taken, so the chip checks are picked out.
    for (int32_t type : takeRequestTypes()) checks += type == kChipCheckRequest ? 1 : 0;
    EXPECT_EQ(checks, 2) << "the chip check goes out at most once in 5 s";

    // The same ping is read in two ways. While a move to another desk is pending it clears the
    // loading state and sends the join; without one, it means the desk no longer exists and the
    // table closes.
    game()->setIsSuitTable(true);
    views.loading = true;
    deliver(kPing, Bytes().i64(1).i64(2).i8(0));
    EXPECT_FALSE(game()->getIsSuitTable());
    EXPECT_FALSE(views.loading);
    EXPECT_TRUE(links.has("addJoinDeskRequest"));
    deliver(kPing, Bytes().i64(1).i64(2).i8(0));
    EXPECT_FALSE(game()->hasTableScene()) << "the desk is gone";
}

TEST_F(HandFlowTest, ServerErrorsStopTheKeepAliveAndPostTheirNotices) {
    struct Case {
        int32_t code;
        const char* posted;  // nullptr: nothing
    };
    const Case cases[] = {{20000, Messages::SESSION_INVALID}, {20001, Messages::SESSION_INVALID},
                          {20009, Messages::SESSION_INVALID}, {40002, Messages::SESSION_INVALID},
                          {30002, Messages::DESK_FULL},       {30004, Messages::WRONG_PASSWORD},
                          {30006, Messages::TOUR_WRONG_TIME}, {50001, Messages::JOIN_DESK_FAIL},
                          {80002, Messages::SERVER_INVALID},  {12345, nullptr}};
    std::vector<std::string> seen;
    for (const Case& c : cases) {
        // A code without a notice has no name to observe.
        if (c.posted == nullptr) continue;
        // Four codes share SESSION_INVALID. Without this removal its observer could be registered
        // four times and one post would be recorded more than once.
        engine::NotificationCenter::getInstance()->removeObserver(&seen, c.posted);
        const std::string name = c.posted;
        engine::NotificationCenter::getInstance()->addObserver(
            &seen, [&seen, name](engine::Ref*) { seen.push_back(name); }, c.posted);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        seen.clear();
        // Each error stops the keep-alive, so it has to run again before the next case can show
        // that.
        rrm()->startKeepAlive();
        deliver(kServerError, Bytes().i32(c.code));
        EXPECT_FALSE(rrm()->needKeepAlive());
        EXPECT_EQ(seen, c.posted ? std::vector<std::string>{c.posted} : std::vector<std::string>{});
    }
    // The observers write to the local list, so they are removed before it goes out of scope.
    engine::NotificationCenter::getInstance()->removeAllObservers(&seen);
}

TEST_F(HandFlowTest, QuitReasonsForThisDeskLeaveOrSwitchAndOthersAreIgnored) {
    deliver(kDeskInfo, threeHanded().bytes());
    deliver(kQuitDesk, quitDesk(1, 800, kDesk + 1, kHand));
    EXPECT_TRUE(game()->hasTableScene()) << "another desk";
    deliver(kQuitDesk, quitDesk(10, 800, kDesk, kHand));
    EXPECT_TRUE(game()->hasTableScene()) << "tournament over outside a championship";
    // Reason 4 takes over the money and resets the game mode but keeps the table, because the
    // server moves the player to another desk.
    deliver(kQuitDesk, quitDesk(4, 700, kDesk, kHand));
    EXPECT_EQ(game()->getGameMode(), -1);
    EXPECT_EQ(views.count("serverSwitch"), 1);
    EXPECT_EQ(user()->getUserMoney(), 700);
    EXPECT_TRUE(game()->hasTableScene());

    // Two hands ahead of the client. Just older hands are refused, so this one ends the game and
    // takes over the 800.
    deliver(kQuitDesk, quitDesk(8, 800, kDesk, kHand + 2));
    EXPECT_FALSE(game()->hasTableScene()) << "a later hand counts";
    EXPECT_EQ(user()->getUserMoney(), 800);
    EXPECT_TRUE(links.has("quitMoneyLoaded"));
    EXPECT_TRUE(links.has("slideToHall"));
    EXPECT_FALSE(links.has("hallNotice:0"));
    EXPECT_FALSE(game()->getInGame());
    EXPECT_EQ(game()->getDeskNum(), -1);
}

TEST_F(HandFlowTest, AWinnerWithMoneyForABiggerDeskIsOfferedItAndMovesThere) {
    links.configs[10001] = {200, 2000};
    // The first number of each pair is what the desk asks for at least. With about 5000 the user
    // reaches 10002, which asks 1000, but not 10003, which asks 50000.
    links.configs[10002] = {1000, 10000};
    links.configs[10003] = {50000, 500000};
    user()->setUserMoney(5000);
    playPreflop();
    deliver(kUserChip, userChip(2, 2, 1, 1, 20, 970));
    deliver(kWinInfo, winInfo({{0, 60, 3, 8, 0, 0}}));
    step(8.0);
    ASSERT_EQ(views.count("suitTableNotice"), 1);
    EXPECT_EQ(game()->getSuitDeskType(), 10002);

    takeRequestTypes();
    views.suitTableOk();
    // The chip check goes out before the quit. The join is not among them, because it waits for
    // the server's answer to the quit.
    EXPECT_EQ(takeRequestTypes(), (std::vector<int32_t>{kChipCheckRequest, kQuitRequest}));
    EXPECT_TRUE(views.loading);
    EXPECT_TRUE(game()->getIsSuitTable());
    deliver(kQuitDesk, quitDesk(0, 0, kDesk, kHand));
    // 5000 and the 60 - 3 = 57 just won. The quit message carried 0 as money, which must not
    // replace this amount.
    EXPECT_TRUE(links.has("joinDesk:10002/5057")) << "the whole money goes with the move";
}

TEST_F(HandFlowTest, ASitAndGoResultIsShownAfterTheLastWinnerGroup) {
    game()->checkGameMode(12001);
    DeskInfo waiting = threeHanded(0);
    // Desk state 0 is a table still waiting for players, which brings its own notice before any
    // blinds are announced.
    waiting.deskState = 0;
    waiting.hand = kHand - 1;
    deliver(kDeskInfo, waiting.bytes());
    ASSERT_EQ(views.notices, std::vector<std::string>{RUtils::getInstance()->getString(198)});
    deliver(kDeskInfo, threeHanded().bytes());
    ASSERT_EQ(views.notices.size(), 2U);
    EXPECT_NE(views.notices[1].find("$10/$20"), std::string::npos) << views.notices[1];
    DeskInfo sameBlind = threeHanded();
    deliver(kDeskInfo, sameBlind.bytes());
    EXPECT_EQ(views.notices.size(), 2U) << "a blind is announced once";
    deliver(kHoleCard, holeCards(0, {3, 1}, {2, 1}));
    step(1.0);
    // The result arrives before the win. It is kept until the winners have been paid, so that its
    // dialog does not cover the payout.
    deliver(kSngResult, Bytes().i32(5).i32(300));
    deliver(kWinInfo, winInfo({{1, 60, 0, 8, 0, 0}}));
    step(8.0);
    EXPECT_EQ(views.count("sngResult:5/300"), 1);
    // Cleared once shown, so that a later hand does not bring the result up again.
    EXPECT_FALSE(game()->getSNGResReceived());
}

TEST_F(HandFlowTest, TheBackKeyWaitsForLoadingLeavesFromTheBuyInAndOtherwiseAsks) {
    deliver(kDeskInfo, threeHanded().bytes());
    views.loading = true;
    // While something is loading the key does nothing, not even ask.
    game()->keyBackClicked();
    EXPECT_EQ(views.count("exitDialog"), 0);
    views.loading = false;
    game()->keyBackClicked();
    ASSERT_EQ(views.count("exitDialog"), 1);
    EXPECT_EQ(views.notices.back(), RUtils::getInstance()->getString(52));
    EXPECT_TRUE(game()->hasTableScene());
    views.buyInOpen = true;
    // With the buy-in open the key closes it and leaves the table without asking first.
    game()->keyBackClicked();
    EXPECT_FALSE(views.buyInOpen);
    EXPECT_FALSE(game()->hasTableScene());
}

}  // namespace
