// The championship: replies, status and ticket rules on a manual clock, the
// countdowns, the ticket purchase's answers, the screen's per-frame steps.
#include "TournamentFixture.h"

#include "account/AccountLinks.h"
#include "app/R.h"
#include "common/Messages.h"
#include "common/PokerUtil.h"
#include "engine/Sprite.h"
#include "net/gateway/Command.h"
#include "tournaments/TourTextures.h"

namespace {

using tour_test::TournamentFixture;
using View = ChampionshipManager::View;
namespace F = ServerInterfaces::Functions;

std::string text(int id) { return RUtils::getInstance()->getString(id); }

class ChampionshipTest : public TournamentFixture {};

}  // namespace

// The text is hours and minutes with the seconds rounded up, so an unfinished minute counts as a
// whole one. The second half drives a real screen across the start and the end. The clock is moved
// by hand, and a frame has to run before the screen reacts to it.
TEST_F(ChampionshipTest, EndCountdownRoundsUpToWholeMinutesWithoutWrapping) {
    struct Case {
        int64_t seconds;
        const char* shown;
    };
    // 61 s is one minute and a bit, so it reads 00:02, and 3601 s is 61 begun minutes, 01:01. The
    // hours do not turn into days: 172800 s stays 48:00 and 180000 s is 50:00.
    const Case cases[] = {{59, "00:01"},   {60, "00:01"},   {61, "00:02"},     {3599, "01:00"},
                          {3600, "01:00"}, {3601, "01:01"}, {172800, "48:00"}, {180000, "50:00"}};
    for (const Case& c : cases) EXPECT_EQ(ChampionshipManager::endCountdownText(c.seconds), c.shown) << c.seconds;

    // On screen: the three countdowns, and each one's end re-runs the status.
    cfg(cfgReply(1, 3661, 7200));
    // The reply gives both times in seconds from now, start at 3661 and end at 7200. The running
    // phase is therefore 7200 - 3661 = 3539 s long, which is where the figures below come from.
    enterScreen();
    ASSERT_TRUE(info()->getStartCountdown()->isVisible());
    EXPECT_EQ(info()->getStartCountdown()->getValueLabel()->getString(), PokerUtil::getTimeStrDHMSNoSpace(3661));
    advanceClock(3661);
    engine::testing::runFrames(1);
    EXPECT_EQ(screen()->getView().status, ChampionshipManager::Status::InProgress) << "start reached: status again";
    EXPECT_FALSE(info()->getStartCountdown()->isVisible());
    ASSERT_TRUE(info()->getEndCountdown()->isVisible());
    // The frame before this one switched the countdowns, so another is run before the label is
    // read. 3539 s is 58 min 59 s, rounded up to 59 minutes.
    engine::testing::runFrames(1);
    EXPECT_EQ(info()->getEndCountdown()->getValueLabel()->getString(), "00:59") << "3539 s left";
    advanceClock(3539 - 61);
    engine::testing::runFrames(1);
    EXPECT_EQ(info()->getEndCountdown()->getValueLabel()->getString(), "00:02") << "61 s left";
    // This lands exactly on the end time. The end second still belongs to the championship, so the
    // status turns to Over only one second later.
    advanceClock(61);
    engine::testing::runFrames(1);
    EXPECT_EQ(screen()->getView().status, ChampionshipManager::Status::InProgress) << "d = 0: t = E still runs";
    advanceClock(1);
    engine::testing::runFrames(1);
    EXPECT_EQ(screen()->getView().status, ChampionshipManager::Status::Over);
    EXPECT_FALSE(info()->getEndCountdown()->isVisible());
}

