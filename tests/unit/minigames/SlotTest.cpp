// The slot machine: reel motion, a spin from lever to coin rain, refusals,
// failures, and replies that arrive after their dialog was cleared.
#include <gtest/gtest.h>

#include <random>

#include "app/UIButton.h"
#include "common/PokerUtil.h"
#include "engine/Label.h"
#include "minigames/slot/SlotDialog.h"
#include "minigames/slot/SlotManager.h"
#include "net/gateway/Command.h"
#include "unit/lobby/LobbyFixture.h"

namespace {

// --- reels on their own ---------------------------------------------------------------

struct ReelRun {
    // Column indices in the order the stop callback reported them, so a skipped, repeated or
    // misordered stop shows up.
    std::vector<int> stops;
    // Stays true once any column has had a positive speed after a step; in these tests columns
    // only turn with zero or negative speed.
    bool turnedUp = false;
};

// Runs a reel window from its start until every column stopped, giving the
// results after `delay` seconds; frames follow `frames` round robin.
ReelRun runReels(SlotReel* reel, const std::array<int, 3>& result, float delay, const std::vector<float>& frames) {
    ReelRun run;
    reel->setStopCallback([&run](int i) { run.stops.push_back(i); });
    reel->initDataBeforeMove();
    float t = 0;
    bool given = false;
    // The frame bound ends the loop even if a column never stops. The caller then gets a short
    // list of stops and a failed expectation instead of a hang.
    for (size_t f = 0; f < 100000 && reel->anyMoving(); ++f) {
        // The results go in once, before the first step at or after `delay`. A delay of 0
        // therefore hands them over before the reels have moved at all.
        if (!given && t >= delay) {
            for (int k = 0; k < 3; ++k) reel->setResult(k, result[static_cast<size_t>(k)]);
            given = true;
        }
        const float dt = frames[f % frames.size()];
        for (int k = 0; k < 3; ++k) {
            reel->getCol(k)->step(dt);
            run.turnedUp |= reel->getCol(k)->getSpeed() > 0;
        }
        t += dt;
    }
    return run;
}

// One reel object goes through 6 * 3 * 3 = 54 spins, so each spin after the first also checks that
// initDataBeforeMove can restart columns that have already stopped.
TEST(SlotReelTest, EveryColumnComesToRestOnTheServersSymbolInOrder) {
    engine::testing::resetEngine();
    // The fixed seed makes the random symbols the same on each run, so a failing combination can
    // be repeated.
    std::mt19937 rng(7);
    auto reel = SlotReel::create([&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); });
    // Steady 60 and 30 frames a second, then uneven frames between 4 and 50 ms, because the
    // stopping place must not depend on the frame length.
    const std::vector<std::vector<float>> frameSets = {{1.0f / 60}, {1.0f / 30}, {0.004f, 0.05f, 1.0f / 60, 0.033f}};
    for (int s = 1; s <= 6; ++s) {
        // Three different symbols, wrapped into 1..6, so that columns which swap their results are
        // noticed. For s = 5 this gives {5, 6, 1}, for s = 6 {6, 1, 2}.
        const std::array<int, 3> result = {s, s % 6 + 1, (s + 1) % 6 + 1};
        for (size_t f = 0; f < frameSets.size(); ++f) {
            for (float delay : {0.0f, 0.5f, 3.0f}) {
                const ReelRun run = runReels(reel.get(), result, delay, frameSets[f]);
                SCOPED_TRACE(testing::Message() << "symbols " << s << " frames " << f << " delay " << delay);
                EXPECT_EQ(run.stops, (std::vector<int>{0, 1, 2}));
                EXPECT_FALSE(run.turnedUp);
                for (int k = 0; k < 3; ++k) {
                    EXPECT_EQ(reel->getCol(k)->getRestSymbol(), result[static_cast<size_t>(k)]) << "column " << k;
                    // The right symbol is not enough: the strip must also sit exactly in its slot,
                    // with nothing left over from the last frame's step.
                    EXPECT_FLOAT_EQ(reel->getCol(k)->getLowerStrip()->getPositionY(), 0);
                }
            }
        }
    }
}

