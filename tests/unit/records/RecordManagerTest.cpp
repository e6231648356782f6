// The table log: its length, the winner and board lines of a hand.
#include <gtest/gtest.h>

#include "app/RUtils.h"
#include "table/CommunityCardManager.h"
#include "table/Player.h"
#include "table/PlayerManager.h"
#include "table/RecordManager.h"

namespace {

// The managers are singletons that outlive a test, so players, board and log are put back to a
// known state before each one. seat returns a pointer to the manager's own player, and changes
// made through it are what addGameRes reads.
class RecordManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerManager::getInstance()->initPlayers();
        CommunityCardManager::getInstance()->initCards();
        records()->clearRecord();
        // Has to follow clearRecord, which raises the redraw flag itself.
        records()->setNeedUpdateRecord(false);
    }
    static RecordManager* records() { return RecordManager::getInstance(); }
    static Player* seat(int index, const std::string& name) {
        Player* p = PlayerManager::getInstance()->getPlayerData(index);
        p->setPlayerInDesk(true);
        p->setPlayerName(name);
        return p;
    }
    static const std::string& text(int n) { return RUtils::getInstance()->getString(n); }
};

TEST_F(RecordManagerTest, KeepsTheLastThirtyLinesAndAsksForARedraw) {
    // With 31 lines added, the oldest is dropped, so the list runs from "2" to "31".
    for (int i = 1; i <= 31; ++i) records()->addRecord("p", std::to_string(i), 0);
    const auto list = records()->getRecordList();
    ASSERT_EQ(list.size(), 30u);
    EXPECT_EQ(list.front().getContent(), "2");
    EXPECT_EQ(list.back().getContent(), "31");
    EXPECT_TRUE(records()->getNeedUpdateRecord());
    // The flag is lowered first, so that finding it raised afterwards proves that clearing asks
    // for a redraw too.
    records()->setNeedUpdateRecord(false);
    records()->clearRecord();
    EXPECT_TRUE(records()->getRecordList().empty());
    EXPECT_TRUE(records()->getNeedUpdateRecord());
}

TEST_F(RecordManagerTest, ShowdownWinnerGetsCardsAndCategoryThenTheBoard) {
    Player* winner = seat(2, "Somchai");
    winner->setWinChipReal(1500);
    // The category in the line comes from this stored type and is not worked out from the cards.
    winner->setHandType(7);  // flush
    winner->setPlayerHand1(Poker(3, 1));
    winner->setPlayerHand2(Poker(2, 10));
    Player* loser = seat(4, "me");
    loser->setHandType(3);
    // The fifth card was not dealt. It must leave no mark in the board line, which ends after the
    // queen.
    const Poker board[5] = {Poker(2, 2), Poker(2, 7), Poker(0, 13), Poker(2, 12), Poker(-1, -1)};
    for (int i = 0; i < 5; ++i) *CommunityCardManager::getInstance()->getPokerData(i) = board[i];

    records()->addGameRes();
    const auto list = records()->getRecordList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].getSender(), "Somchai");
    // The net win is shortened to K, then come both hole cards and the category in brackets. In
    // the symbols suit 3 is a spade, 2 a heart and 0 a club. The loser at place 4 gets no line.
    EXPECT_EQ(list[0].getContent(), text(200) + "$1.5K   ♠A♥10 (" + text(59) + ")");
    EXPECT_EQ(list[0].getRecordType(), 0);
    EXPECT_EQ(list[1].getSender(), text(16));
    EXPECT_EQ(list[1].getContent(), "♥2♥7♣K♥Q");
    EXPECT_EQ(list[1].getRecordType(), 1);
}

TEST_F(RecordManagerTest, PotWonWithoutShowdownIsOneLineWithoutCards) {
    Player* winner = seat(0, "ABCDEFGHIJ");
    winner->setWinChipReal(300);
    winner->setHandType(1);
    // The winner has a card set, yet with hand type 1 it must not appear in the line, and no board
    // line follows.
    winner->setPlayerHand1(Poker(3, 1));
    seat(4, "me")->setHandType(0);
    records()->addGameRes();
    const auto list = records()->getRecordList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].getSender(), "ABCDEFGH..");
    EXPECT_EQ(list[0].getContent(), text(200) + "$300");
}

TEST_F(RecordManagerTest, WinnerNamesAreCutOnWholeCharacters) {
    // The limit is eight bytes, not eight characters, and the two dots come on top of it. A name
    // of exactly eight bytes stays whole. In the last case the Thai letter would end at byte 10,
    // so seven bytes remain.
    const struct {
        std::string name, shown;
    } cases[] = {
        {"ABCDEFGH", "ABCDEFGH"},
        {"ABCDEFGHI", "ABCDEFGH.."},
        {"สมชาย", "สม.."},      // three-byte characters: two fit in eight bytes
        {"Aสมชาย", "Aสม.."},    // 1 + 3 + 3 bytes, the next one would end at byte 10
        {"ABCDEFGส", "ABCDEFG.."},
    };
    for (const auto& c : cases) EXPECT_EQ(RecordManager::winnerName(c.name), c.shown) << c.name;
}

TEST_F(RecordManagerTest, ChatLineNamesThePlayerAtThatPlace) {
    seat(6, "นก");
    records()->addChatRecord(6, "สวัสดี");
    // No name was set at place 9. The chat line is still recorded, with an empty sender.
    records()->addChatRecord(9, "?");
    const auto list = records()->getRecordList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].getSender(), "นก");
    EXPECT_EQ(list[0].getContent(), "สวัสดี");
    EXPECT_EQ(list[1].getSender(), "");
}

}  // namespace