// The reply's first element picks the handling: 1 stores the whole configuration, 2 only shows the
// cell, 0 hides it and drops the id. The steps share one manager, so the later checks rely on what
// the earlier replies stored.
TEST_F(ChampionshipTest, ConfigurationReply) {
    int posters = 0;
    std::string posterUrl;
    // The link is replaced to count the posters and check their arguments. The lambda holds
    // references to the two locals above, so it is good only while this test body runs.
    ChampionshipManager::links().addPoster = [&](const std::string& url, int64_t interval, int style, int priority) {
        ++posters;
        posterUrl = url;
        EXPECT_EQ(interval, 86'400'000);
        EXPECT_EQ(style, 3);
        EXPECT_EQ(priority, 7);
    };
    // A full reply has 14 elements. Dropping the last one leaves 13, and the button staying hidden
    // shows that the short reply was not applied.
    JSONNode shortReply = cfgReply(1, 10, 20);
    shortReply.erase(shortReply.size() - 1);
    cfg(shortReply);
    EXPECT_FALSE(tour()->getShowChampionshipBtn()) << "13 elements are ignored";

    // The fourth argument is the poster time as an absolute time, here one second before the end
    // at kNow + 3700. The start and end are offsets that the manager turns into absolute times.
    cfg(cfgReply(1, 100, 3700, kNow + 3699));
    EXPECT_TRUE(tour()->getShowChampionshipBtn());
    EXPECT_EQ(tour()->getChampionshipStartT(), kNow + 100);
    EXPECT_EQ(tour()->getChampionshipEndT(), kNow + 3700);
    EXPECT_EQ(tour()->getTourDeskType(), kDeskType);
    EXPECT_EQ(tour()->getTourBuyin(), 1000);
    EXPECT_EQ(tour()->getTourFee(), 100);
    EXPECT_EQ(tour()->getTicketExpire(), 3600);
    EXPECT_EQ(tour()->getTicketPrice(), 500);
    EXPECT_EQ(tour()->getTicketCountMax(), 3);
    EXPECT_EQ(tour()->getCurrentChampionshipId(), kDeskType);
    const auto rewards = tour()->getChampionshipRewardList();
    ASSERT_EQ(rewards.size(), 3u);
    EXPECT_EQ(rewards[0]->getRankMin(), 1);
    EXPECT_EQ(rewards[0]->getRankMax(), 1);
    EXPECT_EQ(rewards[2]->getRankMin(), 4);
    EXPECT_EQ(rewards[2]->getRankMax(), 10);
    // The lowest rewarded place is the upper bound of the last reward range, 4 to 10.
    EXPECT_EQ(tour()->getChampionshipRankMax(), 10);
    EXPECT_EQ(tour()->getChampionshipRewardMax(), 50000);
    struct Points {
        int place, points;
    };
    // Places count from 1 here. A place beyond the score list, and 0 or a negative one, must give
    // 0 points and not read outside the list.
    for (Points p : {Points{1, 100}, Points{3, 30}, Points{4, 0}, Points{0, 0}, Points{-1, 0}})
        EXPECT_EQ(tour()->getChampionshipScore(p.place), p.points) << "place " << p.place;
    EXPECT_EQ(posters, 1) << "poster time below the end";
    EXPECT_EQ(posterUrl, "http://pictures.test/tour.png");

    // The comparison is strict: a poster time equal to the end adds nothing, so the count stays at
    // 1. The schedule is the same as before, which the checks after the next reply depend on.
    cfg(cfgReply(1, 100, 3700, kNow + 3700));
    EXPECT_EQ(posters, 1) << "poster time at the end: no poster";

    // 2: the cell shows, the schedule and lists stay.
    tour()->setShowChampionshipBtn(false);
    // The button was switched off just above, so only this reply can have turned it on. Its times
    // differ from the stored 100 and 3700 on purpose: a start still at kNow + 100 proves they were
    // not taken over.
    cfg(cfgReply(2, 5000, 9000));
    EXPECT_TRUE(tour()->getShowChampionshipBtn());
    EXPECT_EQ(tour()->getChampionshipStartT(), kNow + 100);
    EXPECT_EQ(tour()->getChampionshipRewardList().size(), 3u);
    EXPECT_EQ(tour()->getChampionshipScore(1), 100);

    cfg(cfgReply(0, 5000, 9000));
    EXPECT_FALSE(tour()->getShowChampionshipBtn());
    EXPECT_EQ(tour()->getCurrentChampionshipId(), -1);
}