TEST(SlotReelTest, WithoutAResultAColumnTurnsAtFullSpeedAndResetShowsTheRestStrip) {
    engine::testing::resetEngine();
    std::mt19937 rng(3);
    auto reel = SlotReel::create([&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); });
    // Plain `auto` copies the symbols even if the getter returns a reference, so the comparison at
    // the end is with the strip as it was before the spin.
    const auto rest = reel->getCol(2)->getLowerStrip()->getSymbols();
    reel->initDataBeforeMove();
    // Ten seconds of frames with no result given. The columns must neither stop by themselves nor
    // drift away from their top speed.
    for (int f = 0; f < 600; ++f)
        for (int k = 0; k < 3; ++k) reel->getCol(k)->step(1.0f / 60);
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(reel->getCol(k)->isMoving());
        // Turning columns have negative speeds, so the fastest is the minimum.
        EXPECT_FLOAT_EQ(reel->getCol(k)->getSpeed(), SlotReelCol::MIN_SPEED);
    }
    reel->reset();
    EXPECT_FALSE(reel->anyMoving());
    EXPECT_EQ(reel->getCol(2)->getLowerStrip()->getSymbols(), rest);
}

// --- the dialog over the lobby --------------------------------------------------------------

class SlotTest : public lobby_test::LobbyFixture {
protected:
    // Price of one spin on each machine. These repeat the second number of each entry in the
    // config that SetUp parses, so change both together.
    static constexpr int64_t kCosts[3] = {100, 1000, 10000};

    void SetUp() override {
        LobbyFixture::SetUp();
        HallLinks& h = HallLinks::get();
        // HallLinks holds plain callbacks, and the tests open the dialog through them too. They
        // are set before enterLobby so that they are in place for whatever the lobby does with
        // them.
        h.clearSlotDialog = [] { SlotManager::getInstance()->clearSlotDialog(); };
        h.showSlotDialog = [] {
            SlotManager::getInstance()->initSlotDialog(HallManager::getInstance()->getHallLayer());
            SlotManager::getInstance()->showSlotDialog();
        };
        // The machines must exist before the jackpots arrive, since jackpot entries for an unknown
        // type leave the stored amounts alone.
        UserModel::getInstance()->parseSlotCfg(JSONNode::parse(
            R"([[1,100,[0,60,30,15,8,2,10,3,1]],[2,1000,[0,6,5,4,3,2,1,1,1]],[3,10000,[0,9,8,7,6,5,4,3,2]]])"));
        UserModel::getInstance()->responseRefreshJackpot(jackpots(false));
        enterLobby();
    }
    void TearDown() override {
        // The manager is a singleton and would carry its dialog into the next test, so the dialog
        // goes first, while the lobby it was opened on still exists.
        SlotManager::getInstance()->clearSlotDialog();
        LobbyFixture::TearDown();
    }

    // One entry per machine: type, jackpot, free flag, last winner. Only machine 2 has a winner,
    // and machine 3 has a twelve-digit jackpot, one digit more than the display can show. Tests
    // rely on both.
    static JSONNode jackpots(bool freeOnFirst) {
        return JSONNode::parse(std::string("[[1,5000,") + (freeOnFirst ? "1" : "0") +
                               R"(,[]],[2,70000,0,[900,"Som","3",""]],[3,123456789012,0,[]]])");
    }
    static SlotManager* slot() { return SlotManager::getInstance(); }
    static SlotDialog* dialog() { return slot()->getDialog(); }
    static size_t queued() { return RequestController::getInstance()->queuedCommands(); }

    // Leaves the request queue empty, so a later frontCommand() or queued() sees what the test
    // itself caused.
    void openDialog() {
        HallLinks::get().showSlotDialog();
        engine::testing::runFrames(20);
        RequestController::getInstance()->clear();  // the jackpot refresh
    }
    // Presses the spin button and runs the automatic pull until it triggers.
    void pressSpin() {
        tap(dialog()->getSpinBtn());
        engine::testing::advance(0.5f);
    }
    // A successful spin reply: status 0, the symbols, the result type, the reward, the balance
    // after the spin and the jackpots. `chips` is the whole new balance, not a difference.
    static JSONNode reply(const std::string& symbols, int type, int64_t reward, int64_t chips) {
        return JSONNode::parse("[0," + symbols + "," + std::to_string(type) + "," + std::to_string(reward) + "," +
                               std::to_string(chips) + "," + jackpots(false).dump() + "]");
    }
    static void deliver(const JSONNode& r) { UserModel::getInstance()->processResult("slot", r, nullptr); }
    // Steps until the spin is over (bounded), returning the seconds it took.
    static float runUntilIdle(float limit = 30) {
        // Counts 1/60 s per frame. A spin that never ends returns about `limit`, so callers must
        // check the result against an upper bound; one that is already over returns 0.
        float t = 0;
        while (slot()->getIsReelStart() && t < limit) {
            engine::testing::runFrames(1);
            t += 1.0f / 60;
        }
        return t;
    }
};

