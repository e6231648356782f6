// The login command's arguments and how its reply builds the user record.
#include <gtest/gtest.h>

#include "LoginSupport.h"
#include "account/CoverManager.h"
#include "account/LoginManager.h"
#include "account/User.h"
#include "account/UserModel.h"
#include "engine/Log.h"
#include "lobby/DeskConfigManager.h"
#include "storage/LocalDataManager.h"

namespace {

using login_support::posted;

// Hands hand-built gateway replies straight to LoginManager and checks what they leave behind in
// the user record, the desk configurations, the stored settings, the posted notifications and the
// queue of follow-up commands. userArray and reply build one well-formed answer, and the tests
// vary single elements of it by position, so the order of those arrays is the contract under test.
// The managers are singletons that outlive a test, so the fixture resets links, queue and host,
// and a test that depends on the login type or the Facebook id sets it first. Only the bind test
// lets a real exchange run, against an address that fails.
constexpr int64_t kUserId = 7345;
// Above 2^53 and odd, so a conversion through double anywhere on the way would change the number
// and fail the comparison.
constexpr int64_t kSessionId = 918273645546372819;

// Twenty elements, read by position. Tests overwrite index 13 (the best hand as ten numbers, two
// per card) and index 17 (the first-login flag), so inserting an element means moving those
// indexes too.
JSONNode userArray() {
    JSONNode configs = JSONNode::array();
    configs.push_back(JSONNode::array({10001, 1000, 20000, 5, 0.05, 0}));
    configs.push_back(JSONNode::array({12001, 2000, 2000, 0, 0.0, 200}));
    configs.push_back(JSONNode::array({10001, 1, 2, 0, 0.5, 9}));  // a repeat keeps the first
    return JSONNode::array({kUserId, kSessionId, "Somchai", "3", 1, 123456, 40, 900, 7, 12, 55, 44, 98765,
                            JSONNode::array({3, 1, 3, 13, 2, 12, 1, 11, 0, 10}), configs, 150, 8, 0, 1, 77});
}

// Wraps the user array as result code, user, server time and update info. The default update names
// 87, the same version the client sends in its login arguments, so no update callback is due.
JSONNode reply(JSONNode user, JSONNode update = JSONNode::array({87, ""})) {
    return JSONNode::array({0, std::move(user), 1700000000, std::move(update)});
}

class LoginReplyTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = login_support::installHost();
        login_support::recordNotifications();
        // Drops callbacks set by an earlier test; they capture that test's locals by reference and
        // must not run after it ended.
        AccountLinks::get() = AccountLinks{};
        RequestController::getInstance()->clear();
    }
    void TearDown() override {
        RequestController::getInstance()->clear();
        HostBridge::setHost(nullptr);
    }
    void respond(const JSONNode& r) { LoginManager::getInstance()->requestResponsed(nullptr, r); }

    // Built with the fixture, before SetUp runs, so the settings are already reloaded from this
    // test's own folder when the managers are first used.
    login_support::WritableFolder folder_;
    std::shared_ptr<login_support::RecordingHost> host_;
};

TEST_F(LoginReplyTest, BindServiceSendsTheTwelveArgumentsInOrder) {
    AccountLinks::get().clientType = [] { return 5; };
    LoginManager::getInstance()->setFacebookId("fb-1");
    LoginManager::getInstance()->setLanternUserId("acc-9");
    const JSONNode args = LoginManager::getInstance()->buildLoginArguments("token");
    // Read back instead of spelled out, because the id carries a random part after the host's own
    // id.
    const std::string device = UserModel::getInstance()->getDeviceID();
    EXPECT_EQ(args, JSONNode::array({"5", "87", "6", device, "acc-9", "", "", "", "", "fb-1", "token", "1"}));

    // No gateway is reachable here: the exchange fails and says so.
    RequestController::getInstance()->setServerUrl("http://127.0.0.1:1/json/gateway2.php");
    // The type and both ids are stored at once, before the exchange has a result, which is why the
    // next three checks need no waiting.
    LoginManager::getInstance()->bindService("acc-2", "fb-2", "x", 3);
    EXPECT_EQ(CoverManager::getInstance()->getTryLoginType(), 3);
    EXPECT_EQ(LoginManager::getInstance()->getLanternUserId(), "acc-2");
    EXPECT_EQ(LoginManager::getInstance()->getFacebookId(), "fb-2");
    // Thirty seconds is only the upper limit. The result waits in the controller until
    // handleResponsesInGLThread runs, and that call leads to the notice and the cleared Facebook
    // id.
    ASSERT_TRUE(RequestController::getInstance()->waitForResults(1, std::chrono::seconds(30)));
    RequestController::getInstance()->handleResponsesInGLThread();
    EXPECT_EQ(posted(), std::vector<std::string>{"login_timeout"});
    EXPECT_EQ(LoginManager::getInstance()->getFacebookId(), "");
}