// The result reply is read by position: rank, score, counted flag, a pair of reward and chips, the
// rank list, and the tickets left as the seventh element. The reward dialog is not opened by the
// reply itself but by the screen's next frame.
TEST_F(ChampionshipTest, ResultReplyRankListRewardOnceAndChips) {
    configureRunning();
    enterScreen();
    // With one element missing nothing may be taken over, not even the rank in front, so the rank
    // keeps its unset value -1.
    result(JSONNode::parse(R"([4, 90, 0, [0, 0], [], 0])"));
    EXPECT_EQ(tour()->getUserRank(), -1) << "six elements are ignored";

    // A rank list entry has seven fields. The third one here has only two and must be skipped
    // without spoiling the entries before it.
    const JSONNode reply = JSONNode::parse(
        R"([4, 90, 1, [1000, 123456],
            [[11, "Ann", "3", 0, 300, 50000, ""], [12, "Bo", "", 1, 250, 20000, "fb12"], [13, "short"]],
            0, 2])");
    result(reply);
    EXPECT_TRUE(tour()->getResultCounted());
    EXPECT_EQ(tour()->getUserRank(), 4);
    EXPECT_EQ(tour()->getUserScore(), 90);
    EXPECT_EQ(tour()->getTicketCountLeft(), 2);
    // The arrival time is stored because the ticket's remaining time is counted from it.
    EXPECT_EQ(tour()->getInfoReceivedTime(), kNow);
    EXPECT_EQ(user()->getUserMoney(), 123456) << "the chips after the reward";
    const auto ranks = tour()->getChampionshipRankList();
    ASSERT_EQ(ranks.size(), 2u) << "a short entry is left out";
    EXPECT_EQ(ranks[1]->getUid(), 12);
    EXPECT_EQ(ranks[1]->getName(), "Bo");
    EXPECT_EQ(ranks[1]->getRank(), 1);
    EXPECT_EQ(ranks[1]->getScore(), 250);
    EXPECT_EQ(ranks[1]->getReward(), 20000);
    EXPECT_EQ(ranks[1]->getFacebookID(), "fb12");
    // The flag stays set until the rank tab has rebuilt its list, and that tab is not open here.
    EXPECT_TRUE(tour()->getChampionshipRankUpdated());

    engine::testing::runFrames(1);
    ChampionshipRewardDialog* dialog = screen()->getRewardDialog();
    ASSERT_TRUE(dialog->isShown());
    // The text has two gaps, filled one after the other: first the place, then the chips. Ranks
    // are sent counting from 0, so rank 4 is shown as place 5.
    std::string expected = RUtils::fill(text(R::string::championship_reward), "5");
    EXPECT_EQ(dialog->getTextLabel()->getString(), RUtils::fill(expected, PokerUtil::getChipStr(1000)));
    dialog->hide();
    // Running 30 frames gives the frame step repeated chances to open the dialog again, which it
    // must not do for a reward already shown.
    engine::testing::runFrames(30);
    EXPECT_FALSE(dialog->isShown()) << "shown once";

    // No reward, no chips: nothing shown and the chips stay.
    result(JSONNode::parse(R"([4, 90, 1, [0, 0], [], 0, 2])"));
    // A chips value of 0 in the reward pair means there is nothing to set. Writing it through
    // would wipe the 123456 from the reply before.
    engine::testing::runFrames(1);
    EXPECT_FALSE(dialog->isShown());
    EXPECT_EQ(user()->getUserMoney(), 123456);
}