TEST_F(SlotTest, ASpinFromTheButtonLandsTheServersSymbolsAndRainsByResultType) {
    struct Case {
        int type;
        int64_t reward;
        // Seconds between the third stop and the end of the spin. Type 0 rains longest and type 3
        // briefly, while -1 pays nothing and may take only about three frames.
        float rainAtLeast, rainAtMost;
    } cases[] = {{0, 777'000, 5.0f, 6.5f}, {3, 1500, 0.8f, 2.2f}, {-1, 0, 0, 0.05f}};
    openDialog();
    // The spins share one dialog, so each one also proves that the spin before it left the button,
    // lever and reels ready for use.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        pressSpin();
        ASSERT_TRUE(slot()->getIsReelStart());
        EXPECT_EQ(frontCommand(), "User.php.slot[1]");
        EXPECT_FALSE(dialog()->getSpinBtn()->isEnabled());
        RequestController::getInstance()->clear();
        // 20'000 less the price of 100 plus the reward: 796'900 in the first case, 21'400 in the
        // second and 19'900 in the third.
        deliver(reply("[5,4,6]", c.type, c.reward, 20'000 - 100 + c.reward));
        // The balance changes as soon as the reply is processed, without waiting for the reels to
        // stop.
        EXPECT_EQ(user()->getUserMoney(), 20'000 - 100 + c.reward);
        // 6000 frames are 100 seconds. If a column never stops, the loop ends here and the checks
        // below fail.
        int guard = 0;
        while (slot()->getStoppedReels() < 3 && guard++ < 6000) {
            EXPECT_FALSE(dialog()->getRain()->isRaining()) << "no rain before the third stop";
            engine::testing::runFrames(1);
        }
        const int landed[3] = {5, 4, 6};
        for (int k = 0; k < 3; ++k) EXPECT_EQ(dialog()->getReel()->getCol(k)->getRestSymbol(), landed[k]);
        // The spin still counts as running while coins fall, so starting the count at the third
        // stop measures the rain alone.
        const float rain = runUntilIdle();
        EXPECT_GE(rain, c.rainAtLeast);
        EXPECT_LE(rain, c.rainAtMost);
        EXPECT_TRUE(dialog()->getSpinBtn()->isEnabled()) << "buttons back only after the rain";
        EXPECT_EQ(slot()->getCoinDropID(), -1);
        EXPECT_EQ(dialog()->getWinNums()->getLabel()->getString(), c.reward ? PokerUtil::getChipStr(c.reward) : "$0");
        // The next case starts from the same balance, so its figures do not depend on what this
        // one paid out.
        user()->setUserMoney(20'000);
        engine::testing::advance(0.5f);  // the lever back at the top
    }
}

TEST_F(SlotTest, ALeverReleasedBeforeThePivotSendsNothingPastItSpins) {
    openDialog();
    SlotLever* lever = dialog()->getLever();
    auto* director = engine::Director::getInstance();
    // Touches are injected in world coordinates, hence the conversion of the knob's centre. It is
    // measured once with the lever at the top and used for both drags.
    const engine::Vec2 knob = lever->getKnob()->convertToWorldSpace(
        engine::Vec2(lever->getKnob()->getContentSize().width / 2, lever->getKnob()->getContentSize().height / 2));
    director->injectTouchBegan(1, knob);
    // The y axis points up, so a negative offset pulls the lever down. 40 units stay short of the
    // pivot; the 120 used below go past it.
    director->injectTouchMoved(1, knob + engine::Vec2(0, -40));
    director->injectTouchEnded(1, knob + engine::Vec2(0, -40));
    // Gives the lever time to swing back, since the second drag grabs the knob where it was at the
    // start.
    engine::testing::advance(0.5f);
    EXPECT_EQ(queued(), 0u);
    EXPECT_FALSE(slot()->getIsReelStart());
    EXPECT_TRUE(dialog()->getSpinBtn()->isEnabled());
    EXPECT_TRUE(lever->isLeverTouchEnabled());

    director->injectTouchBegan(2, knob);
    director->injectTouchMoved(2, knob + engine::Vec2(0, -120));
    director->injectTouchEnded(2, knob + engine::Vec2(0, -120));
    engine::testing::runFrames(1);
    EXPECT_EQ(frontCommand(), "User.php.slot[1]");
    EXPECT_TRUE(slot()->getIsReelStart());
}

TEST_F(SlotTest, CannotPayIsRefusedBeforeSendingUnlessTheSpinIsFree) {
    openDialog();
    // 99 chips against a price of 100, the closest balance that must still be refused.
    user()->setUserMoney(kCosts[0] - 1);
    pressSpin();
    engine::testing::runFrames(2);
    EXPECT_EQ(queued(), 0u);
    EXPECT_FALSE(slot()->getIsReelStart());
    EXPECT_EQ(notice()->getStyle(), NotificationDialog::Style::MoneyNotEnough);
    EXPECT_TRUE(notice()->isVisible());
    notice()->hide();

    // The balance is still 99. The free flag on machine 1 is the only change, so it alone must let
    // the next spin through, and the open dialog must show it.
    UserModel::getInstance()->responseRefreshJackpot(jackpots(true));
    EXPECT_TRUE(slot()->getHasFree());
    EXPECT_TRUE(dialog()->spinShowsFree());
    engine::testing::advance(0.5f);
    pressSpin();
    EXPECT_EQ(frontCommand(), "User.php.slot[1]");
    EXPECT_TRUE(slot()->isCurSpinFree());
    EXPECT_EQ(user()->getUserMoney(), kCosts[0] - 1) << "the client charges nothing itself";
}

TEST_F(SlotTest, RefusedOrUnusableRepliesFailTheSpin) {
    struct Case {
        const char* reply;
        // The cases share one balance, so their order matters: the first two must find the
        // untouched 20'000. A reply with status 0 sets the balance even when its symbols are
        // unusable, which is why the last two change it although the spin fails.
        int64_t chipsAfter;
    } cases[] = {
        {"[1]", 20'000},                                  // refused: nothing changes
        {"[]", 20'000},                                   // empty
        {"[0,[5,4],3,100,19900,[]]", 19'900},             // two symbols
        {"[0,[5,9,4],3,100,19800,[]]", 19'800},           // a symbol outside 1..6
    };
    openDialog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        pressSpin();
        ASSERT_TRUE(slot()->getIsReelStart());
        // Lets the spin run on a little, so that the failure has to stop a spin already under way.
        engine::testing::advance(0.5f);
        deliver(JSONNode::parse(c.reply));
        engine::testing::runFrames(2);
        EXPECT_FALSE(slot()->getIsReelStart());
        EXPECT_FALSE(dialog()->getReel()->anyMoving());
        EXPECT_EQ(notice()->getStyle(), NotificationDialog::Style::NetworkError);
        EXPECT_EQ(user()->getUserMoney(), c.chipsAfter);
        notice()->hide();
        RequestController::getInstance()->clear();
        engine::testing::advance(0.5f);
    }
    pressSpin();
    // A request can also fail with no reply at all. That path must end the spin just as a bad
    // reply does.
    slot()->slotRequestFailed();
    EXPECT_FALSE(slot()->getIsReelStart());
}

TEST_F(SlotTest, AReplyAfterItsDialogWasClearedAppliesBalancesAndLeavesTheNextLeverFree) {
    openDialog();
    pressSpin();
    ASSERT_EQ(slot()->pendingReplies(), 1u);
    // Keeps the old dialog alive after the manager lets go of it, so its reels can be examined
    // below. It also keeps its address in use, which makes the later comparison with the new
    // dialog meaningful.
    engine::RefPtr<SlotDialog> old(dialog());
    leaveLobby();
    EXPECT_FALSE(slot()->getIsReelStart());
    enterLobby();
    // The reply belongs to the spin of the dialog that is gone. Its balance and jackpots still
    // count, but its symbols must reach neither the old reels nor the manager's stored result.
    deliver(reply("[1,1,1]", 0, 5000, 24'900));
    EXPECT_EQ(user()->getUserMoney(), 24'900);
    // Index 1 is machine 2, the one entry of jackpots() that names a winner.
    EXPECT_EQ(slot()->getSlotDataByIndex(1)->getSlotLastWinnerInfo()->getname(), "Som");
    for (int k = 0; k < 3; ++k) EXPECT_FALSE(old->getReel()->getCol(k)->isResultPlaced());
    EXPECT_EQ(slot()->getReelResult(), nullptr);

    RequestController::getInstance()->clear();
    openDialog();
    EXPECT_NE(dialog(), old.get());
    pressSpin();
    EXPECT_EQ(frontCommand(), "User.php.slot[1]");
    EXPECT_TRUE(slot()->getIsReelStart());
}

TEST_F(SlotTest, OpeningRefreshesTheJackpotAndShowsTheMachine) {
    // Called directly because openDialog() would clear the very command checked next.
    HallLinks::get().showSlotDialog();
    EXPECT_EQ(frontCommand(), "User.php.jackpot[]");
    RequestController::getInstance()->clear();
    engine::testing::runFrames(20);
    tap(dialog()->getBetNode()->getButton());
    ASSERT_TRUE(dialog()->getBetDialog()->isVisible());
    ASSERT_EQ(dialog()->getBetDialog()->betCount(), 3u);
    // Bet buttons are counted from 0, so 2 is the third machine, whose jackpot of 123456789012 is
    // too long for the display.
    tap(dialog()->getBetDialog()->getBetBtn(2)->getButton());
    EXPECT_EQ(slot()->getCurTypeIndex(), 2);
    EXPECT_FALSE(dialog()->getBetDialog()->isVisible());
    EXPECT_EQ(dialog()->getJackNums()->getShownNum(), SlotJackNumsNode::MAX_SHOWN) << "twelve digits clip";
    EXPECT_EQ(dialog()->getJackNums()->getShownText(), "99999999999");
    // Index 1 is the machine with a last winner. It is also the selection that the invalid index 7
    // must leave in place.
    slot()->changeSlotType(1);
    EXPECT_TRUE(dialog()->getLastWinner()->isVisible());
    slot()->changeSlotType(7);  // no such machine
    EXPECT_EQ(slot()->getCurTypeIndex(), 1);
    // The refresh sent on opening was cleared above, so the command found now is a later one.
    // Small steps of 0.1 s carry the time just past the refresh period.
    engine::testing::advance(SlotDialog::JACKPOT_REFRESH_SECONDS + 0.1f, 0.1f);
    EXPECT_EQ(frontCommand(), "User.php.jackpot[]");
}

TEST_F(SlotTest, HidingFreezesTheSpinAndShowingResumesIt) {
    openDialog();
    pressSpin();
    deliver(reply("[3,3,3]", 1, 1000, 20'900));
    engine::testing::advance(0.3f);
    slot()->hideSlotDialog();
    engine::testing::advance(0.5f);  // the close animation
    // Read after the close animation, as the starting point for three seconds in which neither the
    // strip nor the stop count may change.
    const float y = dialog()->getReel()->getCol(2)->getLowerStrip()->getPositionY();
    const int stopped = slot()->getStoppedReels();
    engine::testing::advance(3);
    EXPECT_EQ(dialog()->getReel()->getCol(2)->getLowerStrip()->getPositionY(), y);
    EXPECT_EQ(slot()->getStoppedReels(), stopped);
    EXPECT_FALSE(slot()->isDialogVisible());
    slot()->showSlotDialog();
    RequestController::getInstance()->clear();
    // A spin that did not resume would run into the 30 second limit of runUntilIdle and fail here.
    EXPECT_LT(runUntilIdle(), 10.0f);
    EXPECT_EQ(dialog()->getReel()->getCol(2)->getRestSymbol(), 3);
}

TEST_F(SlotTest, AJackpotReplyForAnUnknownTypeOnlyRecomputesTheFreeFlag) {
    UserModel::getInstance()->responseRefreshJackpot(jackpots(true));
    ASSERT_TRUE(slot()->getHasFree());
    // Clears the flag in the machine's data only; the manager's own flag stays true until a
    // jackpot reply makes it look at the machines again.
    slot()->getSlotDataByIndex(0)->setHasFree(false);
    UserModel::getInstance()->responseRefreshJackpot(JSONNode::parse("[[9,1,1,[]],[9,1,1,[]],[9,1,1,[]]]"));
    EXPECT_FALSE(slot()->getHasFree());
    EXPECT_EQ(slot()->getSlotDataByIndex(0)->getJackpotNum(), 5000);
    // Type 1 does exist here, so the missing entries are the only reason why its jackpot does not
    // become 9.
    UserModel::getInstance()->responseRefreshJackpot(JSONNode::parse("[[1,9,1,[]]]"));
    EXPECT_EQ(slot()->getSlotDataByIndex(0)->getJackpotNum(), 5000) << "fewer than three entries change nothing";
}

}  // namespace
