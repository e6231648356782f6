// Whole hands against the reference servers: play now from the lobby, the
// table server seats the player, an automatic player presses the betting
// buttons through touches for twenty hands, then leaves; the chips on both
// sides agree with what the server recorded.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "ClientHarness.h"
#include "TablePlay.h"
#include "account/CoverLayer.h"
#include "account/CoverManager.h"
#include "account/User.h"
#include "account/UserModel.h"
#include "app/GameLayerManager.h"
#include "app/UIButton.h"
#include "app/UILayer.h"
#include "engine/Scene.h"
#include "lobby/DeskList.h"
#include "lobby/HallLayer.h"
#include "lobby/HallManager.h"
#include "net/table/RequestResponseManager.h"
#include "table/BetController.h"
#include "table/RaisePanel.h"
#include "table/MainGameManager.h"
#include "table/Player.h"
#include "table/PlayerManager.h"

namespace {

using e2e::ClientHarness;
using namespace e2e;

constexpr int kHands = 20;

// Raises through the panel whenever it may and keeps more than a quarter of
// what it sat down with: the raise button, then a pot-fraction button in turn
// (a third, half, the whole pot) or the slider's minimum when that one is
// off, then confirm. Otherwise it plays as autoPlay does.
bool autoRaise(long& raises, int64_t keep) {
    BetController* bets = BetController::getInstance();
    if (!bets->getBetGroup() || !shown(bets->getBetGroup())) return false;
    RaisePanel* panel = bets->getRaisePanel();
    if (panel && shown(panel) && offered(bets->getConfirmBtn())) {
        UIButton* fractions[] = {panel->getThirdPotBtn(), panel->getHalfPotBtn(), panel->getPotBtn()};
        UIButton* pick = fractions[raises % 3];
        if (offered(pick)) ClientHarness::tap(pick);
        ClientHarness::tap(bets->getConfirmBtn());
        ++raises;
        return true;
    }
    const Player* me = PlayerManager::getInstance()->getPlayerData(PlayerManager::kLocalIndex);
    if (me && me->getPlayerHandChip() > keep && offered(bets->getRaiseBtn())) {
        ClientHarness::tap(bets->getRaiseBtn());
        return true;
    }
    return autoPlay();
}

// Cover, guest sign-in, lobby, play now: seated at a table. `startMoney` is
// the account's money before the join.
void signInAndSitDown(ClientHarness& h, int64_t& uid, int64_t& startMoney) {
    ASSERT_TRUE(h.serversUp());
    ASSERT_TRUE(h.stepUntil(coverShown, 60 * 20));
    ClientHarness::tap(CoverManager::getInstance()->getCoverLayer()->getGuestButton());
    ASSERT_TRUE(h.stepUntil(lobbyShown));
    User* user = UserModel::getInstance()->getUser();
    uid = user->getUserID();
    startMoney = h.servers().store().money(uid);
    ASSERT_EQ(user->getUserMoney(), startMoney);

    ClientHarness::tapCentre(HallManager::getInstance()->getHallLayer()->getDeskList()->getItemOfKind(0));
    ASSERT_TRUE(h.stepUntil(tableShown)) << "choseGameServer, connect, ping, join, desk state, maingame_start";
    EXPECT_TRUE(RequestResponseManager::getInstance()->isConnected());
    EXPECT_EQ(user->getMoneyBeforeJoin(), startMoney);
}

TEST(HandsTest, TwentyHandsAgainstBotsKeepTheMoneyInStep) {
    ClientHarness h(tableOptions());
    int64_t uid = 0, startMoney = 0;
    ASSERT_NO_FATAL_FAILURE(signInAndSitDown(h, uid, startMoney));
    User* user = UserModel::getInstance()->getUser();

    const int64_t handsAtJoin = h.servers().table().stats().handsPlayed;
    std::set<int32_t> handsSeen;
    long presses = 0;
    const bool played = h.stepUntil(
        [&] {
            const int32_t hand = MainGameManager::getInstance()->getCurHand();
            if (hand >= 0 && handsSeen.insert(hand).second) {
                const Player* me = PlayerManager::getInstance()->getPlayerData(PlayerManager::kLocalIndex);
                std::printf("e2e: hand %d, my chips %lld\n", hand, me ? static_cast<long long>(me->getPlayerHandChip()) : -2LL);
            }
            if (autoPlay()) ++presses;
            return h.servers().table().stats().handsPlayed - handsAtJoin >= kHands;
        },
        60L * 60 * 30);
    ASSERT_TRUE(played) << "hands played: " << h.servers().table().stats().handsPlayed - handsAtJoin;
    EXPECT_GT(presses, 0) << "the automatic player acted through the betting buttons";

    // Everybody else at the table shows the profile the web side has for them.
    int others = 0;
    for (int i = 0; i < PlayerManager::kPlayerCount; ++i) {
        const Player* p = PlayerManager::getInstance()->getPlayerData(i);
        if (i == PlayerManager::kLocalIndex || !p || !p->getPlayerInDesk()) continue;
        const auto account = h.servers().store().user(p->getPlayerUID());
        ASSERT_TRUE(account) << "seat " << i;
        EXPECT_EQ(p->getPlayerName(), account->name) << "seat " << i;
        EXPECT_EQ(PlayerManager::getInstance()->getPlayerNode(i)->getPlayerName(), account->name) << "seat " << i;
        ++others;
    }
    EXPECT_GT(others, 0);

    ASSERT_NO_FATAL_FAILURE(leaveAndExpectMoneyInStep(h, uid, startMoney));
    const int64_t serverMoney = h.servers().store().money(uid);
    const int64_t net = h.servers().store().netOfHands(uid);
    std::printf("e2e: hands played %lld (client saw %zu), presses %ld, start %lld, net %lld, client money %lld, "
                "server money %lld, frames %ld\n",
                static_cast<long long>(h.servers().table().stats().handsPlayed - handsAtJoin), handsSeen.size(),
                presses, static_cast<long long>(startMoney), static_cast<long long>(net),
                static_cast<long long>(user->getUserMoney()), static_cast<long long>(serverMoney), h.frames());
    EXPECT_EQ(user->getUserMoney(), serverMoney);
    EXPECT_EQ(serverMoney, startMoney + net);
}

// Raise amounts come from the pot fractions and the slider; the server's
// rules must accept every one of them (a refused raise would leave the
// player to time out), and the money still ends in step.
TEST(HandsTest, RaisesThroughThePanelAreAcceptedByTheServer) {
    ClientHarness h(tableOptions());
    int64_t uid = 0, startMoney = 0;
    ASSERT_NO_FATAL_FAILURE(signInAndSitDown(h, uid, startMoney));

    const Player* me = PlayerManager::getInstance()->getPlayerData(PlayerManager::kLocalIndex);
    ASSERT_NE(me, nullptr);
    const int64_t keep = me->getPlayerHandChip() / 4;
    const int64_t handsAtJoin = h.servers().table().stats().handsPlayed;
    long raises = 0;
    const bool played = h.stepUntil(
        [&] {
            autoRaise(raises, keep);
            return h.servers().table().stats().handsPlayed - handsAtJoin >= 10 && raises >= 6;
        },
        60L * 60 * 30);
    ASSERT_TRUE(played) << "hands " << h.servers().table().stats().handsPlayed - handsAtJoin << ", raises " << raises;
    EXPECT_EQ(h.servers().table().stats().actionsRefused, 0) << "every raise the panel sent was legal";

    ASSERT_NO_FATAL_FAILURE(leaveAndExpectMoneyInStep(h, uid, startMoney));
    std::printf("e2e: raises %ld in %lld hands, refused %lld, money %lld\n", raises,
                static_cast<long long>(h.servers().table().stats().handsPlayed - handsAtJoin),
                static_cast<long long>(h.servers().table().stats().actionsRefused),
                static_cast<long long>(UserModel::getInstance()->getUser()->getUserMoney()));
}

}  // namespace