TEST_F(LoginReplyTest, ReplyFillsTheRecordTheDeskConfigurationsAndTheStoredType) {
    CoverManager::getInstance()->setTryLoginType(2);
    // An id left in the singleton by another test would otherwise carry over into this one.
    LoginManager::getInstance()->setFacebookId("");
    respond(reply(userArray()));

    const User* u = UserModel::getInstance()->getUser();
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->getUserID(), kUserId);
    EXPECT_EQ(u->getSessionID(), kSessionId);
    EXPECT_EQ(u->getUserName(), "Somchai");
    EXPECT_EQ(u->getIcon(), "3");
    EXPECT_EQ(u->getUserMoney(), 123456);
    EXPECT_EQ(u->getCurExp(), 40);
    EXPECT_EQ(u->getTotalExp(), 900);
    EXPECT_EQ(u->getLevel(), 7);
    EXPECT_EQ(u->getTournamentRank(), 12);
    EXPECT_EQ(u->getWinNum(), 55);
    EXPECT_EQ(u->getLoseNum(), 44);
    EXPECT_EQ(u->getBiggestWin(), 98765);
    // Ten numbers make five cards: 3, 1 becomes Poker(3, 1) and the closing 0, 10 becomes Poker(0,
    // 10). The size is asserted first because the next lines index into the hand.
    ASSERT_EQ(u->getBestHand().size(), 5u);
    EXPECT_EQ(u->getBestHand()[0], Poker(3, 1));
    EXPECT_EQ(u->getBestHand()[4], Poker(0, 10));
    EXPECT_EQ(u->getFriendCapacity(), 150);
    EXPECT_EQ(u->getHonor(), 8);
    EXPECT_TRUE(u->getPurchased());
    EXPECT_EQ(u->getZrCoin(), 77);
    EXPECT_FALSE(LoginManager::getInstance()->isFirstLogin());

    DeskConfigManager* desks = DeskConfigManager::getInstance();
    ASSERT_NE(desks->getDeskConfig(0), nullptr);  // the placeholder
    ASSERT_NE(desks->getDeskConfig(10001), nullptr);
    // The repeated 10001 entry carries 2 in this position, so 20000 shows that the later entry did
    // not replace the first.
    EXPECT_EQ(desks->getDeskConfig(10001)->getMaxBuyIn(), 20000);
    EXPECT_FLOAT_EQ(desks->getDeskConfig(10001)->getCut(), 0.05f);
    EXPECT_EQ(desks->getDeskConfig(12001)->getFee(), 200);

    EXPECT_EQ(LocalDataManager::getInstance()->readLoginType(), 2);
    EXPECT_TRUE(LocalDataManager::getInstance()->readIsBinded());
    // One second of tolerance, since the clock may tick between handling the reply and this read.
    EXPECT_NEAR(RequestController::getInstance()->getServerTime(), 1700000000, 1);
    // Seasonal cover, then the batch load.
    EXPECT_EQ(RequestController::getInstance()->queuedCommands(), 2u);
    // A good login reply alone announces nothing; login_success is posted once the batch load has
    // been answered.
    EXPECT_TRUE(posted().empty());
}

TEST_F(LoginReplyTest, BestHandIsKeptOnlyWithExactlyTenNumbers) {
    // Eight numbers would form four whole cards, while nine and eleven leave one number without a
    // partner. All are dropped entirely rather than cut to the cards that fit.
    for (size_t n : {0u, 8u, 9u, 11u}) {
        JSONNode user = userArray();
        JSONNode cards = JSONNode::array();
        for (size_t i = 0; i < n; ++i) cards.push_back(i % 2 ? 5 : 1);
        user[13] = cards;
        respond(reply(user));
        EXPECT_TRUE(UserModel::getInstance()->getUser()->getBestHand().empty()) << n << " numbers";
    }
}

TEST_F(LoginReplyTest, GuestTypeDoesNotBindTheAccount) {
    CoverManager::getInstance()->setTryLoginType(1);
    respond(reply(userArray()));
    EXPECT_EQ(LocalDataManager::getInstance()->readLoginType(), 1);
    // Type 1 is stored like any other but leaves the account unbound, whereas type 2 in the test
    // above binds it.
    EXPECT_FALSE(LocalDataManager::getInstance()->readIsBinded());
}