// computeView gets the time and the chips as arguments, so the rules can be checked row by row
// without a screen. Each row fixes the schedule, the counted flag, the tickets and the chips, and
// lists what the view must then show.
TEST_F(ChampionshipTest, StatusAndTicketRules) {
    struct Case {
        const char* what;
        int startIn, endIn;  // relative to now
        bool counted;
        int64_t chips;
        int ticketsLeft;
        // Seconds counted from the info time, which the loop sets to now. 0 means no ticket, and 1
        // is already enough for the play button.
        int ticketSeconds;  // validity left on the ticket
        ChampionshipManager::Status status;
        bool join, joinEnabled, ticketCount, play, startCountdown, endCountdown, help;
        // While the championship runs the header is the live one. Outside that time it depends on
        // whether the results are counted, and so does the live flag of the rank list.
        View::Header header;
        bool live;
    };
    using S = ChampionshipManager::Status;
    // The edges to keep: the price is 500, so 500 chips enable the join button and 499 do not, and
    // no amount of chips helps with no tickets left. An end offset of 0 is still in progress.
    // After the end a ticket with 100 s left no longer brings the play button.
    const Case cases[] = {
        {"before", 60, 3600, false, 20000, 3, 0, S::NotStarted, true, false, false, false, true, false, true,
         View::HEADER_COUNTING, true},
        {"before, counted", 60, 3600, true, 20000, 3, 0, S::NotStarted, true, false, false, false, true, false, true,
         View::HEADER_COUNTED, false},
        {"during, no ticket", -60, 3600, false, 20000, 3, 0, S::InProgress, true, true, true, false, false, true, true,
         View::HEADER_LIVE, true},
        {"during, chips = price", -60, 3600, false, 500, 3, 0, S::InProgress, true, true, true, false, false, true,
         true, View::HEADER_LIVE, true},
        {"during, one chip short", -60, 3600, false, 499, 3, 0, S::InProgress, true, false, true, false, false, true,
         true, View::HEADER_LIVE, true},
        {"during, no tickets left", -60, 3600, false, 1'000'000, 0, 0, S::InProgress, true, false, true, false, false,
         true, true, View::HEADER_LIVE, true},
        {"during, valid ticket", -60, 3600, false, 20000, 3, 1, S::InProgress, false, false, false, true, false, true,
         true, View::HEADER_LIVE, true},
        {"at the end", -3600, 0, false, 20000, 3, 0, S::InProgress, true, true, true, false, false, true, true,
         View::HEADER_LIVE, true},
        {"after", -3600, -1, false, 20000, 3, 100, S::Over, true, false, false, false, false, false, false,
         View::HEADER_COUNTING, true},
        {"after, counted", -3600, -1, true, 20000, 3, 100, S::Over, true, false, false, false, false, false, false,
         View::HEADER_COUNTED, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cfg(cfgReply(1, c.startIn, c.endIn));
        // These values are set after the reply, so a row gets exactly its own state and nothing
        // left over from the row before.
        tour()->setResultCounted(c.counted);
        tour()->setTicketCountLeft(c.ticketsLeft);
        tour()->setTicketTimeLeft(c.ticketSeconds);
        tour()->setInfoReceivedTime(kNow);
        const View v = tour()->computeView(kNow, c.chips);
        EXPECT_EQ(v.status, c.status);
        EXPECT_EQ(v.joinVisible, c.join);
        EXPECT_EQ(v.joinEnabled, c.joinEnabled);
        EXPECT_EQ(v.ticketCountVisible, c.ticketCount);
        EXPECT_EQ(v.playVisible, c.play);
        EXPECT_EQ(v.startCountdown, c.startCountdown);
        EXPECT_EQ(v.endCountdown, c.endCountdown);
        EXPECT_EQ(v.helpVisible, c.help);
        EXPECT_EQ(v.header, c.header);
        EXPECT_EQ(v.rankListLive, c.live);
    }
    // Texts: the summary carries the reward maximum; "soon" without rewards;
    // "being counted" after the end until counted.
    cfg(cfgReply(1, -60, 3600));
    EXPECT_EQ(tour()->computeView(kNow, 0).text,
              RUtils::fill(text(R::string::sit_and_go_fight), PokerUtil::getChipStr(50000)));
    tour()->setResultCounted(false);
    // The end is at kNow + 3600, so one second more is the first moment after it.
    EXPECT_EQ(tour()->computeView(kNow + 3601, 0).text, text(R::string::final_results_collecting));
    tour()->setResultCounted(true);
    EXPECT_EQ(tour()->computeView(kNow + 3601, 0).text, text(R::string::next_game_soon));
    tour()->setChampionshipRewardList({});
    // The start is at kNow - 60, so kNow - 61 is one second before it. The status alone would
    // allow a start countdown; the empty reward list is what takes it away.
    const View soon = tour()->computeView(kNow - 61, 0);
    EXPECT_EQ(soon.text, text(R::string::next_game_soon));
    EXPECT_FALSE(soon.startCountdown) << "no rewards: no countdown";
}

// Follows a purchase from the tap to the expiry: request and veil, reply, play button with its
// remaining time, then the join button once the hour is over.
TEST_F(ChampionshipTest, TicketBoughtForAnHourThenTheJoinButtonAgain) {
    configureRunning();
    user()->setUserMoney(20000);
    tour()->setTicketCountLeft(3);
    enterScreen();
    TourJoinButton* join = info()->getJoinButton();
    ASSERT_TRUE(join->isVisible());
    ASSERT_TRUE(join->isEnabled());
    EXPECT_EQ(join->getButton()->getTitle()->getString(),
              RUtils::fill(text(R::string::tickets), PokerUtil::getTimeStrDHMSNoSpace(3600)));
    EXPECT_EQ(join->getPriceLabel()->getString(), PokerUtil::getChipStrWithKMB(500));

    // Entering the screen queues requests of its own. They are cleared so that the comparison
    // below sees just what the tap caused.
    RequestController::getInstance()->clear();
    tap(join->getButton());
    EXPECT_TRUE(screen()->getLoadingShadow()->isVisible());
    EXPECT_EQ(queuedFunctions(), std::vector<std::string>{F::FUNCTION_BUY_TICKET});
    // 0 is success, followed by the new chips (20000 - 500) and the tickets left. The reply
    // carries no duration, so the 3600 s come from the ticket validity in the configuration.
    ticketReply(JSONNode::parse("[0, 19500, 2]"));
    EXPECT_FALSE(screen()->getLoadingShadow()->isVisible());
    EXPECT_EQ(screen()->getNotification()->getText(), text(R::string::joined_successfully));
    EXPECT_EQ(user()->getUserMoney(), 19500);
    EXPECT_EQ(tour()->getTicketCountLeft(), 2);
    EXPECT_EQ(tour()->getCurTicketTimeRemain(), 3600);
    EXPECT_TRUE(info()->getPlayButton()->isVisible());
    EXPECT_FALSE(join->isVisible());
    // The buttons have already changed places when the reply is handled, but the time label is
    // read only after a frame.
    engine::testing::runFrames(1);
    EXPECT_EQ(info()->getPlayButton()->getTimeLabel()->getString(), "01:00:00");

    // 3600 - 3599 leaves one second and the ticket still counts. At exactly 0 it is expired,
    // unlike the championship's end, where 0 still runs.
    advanceClock(3599);
    engine::testing::runFrames(1);
    EXPECT_TRUE(info()->getPlayButton()->isVisible());
    EXPECT_EQ(info()->getPlayButton()->getTimeLabel()->getString(), "00:00:01");
    advanceClock(1);
    engine::testing::runFrames(1);
    EXPECT_FALSE(info()->getPlayButton()->isVisible()) << "expired: the join button again";
    EXPECT_TRUE(join->isVisible());
}

// Whatever the answer, the veil must go and a notice must appear. Chips and ticket time may change
// only when the code is known and the reply has the fields that belong to it.
TEST_F(ChampionshipTest, TicketReplies) {
    struct Case {
        const char* reply;  // null: the command failed
        int notice;         // string id; -1 none (the success text is checked elsewhere)
        int64_t chips;
        int remain;
    };
    const int network = R::string::network_problem;
    // 1102 brings the remaining seconds of a ticket and counts as joined without touching the
    // chips. The last four rows lack fields their code needs, or the code itself, and are treated
    // like a network failure: [0, 19500] has no ticket count, so even its chips are not taken.
    const Case cases[] = {
        {"[1102, 1800]", R::string::joined_successfully, 20000, 1800},
        {"[1103]", R::string::purchase_limit_reached, 20000, 0},
        {"[30006]", R::string::not_game_time, 20000, 0},
        {"[-1]", network, 20000, 0},
        {"[77]", network, 20000, 0},
        {nullptr, network, 20000, 0},
        {"[]", network, 20000, 0},
        {"[0]", network, 20000, 0},
        {"[0, 19500]", network, 20000, 0},
        {"[1102]", network, 20000, 0},
    };
    configureRunning();
    enterScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply ? c.reply : "failed");
        user()->setUserMoney(20000);
        // Without this the 1800 s from the first row would still be there for the rows that expect
        // 0. The notice is hidden for the same reason: its being visible must come from this row's
        // reply.
        tour()->setTicketTimeLeft(0);
        screen()->getNotification()->hide();
        tour()->buyTicket();
        ASSERT_TRUE(screen()->getLoadingShadow()->isVisible());
        if (c.reply) {
            ticketReply(JSONNode::parse(c.reply));
        } else {
            // A failed command has no reply to parse, so it is handed to the model's failure path,
            // with the function name telling which request it was.
            Command command(GameModel::getInstance(), ServerInterfaces::Classes::PHP_GAME, F::FUNCTION_BUY_TICKET, JSONNode::array());
            GameModel::getInstance()->requestFailed(&command);
        }
        EXPECT_FALSE(screen()->getLoadingShadow()->isVisible()) << "the veil goes in every case";
        EXPECT_TRUE(screen()->getNotification()->isVisible());
        EXPECT_EQ(screen()->getNotification()->getText(), text(c.notice));
        EXPECT_EQ(user()->getUserMoney(), c.chips) << "a short success never zeroes the chips";
        EXPECT_EQ(tour()->getCurTicketTimeRemain(), c.remain);
    }
}

