// Cards, seat records and the desk-side rules of the table model.
#include <gtest/gtest.h>

#include <cstdint>

#include "table/MainGameManager.h"
#include "table/Player.h"
#include "table/PlayerManager.h"
#include "table/Poker.h"

namespace {

TEST(PokerTest, RanksAboveThirteenAreAcesAndVisibilityNeedsBothFields) {
    // 14 and 99 both become 1, through constructor and setter alike, while 13 stays a rank of its
    // own.
    EXPECT_EQ(Poker(2, 14).getNum(), 1);
    Poker card;
    card.setNum(13);
    EXPECT_EQ(card.getNum(), 13);
    card.setNum(99);
    EXPECT_EQ(card.getNum(), 1);

    // On the board a card needs a type of 0 or more and a num above 0. The best hand keeps it when
    // either one is set, so 2/0 and -1/5 are kept there but not shown.
    const struct {
        Poker card;
        bool onBoard;
        bool inBestHand;
    } cases[] = {
        {Poker(2, 0), false, true},   {Poker(-1, 5), false, true}, {Poker(-1, -1), false, false},
        {Poker(0, 1), true, true},    {Poker(3, 13), true, true},  {Poker(-1, 0), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.card.isShownOnBoard(), c.onBoard) << c.card.getType() << "/" << c.card.getNum();
        EXPECT_EQ(c.card.isKeptInBestHand(), c.inBestHand) << c.card.getType() << "/" << c.card.getNum();
    }
}

TEST(PlayerTest, CardUsedMaskSpreadsOverHoleAndBoardFlags) {
    // The low two bits flag the hole cards, the higher bit first, and the next five the board
    // cards. In 1101101 the low 01 gives {0, 1} and the remaining 11011 gives {1, 1, 0, 1, 1}. A
    // mask of 0 leaves both lists empty instead of filled with zeros.
    const struct {
        int mask;
        std::vector<int32_t> hand;
        std::vector<int32_t> board;
    } cases[] = {
        {0b1101101, {0, 1}, {1, 1, 0, 1, 1}},
        {0, {}, {}},
        {0b0000011, {1, 1}, {0, 0, 0, 0, 0}},
        {0b1111100, {0, 0}, {1, 1, 1, 1, 1}},
        {0b0000010, {1, 0}, {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        Player player;
        player.setWinInfo(100, 0, 0, 5, 0b1111111);  // earlier flags must not leak into the next hand
        player.setWinInfo(100, 0, 0, 5, c.mask);
        EXPECT_EQ(player.getHandUsed(), c.hand) << c.mask;
        EXPECT_EQ(player.getCommunityCardUsed(), c.board) << c.mask;
        EXPECT_EQ(player.getCardUsed(), c.mask);
    }
}

TEST(PlayerTest, WinAfterFeeGoesOntoTheStack) {
    Player player;
    player.setDataInGame(1, 3, 2000, 1, 100);
    player.setWinInfo(1000, 50, 0, 7, 0);
    EXPECT_EQ(player.getWinChipTotal(), 1000);
    EXPECT_EQ(player.getWinChipFee(), 50);
    EXPECT_EQ(player.getWinChipReal(), 950);
    EXPECT_EQ(player.getPlayerHandChip(), 2950);
    EXPECT_EQ(player.getCurGameRank(), 0);
    EXPECT_EQ(player.getHandType(), 7);
}

// The amounts come from the server: absurd ones saturate instead of overflowing.
TEST(PlayerTest, AbsurdWinAmountsSaturate) {
    Player player;
    // INT64_MIN - 1 and, with the negative fee, INT64_MAX + 1 would overflow, which is undefined
    // for signed integers, so the subtraction stops at the nearer limit.
    player.setWinInfo(INT64_MIN, 1, 0, 2, 0);
    EXPECT_EQ(player.getWinChipReal(), INT64_MIN);
    player.setWinInfo(INT64_MAX, -1, 0, 2, 0);
    EXPECT_EQ(player.getWinChipReal(), INT64_MAX);

    Player rich;
    rich.setDataInGame(1, 3, INT64_MAX - 5, 1, 0);
    // Adding to the stack stops at the limit too: 5 below it plus 100 gives the limit itself.
    rich.setWinInfo(100, 0, 0, 2, 0);
    EXPECT_EQ(rich.getPlayerHandChip(), INT64_MAX);
}

TEST(PlayerTest, ClearingAHandKeepsTheSeatAndClearAllKeepsOnlyThreeRows) {
    Player player;
    player.setDataFromPhp("Somchai", "3", "fb1", 8, 40);
    player.setDataInGame(77, 6, 5000, 1, 200);
    player.setPlayerAction(4);
    player.setPlayerInDesk(true);
    player.setPlayerHand1(Poker(1, 9));
    player.setWinInfo(300, 10, 1, 4, 0b0000011);
    player.setWinFlag(2);
    player.setUserMoney(9000);
    player.setIsAvatarReported(true);
    player.setAddRequestSent(true);
    EXPECT_FALSE(player.getBasicInfoCleared());

    // Values of the hand go back to -1, the card mask to 0 and the card list to empty. The seat
    // has to stay because getPlayerIndex turns the desk by the seat stored at place 4.
    player.clearInfoInGame();
    EXPECT_EQ(player.getPlayerSeat(), 6) << "the local seat must survive a new hand";
    EXPECT_EQ(player.getPlayerUID(), 77);
    EXPECT_EQ(player.getPlayerName(), "Somchai");
    EXPECT_EQ(player.getPlayerHandChip(), -1);
    EXPECT_EQ(player.getPlayerState(), -1);
    EXPECT_EQ(player.getPlayerRoundChip(), -1);
    EXPECT_EQ(player.getPlayerAction(), -1);
    EXPECT_EQ(player.getWinChipReal(), -1);
    EXPECT_EQ(player.getCardUsed(), 0);
    EXPECT_FALSE(player.getPlayerInDesk());
    EXPECT_EQ(player.getPlayerHand1().getNum(), -1);
    EXPECT_TRUE(player.getHandUsed().empty());
    EXPECT_TRUE(player.getAddRequestSent());

    // The win flag, user money and avatar report outlive this call as well; the name falls back to
    // a default, and seat and uid to -1.
    player.clearAll();
    EXPECT_EQ(player.getPlayerSeat(), -1);
    EXPECT_EQ(player.getPlayerUID(), -1);
    EXPECT_EQ(player.getPlayerName(), "Joker");
    EXPECT_EQ(player.getPlayerTotalExp(), -1);
    EXPECT_TRUE(player.getBasicInfoCleared());
    EXPECT_FALSE(player.getAddRequestSent());
    EXPECT_EQ(player.getWinFlag(), 2);
    EXPECT_EQ(player.getUserMoney(), 9000);
    EXPECT_TRUE(player.getIsAvatarReported());
}

TEST(PlayerTest, ProfileDetailFiltersTheBestHandButTheRefreshKeepsItWhole) {
    // The filter follows isKeptInBestHand: -1/-1 goes while 2/0 and -1/5 stay, so five cards
    // become four in their old order. setDataAfterGame stores the list as given, so a caller that
    // wants no empty cards has to leave them out beforehand.
    const std::vector<Poker> hand = {Poker(3, 1), Poker(-1, -1), Poker(2, 0), Poker(-1, 5), Poker(0, 12)};
    Player player;
    player.setPlayerInfoDetail(10, 4, 7, 5000, 30, 100, hand);
    EXPECT_EQ(player.getBestHand(), (std::vector<Poker>{Poker(3, 1), Poker(2, 0), Poker(-1, 5), Poker(0, 12)}));
    EXPECT_EQ(player.getPlayerCareerWin(), 10);
    EXPECT_EQ(player.getPlayerCareerLose(), 4);

    Player refreshed;
    refreshed.setDataAfterGame(2, 8000, 1, 7, 5000, 30, 100, 15, hand);
    EXPECT_EQ(refreshed.getBestHand(), hand);
    EXPECT_EQ(refreshed.getPlayerSeat(), 2);
    EXPECT_EQ(refreshed.getPlayerHonor(), 15);
}

class SeatTest : public ::testing::Test {
protected:
    void SetUp() override { PlayerManager::getInstance()->initPlayers(); }
    void TearDown() override { PlayerManager::getInstance()->quit(); }

    // Seats the local user by writing the record at place 4, which initPlayers must have made,
    // then translates seats 0 to seats - 1. With seats at 0 it just sets mode and seat and returns
    // an empty list.
    static std::vector<int> places(int gameMode, int localSeat, int seats) {
        MainGameManager::getInstance()->setGameMode(gameMode);
        PlayerManager::getInstance()->getPlayerData(4)->setPlayerSeat(localSeat);
        std::vector<int> out;
        for (int seat = 0; seat < seats; ++seat) out.push_back(MainGameManager::getInstance()->getPlayerIndex(seat));
        return out;
    }
};

TEST_F(SeatTest, NineSeatDesksTurnSoTheLocalSeatIsPlaceFour) {
    // The place is (seat - local seat + 4) modulo 9. With local seat 8, seat 0 gives -4 and wraps
    // to 5; with local seat 4, seats and places coincide.
    const struct {
        int mode;
        int localSeat;
        std::vector<int> places;
    } cases[] = {
        {0, 7, {6, 7, 8, 0, 1, 2, 3, 4, 5}}, {0, 0, {4, 5, 6, 7, 8, 0, 1, 2, 3}},
        {2, 8, {5, 6, 7, 8, 0, 1, 2, 3, 4}}, {4, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {6, 1, {3, 4, 5, 6, 7, 8, 0, 1, 2}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(places(c.mode, c.localSeat, 9), c.places) << "mode " << c.mode << " seat " << c.localSeat;
    }
}

TEST_F(SeatTest, FiveSeatDesksUseFivePlacesWhicheverWayTheSubtractionWraps) {
    // Going round from the local seat, the five seats use places 4, 6, 7, 1 and 2; places 0, 3, 5
    // and 8 stay empty. With local seat 3, seat 0 is (0 - 3) modulo 5 = 2 steps on, which is place
    // 7.
    const struct {
        int mode;
        int localSeat;
        std::vector<int> places;
    } cases[] = {
        {1, 3, {7, 1, 2, 4, 6}}, {1, 0, {4, 6, 7, 1, 2}}, {3, 4, {6, 7, 1, 2, 4}}, {3, 2, {1, 2, 4, 6, 7}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(places(c.mode, c.localSeat, 5), c.places) << "mode " << c.mode << " seat " << c.localSeat;
    }
}

TEST_F(SeatTest, UnsetSeatsAndMissingRecordsGiveNoPlace) {
    // Translates nothing, but sets a nine-seat mode and local seat 3. By the formula alone seat -1
    // would then give -1 - 3 + 4 = 0, a real place, so an unset seat has to be caught first.
    places(0, 3, 0);
    MainGameManager* game = MainGameManager::getInstance();
    EXPECT_EQ(game->getPlayerIndex(-1), -1);
    EXPECT_EQ(PlayerManager::getInstance()->getPlayerData(game->getPlayerIndex(-1)), nullptr);
    EXPECT_EQ(PlayerManager::getInstance()->getPlayerData(9), nullptr);
    // A seat beyond the desk maps to no place, at nine- and five-seat desks alike.
    for (int mode : {0, 1, 3}) {
        places(mode, 3, 0);
        // Seat 30 would wrap to (30 - 3 + 4) modulo 9 = 4, the local user's own place, if seats
        // beyond the desk were not refused.
        for (int seat : {100, 30, 127}) {
            EXPECT_EQ(game->getPlayerIndex(seat), -1) << "mode " << mode << " seat " << seat;
        }
    }
    // TearDown calls quit once more after this, so it has to stand being called twice.
    PlayerManager::getInstance()->quit();
    EXPECT_EQ(game->getPlayerIndex(3), -1) << "without the local record nothing can be translated";
}

TEST(MainGameManagerTest, DeskTypesSetTheGameModeOnlyInsideTheirRanges) {
    // The steps run in order on one manager, so a type outside the ranges is judged by the mode
    // the step before it left: 10500 keeps the 3 set by 10400. The desk type itself is stored
    // either way.
    const struct {
        int32_t deskType;
        int32_t mode;
    } steps[] = {
        {10001, 0}, {10101 + 49, 1}, {10201, 2}, {10400, 3},
        {10301 + 199, 3},  // between the cash and private ranges: unchanged
        {11001, 6}, {12000, 6}, {12001, 4}, {12500, 4}, {12501, 4}, {10100, 0}, {-1, 0},
    };
    MainGameManager* game = MainGameManager::getInstance();
    for (const auto& s : steps) {
        game->checkGameMode(s.deskType);
        EXPECT_EQ(game->getDeskType(), s.deskType);
        EXPECT_EQ(game->getGameMode(), s.mode) << s.deskType;
    }
    game->setGameMode(4);
    EXPECT_TRUE(game->isSngMode());
    EXPECT_FALSE(game->isChampionshipGame());
    game->setGameMode(5);
    EXPECT_TRUE(game->isSngMode());
    EXPECT_TRUE(game->isChampionshipGame());
}

TEST(MainGameManagerTest, CardBackFollowsTheSmallBlind) {
    // A limit belongs to the lower back: 50 still gives 1 and 51 gives 2. The last case drops from
    // 6 to 1, so the choice does not depend on the back shown before.
    const struct {
        int32_t smallBlind;
        int back;
    } cases[] = {
        {50, 1}, {51, 2}, {500, 2}, {501, 3}, {5000, 3}, {5001, 4}, {50000, 4}, {500000, 5}, {500001, 6}, {1, 1},
    };
    MainGameManager* game = MainGameManager::getInstance();
    EXPECT_EQ(game->getPokerBackID(), 1);
    for (const auto& c : cases) {
        game->setSmallBlind(c.smallBlind);
        game->resetBgByBlind();
        EXPECT_EQ(game->getPokerBackID(), c.back) << c.smallBlind;
    }
}

TEST(MainGameManagerTest, HandCostIsFrozenInTournamentModes) {
    MainGameManager* game = MainGameManager::getInstance();
    game->setGameMode(0);
    // Set in mode 0, where it takes effect. Modes 4 and 5 then ignore the new value of 0, so 300
    // stands.
    game->initGameCost(300);
    EXPECT_EQ(game->getCurGameCost(), 300);
    for (int mode : {4, 5}) {
        game->setGameMode(mode);
        game->initGameCost(0);
        EXPECT_EQ(game->getCurGameCost(), 300) << mode;
    }
}

}  // namespace
