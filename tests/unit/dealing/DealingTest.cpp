// Dealing, board streets, bet collection and winner payment as engine
// actions, checked at frame boundaries.
#include <gtest/gtest.h>

#include <cmath>

#include "app/RUtils.h"
#include "table/ChipNode.h"
#include "common/TextureConstants.h"
#include "table/PokerNode.h"
#include "unit/handflow/TableFlowHarness.h"

using namespace flow;

namespace {

// Runs the table's deal, board and chip animations on stepped time. The tests read progress from
// the controllers and from the calls that views has recorded by name.
class DealingTest : public TableFlowTest {
protected:
    void SetUp() override {
        RUtils::getInstance()->init();
        TableFlowTest::SetUp();
        game()->startMainGame(nullptr);
        // The tests put nodes on the table layer, so setup stops here if the scene was not made.
        ASSERT_TRUE(game()->hasTableScene());
        // The local user in seat 4, so seat n is player index n.
        place(4)->setDataInGame(kLocalUid, 4, 1000, -1, 0);
        place(4)->setPlayerInDesk(true);
    }

    // Fills a seat with a player whose id is 9000 + index. State 1 takes part in the hand and -1
    // does not; roundChip is the bet lying in front of the seat, which the collect animation picks
    // up.
    static void seat(int index, int64_t handChip, int64_t roundChip, int state = 1) {
        place(index)->setDataInGame(9000 + index, index, handChip, state, roundChip);
        place(index)->setPlayerInDesk(true);
    }

