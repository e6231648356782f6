// Table messages from hand-written frames through the decoder and the
// game-thread queue into the table model, and the table requests back out.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "account/UserModel.h"
#include "common/Messages.h"
#include "engine/NotificationCenter.h"
#include "net/mina/IOBuffer.h"
#include "net/mina/IRequest.h"
#include "net/table/BaseResponse.h"
#include "net/table/RequestEncoder.h"
#include "net/table/RequestResponseManager.h"
#include "net/table/ResponseDecoder.h"
#include "net/table/SocketResponseManager.h"
#include "table/CommunityCardManager.h"
#include "table/GameModel.h"
#include "table/MainGameManager.h"
#include "table/PlayerManager.h"
#include "unit/net/DeliverFrame.h"
#include "unit/net/FrameBytes.h"

using wire::Bytes;

namespace {

constexpr int64_t kLocalUid = 7001;
constexpr int64_t kSessionId = 0x5E55;
constexpr int32_t kDesk = 21;
constexpr int32_t kHand = 300;

// Runs frames against singletons that outlive a single test. posted records the two observed
// notifications in order, and takeRequests shows what the model queued for the server.
class TableMessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserModel::getInstance()->initUser();
        user()->userLoginSuccess(kLocalUid, kSessionId);
        PlayerManager::getInstance()->initPlayers();
        CommunityCardManager::getInstance()->initCards();
        rrm()->holdRequests(true);
        // A running keep-alive marks the user as still at a table. Once it is stopped, the same
        // desk state is refused and answered with a quit.
        rrm()->startKeepAlive();
        game()->setGameMode(0);
        engine::NotificationCenter::getInstance()->addObserver(
            this, [this](engine::Ref*) { posted.push_back(Messages::MAINGAME_START); }, Messages::MAINGAME_START);
        engine::NotificationCenter::getInstance()->addObserver(
            this, [this](engine::Ref*) { posted.push_back(Messages::SERVER_INVALID); }, Messages::SERVER_INVALID);
    }

    void TearDown() override {
        // The observers capture this, so they must be gone before the fixture is destroyed.
        engine::NotificationCenter::getInstance()->removeAllObservers(this);
        rrm()->clearRequest();
        PlayerManager::getInstance()->quit();
        CommunityCardManager::getInstance()->quit();
    }

    static RequestResponseManager* rrm() { return RequestResponseManager::getInstance(); }
    static MainGameManager* game() { return MainGameManager::getInstance(); }
    static User* user() { return UserModel::getInstance()->getUser(); }
    static Player* place(int index) { return PlayerManager::getInstance()->getPlayerData(index); }

    static void deliver(int32_t type, const Bytes& payload) { wire::deliver(type, payload); }

    // Common prefix of the messages about a running hand. The defaults match deskInfo, so the
    // prefix fits once that state has been delivered.
    static Bytes desk(int32_t deskNum = kDesk, int32_t hand = kHand) { return Bytes().i32(deskNum).i32(hand); }

    // A full desk state at desk 21, hand 300: the local user in seat 7 with
    // 20 in this round, another player in seat 0, flop shown.
    static Bytes deskInfo(int32_t smallBlind = 20) {
        Bytes p;
        p.i8(0).i32(kDesk).i32(kHand).i8(2).i64(40).i8(7).i8(0).i8(1).i32(smallBlind).i32(1).i64(40).i8(0).i8(1).i32(
            15000).i64(160);
        // The board takes five entries, with -1/-1 for a card that is not shown yet.
        p.card(0, 1).card(1, 10).card(2, 13).card(-1, -1).card(-1, -1);
        // Two players follow, each with uid, seat, stack and round chips among the fields. The
        // local user comes second, so the seat to rotate by is not known yet when the first entry
        // is read.
        p.i8(2);
        p.i64(9002).i8(0).i64(960).i8(1).i64(40).i64(0);
        p.i64(kLocalUid).i8(7).i64(980).i8(1).i64(20).i64(0);
        return p;
    }

    std::vector<std::string> takeRequests() {
        std::vector<std::string> out;
        // drain hands over raw pointers, so each request is owned here and freed after encoding,
        // as is the buffer from doEncode. The strings keep the order of the queue.
        for (mina::IRequest* request : rrm()->getRequestQueue().drain()) {
            std::unique_ptr<mina::IRequest> owned(request);
            std::unique_ptr<mina::IOBuffer> frame(RequestEncoder().doEncode(nullptr, request));
            out.push_back(wire::hex(*frame));
        }
        return out;
    }

    // The length counts the bytes after itself. Type, uid and session id take 4 + 8 + 8 = 20, so a
    // request without a body has length 20 and one with two i32 fields has 28.
    static Bytes userHeader(int32_t length, int32_t type) {
        return Bytes().i32(length).i32(type).i64(kLocalUid).i64(kSessionId);
    }

    std::vector<std::string> posted;
};