// The ticket time can also arrive through the account links, apart from the result reply. It must
// then be stamped with the clock of that moment, or the time passed would be counted from an older
// stamp.
TEST_F(ChampionshipTest, BatchTicketTimeIsStampedWithItsArrival) {
    configureRunning();
    AccountLinks::get().ticketTimeLeft(1200);
    AccountLinks::get().ticketCountLeft(2);
    EXPECT_EQ(tour()->getCurTicketTimeRemain(), 1200) << "a valid ticket does not read as expired";
    EXPECT_EQ(tour()->getTicketCountLeft(), 2);
    advanceClock(200);
    // 1200 s at arrival less the 200 s passed since.
    EXPECT_EQ(tour()->getCurTicketTimeRemain(), 1000);
    EXPECT_TRUE(tour()->computeView(now(), 0).playVisible);
}

// The cost is buy-in plus fee, 1000 + 100, and having exactly that much is enough. The play button
// shows only with a valid ticket, so one is set up first.
TEST_F(ChampionshipTest, PlayTakesBuyInPlusFeeAsTheEntryCost) {
    configureRunning();
    tour()->setTicketTimeLeft(600);
    tour()->setInfoReceivedTime(kNow);
    hall()->setSNGCost(77);  // left by an earlier sit-and-go
    user()->setUserMoney(1099);
    enterScreen();
    RequestController::getInstance()->clear();
    tap(info()->getPlayButton()->getButton());
    EXPECT_TRUE(queuedFunctions().empty()) << "1099 < 1000 + 100: nothing happens";
    EXPECT_FALSE(screen()->getLoadingShadow()->isVisible());

    user()->setUserMoney(1100);
    tap(info()->getPlayButton()->getButton());
    // The old 77 must be replaced before the table is joined, as this is the cost kept for the
    // entry. The command carries the championship's desk type.
    EXPECT_EQ(hall()->getSNGCost(), 1100);
    EXPECT_TRUE(screen()->getLoadingShadow()->isVisible());
    EXPECT_EQ(frontCommand(), R"(Game.php.choseGameServer["13001"])");

    // A refusal for the wrong time comes as a message after the request has gone out, so the
    // screen has to take down the veil that the tap put up.
    engine::NotificationCenter::getInstance()->postNotification(Messages::TOUR_WRONG_TIME);
    EXPECT_FALSE(screen()->getLoadingShadow()->isVisible());
    EXPECT_EQ(screen()->getNotification()->getText(), text(R::string::not_game_time));
}

