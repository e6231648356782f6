// The change flags: which reloads each bit asks for, when the gateway asks
// for flags, and the poll on the stepped clock.
#include <gtest/gtest.h>

#include "../login/LoginSupport.h"
#include "account/FlagModel.h"
#include "account/User.h"
#include "account/UserModel.h"
#include "engine/Clock.h"
#include "net/gateway/BaseModel.h"
#include "net/gateway/Command.h"
#include "net/gateway/RequestController.h"
#include "table/MainGameManager.h"

namespace {

// Swaps the reload actions of the FlagModel singleton for recorders, so a test reads from ran
// which reloads were asked for and in what order. The singletons outlive a test, hence the reset
// before and after each one.
class FlagModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        RequestController::getInstance()->clear();
        FlagModel::Actions& a = flags()->actions();
        // Each recorder keeps a pointer to this fixture inside the singleton, so SetUp has to
        // install a new set for each test before any flag is processed.
        auto record = [this](const char* name) { return [this, name] { ran.push_back(name); }; };
        a.loadInvite = record("invite");
        a.loadFriendRequest = record("request");
        a.loadFriendResponse = record("response");
        a.loadGifts = record("gifts");
        a.loadUserChip = record("chips");
        a.loadFriendOnOff = record("onoff");
        a.loadPrivateMessage = record("message");
        a.loadFriends = record("friends");
        a.loadMissions = record("missions");
        UserModel::getInstance()->initUser();
        UserModel::getInstance()->getUser()->setUserID(42);
        MainGameManager::getInstance()->setInGame(false);
    }
    void TearDown() override {
        RequestController::getInstance()->clear();
        MainGameManager::getInstance()->setInGame(false);
    }
    static FlagModel* flags() { return FlagModel::getInstance(); }

    // getFlag commands sent while the clock moves `seconds` in frames of 100 ms.
    int getFlagsOver(int seconds) {
        int sent = 0;
        for (int i = 0; i < seconds * 10; ++i) {
            clock.advanceMillis(100);
            flags()->pollTick();
            // Looks at the front command, then clears the whole queue, so a frame counts as one
            // request at most and nothing carries over into the next frame.
            while (const Command* c = RequestController::getInstance()->frontCommand()) {
                if (c->getMethod() == "getFlag") ++sent;
                RequestController::getInstance()->clear();
            }
        }
        return sent;
    }
    void signIn() {
        flags()->setSignedIn(true);
        flags()->onResume();
    }

    // Declared before scoped, so the clock exists when ScopedClock takes it and is still there
    // when ScopedClock is destroyed.
    engine::ManualClock clock{1'700'000'000'000, 5'000'000'000};
    engine::ScopedClock scoped{clock};
    std::vector<std::string> ran;
};

// Reloads run in the order of the table, not of the bits' arrival: 0x11 is 0x01 for invite plus
// 0x10 for chips. 0x20 and 0x40 share one reload, so 0x60 runs onoff once and the ten bits of
// 0x5FF give nine reloads. 0x200 and 0x800 ask for nothing.
TEST_F(FlagModelTest, EachBitRunsItsReloadOnceInOrder) {
    const struct {
        int32_t bits;
        std::vector<std::string> reloads;
    } cases[] = {
        {0x11, {"invite", "chips"}},
        {0x60, {"onoff"}},
        {0x800, {}},
        {0x200, {}},
        {0x5FF, {"invite", "request", "response", "gifts", "chips", "onoff", "message", "friends", "missions"}},
    };
    for (const auto& c : cases) {
        ran.clear();
        flags()->processFlag(c.bits);
        EXPECT_EQ(ran, c.reloads) << std::hex << c.bits;
    }
}

TEST_F(FlagModelTest, GatewayAsksForFlagsOnlyMoreThanASecondAfterTheLastRequest) {
    flags()->getFlag();
    EXPECT_EQ(flags()->commandNeedFlag(), 0) << "getFlag itself answers the need";
    flags()->processFlag(0);
    // The limit is strict: at exactly 1000 ms the answer is still 0, and one millisecond more
    // turns it to 1.
    clock.advanceMillis(1000);
    EXPECT_EQ(flags()->commandNeedFlag(), 0);
    clock.advanceMillis(1);
    EXPECT_EQ(flags()->commandNeedFlag(), 1);
    EXPECT_EQ(flags()->commandNeedFlag(), 0) << "the answer 1 counts as a request";
}

// One request per three seconds gives 30 / 3 = 10 in the lobby and 9 / 3 = 3 after the resume.
TEST_F(FlagModelTest, PollsEveryThreeSecondsInTheLobbyOnly) {
    EXPECT_EQ(getFlagsOver(10), 0) << "not signed in";
    signIn();
    EXPECT_EQ(getFlagsOver(30), 10) << "lobby";

    MainGameManager::getInstance()->setInGame(true);
    EXPECT_EQ(getFlagsOver(30), 0) << "at the table";
    // Leaves the table first, so that the next zero can come only from the pause.
    MainGameManager::getInstance()->setInGame(false);

    flags()->onPause();
    EXPECT_EQ(getFlagsOver(30), 0) << "in the background";
    flags()->onResume();
    EXPECT_EQ(getFlagsOver(9), 3) << "back in the foreground";

    flags()->setSignedIn(false);
    flags()->onResume();  // returning to the foreground after logout
    EXPECT_EQ(getFlagsOver(30), 0) << "after logout";
}

TEST_F(FlagModelTest, FlagsWithOtherTrafficSkipOnePollAndStillRunAtTheTable) {
    signIn();
    EXPECT_EQ(getFlagsOver(3), 1);
    struct Model : BaseModel {
        void processResult(const std::string&, const JSONNode&, Command*) override {}
        void requestFailed(Command*) override {}
    } model;
    GatewayLinks links = GatewayLinks::defaults();
    // Routes the bits that arrive with any model's answer to FlagModel; the 0x10 passed to
    // requestResponsed below takes this way.
    links.processFlag = [](int32_t bits) { FlagModel::getInstance()->processFlag(bits); };
    RequestController::getInstance()->setLinks(links);
    Command command(&model, "User.php", "x", JSONNode::array());

    MainGameManager::getInstance()->setInGame(true);
    model.requestResponsed(&command, JSONNode::array(), 0x10, 0);
    EXPECT_EQ(ran, std::vector<std::string>{"chips"});
    MainGameManager::getInstance()->setInGame(false);
    EXPECT_EQ(getFlagsOver(3), 0) << "a flag arrived since the last pass";
    EXPECT_EQ(getFlagsOver(3), 1);

    ran.clear();
    // The answer to the poll carries its bits as the first element of the result, not in the flag
    // argument, which is 0 here.
    flags()->requestResponsed(&command, JSONNode::array({0x8}), 0, 0);
    EXPECT_EQ(ran, std::vector<std::string>{"gifts"});
    EXPECT_EQ(getFlagsOver(3), 1) << "the poll's own answer does not hold the next poll back";
    // A null in place of the bits runs no reload, so ran still holds just the earlier gifts.
    flags()->requestResponsed(&command, JSONNode::parse(R"([null])"), 0, 0);
    EXPECT_EQ(ran, std::vector<std::string>{"gifts"});
}

}  // namespace