TEST_F(TableMessagesTest, FullDeskStateFillsTheLocalPlaceFirstThenTheOthers) {
    // A stale desk and turn, so that the checks below show both being overwritten. The change from
    // desk 5 to 21 is also what sets isFirstInCurDesk.
    game()->setDeskNum(5);
    game()->setNextPosition(3);
    deliver(40002, deskInfo());

    EXPECT_EQ(posted, std::vector<std::string>{Messages::MAINGAME_START});
    EXPECT_TRUE(game()->getInGame());
    EXPECT_EQ(game()->getDeskNum(), kDesk);
    EXPECT_EQ(game()->getCurHand(), kHand);
    EXPECT_TRUE(game()->isFirstInCurDesk());
    EXPECT_EQ(game()->getDeskState(), 2);
    EXPECT_EQ(game()->getCurRound(), 1);
    EXPECT_EQ(game()->getCurRoundChip(), 40);
    EXPECT_EQ(game()->getCurTotalChip(), 160);
    EXPECT_EQ(game()->getCountDownTime(), 15000);
    EXPECT_EQ(game()->getSmallBlind(), 20);
    EXPECT_EQ(game()->getDealerPosition(), 7);
    EXPECT_EQ(game()->getBigBlindPosition(), 1);
    EXPECT_FALSE(game()->getNeedDealing());
    EXPECT_EQ(game()->getNextPosition(), -1) << "the turn comes with the next-player message";
    EXPECT_FALSE(game()->getCanRaise());
    // The hand cost starts from the local user's own 20 in this round, not from the other player's
    // 40.
    EXPECT_EQ(game()->getCurGameCost(), 20);

    // Place 4 belongs to the local user. Another seat goes to (seat - local seat + 4) modulo 9, so
    // seat 0 gives 0 - 7 + 4 = -3, which wraps to 6.
    EXPECT_EQ(place(4)->getPlayerUID(), kLocalUid);
    EXPECT_EQ(place(4)->getPlayerSeat(), 7);
    EXPECT_EQ(place(4)->getPlayerHandChip(), 980);
    EXPECT_TRUE(place(4)->getPlayerInDesk());
    // Seat 0 seen from seat 7 is place 6, although its entry came first.
    EXPECT_EQ(place(6)->getPlayerUID(), 9002);
    EXPECT_EQ(place(6)->getPlayerRoundChip(), 40);
    EXPECT_TRUE(place(6)->getPlayerInDesk());
    EXPECT_FALSE(place(0)->getPlayerInDesk());

    const Poker* river = CommunityCardManager::getInstance()->getPokerData(4);
    EXPECT_EQ(*CommunityCardManager::getInstance()->getPokerData(1), Poker(1, 10));
    EXPECT_FALSE(river->isShownOnBoard());
}

TEST_F(TableMessagesTest, FullDeskStateClearsTheLastHandFromEveryPlace) {
    // Seat 5 seen from seat 7 is place 2 as well, but the frame has no entry for it, so nothing
    // but the clearing step can reset this record.
    place(2)->setDataInGame(55, 5, 100, 1, 10);
    place(2)->setPlayerInDesk(true);
    deliver(40002, deskInfo());
    EXPECT_FALSE(place(2)->getPlayerInDesk());
    EXPECT_EQ(place(2)->getPlayerState(), -1);

    deliver(40002, deskInfo());
    EXPECT_FALSE(game()->isFirstInCurDesk()) << "the same desk again";
}

TEST_F(TableMessagesTest, FullDeskStateAfterLeavingOnlySendsAQuit) {
    // These differ from the frame's 21 and 300, so the quit shows which pair it carries: the desk
    // and hand held by the game manager.
    game()->setDeskNum(4);
    game()->setCurHand(9);
    rrm()->stopKeepAlive();
    deliver(40002, deskInfo());
    EXPECT_EQ(takeRequests(), std::vector<std::string>{wire::hex(userHeader(28, 50000).i32(4).i32(9))});
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(game()->getDeskNum(), 4);
    EXPECT_EQ(game()->getCurHand(), 9);
    EXPECT_FALSE(place(4)->getPlayerInDesk());
}