// Goes through the screen's per-frame work in one run: the table result, the rank list, the
// notifications and the timed reload. Each part leaves the screen free for the next, so their
// order matters.
TEST_F(ChampionshipTest, FrameStepsScoreRankListReloadNotificationsAndBackKey) {
    configureRunning();
    enterScreen();
    EXPECT_EQ(countQueued(F::FUNCTION_LOAD_TOURNAMENT_RESULT), 1) << "entering loads the results";

    // A table's place: its points.
    MainGameManager::getInstance()->sngResultReceived(3, 0);
    // The result is only stored when it arrives; this frame picks it up and clears the received
    // flag so that it is shown once. Place 3 is worth 30 points in the configured scores.
    engine::testing::runFrames(1);
    ChampionshipScoreDialog* score = screen()->getScoreDialog();
    ASSERT_TRUE(score->isShown());
    EXPECT_EQ(score->getTextLabel()->getString(), RUtils::fill(text(R::string::you_won_place), "3"));
    EXPECT_EQ(score->getPointsLabel()->getString(), "30 " + text(R::string::score));
    EXPECT_FALSE(MainGameManager::getInstance()->getSNGResReceived());

    // The back key waits while a dialog is up.
    screen()->keyBackClicked();
    EXPECT_EQ(GameLayerManager::getInstance()->getQueueSize(), 0u);
    score->hide();

    // The rank list is rebuilt only while its tab shows.
    result(JSONNode::parse(R"([0, 300, 0, [0, 0], [[11, "Ann", "3", 0, 300, 0, ""],
                                                   [12, "Bo", "", 120, 5, 0, ""]], 0, 2])"));
    // The tab is closed, so the list stays empty and the updated flag stays set. That flag is what
    // makes the rebuild happen once the tab is opened.
    engine::testing::runFrames(1);
    EXPECT_EQ(screen()->getRankTab()->getItemCount(), 0u);
    EXPECT_TRUE(tour()->getChampionshipRankUpdated());
    tap(screen()->getRankTabButton());
    engine::testing::runFrames(1);
    ASSERT_EQ(screen()->getRankTab()->getItemCount(), 2u);
    EXPECT_FALSE(tour()->getChampionshipRankUpdated());
    ChampionshipRankItem* first = screen()->getRankTab()->getItem(0);
    ASSERT_NE(first->getMedal(), nullptr);
    EXPECT_EQ(first->getMedal()->getTextureName(), tour_textures::RANK_01);
    ChampionshipRankItem* second = screen()->getRankTab()->getItem(1);
    // Rank 120 counts from 0 and is shown as 121.
    EXPECT_EQ(second->getPlaceLabel()->getString(), "121");
    EXPECT_FLOAT_EQ(second->getPlaceLabel()->getScale(), 0.7f);
    EXPECT_FALSE(second->getRewardLabel()->isVisible()) << "live: no rewards";

    // Notifications: one at a time, when the notice is free.
    tour()->addNotification(ChampionshipManager::NOTIFY_TOUR_OVER);
    tour()->addNotification(6);
    // The first frame takes one notification and shows it. The second finds the notice still up
    // and must leave the other in the queue.
    engine::testing::runFrames(1);
    EXPECT_EQ(screen()->getNotification()->getText(), text(R::string::championship_ended));
    engine::testing::runFrames(1);
    EXPECT_EQ(tour()->getNotificationQueue().size(), 1u);

    // Reload every 180 s of frames.
    RequestController::getInstance()->clear();
    // The reload counts frame time, not the manual clock, which is not moved here. 179.5 s stays
    // below the limit, and one more second crosses it.
    engine::testing::advance(179.5f, 0.5f);
    EXPECT_EQ(countQueued(F::FUNCTION_LOAD_TOURNAMENT_RESULT), 0);
    engine::testing::advance(1.0f, 0.5f);
    EXPECT_EQ(countQueued(F::FUNCTION_LOAD_TOURNAMENT_RESULT), 1);
}