    static engine::Layer* layer() { return game()->getTableLayer(); }
};

// The order starts at the small blind in seat 7 and wraps past 8 to 0 and 2. Seats 1 and 4 are
// occupied but have state -1, so they get no card.
TEST_F(DealingTest, DealsClockwiseFromTheSmallBlindOneRoundAfterTheOther) {
    for (int index : {0, 2, 7, 8}) seat(index, 1000, 0);
    seat(1, 1000, 0, -1);  // seated but out of the hand
    game()->setSmallBlindPosition(7);
    const engine::Rect area = views.tableInnerArea();
    const size_t before = layer()->getChildrenCount();
    DealingController::getInstance()->startDealingAnimation(layer(), area);

    EXPECT_EQ(DealingController::getInstance()->getOrder(), (std::vector<int>{7, 8, 0, 2}));
    // Four players with two cards each add eight nodes to the layer.
    ASSERT_EQ(layer()->getChildrenCount(), before + 8);
    // One stack: the second round below the first, dealt from the top.
    const auto& first = DealingController::getInstance()->getFirstRound();
    const auto& second = DealingController::getInstance()->getSecondRound();
    // Each card lies one point right of and above the one below it. With eight cards the bottom
    // one has offset 0, the front of the second round offset 3 and the front of the first round
    // offset 7.
    const engine::Node* bottom = second.back().get();
    EXPECT_FLOAT_EQ(bottom->getPositionX(), area.getMinX() + area.size.width * 0.47f);
    EXPECT_FLOAT_EQ(bottom->getPositionY(), area.getMinY() + area.size.height * 0.5f);
    EXPECT_FLOAT_EQ(first.front()->getPositionX(), bottom->getPositionX() + 7) << "the top card goes first";
    EXPECT_FLOAT_EQ(first.front()->getPositionY(), bottom->getPositionY() + 7);
    EXPECT_FLOAT_EQ(second.front()->getPositionY(), bottom->getPositionY() + 3);
    EXPECT_FLOAT_EQ(first.front()->getScale(), 0.7f);

    const double start = now();
    step(0.9);
    struct Landing {
        std::string card;
        double at;
    };
    // Player k: first card after k x 0.1 + 0.2 s, second 0.4 s later.
    for (const Landing& l : {Landing{"card0:7", 0.2}, Landing{"card0:8", 0.3}, Landing{"card0:0", 0.4},
                             Landing{"card0:2", 0.5}, Landing{"card1:7", 0.6}, Landing{"card1:2", 0.9}}) {
        SCOPED_TRACE(l.card);
        ASSERT_EQ(views.count(l.card), 1);
        // A landing is seen at a frame boundary, so it may be off by one frame of 1/60 s, plus a
        // little for rounding.
        EXPECT_NEAR(since(start, views.first(l.card)), l.at, 1.0 / 60 + 1e-6);
    }
    EXPECT_EQ(views.count("card0:1"), 0);
    EXPECT_EQ(views.count("showUserHands"), 1);
    EXPECT_EQ(DealingController::getInstance()->getFlyingCardCount(), 0U);
    EXPECT_EQ(layer()->getChildrenCount(), before) << "every flying card is removed";
}

TEST_F(DealingTest, TheLastCardLandsAtExactlyTheDealsDuration) {
    for (int index : {0, 2, 7, 8}) seat(index, 1000, 0);
    game()->setSmallBlindPosition(7);
    DealingController::getInstance()->startDealingAnimation(layer(), views.tableInnerArea());
    step(0.89);
    EXPECT_EQ(views.count("showUserHands"), 0);
    // At 0.89 s the second round's cards due at 0.6, 0.7 and 0.8 s are down, which matches the 3;
    // the first round's four landings are not in the count.
    EXPECT_EQ(DealingController::getInstance()->getLanded(), 3);
    step(0.01);
    EXPECT_EQ(views.count("showUserHands"), 1) << "(2 x 4 - 1) x 0.1 + 0.2 s";
}

// Three flips of 0.6 s run one after the other, 1.8 s in all. The shown index and the next
// countdown change when the last flip ends, not card by card.
TEST_F(DealingTest, TheFlopTurnsCardByCardAndReportsAfterOnePointEightSeconds) {
    CommunityCardManager* board = CommunityCardManager::getInstance();
    const std::pair<int, int> cards[3] = {{0, 1}, {1, 10}, {2, 13}};
    for (int i = 0; i < 3; ++i) {
        board->getPokerData(i)->setType(cards[i].first);
        board->getPokerData(i)->setNum(cards[i].second);
    }
    // The seat that comes back in nextCountdown:2 once the flop is open.
    game()->setNextPosition(2);
    board->showCardsWithAnimation();
    EXPECT_EQ(views.count("info:เปิด3ใบ"), 1);
    // The three cards lie on the board from the start with their backs up; the flip changes the
    // face, not the visibility.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(board->getPokerNode(i)->isVisible());

    step(0.29);
    EXPECT_FALSE(board->getPokerNode(0)->isFaceShown());
    step(0.01);
    EXPECT_TRUE(board->getPokerNode(0)->isFaceShown()) << "the face comes at 90 degrees";
    EXPECT_EQ(board->getPokerNode(0)->getFlipState(), 1);
    step(0.3);
    EXPECT_EQ(board->getPokerNode(0)->getFlipState(), 0) << "a flip takes 0.6 s";
    // State 2 is the first half of a flip, with the back still showing, 1 the half after the face
    // has come, and 0 is rest.
    EXPECT_EQ(board->getPokerNode(1)->getFlipState(), 2) << "the second card starts at 0.6 s";
    // Brings the time to 0.3 + 0.3 + 1.19 = 1.79 s, just short of the end.
    step(1.19);
    EXPECT_EQ(board->getShownIndex(), -1);
    EXPECT_EQ(views.count("nextCountdown:2"), 0);
    step(0.01);
    EXPECT_EQ(board->getShownIndex(), 2);
    EXPECT_EQ(views.count("nextCountdown:2"), 1);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(board->getPokerNode(i)->isFaceShown());

    board->getPokerData(3)->setType(3);
    board->getPokerData(3)->setNum(5);
    // With index 2 shown, the same call now turns card 3 alone, so it takes one flip of 0.6 s. The
    // message counts from one and calls it card 4.
    board->showCardsWithAnimation();
    step(0.59);
    EXPECT_EQ(board->getShownIndex(), 2);
    step(0.01);
    EXPECT_EQ(board->getShownIndex(), 3);
    EXPECT_EQ(views.count("info:ไพ่ใบที่ 4"), 1);
}

TEST_F(DealingTest, AnyShownIndexShortOfTheTurnTurnsCardThree) {
    // A player who joined mid-hand saw 1, 2 or 3 cards at once; the next
    // street is still the turn (card 3), reported as the turn.
    CommunityCardManager* board = CommunityCardManager::getInstance();
    for (int shown : {1, 2, 3}) {
        SCOPED_TRACE(shown);
        // The board and the recorded calls outlive a pass, so both are cleared; otherwise the
        // message count of 1 would fail on the second pass.
        board->resetAllCards();
        views.calls.clear();
        for (int i = 0; i < shown; ++i) {
            board->getPokerData(i)->setType(1);
            board->getPokerData(i)->setNum(2 + i);
        }
        board->showCardsWithoutAnimation();
        // The index is that of the last open card: one card gives 0, three give 2. Starting from 0
        // or 1, the next call must skip the gap and go to card 3.
        ASSERT_EQ(board->getShownIndex(), shown - 1);
        board->getPokerData(3)->setType(2);
        board->getPokerData(3)->setNum(9);
        game()->setNextPosition(2);
        board->showCardsWithAnimation();
        EXPECT_EQ(views.count("info:ไพ่ใบที่ 4"), 1);
        EXPECT_TRUE(board->getPokerNode(3)->isVisible());
        step(0.6);
        EXPECT_EQ(board->getShownIndex(), 3);
        EXPECT_TRUE(board->getPokerNode(3)->isFaceShown());
        EXPECT_FALSE(board->allCardsTurned()) << "the river is still to come";
    }
}

TEST_F(DealingTest, CollectingWaitsTwoSecondsThenFliesAtAThousandPointsPerSecond) {
    // Nobody had bet: the flow hears the end at 2.0 s exactly.
    ChipManager* chips = ChipManager::getInstance();
    chips->showCollectChipAnimation(layer());
    EXPECT_FALSE(chips->collectingAnimationOver());
    step(1.99);
    EXPECT_FALSE(chips->collectingAnimationOver());
    step(0.01);
    EXPECT_TRUE(chips->collectingAnimationOver());

    // The last argument is the bet of the round, so seats 0 and 2 each send one chip to the pot.
    seat(0, 900, 100);
    seat(2, 800, 200);
    chips->showCollectChipAnimation(layer());
    step(2.0);
    ASSERT_EQ(chips->getFlyingChipCount(), 2U);
    EXPECT_EQ(views.count("hideBet:0") + views.count("hideBet:2"), 2);
    const engine::Vec2 pot = views.potIconPlace();
    float longest = 0;
    for (int index : {0, 2}) {
        const engine::Vec2 from = views.seatBetPlace(index);
        // The flights start together and their time depends on distance, so the collection ends
        // with the longest one. A seat 500 points from the pot would need 0.5 s.
        longest = std::max(longest, std::hypot(from.x - pot.x, from.y - pot.y) / 1000.0f);
    }
    // The two checks lie 0.02 s before and after the expected end, a little more than one frame of
    // 1/60 s.
    step(longest - 0.02);
    EXPECT_FALSE(chips->collectingAnimationOver());
    step(0.04);
    EXPECT_TRUE(chips->collectingAnimationOver());
    EXPECT_EQ(chips->getFlyingChipCount(), 0U);
}

TEST_F(DealingTest, WinnerChipsEmptyThePotGroupByGroup) {
    seat(0, 1000, 0);
    seat(2, 1000, 0);
    place(0)->setWinInfo(300, 15, 8, 3, 0);
    place(2)->setWinInfo(100, 5, 0, 3, 0);
    // A win leaves the pot without its second figure: 300 - 15 = 285 for seat 0 and 100 - 5 = 95
    // for seat 2. The pot is set to their sum, so paying both groups must end at $0.
    game()->setCurTotalChip(285 + 95);
    ChipManager* chips = ChipManager::getInstance();
    chips->updateTotalChipView();
    EXPECT_EQ(chips->getPotText(), "$380");

    game()->showWinchipAnimation({0});
    EXPECT_EQ(chips->getPotText(), "$95") << "the group's win leaves the pot as its chips take off";
    const engine::Vec2 pot = views.potIconPlace();
    const engine::Vec2 to = views.seatHandChipPlace(0);
    // Winner chips fly at 200 points per second, a fifth of the collecting speed.
    const double flight = std::hypot(to.x - pot.x, to.y - pot.y) / 200.0;
    step(flight - 0.02);
    EXPECT_EQ(chips->getFlyingChipCount(), 1U);
    step(0.04);
    EXPECT_EQ(chips->getFlyingChipCount(), 0U);
    game()->showWinchipAnimation({2});
    // The text drops at once, so no step is needed before this check.
    EXPECT_EQ(chips->getPotText(), "$0");
}

TEST(ChipLabels, DigitFontTextAndIcons) {
    struct Text {
        int64_t amount;
        const char* text;
    };
    // In this font > is the decimal point, and ; < = mark thousands, millions and billions. One
    // decimal is kept and the rest cut off: 999999 gives 999.9 thousand, not 1000.0. Billions are
    // the largest unit, so five million millions show as 5000.0 of them.
    for (const Text& t : {Text{0, ":0"}, Text{999, ":999"}, Text{1000, ":1>0;"}, Text{1500, ":1>5;"},
                          Text{2345678, ":2>3<"}, Text{999999, ":999>9;"}, Text{5000000000000, ":5000>0="}}) {
        EXPECT_EQ(ChipNode::getChipStr(t.amount), t.text) << t.amount;
    }
    // A card with neither type nor number set shows the back.
    EXPECT_EQ(PokerNode::faceTextureName(-1, -1), TextureConstants::single_imgs::poker::POKER_BG);
}

}  // namespace