TEST_F(TableMessagesTest, DeskMessagesApplyOnlyToTheCurrentDeskAndHand) {
    deliver(40002, deskInfo());
    // A mismatch in either number is enough to drop the message, an older hand included, and -1/-1
    // is no wildcard.
    const struct {
        int32_t deskNum;
        int32_t hand;
        bool applies;
    } cases[] = {{kDesk + 1, kHand, false}, {kDesk, kHand - 1, false}, {-1, -1, false}, {kDesk, kHand, true}};
    int32_t minRaise = 100;
    for (const auto& c : cases) {
        // Each frame brings a minimum raise not used before, 101 to 104, so a match shows that
        // this very frame was applied.
        ++minRaise;
        deliver(17002, desk(c.deskNum, c.hand).i32(1).i64(minRaise).i64(80).i8(0).i8(1));
        EXPECT_EQ(game()->getMinRaise() == minRaise, c.applies) << c.deskNum << "/" << c.hand;
    }
    // The next position is kept as the seat number from the frame, 0, not as the translated place
    // 6.
    EXPECT_EQ(game()->getNextPosition(), 0);
    EXPECT_TRUE(game()->getCanRaise());
    EXPECT_EQ(game()->getCurRoundChip(), 80);
}

TEST_F(TableMessagesTest, RoundEndAppliesOnlyWhenItIsTheNextRound) {
    deliver(40002, deskInfo());  // round 1
    // With round 1 current, 1 is a repeat, 3 skips a round and 0 lies behind. The fourth card in
    // these frames would change the board if one of them got through.
    for (int32_t round : {1, 3, 0}) {
        deliver(70002, desk().i32(round).i8(3).i64(80).i64(0).i8(2).i8(1).i64(400).card(0, 1).card(1, 10).card(2, 13)
                           .card(3, 4).card(-1, -1));
        EXPECT_EQ(game()->getCurRound(), 1) << round;
        EXPECT_EQ(game()->getDeskState(), 2) << round;
        EXPECT_EQ(CommunityCardManager::getInstance()->getPokerData(3)->getNum(), -1) << round;
    }
    deliver(70002, desk().i32(2).i8(3).i64(80).i64(0).i8(2).i8(1).i64(400).card(0, 1).card(1, 10).card(2, 13).card(
                                                                                                           3, 4)
                       .card(-1, -1));
    EXPECT_EQ(game()->getCurRound(), 2);
    EXPECT_EQ(game()->getDeskState(), 3);
    EXPECT_EQ(game()->getNextPosition(), 2);
    EXPECT_EQ(game()->getMinRaise(), 80);
    EXPECT_EQ(game()->getCurRoundChip(), 0);
    EXPECT_EQ(game()->getCurTotalChip(), 400);
    EXPECT_EQ(*CommunityCardManager::getInstance()->getPokerData(3), Poker(3, 4));
    // The frame's flag is 1, so the false here is what the desk state left behind.
    EXPECT_FALSE(game()->getCanRaise()) << "canRaise of a round end is not applied";
}

TEST_F(TableMessagesTest, ActionsApplyOnlyInTheirRoundAndCountTheLocalHandCost) {
    deliver(40002, deskInfo());  // round 1, local seat 7 with 20 in
    // Another round: nothing changes, not even the round.
    deliver(20002, desk().i32(2).i32(0).i8(7).i8(3).i64(40).i64(960));
    EXPECT_EQ(game()->getCurRound(), 1);
    EXPECT_EQ(place(4)->getPlayerRoundChip(), 20);
    EXPECT_EQ(game()->getCurGameCost(), 20);

    // Of the two round numbers the second is the round the action belongs to and must equal the
    // current one; the first becomes the current round. The frame above was refused because its
    // second number was 0, while 1 and 1 passes and leaves the round as it was.
    deliver(20002, desk().i32(1).i32(1).i8(7).i8(3).i64(40).i64(960));
    EXPECT_EQ(place(4)->getPlayerRoundChip(), 40);
    EXPECT_EQ(place(4)->getPlayerHandChip(), 960);
    EXPECT_EQ(place(4)->getPlayerAction(), 3);
    // The cost grows by the difference in round chips: 40 - 20 = 20 on top of the 20 from the desk
    // state.
    EXPECT_EQ(game()->getCurGameCost(), 40) << "the call added 20";

    // Seat 0 raises and closes the round.
    deliver(20002, desk().i32(2).i32(1).i8(0).i8(4).i64(120).i64(840));
    EXPECT_EQ(game()->getCurRound(), 2);
    EXPECT_EQ(place(6)->getPlayerRoundChip(), 120);
    EXPECT_EQ(place(6)->getPlayerAction(), 4);
    // Another player's chips do not count towards the local cost.
    EXPECT_EQ(game()->getCurGameCost(), 40);
}