// The back key is ignored while a notice is up, and this must leave the notification queue alone.
// Leaving does empty it, so old notices do not greet the player on the next visit.
TEST_F(ChampionshipTest, BackKeyLeavesForTheLobbyAndResetForgetsEverything) {
    configureRunning();
    enterScreen();
    tour()->addNotification(3);
    tour()->addNotification(6);
    // Shown by hand before the frame runs, so the frame step finds the notice taken and both
    // notifications stay queued.
    screen()->getNotification()->show();
    engine::testing::runFrames(1);
    screen()->keyBackClicked();
    EXPECT_EQ(GameLayerManager::getInstance()->getQueueSize(), 0u) << "the notice is up: the key waits";
    EXPECT_EQ(tour()->getNotificationQueue().size(), 2u);
    screen()->getNotification()->hide();
    screen()->keyBackClicked();
    EXPECT_EQ(GameLayerManager::getInstance()->getQueueSize(), 1u) << "to the lobby";
    EXPECT_TRUE(tour()->getNotificationQueue().empty()) << "leaving empties the queue";

    // A value other than the default, so the 0 after the reset proves something. The rank goes
    // back to -1 because 0 is a real rank, the first place.
    tour()->setUserReward(500);
    tour()->reset();
    EXPECT_FALSE(tour()->getShowChampionshipBtn());
    EXPECT_EQ(tour()->getUserRank(), -1);
    EXPECT_EQ(tour()->getUserReward(), 0);
    EXPECT_EQ(tour()->getChampionshipEndT(), 0);
    EXPECT_TRUE(tour()->getChampionshipRewardList().empty());
    EXPECT_TRUE(tour()->getChampionshipScoreList().empty());
    EXPECT_EQ(tour()->getCurrentChampionshipId(), -1);
}

// The join button must follow the chips while the screen is open, in both directions. The change
// takes effect by the next frame, so one is run before each check.
TEST_F(ChampionshipTest, ChipChangesReRunTheTicketRule) {
    configureRunning();
    tour()->setTicketCountLeft(1);
    user()->setUserMoney(499);
    enterScreen();
    EXPECT_FALSE(info()->getJoinButton()->isEnabled());
    user()->setUserMoney(500);
    engine::testing::runFrames(1);
    EXPECT_TRUE(info()->getJoinButton()->isEnabled()) << "chips = price";
    EXPECT_EQ(info()->getChipsLabel()->getString(), PokerUtil::getChipStr(500));
    user()->setUserMoney(499);
    engine::testing::runFrames(1);
    EXPECT_FALSE(info()->getJoinButton()->isEnabled());
}
