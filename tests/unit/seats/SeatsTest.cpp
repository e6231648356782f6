// The nine seats: placement, what a seat shows, the per-turn countdown, the
// showdown and the winner groups.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/R.h"
#include "app/RUtils.h"
#include "app/SoundConstants.h"
#include "common/PokerUtil.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/ProgressTimer.h"
#include "table/ChipNode.h"
#include "table/PlayerNode.h"
#include "table/PokerNode.h"
#include "unit/seats/TableSceneFixture.h"

namespace {

// The middle of the table in scene points. Seat angles are measured around it.
constexpr float kCentreX = 400;
constexpr float kCentreY = 250;

// Works on the seats without the full table layer. Tests fill the record of a place with sit and
// the setters, ask the seat manager to show it, and check the view. A record and its view are
// separate: changing the record alone shows nothing until one of the show methods runs.
class SeatsTest : public seats_test::TableSceneFixture {
protected:
    static PlayerNode* view(int index) { return seats()->getPlayerNode(index); }
    static std::string text(R::string::name n) { return RUtils::getInstance()->getString(n); }
    // Seat angle around the table's middle, degrees anticlockwise from east.
    static double angleOf(int index) {
        const engine::Vec2 at = view(index)->getPosition();
        // atan2 gives values from -180 to 180, so a step between neighbours can jump by 360; the
        // placement test corrects for that.
        return std::atan2(at.y - kCentreY, at.x - kCentreX) * 180.0 / M_PI;
    }
    // Looks at the first card alone, as the two cards of a hand are turned together.
    static bool flipping(int index) { return view(index)->getPokerNode(0)->getFlipState() != 0; }
};

// Checks the mapping from server seats to places, and the geometry of the places separately, so an
// error in either can't hide behind the other.
TEST_F(SeatsTest, ServerSeatsLandOnTheirPlacesClockwise) {
    // The lists start at the local seat, which always goes to place 4. With nine seats the place
    // is (seat - local + 4) modulo 9: with local seat 7, seat 0 gives -3, which wraps to 6. Five
    // seats are spread out over the places 4, 6, 7, 1 and 2.
    const struct {
        const char* what;
        int32_t deskType;
        int32_t localSeat;
        std::vector<int32_t> seats;
        std::vector<int> expectedIndexes;
    } cases[] = {
        {"nine seats", 10001, 7, {7, 8, 0, 1, 2, 3, 4, 5, 6}, {4, 5, 6, 7, 8, 0, 1, 2, 3}},
        {"five seats", 10101, 3, {3, 4, 0, 1, 2}, {4, 6, 7, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case with empty places. Otherwise the nine players of the first case would
        // still be seated in the second.
        seats()->initPlayers(table.get());
        game()->checkGameMode(c.deskType);
        // The local seat is the reference for getPlayerIndex, so it must be known before the first
        // lookup.
        record(4)->setPlayerSeat(c.localSeat);
        std::vector<int> indexes;
        for (int32_t seat : c.seats) {
            const int index = game()->getPlayerIndex(seat);
            indexes.push_back(index);
            sit(index, 1000, 0, 0);
            record(index)->setPlayerSeat(seat);
        }
        EXPECT_EQ(indexes, c.expectedIndexes);
        seats()->showPlayersInGame();
        const std::set<int> occupied(indexes.begin(), indexes.end());
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(view(i)->isVisible(), occupied.count(i) == 1) << i;
            EXPECT_EQ(view(i)->getPosition(), PlayerManager::getSeatPosition(i)) << i;
        }
        // Going round the server's seats, the places turn clockwise (the
        // angle falls) once round the table, starting at the bottom.
        double turned = 0;
        for (size_t k = 1; k <= indexes.size(); ++k) {
            // The modulo pairs the last place with the first and closes the circle. A negative
            // difference means that the step crossed the jump at 180 degrees, and 360 brings it
            // back to the real angle.
            double step = angleOf(indexes[k - 1]) - angleOf(indexes[k % indexes.size()]);
            if (step < 0) step += 360;
            EXPECT_GT(step, 0) << k;
            turned += step;
        }
        // The steps add up to exactly one round. A wrong order would still give positive steps,
        // but they would add up to 720 or more.
        EXPECT_NEAR(turned, 360, 1e-6);
        EXPECT_LT(view(4)->getPositionY(), kCentreY - 100);
        EXPECT_NEAR(view(4)->getPositionX(), kCentreX, 1e-3);
    }
}

TEST_F(SeatsTest, CardsAndGreyLevelFollowTheHandState) {
    // State -1 means out of the hand, which greys the seat to 128 and hides the cards. Cards also
    // stay hidden when there is no hand yet, at desk state 0, and before the flop while dealing is
    // still to come, because the deal itself brings them in.
    const struct {
        const char* what;
        int32_t state;
        int32_t deskState;
        bool needDealing;
        bool cards;
        int gray;
    } cases[] = {
        {"out of the hand", -1, 2, false, false, 128},
        {"flop", 0, 2, false, true, 255},
        {"pre-flop already dealt", 1, 1, false, true, 255},
        {"pre-flop being dealt", 1, 1, true, false, 255},
        {"no hand yet", 0, 0, false, false, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        game()->setDeskState(c.deskState);
        game()->setNeedDealing(c.needDealing);
        // The arguments are the place, the chips in hand, the chips bet this round and the state.
        sit(2, 1500, 40, c.state);
        seats()->showNewPlayer(2);
        EXPECT_TRUE(view(2)->isVisible());
        EXPECT_EQ(view(2)->getPokerNode(0)->isVisible(), c.cards);
        EXPECT_EQ(view(2)->getPokerNode(1)->isVisible(), c.cards);
        // Another player's cards are shown from the back; their values aren't known before the
        // showdown.
        EXPECT_FALSE(view(2)->getPokerNode(0)->isFaceShown());
        EXPECT_EQ(view(2)->getNodeGray(), c.gray);
        EXPECT_EQ(view(2)->getHandChipLabel()->getString(), "$1,500");
        EXPECT_TRUE(view(2)->getRoundChip()->isVisible());
        EXPECT_EQ(view(2)->getRoundChip()->getChip(), 40);
    }
    record(2)->setPlayerInDesk(false);
    seats()->showNewPlayer(2);
    EXPECT_FALSE(view(2)->isVisible());
}

TEST_F(SeatsTest, ActionsShowTheirLabelSoundAndFoldGreysTheSeat) {
    const struct {
        int32_t action;
        R::string::name label;
        int sound;
    } cases[] = {
        {1, R::string::action_fold, SoundConstants::FOLD},   {2, R::string::action_check, SoundConstants::CHECK},
        {3, R::string::action_call, SoundConstants::BET},    {4, R::string::action_raise, SoundConstants::BET},
        {5, R::string::all_in, SoundConstants::ALL_IN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        // Moves the real clock on between the actions. Call and raise share one sound, and without
        // a gap the audio repeat check could swallow the second.
        clock.advanceMillis(1000);
        // Seats the player afresh with state 1, so the fold of the first case doesn't grey the
        // ones after it.
        sit(3, 800, 0, 1);
        seats()->showNewPlayer(3);
        seats()->startPlayerCountDown(3);
        // Sounds are counted as a difference, since the two cases with the bet sound add to the
        // same count.
        const int before = plays(c.sound);
        // showPlayerActioned reads action and chips from the record, so they are written first.
        record(3)->setPlayerAction(c.action);
        record(3)->setPlayerRoundChip(200);
        record(3)->setPlayerHandChip(600);
        seats()->showPlayerActioned(3);
        EXPECT_FALSE(seats()->isCountDownRunning());
        EXPECT_FALSE(view(3)->isCountDownShown());
        EXPECT_TRUE(view(3)->isActionLabelShown());
        EXPECT_FALSE(view(3)->getNameLabel()->isVisible());
        EXPECT_EQ(view(3)->getActionLabel()->getString(), text(c.label));
        EXPECT_EQ(plays(c.sound), before + 1);
        EXPECT_EQ(view(3)->getHandChipLabel()->getString(), "$600");
        EXPECT_EQ(view(3)->getRoundChip()->getChip(), 200);
        // The fold changes the record itself, from 1 to -1, and the grey level follows from that.
        // The other actions leave the state alone.
        EXPECT_EQ(record(3)->getPlayerState(), c.action == 1 ? -1 : 1);
        EXPECT_EQ(view(3)->getNodeGray(), c.action == 1 ? 128 : 255);
    }
    // An action of another seat leaves the running countdown alone; an
    // unknown code shows the name again and plays nothing.
    seats()->startPlayerCountDown(4);
    // Counted after the countdown has started, because the start of the local turn plays a sound
    // of its own.
    const size_t calls = engine::AudioEngine::getInstance()->calls().size();
    record(3)->setPlayerAction(9);
    seats()->showPlayerActioned(3);
    EXPECT_TRUE(seats()->isCountDownRunning());
    EXPECT_FALSE(view(3)->isActionLabelShown());
    EXPECT_TRUE(view(3)->getNameLabel()->isVisible());
    EXPECT_EQ(engine::AudioEngine::getInstance()->calls().size(), calls);

    seats()->clearPlayerActions();
    EXPECT_FALSE(view(3)->isActionLabelShown());
}

// The frame length is a power of two, so the elapsed time adds up without rounding and the checks
// can stand right on a limit. p is the share of the ten seconds that is left; the three rings fade
// from one to the next as it falls.
TEST_F(SeatsTest, CountdownRingsAndTheLocalWarningAtFrameBoundaries) {
    // Ten seconds to act, frames of 1/8 s (exact in binary).
    constexpr float dt = 0.125f;
    sit(4, 1000, 0, 1);
    // The countdown advances in the manager's per-frame update, which has to be scheduled and
    // running for runFrames to reach it.
    seats()->scheduleUpdate();
    seats()->resume();
    seats()->startPlayerCountDown(4);
    ASSERT_TRUE(view(4)->isCountDownShown());
    EXPECT_EQ(view(4)->getRing(0)->getOpacity(), 255);
    EXPECT_EQ(view(4)->getRing(1)->getOpacity(), 0);
    EXPECT_EQ(view(4)->getRing(2)->getOpacity(), 0);

    engine::testing::runFrames(16, dt);  // 2 s: p = 0.8
    // At p = 0.8 the first two rings share the change equally: half of 255, rounded down, is 127.
    // The same happens at 0.45 between the second and the third.
    EXPECT_EQ(view(4)->getRing(0)->getOpacity(), 127);
    EXPECT_EQ(view(4)->getRing(1)->getOpacity(), 127);
    EXPECT_FLOAT_EQ(view(4)->getRing(0)->getPercentage(), 80);

    engine::testing::runFrames(28, dt);  // 5.5 s: p = 0.45
    EXPECT_EQ(view(4)->getRing(1)->getOpacity(), 127);
    EXPECT_EQ(view(4)->getRing(2)->getOpacity(), 127);

    engine::testing::runFrames(12, dt);  // 7 s: p = 0.3, not yet below
    // 56 frames make exactly 7 s. The warning needs p below 0.3 and not equal to it, so it comes
    // one frame later.
    EXPECT_FALSE(seats()->isCountDownWarned());
    EXPECT_EQ(plays(SoundConstants::COUNTDOWN_OVER), 1);  // the turn's own alert
    // Remembers the count, because the start of the turn may already have vibrated; the warning
    // has to add exactly one.
    const size_t vibrations = host->countOf("vibrate");

    clock.advanceMillis(7000);  // real time has passed for the audio repeat check
    engine::testing::runFrames(1, dt);  // 7.125 s
    EXPECT_TRUE(seats()->isCountDownWarned());
    EXPECT_EQ(plays(SoundConstants::COUNTDOWN_OVER), 2);
    EXPECT_EQ(host->countOf("vibrate"), vibrations + 1);

    engine::testing::runFrames(22, dt);  // 9.875 s: once only
    EXPECT_EQ(plays(SoundConstants::COUNTDOWN_OVER), 2);
    EXPECT_TRUE(seats()->isCountDownRunning());
    engine::testing::runFrames(1, dt);  // 10 s: run out, rings at their floor
    EXPECT_FALSE(seats()->isCountDownRunning());
    // The elapsed time ends at the full ten seconds, and the ring stops at its minimum and not at
    // zero.
    EXPECT_FLOAT_EQ(seats()->getCountDownElapsed(), 10.0f);
    EXPECT_FLOAT_EQ(view(4)->getRing(2)->getPercentage(), PlayerNode::MIN_RING_PERCENT);
    // Running out does nothing else: the view keeps showing the empty rings.
    EXPECT_TRUE(view(4)->isCountDownShown());
    // No fold or check is sent from here when the time is up.
    EXPECT_TRUE(takeBets().empty());
}

TEST_F(SeatsTest, OnlyTheLocalPlayerIsWarnedAndEachCountdownOnce) {
    constexpr float dt = 0.125f;
    sit(4, 1000, 0, 1);
    sit(2, 1000, 0, 1);
    seats()->scheduleUpdate();
    seats()->resume();
    seats()->startPlayerCountDown(2);
    // 80 frames of 1/8 s are the full ten seconds. The warning limit is passed on the way, but the
    // turn is another player's.
    engine::testing::runFrames(80, dt);
    EXPECT_FALSE(seats()->isCountDownWarned());
    EXPECT_EQ(host->countOf("vibrate"), 0u);

    // Moves the countdown from place 2 to the local place and starts it from zero.
    seats()->showNextCountDown(4);
    engine::testing::runFrames(40, dt);
    clock.advanceMillis(5000);
    seats()->showNextCountDown(4);  // already running for 4: nothing restarts
    // 40 frames are 5 s, and the repeated call has kept them. A restart would have put the time
    // back to 0 and delayed the warning.
    EXPECT_FLOAT_EQ(seats()->getCountDownElapsed(), 5.0f);
    engine::testing::runFrames(40, dt);
    EXPECT_TRUE(seats()->isCountDownWarned());
    clock.advanceMillis(5000);
    // Unlike showNextCountDown, this restarts even for the place that is already running, and
    // clears the warned flag.
    seats()->startPlayerCountDown(4);  // a new turn warns again
    EXPECT_FALSE(seats()->isCountDownWarned());
    // 60 frames are 7.5 s, past the warning limit at 7 s.
    engine::testing::runFrames(60, dt);
    EXPECT_TRUE(seats()->isCountDownWarned());
    EXPECT_EQ(host->countOf("vibrate"), 4u);  // two turn alerts, two warnings

    seats()->stopCurPlayerCountDown();
    EXPECT_FALSE(view(4)->isCountDownShown());
}

// The seats are turned in the order of their places, 0.6 s apart: 1 at once, 6 at 0.6 s and 8 at
// 1.2 s. The winners follow 1 s after the last slot, at 3 x 0.6 + 1 = 2.8 s.
TEST_F(SeatsTest, ShowdownTurnsSeatsApartThenTheFirstWinnerGroupFollows) {
    constexpr float dt = 0.05f;
    for (int index : {1, 6, 8}) {
        sit(index, 1000, 0, 0);
        record(index)->setJoinShowdown(true);
        record(index)->setPlayerHand1(Poker(2, 13));
        record(index)->setPlayerHand2(Poker(3, 12));
    }
    sit(4, 1000, 0, 0);  // the local player's cards are face up already
    // State -1 is a folded hand. It overrides the showdown flag set below, so this seat takes up
    // no slot and seat 6 is still second.
    sit(3, 1000, 0, -1);
    record(3)->setJoinShowdown(true);  // folded: not turned
    // 600 chips, winner group 8, hand category 5. With the mask at 0 no single card is marked as
    // used.
    record(6)->setWinInfo(600, 0, 8, 5, 0);

    seats()->showDown();
    engine::testing::runFrames(1, dt);
    EXPECT_TRUE(flipping(1));
    EXPECT_FALSE(flipping(6));
    EXPECT_FALSE(view(3)->getPokerNode(0)->isVisible());
    // 11 frames have run now, which is one frame before the second slot.
    engine::testing::runFrames(10, dt);  // 0.55 s
    EXPECT_FALSE(flipping(6));
    engine::testing::runFrames(1, dt);  // 0.6 s
    EXPECT_TRUE(flipping(6));
    EXPECT_FALSE(flipping(8));
    engine::testing::runFrames(12, dt);  // 1.2 s
    EXPECT_TRUE(flipping(8));
    EXPECT_TRUE(view(1)->getPokerNode(0)->isFaceShown());
    // The counter stays at -1 until the winner display begins.
    EXPECT_EQ(seats()->getWinnerCounter(), -1);

    engine::testing::runFrames(31, dt);  // 2.75 s
    EXPECT_FALSE(view(6)->getWinFrame()->isVisible());
    engine::testing::runFrames(1, dt);  // 2.8 s
    EXPECT_TRUE(view(6)->getWinFrame()->isVisible());
    EXPECT_EQ(view(6)->getWinFrame()->getOpacity(), 255);
    // Group 8 has been shown, so the counter already points at the next one, 7.
    EXPECT_EQ(seats()->getWinnerCounter(), 7);
    ASSERT_EQ(views.infoBars.size(), 1u);
    EXPECT_EQ(views.infoBars[0].text, PokerUtil::getPokerTypeStr(5));
}

// When the betting is over through all-ins, the seats share one slot of 0.6 s. The winner group
// comes 1 s after it, at 1.6 s, however many seats take part.
TEST_F(SeatsTest, AllInShowdownTurnsEveryoneAtOnce) {
    constexpr float dt = 0.05f;
    for (int index : {0, 2}) {
        sit(index, 0, 0, 0);
        record(index)->setJoinShowdown(true);
    }
    record(2)->setWinInfo(100, 0, 0, 3, 0);
    seats()->showDownWithoutDelay();
    engine::testing::runFrames(1, dt);
    EXPECT_TRUE(flipping(0));
    EXPECT_TRUE(flipping(2));
    // 31 frames in all make 1.55 s; the next one reaches 1.6 s and shows the frame.
    engine::testing::runFrames(30, dt);  // 0.6 + 1 s - one frame
    EXPECT_FALSE(view(2)->getWinFrame()->isVisible());
    engine::testing::runFrames(1, dt);
    EXPECT_TRUE(view(2)->getWinFrame()->isVisible());
}

// The groups are shown one after the other, from 8 down to 0, each with its own frames, dimmed
// cards and category text. A group without a winner is passed over at once.
TEST_F(SeatsTest, WinnerGroupsFromEightDownWithFramesCardsAndCategories) {
    // Two winners in group 8, one in group 0, a loser.
    sit(1, 1000, 0, 0);
    sit(6, 1000, 0, 0);
    sit(8, 1000, 0, 0);
    sit(2, 1000, 0, 0);
    // Gives each seat a 9 and a 4, in the record and in the view, so that a swap of the two cards
    // can be seen from the numbers.
    for (int index : {1, 6, 8, 2}) {
        record(index)->setPlayerHand1(Poker(0, 9));
        record(index)->setPlayerHand2(Poker(1, 4));
        view(index)->layoutCardsForShowdown(0, 9, 1, 4);
    }
    // The arguments are the chips won, the amount taken off, the group, the hand category and the
    // mask of the used cards. Of the two lowest bits, 10 means the first hole card and 01 the
    // second, as for seat 8 below.
    record(1)->setWinInfo(500, 25, 8, 5, 0b1101110);  // only the first hole card counts
    record(6)->setWinInfo(500, 25, 8, 0, 0);           // won without a showdown
    record(8)->setWinInfo(200, 10, 0, 3, 0b1101101);
    // In group 8 as well, but with 0 chips. The amount decides who gets a frame, not the group
    // alone.
    record(2)->setWinInfo(0, 0, 8, 4, 0);              // nothing won

    seats()->showDownFinished();
    engine::testing::runFrames(1, 0.5f);
    engine::testing::runFrames(1, 0.5f);  // 1 s: group 8
    EXPECT_EQ(view(1)->getWinFrame()->getOpacity(), 255);
    EXPECT_TRUE(view(6)->getWinFrame()->isVisible());
    EXPECT_FALSE(view(2)->getWinFrame()->isVisible());
    EXPECT_FALSE(view(8)->getWinFrame()->isVisible());
    // Seat 1's cards swap so the used one is second, and only it stays bright.
    EXPECT_EQ(view(1)->getPokerNode(0)->getPokerNum(), 4);
    EXPECT_EQ(view(1)->getPokerNode(1)->getPokerNum(), 9);
    EXPECT_EQ(view(1)->getPokerNode(0)->getNodeGray(), 128);
    EXPECT_EQ(view(1)->getPokerNode(1)->getNodeGray(), 255);
    // Seat 6 won without showing: no tint, no category text.
    EXPECT_EQ(view(6)->getPokerNode(0)->getNodeGray(), 255);
    ASSERT_EQ(views.infoBars.size(), 1u);
    // One text for the group: seat 6 has category 0 and adds none, so the line comes from seat 1.
    EXPECT_EQ(views.infoBars[0].text, PokerUtil::getPokerTypeStr(5));
    EXPECT_EQ(views.infoBars[0].colour, engine::Color3B(255, 241, 82));
    EXPECT_FLOAT_EQ(views.infoBars[0].seconds, 5.0f);

    // The chips of the group have flown: groups 7 to 1 are empty.
    seats()->showNextWinner();
    EXPECT_EQ(seats()->getWinnerCounter(), -1);
    // The earlier winners keep their frames but at half strength, so the current group stands out.
    EXPECT_EQ(view(1)->getWinFrame()->getOpacity(), 128);
    EXPECT_EQ(view(6)->getWinFrame()->getOpacity(), 128);
    EXPECT_EQ(view(8)->getWinFrame()->getOpacity(), 255);
    // Seat 8 uses its second card, which is already in the right position, so nothing is swapped
    // and the first card is dimmed.
    EXPECT_EQ(view(8)->getPokerNode(0)->getNodeGray(), 128);
    EXPECT_EQ(view(8)->getPokerNode(1)->getNodeGray(), 255);
    ASSERT_EQ(views.infoBars.size(), 2u);
    EXPECT_EQ(views.infoBars[1].text, PokerUtil::getPokerTypeStr(3));

    engine::LogCapture log;
    // Resets the flag, so the next call must be the one that sets it. With the counter at -1 there
    // is no group left, and the display reports its end.
    game()->setGameOverShowFinished(false);
    seats()->showNextWinner();
    EXPECT_TRUE(game()->getGameOverShowFinished());
    EXPECT_TRUE(log.contains("gameover show finish true"));
}

// With no winner at all, the first call runs through all the groups and ends the display straight
// away. The game must not wait here for chips that never fly.
TEST_F(SeatsTest, AHandWithoutWinnersRunsTheCounterOut) {
    sit(1, 1000, 0, 0);
    game()->setGameOverShowFinished(false);
    seats()->showDownFinished();
    engine::testing::runFrames(1, 1.0f);
    EXPECT_EQ(seats()->getWinnerCounter(), -1);
    EXPECT_TRUE(game()->getGameOverShowFinished());
    EXPECT_FALSE(view(1)->getWinFrame()->isVisible());
}

TEST_F(SeatsTest, ProfilesAreAskedForOnceAndReportedPlayersShowTheDefaultPicture) {
    std::vector<std::vector<std::string>> asked;
    // The loader writes to a local list by reference, and the manager outlives the test, so the
    // loader is taken off again at the end.
    seats()->setProfileLoader([&](const std::vector<std::string>& uids) { asked.push_back(uids); });
    sit(0, 1000, 0, 0);
    sit(5, 1000, 0, 0);
    sit(4, 1000, 0, 0);
    // Places 4 and 5 already have their profiles, so place 0, with user id 9000, is the one left
    // to ask for.
    record(4)->setDataFromPhp("me", "2", "", 0, 0);
    record(5)->setDataFromPhp("Nok", "http://pic/5.jpg", "fb5", 0, 0);
    seats()->showPlayersInGame();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::vector<std::string>{"9000"});

    // The answer arrives: seat 0 was reported by the local user.
    record(0)->setDataFromPhp("Lek", "3", "", 0, 0);
    // The reported flag wins over the stored picture: "3" would be a built-in one, yet the path
    // for -1, the default, is shown. The name is still displayed.
    record(0)->setIsAvatarReported(true);
    seats()->showPlayerBasicInfo(0);
    EXPECT_EQ(view(0)->getPlayerName(), "Lek");
    EXPECT_EQ(view(0)->getAvatarImage()->getTextureName(), PokerUtil::getNormalAvatarPath(-1));
    EXPECT_EQ(view(4)->getAvatarImage()->getTextureName(), PokerUtil::getNormalAvatarPath(2));
    // Showing the table again must not send a second question for the same player.
    seats()->showPlayersInGame();
    EXPECT_EQ(asked.size(), 1u);
    seats()->setProfileLoader({});
}

TEST_F(SeatsTest, AProfileLandsOnTheSeatsOfItsUidOnly) {
    sit(0, 1000, 0, 0);
    sit(3, 1000, 0, 0);
    PlayerProfile p;
    // Places other than the local one have the user id 9000 plus their number, so this profile
    // belongs to place 3.
    p.uid = 9003;
    p.name = "ปิยะ";
    p.avatar = "5";
    p.wins = 12;
    p.losses = 7;
    p.level = 4;
    p.bestHand = {Poker(3, 1), Poker(-1, 0), Poker(2, 13)};  // the middle card is "no card"
    seats()->applyProfile(p);
    EXPECT_EQ(view(3)->getPlayerName(), "ปิยะ");
    EXPECT_EQ(view(3)->getAvatarImage()->getTextureName(), PokerUtil::getNormalAvatarPath(5));
    EXPECT_FALSE(record(3)->getBasicInfoCleared());
    EXPECT_EQ(record(3)->getPlayerCareerWin(), 12);
    EXPECT_EQ(record(3)->getPlayerLevel(), 4);
    // Three cards came in and the placeholder with type -1 was dropped, which leaves two.
    EXPECT_EQ(record(3)->getBestHand().size(), 2u);
    EXPECT_TRUE(record(0)->getBasicInfoCleared()) << "another uid's seat is untouched";
    // A profile may arrive after its player has left. No seat matches then, and the call must
    // simply do nothing.
    p.uid = 4242;  // nobody at the table
    seats()->applyProfile(p);
}

// Three levels of clearing are told apart: a new hand keeps the player, leaving resets the place
// to its defaults, and quitting drops records and views altogether.
TEST_F(SeatsTest, LeavingAndNewHandsClearTheSeats) {
    sit(2, 1000, 50, 1);
    record(2)->setDataFromPhp("Beam", "4", "", 0, 0);
    seats()->showNewPlayer(2);
    view(2)->showGift(true);
    view(2)->setWinFrameOpacity(255);
    seats()->showDealerMarkers(2, 3, 4);
    EXPECT_TRUE(view(2)->getDealerMarker()->isVisible());
    EXPECT_EQ(seats()->getAllPlayersCurRoundChip(), 50);
    EXPECT_EQ(seats()->getPlayerCountInDesk(), 1);

    seats()->clearDataAndView();
    // The cleared round bet is -1, not 0. The sum over the table must skip that value, or it would
    // come out negative.
    EXPECT_EQ(record(2)->getPlayerRoundChip(), -1);
    EXPECT_EQ(seats()->getAllPlayersCurRoundChip(), 0);
    EXPECT_FALSE(view(2)->getWinFrame()->isVisible());
    EXPECT_FALSE(view(2)->getDealerMarker()->isVisible());
    EXPECT_FALSE(view(2)->getRoundChip()->isVisible());
    EXPECT_FALSE(view(2)->getPokerNode(0)->isVisible());
    // The player is still seated between hands, so the name has to survive this.
    EXPECT_EQ(view(2)->getPlayerName(), "Beam");

    int hidden = -1;
    // Notes which place the manager asks to hide. A bubble left open would otherwise stay over an
    // empty seat.
    seats()->setChatBubbleHider([&](int index) { hidden = index; });
    seats()->playerQuit(2);
    EXPECT_FALSE(record(2)->getPlayerInDesk());
    EXPECT_FALSE(view(2)->isVisible());
    // The name and the picture go back to their defaults, so the next player at this place doesn't
    // briefly show the old ones.
    EXPECT_EQ(view(2)->getPlayerName(), "Joker");
    EXPECT_EQ(view(2)->getAvatarImage()->getTextureName(), PokerUtil::getNormalAvatarPath(-1));
    EXPECT_EQ(hidden, 2);
    seats()->setChatBubbleHider({});

    sit(4, 1000, 0, 0);
    sit(6, 1000, 0, 0);
    seats()->showPlayersInGame();
    // During a change of server only the local player stays visible; the others are shown again
    // once the new table is known.
    seats()->setInServerSwitch();
    EXPECT_TRUE(view(4)->isVisible());
    EXPECT_FALSE(view(6)->isVisible());

    seats()->quit();
    // Both lookups give null after quitting, and callers have to expect that.
    EXPECT_EQ(seats()->getPlayerData(4), nullptr);
    EXPECT_EQ(seats()->getPlayerNode(4), nullptr);
    seats()->showNewPlayer(4);  // nothing to show, nothing breaks
    seats()->showNextWinner();
}

TEST_F(SeatsTest, TappingASeatOpensItsProfile) {
    sit(7, 1000, 0, 0);
    seats()->showNewPlayer(7);
    int tapped = -1;
    // The handler receives the place on the screen, not the server's seat number. It captures a
    // local variable, so it is removed before the test ends.
    seats()->setSeatTapHandler([&](int index) { tapped = index; });
    tap(view(7));
    EXPECT_EQ(tapped, 7);
    seats()->setSeatTapHandler({});
}

TEST_F(SeatsTest, LocalHandsTurnFaceUpAtFullSize) {
    sit(4, 1000, 0, 0);
    record(4)->setPlayerHand1(Poker(2, 1));
    record(4)->setPlayerHand2(Poker(3, 13));
    // Copies the two cards from the record to the view, sets them to full size and starts to turn
    // them. The values are there at once, the face only after the turn.
    seats()->showUserHands();
    PokerNode* first = view(4)->getPokerNode(0);
    EXPECT_FLOAT_EQ(first->getScale(), PlayerNode::CARD_SCALE_FULL);
    EXPECT_EQ(first->getPokerType(), 2);
    EXPECT_EQ(first->getPokerNum(), 1);
    // A single frame of 0.6 s covers the whole turn.
    engine::testing::runFrames(1, 0.6f);
    EXPECT_TRUE(first->isFaceShown());
    EXPECT_TRUE(view(4)->getPokerNode(1)->isFaceShown());

    // Out of the hand: nothing is dealt to show.
    seats()->initPlayers(table.get());
    // Seated but with state -1, so there is no hand to turn over and the cards stay hidden.
    sit(4, 1000, 0, -1);
    seats()->showUserHands();
    EXPECT_FALSE(view(4)->getPokerNode(0)->isVisible());
}

}  // namespace
