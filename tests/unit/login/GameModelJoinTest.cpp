// Joining a desk: the reuse rule, the web server's answers, the join request
// by game mode and invitations to a friend's private desk.
#include <gtest/gtest.h>

#include <utility>

#include "LoginSupport.h"
#include "account/User.h"
#include "account/UserModel.h"
#include "engine/Log.h"
#include "engine/testing/FrameStepper.h"
#include "lobby/DeskConfigManager.h"
#include "net/gateway/Command.h"
#include "net/mina/IRequest.h"
#include "table/GameModel.h"
#include "table/MainGameManager.h"
#include "table/Player.h"
#include "table/PlayerManager.h"

namespace {

using login_support::posted;

// Drives the model singleton without a network: requests and server choices are caught by links,
// and web answers are handed in directly. Because the model outlives a test, SetUp has to put its
// links, invitation and private flag back.
class GameModelJoinTest : public ::testing::Test {
protected:
    void SetUp() override {
        login_support::recordNotifications();
        UserModel::getInstance()->initUser();
        user()->setUserMoney(30000);
        DeskConfigManager::getInstance()->init();
        // Two desks cover the reuse rule: 10001 accepts buy-ins from 1000 to 20000, while 12001
        // has equal limits and so accepts exactly 2000.
        DeskConfigManager::getInstance()->addDeskConfig(new DeskConfig(10001, 1000, 20000, 0.05f, 0));
        DeskConfigManager::getInstance()->addDeskConfig(new DeskConfig(12001, 2000, 2000, 0.f, 200));
        GameModel::links() = GameModel::Links{};
        // The link takes ownership of the request. The type is noted first because the object is
        // deleted right after.
        GameModel::links().sendRequest = [this](mina::IRequest* r) {
            requests_.push_back(r->type());
            delete r;
        };
        GameModel::links().setServer = [this](const std::string& host, uint16_t port) {
            servers_.push_back(host + ":" + std::to_string(port));
        };
        // The invitation and the flag live in the model itself and would otherwise carry over from
        // an earlier test.
        GameModel::getInstance()->setInvitation({});
        GameModel::getInstance()->setJoinPrivateFlag(false);
        RequestController::getInstance()->clear();
    }
    void TearDown() override {
        RequestController::getInstance()->clear();
        engine::testing::resetEngine();
    }
    static User* user() { return UserModel::getInstance()->getUser(); }
    std::vector<int32_t> requests_;
    std::vector<std::string> servers_;
    static GameModel* model() { return GameModel::getInstance(); }