TEST_F(TableMessagesTest, SeatMessagesWriteTheRecordAtTheTranslatedPlace) {
    deliver(40002, deskInfo());
    // Seat 3 with local seat 7 gives 3 - 7 + 4 = 0, so the newcomer lands at place 0. The frame
    // has no round chips, and the record starts them at 0.
    deliver(10002, desk().i64(9005).i8(3).i64(2500).i8(-1));
    EXPECT_EQ(place(0)->getPlayerUID(), 9005);
    EXPECT_EQ(place(0)->getPlayerHandChip(), 2500);
    EXPECT_EQ(place(0)->getPlayerState(), -1);
    EXPECT_EQ(place(0)->getPlayerRoundChip(), 0);
    EXPECT_TRUE(place(0)->getPlayerInDesk());
}

TEST_F(TableMessagesTest, WinnersGetTheirWinsAndTheHandCostEnds) {
    deliver(40002, deskInfo());
    Bytes payload = desk().i8(2);
    payload.i8(7).i64(0).i64(1000).i64(50).i8(0).i8(5).i8(0b1101101);
    // This entry stops after the hand type. Without a mask byte its card flags read as 0.
    payload.i8(0).i64(0).i64(0).i64(0).i8(1).i8(1);
    deliver(60002, payload);
    // 1000 won less a fee of 50 is 950, and that amount goes onto the stack of 980.
    EXPECT_EQ(place(4)->getWinChipReal(), 950);
    EXPECT_EQ(place(4)->getPlayerHandChip(), 980 + 950);
    // The low two bits of the mask, 01, are the hole cards, and the five above them, 11011, the
    // board cards.
    EXPECT_EQ(place(4)->getHandUsed(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(place(4)->getCommunityCardUsed(), (std::vector<int32_t>{1, 1, 0, 1, 1}));
    EXPECT_EQ(place(6)->getHandType(), 1);
    EXPECT_EQ(place(6)->getCardUsed(), 0);
    EXPECT_EQ(game()->getCurGameCost(), 0);
}

TEST_F(TableMessagesTest, ProfileRefreshCountsResultsAndSetsTheLocalMoney) {
    deliver(40002, deskInfo());
    place(4)->setPlayerCareerWin(10);
    place(6)->setPlayerCareerLose(3);
    // A win flag of 2 adds one to the career wins and 1 adds one to the losses; 0 changes neither.
    // The fourth card is -1/-1 and is left out of the best hand, so four of the five remain.
    auto record = [](int seat, int64_t money, int winFlag, int level) {
        return Bytes().i64(0).i8(seat).i64(money).i32(level).i32(5).i32(500).i32(9).i8(winFlag).i64(777).card(3, 1)
            .card(3, 13).card(3, 12).card(-1, -1).card(3, 10);
    };
    deliver(24003, Bytes().i8(3).append(record(7, 50000, 2, 12)).append(record(0, 100, 1, 3)).append(record(5, 1, 0, 1)));

    EXPECT_EQ(place(4)->getPlayerCareerWin(), 11);
    EXPECT_EQ(place(4)->getPlayerLevel(), 12);
    EXPECT_EQ(place(4)->getPlayerHonor(), 9);
    EXPECT_EQ(place(4)->getBestHand().size(), 4u);
    EXPECT_EQ(place(6)->getPlayerCareerLose(), 4);
    EXPECT_EQ(place(6)->getPlayerCareerWin(), 0);
    EXPECT_EQ(place(2)->getPlayerLevel(), 1) << "seat 5 from seat 7 is place 2";
    EXPECT_EQ(place(2)->getPlayerCareerWin(), 0);
    EXPECT_EQ(place(2)->getPlayerCareerLose(), 0);

    EXPECT_EQ(user()->getUserMoney(), 50000 - 980) << "the chips on the table are not in the purse";
    EXPECT_TRUE(user()->userMoneyUpdated());
    EXPECT_EQ(user()->getWinNum(), 11);
    EXPECT_EQ(user()->getLevel(), 12);
    EXPECT_EQ(user()->getHonor(), 9);
    EXPECT_EQ(user()->getBiggestWin(), 777);
    EXPECT_TRUE(user()->getUserDetailChanged());
}

TEST_F(TableMessagesTest, MoneyMessagesChargeTheLocalUser) {
    user()->setUserMoney(10000);
    deliver(15003, Bytes().i32(300));
    EXPECT_EQ(user()->getUserMoney(), 9700);
    game()->setGameMode(0);
    // The second number, 10, takes no part in the charge: 9700 - 2000 = 7700.
    deliver(80001, Bytes().i64(2000).i32(10));
    EXPECT_EQ(user()->getUserMoney(), 7700);
}

TEST_F(TableMessagesTest, QuitReasonsKickOnlyFromTheCurrentDeskAndOnlyElevenPostsServerInvalid) {
    // Reasons 1, 5, 8 and 9 take the player off the current desk with the
    // server's money; a kick for another desk or an earlier hand is stale.
    const struct {
        int32_t reason;
        int32_t deskNum;
        int32_t hand;
        int64_t money;  // the user's money afterwards
    } cases[] = {
        {1, kDesk, kHand, 100},     {5, kDesk, kHand, 100},     {8, kDesk, kHand + 1, 100}, {9, kDesk, kHand, 100},
        {5, kDesk + 1, kHand, 5000}, {9, kDesk, kHand - 1, 5000}, {2, kDesk, kHand, 5000},    {6, kDesk, kHand, 5000},
        {7, kDesk, kHand, 5000},    {12, kDesk, kHand, 5000},   {-1, kDesk, kHand, 5000},
    };
    // A kick applies when its desk is the current one and its hand is not earlier, so hand 301
    // still counts while 299 does not. Where it applies the money becomes the frame's 100;
    // otherwise it stays 5000.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "reason " << c.reason << " desk " << c.deskNum << " hand " << c.hand);
        // Set afresh for each case, because a kick that applied may have changed the desk and
        // hand.
        game()->setDeskNum(kDesk);
        game()->setCurHand(kHand);
        user()->setUserMoney(5000);
        deliver(50003, Bytes().i32(c.reason).i64(100).i32(c.deskNum).i32(c.hand));
        EXPECT_EQ(user()->getUserMoney(), c.money);
    }
    EXPECT_TRUE(posted.empty());
    deliver(50003, Bytes().i32(11).i64(100).i32(kDesk).i32(kHand));
    EXPECT_EQ(posted, std::vector<std::string>{Messages::SERVER_INVALID});
}

TEST_F(TableMessagesTest, SitAndGoResultIsKeptForTheEndOfTheHand) {
    deliver(26002, Bytes().i32(3).i32(1500));
    EXPECT_EQ(game()->getSNGRank(), 3);
    EXPECT_EQ(game()->getSNGBonus(), 1500);
    EXPECT_TRUE(game()->getSNGResReceived());
}

TEST_F(TableMessagesTest, TableRequestsCarryTheCurrentDeskState) {
    deliver(40002, deskInfo());
    // The bet takes desk, hand and round from the game manager, so a desk state has to be in
    // before it can carry 21, 300 and 1.
    GameModel::getInstance()->bet(4, 500);
    GameModel::getInstance()->sendGiftToAll(12);
    GameModel::getInstance()->sendGiftTo(9002, 3);
    GameModel::getInstance()->sendChatMsg("hi");
    GameModel::getInstance()->buyIn(3000);
    GameModel::getInstance()->forceCheckChip();
    GameModel::getInstance()->quit();
    // In call order. A uid of -1 addresses a gift to the whole table. The two-character text takes
    // six bytes, which makes the chat length 20 + 4 + 6 = 30.
    EXPECT_EQ(takeRequests(), (std::vector<std::string>{
                                  wire::hex(userHeader(44, 20000).i32(kDesk).i32(kHand).i32(1).i32(4).i64(500)),
                                  wire::hex(userHeader(32, 15000).i64(-1).i32(12)),
                                  wire::hex(userHeader(32, 15000).i64(9002).i32(3)),
                                  wire::hex(userHeader(30, 14000).i32(kDesk).text("hi")),
                                  wire::hex(userHeader(28, 16000).i64(3000)),
                                  wire::hex(userHeader(20, 28000)),
                                  wire::hex(userHeader(28, 50000).i32(kDesk).i32(kHand)),
                              }));
}

TEST_F(TableMessagesTest, LogoutWithoutAConnectionSendsNothingButForgetsTheDeskType) {
    // Stores a desk type other than -1, so that the reset by logout is visible.
    game()->checkGameMode(10001);
    GameModel::getInstance()->logout();
    EXPECT_TRUE(takeRequests().empty());
    EXPECT_EQ(game()->getDeskType(), -1);
}

}  // namespace