TEST_F(LoginReplyTest, FailuresPostLoginFailedAndForgetTheFacebookId) {
    struct Case {
        const char* name;
        JSONNode reply;
        const char* notice;
    };
    JSONNode shortUser = userArray();
    // Takes off the last element, leaving 19 where 20 are required.
    shortUser.erase(shortUser.end() - 1);
    const Case cases[] = {
        {"bad code", JSONNode::array({7002}), "login_failed=7002"},
        {"three elements", JSONNode::array({0, userArray(), 1700000000}), "login_failed"},
        {"user array of 19", reply(shortUser), "login_failed"},
        {"user array not an array", reply(JSONNode("x")), "login_failed"},
    };
    for (const Case& c : cases) {
        posted().clear();
        // Resets the record so that the id of -1 checked below proves the failed reply wrote
        // nothing.
        UserModel::getInstance()->initUser();
        LoginManager::getInstance()->setFacebookId("fb-7");
        respond(c.reply);
        // A non-zero code travels as the notification's value, giving login_failed=7002. Replies
        // that have code 0 but the wrong shape give the bare name.
        EXPECT_EQ(posted(), std::vector<std::string>{c.notice}) << c.name;
        EXPECT_EQ(LoginManager::getInstance()->getFacebookId(), "") << c.name;
        EXPECT_EQ(UserModel::getInstance()->getUser()->getUserID(), -1) << c.name << ": record untouched";
        EXPECT_EQ(RequestController::getInstance()->queuedCommands(), 0u) << c.name;
    }
}

TEST_F(LoginReplyTest, UpdateInfoShowsTheNoticeOrThePosterOnlyForANewerVersion) {
    struct Case {
        JSONNode update;
        const char* expected;
    };
    // The version decides first: 87 shows nothing even with a long text. For 88, the single
    // character leads to the plain notice and the longer text to the poster, which receives it.
    const Case cases[] = {
        {JSONNode::array({87, ""}), ""},
        {JSONNode::array({87, "long message"}), ""},
        {JSONNode::array({88, "x"}), "notice"},
        {JSONNode::array({88, "มีเวอร์ชั่นใหม่"}), "poster:มีเวอร์ชั่นใหม่"},
    };
    for (const Case& c : cases) {
        std::string seen;
        AccountLinks::get().suggestUpdate = [&seen] { seen = "notice"; };
        AccountLinks::get().updatePoster = [&seen](const std::string& text) { seen = "poster:" + text; };
        respond(reply(userArray(), c.update));
        EXPECT_EQ(seen, c.expected) << c.update.dump();
    }
}

TEST_F(LoginReplyTest, TheLoggedReplyMasksTheIds) {
    // Must exist before the reply is handled, or the lines would not be captured.
    engine::LogCapture log;
    respond(reply(userArray()));
    bool logged = false;
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.message.find(std::to_string(kSessionId)), std::string::npos) << line.message;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (line.message.rfind("res = ", 0) == 0) {
            logged = true;
            EXPECT_NE(line.message.find("Somchai"), std::string::npos);
            EXPECT_EQ(line.message.find(std::to_string(kUserId)), std::string::npos) << line.message;
        }
    }
    // Without this check the test would also pass if the reply were never logged.
    EXPECT_TRUE(logged);
}

TEST_F(LoginReplyTest, FirstLoginAsksForTheFirstBatchAndTellsTheLobby) {
    const struct {
        int firstFlag;
        bool first;
        JSONNode batchArguments;
    } cases[] = {{1, true, JSONNode::array({4})}, {0, false, JSONNode::array({1, 4})}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstFlag);
        RequestController::getInstance()->clear();
        JSONNode user = userArray();
        user[17] = c.firstFlag;
        // Starts as the opposite of the expected value, so a callback that never runs fails the
        // check.
        bool first = !c.first;
        int type = -1;
        AccountLinks::get().firstLoginFlag = [&](bool f, int32_t t) {
            first = f;
            type = t;
        };
        CoverManager::getInstance()->setTryLoginType(1);
        respond(reply(user));
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(type, 1);
        EXPECT_EQ(LoginManager::getInstance()->isFirstLogin(), c.first);
        std::vector<JSONNode> batches;
        // The queue also holds the seasonal cover command, so the batch load is picked out by
        // method name. A first login sends only 4, a later one 1 and 4.
        for (const Command* command : RequestController::getInstance()->queuedCommandList()) {
            if (command->getMethod() == "batchLoad") batches.push_back(command->getArguments());
        }
        ASSERT_EQ(batches.size(), 1u);
        EXPECT_EQ(batches[0], c.batchArguments);
    }
}

}  // namespace