    // The web server's choice of a game server, delivered as the gateway would.
    static void answer(const char* function, const JSONNode& result) {
        // The command is a local object, so the pointer passed on is valid only during this call.
        Command c(model(), "Game.php", function, JSONNode::array());
        model()->processResult(function, result, &c);
    }
    // Type codes of the table requests sent since the last call.
    std::vector<int32_t> takeRequests() { return std::exchange(requests_, {}); }
};

TEST_F(GameModelJoinTest, QuickSeatReusesTheStoredServerOnlyInsideTheCurrentDesksLimits) {
    struct Case {
        int32_t current;
        int32_t type;
        int64_t buyIn;
        bool asks;
    };
    // Type 0 asks for no particular desk, so the current desk's limits decide. With 10001 current,
    // 20000 connects again without a command, while 20001 queues one.
    const Case cases[] = {
        {10001, 0, 5000, false},      // cash desk, inside the limits
        {10001, 0, 1000, false},      // the limits are inclusive
        {10001, 0, 20000, false},
        {10001, 0, 20001, true},      // above the maximum
        {10001, 10001, 5000, false},  // the same type
        {10001, 10002, 5000, true},   // another type
        {12001, 0, 2000, true},       // a sit-and-go desk is no cash desk
        {12001, 12001, 2000, false},
    };
    // Stores a server for the whole table. Without it there would be nothing to reuse, and the
    // rows expecting no command couldn't hold.
    answer("choseGameServer", JSONNode::array({0, 10001, "127.0.0.1", 4567, 0}));
    for (const Case& c : cases) {
        RequestController::getInstance()->clear();
        MainGameManager::getInstance()->checkGameMode(c.current);
        // The answer above and earlier rows also connect, so the list is emptied to show only what
        // this joinDesk does.
        servers_.clear();
        model()->joinDesk(c.type, c.buyIn);
        // Exactly one of two things happens: a command is queued, or the stored address is passed
        // to setServer straight away. The buy-in and the money before joining are recorded in both
        // cases.
        EXPECT_EQ(RequestController::getInstance()->queuedCommands(), c.asks ? 1u : 0u)
            << c.current << " " << c.type << " " << c.buyIn;
        EXPECT_EQ(servers_, c.asks ? std::vector<std::string>{} : std::vector<std::string>{"127.0.0.1:4567"});
        EXPECT_EQ(model()->getBuyIn(), c.buyIn);
        EXPECT_EQ(user()->getMoneyBeforeJoin(), 30000);
    }
}

TEST_F(GameModelJoinTest, GameServerAnswerConnectsAndKeepsTheLobbyBuyInWhenElementFourIsZero) {
    // Sets the buy-in of 7000 that the following answer must leave alone, as its last element is
    // 0. The later answer carries 9000 and replaces it.
    model()->joinDesk(10002, 7000);
    answer("choseGameServer", JSONNode::array({0, 10102, "127.0.0.1", 4567, 0}));
    EXPECT_EQ(model()->getBuyIn(), 7000);
    EXPECT_EQ(model()->getHost(), "127.0.0.1");
    EXPECT_EQ(model()->getPort(), 4567);
    // The desk type comes from the answer, not from the request: 10002 was asked for and 10102 was
    // given, which also sets game mode 1.
    EXPECT_EQ(MainGameManager::getInstance()->getDeskType(), 10102);
    EXPECT_EQ(MainGameManager::getInstance()->getGameMode(), 1);
    EXPECT_EQ(servers_, std::vector<std::string>{"127.0.0.1:4567"});

    answer("choseGameServer", JSONNode::array({0, 10001, "127.0.0.1", 4567, 9000}));
    EXPECT_EQ(model()->getBuyIn(), 9000);
    EXPECT_TRUE(posted().empty());

    // A refused status and a port of 0 are among the answers that must end in a failure message
    // instead of a connection.
    for (const JSONNode& bad : {JSONNode::array({1}), JSONNode::array({0, 10001, "", 4567, 0}),
                                JSONNode::array({0, 10001, "127.0.0.1", 0, 0})}) {
        posted().clear();
        answer("choseGameServer", bad);
        EXPECT_EQ(posted(), std::vector<std::string>{"join_desk_fail"}) << bad.dump();
    }
    posted().clear();
    Command c(model(), "Game.php", "choseGameServer", JSONNode::array());
    // No answer arrives here, so the model has to pick the message by the command's function name.
    // The two names give two different messages.
    model()->requestFailed(&c);
    Command d(model(), "Game.php", "createDesk", JSONNode::array());
    model()->requestFailed(&d);
    EXPECT_EQ(posted(), (std::vector<std::string>{"join_desk_fail", "create_desk_fail"}));
}

TEST_F(GameModelJoinTest, JoinRequestFitsTheGameMode) {
    MainGameManager::getInstance()->checkGameMode(10001);
    model()->joinDesk(10001, 5000);
    model()->addJoinDeskRequest();
    // On an ordinary desk the join request has type 80000.
    EXPECT_EQ(takeRequests(), std::vector<int32_t>{80000});

    RequestController::getInstance()->clear();
    model()->createPrivateDesk(200, "pw", false, 4000, {11, 12});
    EXPECT_EQ(RequestController::getInstance()->queuedCommands(), 1u);
    // Emptied so that the check after the port 0 answer sees only connections caused by that
    // answer.
    servers_.clear();
    answer("createDesk", JSONNode::array({0, "127.0.0.1", 0}));  // port 0: nothing happens
    EXPECT_EQ(MainGameManager::getInstance()->getGameMode(), 0);
    EXPECT_TRUE(servers_.empty());
    answer("createDesk", JSONNode::array({0, "127.0.0.1", 4567}));
    EXPECT_EQ(MainGameManager::getInstance()->getGameMode(), 6);
    model()->addJoinDeskRequest();
    // Creating and joining a private desk both lead to mode 6, yet the requests differ: 18000 for
    // the creator here, 19000 for a guest below. The mode alone therefore can't select the
    // request.
    EXPECT_EQ(takeRequests(), std::vector<int32_t>{18000});

    // The address is already known, so no web answer is needed before the join request.
    model()->joinPrivateDesk("127.0.0.1", 4567, 31, 3000, "pw");
    model()->addJoinDeskRequest();
    EXPECT_EQ(takeRequests(), std::vector<int32_t>{19000});
    EXPECT_EQ(model()->getBuyIn(), 3000);
}

// Adds a player sitting at a table with an invitation pending. The interface links write to one
// list, so tests can compare the order of effects as well as their presence.
class InvitationTest : public GameModelJoinTest {
protected:
    void SetUp() override {
        // The base must run first, because it replaces all links with defaults and would wipe the
        // ones set below.
        GameModelJoinTest::SetUp();
        GameModel::Links& l = GameModel::links();
        l.tableLayerExists = [] { return true; };
        l.showLoading = [this] { events.push_back("loading"); };
        l.hideLoading = [this] { events.push_back("hide loading"); };
        l.showNotEnoughMoney = [this] { events.push_back("not enough"); };
        l.hideInvite = [this] { events.push_back("hide invite"); };
        l.norExit = [this] { events.push_back("exit"); };
        MainGameManager::getInstance()->checkGameMode(10001);
        model()->setInvitation({"127.0.0.1", 4567, 31, "pw", true});
        // The local player may not exist, hence the null test.
        if (Player* me = PlayerManager::getInstance()->getPlayerData(PlayerManager::kLocalIndex))
            me->setPlayerHandChip(-1);
    }
    std::vector<std::string> events;
};

TEST_F(InvitationTest, NotEnoughMoneyIsCheckedBeforeQuitting) {
    user()->setUserMoney(10);
    model()->acceptInvite();
    // The refusal comes before any loading screen or quit request, and it also uses up the
    // invitation. Money of 10 fails here, while 11 is accepted in the next test.
    EXPECT_EQ(events, (std::vector<std::string>{"not enough", "hide invite"}));
    EXPECT_TRUE(takeRequests().empty()) << "the seat is kept";
    EXPECT_FALSE(model()->getInvitation().pending);
}

TEST_F(InvitationTest, AcceptedInvitationQuitsThenJoinsHalfTheTotalHalfASecondLater) {
    user()->setUserMoney(11);
    model()->acceptInvite();
    // The quit request goes out immediately, while joining waits for INVITE_JOIN_DELAY.
    EXPECT_EQ(takeRequests(), std::vector<int32_t>{50000});
    engine::testing::advance(GameModel::INVITE_JOIN_DELAY - 0.01f, 0.01f);
    // One step of 0.01 before the end only the loading screen has appeared. The next step hides
    // the invitation, joins and removes the loading screen.
    EXPECT_EQ(events, std::vector<std::string>{"loading"});
    engine::testing::advance(0.01f, 0.01f);
    EXPECT_EQ(events, (std::vector<std::string>{"loading", "hide invite", "hide loading"}));
    EXPECT_TRUE(model()->getJoinPrivateFlag());
    // Money of 11 leads to a buy-in of 5, a whole number of chips.
    EXPECT_EQ(model()->getBuyIn(), 5);
    EXPECT_EQ(MainGameManager::getInstance()->getGameMode(), 6);
    model()->addJoinDeskRequest();
    EXPECT_EQ(takeRequests(), std::vector<int32_t>{19000});
}

TEST_F(InvitationTest, InvitationGoneDuringTheDelayLeavesTheTable) {
    user()->setUserMoney(5000);
    model()->acceptInvite();
    // The quit request has already been sent when the invitation is withdrawn, so the player can't
    // simply stay seated.
    model()->refuseInvite();
    engine::testing::advance(GameModel::INVITE_JOIN_DELAY, 0.01f);
    // When the delay ends without an invitation, the model exits to leave the table instead of
    // joining, and the loading screen still has to be hidden or it would cover what comes next.
    EXPECT_EQ(events, (std::vector<std::string>{"loading", "hide invite", "exit", "hide loading"}));
    EXPECT_FALSE(model()->getJoinPrivateFlag());
}

}  // namespace
