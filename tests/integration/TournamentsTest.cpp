// Tournaments against the reference servers, by touches: a guest chooses a
// sit-and-go level with the slider and plays bots at one-hand blind levels,
// once folding every hand (the result shows at the table) and once stealing
// every pot with a scripted deck that leaves the bots nothing to call with
// (place 1, the result in the lobby); the championship from its countdown to
// its close. The dialogs and the money are checked against the server's rows.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

#include "ClientHarness.h"
#include "TablePlay.h"
#include "app/NotificationDialog.h"
#include "common/PokerUtil.h"
#include "devserver/store/TournamentStore.h"
#include "engine/Label.h"
#include "engine/TableView.h"
#include "lobby/DeskList.h"
#include "table/MainGameLayer.h"
#include "table/RaisePanel.h"
#include "table/TableDialog.h"
#include "tournaments/ChampionShipLayer.h"
#include "tournaments/ChampionshipDialogs.h"
#include "tournaments/ChampionshipManager.h"
#include "tournaments/SNGDialogs.h"
#include "tournaments/TourTextures.h"
#include "app/R.h"
#include "app/RUtils.h"
#include "lobby/DeskConfigManager.h"
#include "table/BetController.h"

namespace {

using namespace e2e;

// Low, unpaired hole cards for every count of players (player i of
// k gets cards i and k + i): a bot never has the strength to call a shove;
// with two to four players the board gives one winner, so the all-ins the
// blinds force at the end do not tie for ever.
constexpr const char* kStealDeck = "4s 9d 2s 7d 7c 5c 8c 6c 6d 5s 4h 9s 9c 2d 3s 9h 8h 5d";

// Both shortcuts ask the singletons on each call instead of keeping a pointer, so a predicate that
// runs over many steps sees the current layer and user.
HallLayer* hall() { return HallManager::getInstance()->getHallLayer(); }
User* me() { return UserModel::getInstance()->getUser(); }

// Builds on tableOptions(), so the fixed seed, three bots per desk and zero think time hold here
// too; the lines below change only what tournaments need. The scripted test adds its deck on top.
devserver::TableServerOptions sngOptions() {
    devserver::TableServerOptions o = tableOptions();
    // The blinds go up after each hand, so a player who only folds is soon out of chips and the
    // tests end within their step limits.
    o.tournamentHandsPerLevel = 1;
    o.tournamentBotDelayMs = 200;
    // Long enough for the table to finish showing a hand before the next one
    // (a knock-out's all-in run-out and two winner groups take over 7 s; the
    // result dialog waits for the end of the show); the desks wait on the
    // stepped clock, so it costs frames, not seconds.
    o.handPauseMs = 10000;
    o.championshipCheckMs = 200;
    o.timersOnEngineClock = true;
    return o;
}

// Returns void and hands the id back by reference because ASSERT macros can only leave a void
// function. Such a failure ends this helper, not the test, so callers wrap it in
// ASSERT_NO_FATAL_FAILURE. The id is written last, once the lobby is up; before that it keeps the
// caller's value.
void signIn(ClientHarness& h, int64_t& uid) {
    ASSERT_TRUE(h.serversUp());
    ASSERT_TRUE(h.stepUntil(coverShown, 60 * 20));
    ClientHarness::tap(CoverManager::getInstance()->getCoverLayer()->getGuestButton());
    ASSERT_TRUE(h.stepUntil(lobbyShown));
    uid = me()->getUserID();
}

// Drags the lobby's menu until the cell of `kind` is wholly on screen, then taps it.
void touchCell(ClientHarness& h, int kind) {
    // This local lambda hides e2e::onScreen within the function: it tests the cell's position, not
    // which layer the director is running.
    DeskItem* cell = hall()->getDeskList()->getItemOfKind(kind);
    ASSERT_NE(cell, nullptr) << "kind " << kind;
    auto onScreen = [cell] {
        // A cell without a parent is not in the node tree and has no meaningful world position, so
        // it counts as off screen and the dragging goes on.
        if (!cell->getParent()) return false;
        const engine::Vec2 left = cell->convertToWorldSpace(engine::Vec2(0, 0));
        // Both edges must lie within the 800 units of width. A cell whose left edge is at -10 is
        // cut off and fails, as does one whose right edge passes 800.
        return left.x >= 0 && left.x + DeskItem::PICTURE_WIDTH <= 800;
    };
    // Each drag pulls the list 270 units to the left (600 to 330), so the search only goes towards
    // cells further right. Six drags cover at most about 1620 units of finger travel, then the
    // check below fails the test instead of looping on.
    for (int i = 0; i < 6 && !onScreen(); ++i) {
        const float y = hall()->getDeskList()->convertToWorldSpace(engine::Vec2(0, DeskList::VIEW_HEIGHT / 2)).y;
        ClientHarness::dragAt(engine::Vec2(600, y), engine::Vec2(330, y));
        // A condition that is never true makes stepUntil run to its limit, which turns it into a
        // plain wait. Its false result is expected and ignored; the same idiom is used for the
        // other pauses in these tests.
        h.stepUntil([] { return false; }, 40);  // the drag and its settling
    }
    ASSERT_TRUE(onScreen());
    ClientHarness::tapCentre(cell);
    h.frame();
}

// The sit-and-go cell, the slider to `fraction`, OK: seated at the table.
void chooseLevelAndJoin(ClientHarness& h, float fraction, int32_t expectType) {
    // Without this wrapper a cell that was not found would end touchCell only, and the code below
    // would wait for a dialog that nothing had opened.
    ASSERT_NO_FATAL_FAILURE(touchCell(h, 4));
    SNGBuyinDialog* chooser = SNGBuyinDialog::of(hall());
    ASSERT_TRUE(h.stepUntil([chooser] { return chooser->isShown(); }, 10));
    h.stepUntil([] { return false; }, 30);  // the zoom
    // Turns a slider fraction into a touch point: 0 is the left end of the bar, 1 the right end,
    // 0.5 its middle. The panel's own conversion is used, so the zoom must be over before a point
    // is worked out.
    auto at = [chooser](float f) {
        return chooser->panelToWorld(
            engine::Vec2(SNGBuyinDialog::BAR_LEFT + f * SNGBuyinDialog::BAR_WIDTH, SNGBuyinDialog::BAR_Y));
    };
    // The drag starts at the middle of the bar and ends at the wanted fraction: 0.1 is expected to
    // select level 12001 and 0.3 level 12002.
    ClientHarness::dragAt(at(0.5f), at(fraction));
    h.frame();
    const DeskConfig* level = DeskConfigManager::getInstance()->getDeskConfig(expectType);
    ASSERT_NE(level, nullptr);
    // Comparing the cost text with the expected level's buy-in and fee proves that the slider
    // landed on that level before OK spends any money.
    EXPECT_EQ(chooser->getCostLabel()->getString(),
              SNGBuyinDialog::getChipToJoinStr(level->getMinBuyIn(), level->getFee()));
    ASSERT_TRUE(chooser->getOkButton()->isEnabled());
    ClientHarness::tap(chooser->getOkButton());
    ASSERT_TRUE(h.stepUntil(tableShown)) << "choseGameServer, connect, join, desk state";
    EXPECT_EQ(MainGameManager::getInstance()->getGameMode(), 4);
}

// The table's notice (the welcome until the table fills) closed by its OK,
// as a player would.
bool closeTableNotice() {
    // The cast gives null both when there is no table layer and when the layer is of another type,
    // so this can be called in any step, also while the client is between screens.
    auto* table = dynamic_cast<AbstractLayer*>(MainGameManager::getInstance()->getTableLayer());
    NotificationDialog* notice = table ? table->getNotification() : nullptr;
    if (!notice || !notice->isVisible()) return false;
    // A question (the bigger-table offer after a win) is answered "later".
    UIButton* press = notice->hasSecondButton() ? notice->getSecondButton() : notice->getOkButton();
    // A visible notice whose button is hidden or disabled is left for a later step. Returning
    // false then lets the caller go on to the betting buttons.
    if (!offered(press)) return false;
    ClientHarness::tap(press);
    return true;
}

// Folds whenever it may (checks when folding is not offered).
bool foldEverything() {
    if (closeTableNotice()) return true;
    BetController* bets = BetController::getInstance();
    if (!bets->getBetGroup() || !shown(bets->getBetGroup())) return false;
    // Fold is preferred even where checking would be free, unlike autoPlay(), so the player puts
    // in no more than the forced bets and the stack can only run down.
    UIButton* press = offered(bets->getFoldBtn()) ? bets->getFoldBtn() : nullptr;
    if (!press && offered(bets->getCheckBtn())) press = bets->getCheckBtn();
    if (!press) return false;
    ClientHarness::tap(press);
    return true;
}

// All in, or the raise panel's all in, unless the call would take more than
// a third of its stack (then it folds): the bots' blinds and short all-ins
// are called, their big bets are not.
bool shoveUnlessRaised() {
    if (closeTableNotice()) return true;
    BetController* bets = BetController::getInstance();
    if (!bets->getBetGroup() || !shown(bets->getBetGroup())) return false;
    RaisePanel* panel = bets->getRaisePanel();
    // When the raise button was pressed in an earlier step the panel may now be open. It is
    // handled before the stack rule, so a raise already begun is carried through instead of being
    // folded.
    if (panel && shown(panel) && offered(bets->getConfirmBtn())) {
        // All-in has to be pressed before confirm, since confirm sends the amount that the panel
        // holds. If all-in is not offered, the amount already set is confirmed.
        if (offered(panel->getAllInBtn())) ClientHarness::tap(panel->getAllInBtn());
        ClientHarness::tap(bets->getConfirmBtn());
        return true;
    }
    const Player* mine = PlayerManager::getInstance()->getPlayerData(PlayerManager::kLocalIndex);
    // A missing player counts as a stack of 0, so a call that costs anything leads to a fold where
    // one is offered, while a call of 0 still passes the test below.
    const int64_t stack = mine ? mine->getPlayerHandChip() : 0;
    // With a stack of 900, a call of 300 gives 900 > 900, which is false, so the player goes on to
    // shove; a call of 301 gives 903 > 900 and folds. Multiplying avoids the rounding of an
    // integer division by three.
    if (bets->getChipToCall() * 3 > stack && offered(bets->getFoldBtn())) {
        ClientHarness::tap(bets->getFoldBtn());
        return true;
    }
    // The order is the strategy: the strongest action on offer wins. Raise stands before call so
    // that the panel can lead to an all-in, and check comes last, for when nothing stronger can be
    // pressed. Null buttons are skipped by offered().
    for (UIButton* b : {bets->getRightAllInBtn(), bets->getCenterAllInBtn(), bets->getRaiseBtn(), bets->getCallBtn(),
                        bets->getCheckBtn()}) {
        if (offered(b)) {
            ClientHarness::tap(b);
            return true;
        }
    }
    return false;
}

// Works for the table layer and for the lobby layer, as the result can appear on either. Null
// means no such dialog is attached; a dialog that is returned may still be hidden, so callers also
// ask isShown().
SNGResDialog* resultDialogOn(engine::Node* layer) {
    return layer ? dynamic_cast<SNGResDialog*>(layer->getChildByName(SNGResDialog::NODE_NAME)) : nullptr;
}

// The zero defaults stand for "no row found". Real places start at 1, so the tests' checks on the
// place also catch a missing entry.
struct EntryRow {
    int64_t tournament = 0;
    int32_t place = 0;
    int64_t prize = 0;
    int64_t paid = 0;
};

// The user's latest tournament entry as the server stored it.
EntryRow latestEntry(ClientHarness& h, int64_t uid) {
    EntryRow row;
    h.servers().store().withDatabase([&](sqlite3* db) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT tournament_id, place, prize, paid FROM tournament_entries WHERE user_id = ? "
                           "ORDER BY tournament_id DESC LIMIT 1",
                           -1, &s, nullptr);
        // SQLite counts parameters from 1 but result columns from 0, hence the 1 here and the 0 to
        // 3 below.
        sqlite3_bind_int64(s, 1, uid);
        if (sqlite3_step(s) == SQLITE_ROW) {
            row.tournament = sqlite3_column_int64(s, 0);
            row.place = sqlite3_column_int(s, 1);
            row.prize = sqlite3_column_int64(s, 2);
            row.paid = sqlite3_column_int64(s, 3);
        }
        // The statement is finalized inside the callback, while the database handle is still lent
        // to it, and whether or not a row came back.
        sqlite3_finalize(s);
    });
    return row;
}

// The money log's total for the user (every move since the account began).
int64_t ledgerTotal(ClientHarness& h, int64_t uid, const char* reason = nullptr) {
    int64_t total = 0;
    h.servers().store().withDatabase([&](sqlite3* db) {
        sqlite3_stmt* s = nullptr;
        // SUM over no rows is NULL in SQL; COALESCE makes it 0, so a user without matching moves
        // reads as a total of zero.
        sqlite3_prepare_v2(db,
                           reason ? "SELECT COALESCE(SUM(delta), 0) FROM money_log WHERE user_id = ? AND reason = ?"
                                  : "SELECT COALESCE(SUM(delta), 0) FROM money_log WHERE user_id = ?",
                           -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, uid);
        // The second parameter exists only in the query that filters by reason. SQLITE_STATIC
        // makes no copy of the text, which is fine because the caller's string outlives the
        // statement.
        if (reason) sqlite3_bind_text(s, 2, reason, -1, SQLITE_STATIC);
        if (sqlite3_step(s) == SQLITE_ROW) total = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
    });
    return total;
}

// The dialog has two layouts, split at place 3: the first three places get a rank and a reward,
// the others a single sentence. Both the layout and its text are checked against the stored row.
void expectDialogShowsRow(SNGResDialog* d, const EntryRow& row) {
    EXPECT_EQ(d->isTopThree(), row.place <= 3);
    if (row.place <= 3) {
        EXPECT_EQ(d->getRankLabel()->getString(),
                  RUtils::getInstance()->getString(R::string::rank_number) + " " + std::to_string(row.place));
        // rfind with start position 0 is a prefix test: the label must begin with the chip amount
        // but may carry more text after it.
        EXPECT_EQ(d->getRewardLabel()->getString().rfind(PokerUtil::getChipStr(row.prize), 0), 0u)
            << d->getRewardLabel()->getString();
    } else {
        EXPECT_EQ(d->getRankLabel()->getString(),
                  RUtils::fill(RUtils::getInstance()->getString(R::string::you_won_place), std::to_string(row.place)));
    }
}

// The server's payment and the client's reload arrive at different times, so this waits until both
// agree with the expected sum in the same step. Checking only one side would miss a client left
// with old money.
void expectMoneyOnBothSides(ClientHarness& h, int64_t uid, int64_t expected) {
    devserver::AccountStore& store = h.servers().store();
    ASSERT_TRUE(h.stepUntil([&] { return store.money(uid) == expected && me()->getUserMoney() == expected; },
                            60 * 60))
        << "expected " << expected << ", server " << store.money(uid) << ", client " << me()->getUserMoney();
}

// Once the tournament is over: its money adds up, and the figures are printed.
void expectConserved(ClientHarness& h, int64_t tournament) {
    devserver::TournamentStore tours(h.servers().store());
    // The user may be out or gone while the bots still play, and the sums only balance once the
    // last prize is paid, so the audit is polled until the tournament is finished.
    ASSERT_TRUE(h.stepUntil([&] { return tours.audit(tournament).finished; }, 60L * 60 * 20)) << "the bots play on";
    const auto a = tours.audit(tournament);
    std::string places;
    for (int32_t p : a.places) places += std::to_string(p) + " ";
    std::printf("e2e tournaments: tournament %lld entries %d paid in %lld = prizes %lld + refunds %lld + fees %lld "
                "(places %s)\n",
                static_cast<long long>(tournament), a.entries, static_cast<long long>(a.paidIn),
                static_cast<long long>(a.prizes), static_cast<long long>(a.refunds),
                static_cast<long long>(a.feesKept), places.c_str());
    // Every chip paid in must come out as a prize, a refund or a kept fee. For example, 9900 paid
    // in could split into 9000 of prizes, 0 of refunds and 900 of fees.
    EXPECT_EQ(a.paidIn, a.prizes + a.refunds + a.feesKept);
}

TEST(TournamentsTest, SitAndGoFoldingEveryHandShowsThePlaceAtTheTable) {
    ClientHarness h(sngOptions(), true);
    int64_t uid = 0;
    ASSERT_NO_FATAL_FAILURE(signIn(h, uid));
    // Read after sign-in and before the entry is paid, so it is the base for all the later sums.
    const int64_t start = h.servers().store().money(uid);
    ASSERT_NO_FATAL_FAILURE(chooseLevelAndJoin(h, 0.1f, 12001));
    const DeskConfig* level = DeskConfigManager::getInstance()->getDeskConfig(12001);
    const int64_t cost = level->getMinBuyIn() + level->getFee();
    EXPECT_EQ(HallManager::getInstance()->getSNGCost(), cost);
    // No waiting here: once the table is on screen, the entry must already have been taken on the
    // server and on the client.
    EXPECT_EQ(h.servers().store().money(uid), start - cost) << "the entry left the account";
    EXPECT_EQ(me()->getUserMoney(), start - cost) << "the client took the entry off";

    ASSERT_TRUE(h.stepUntil(
        [&] {
            // The condition also plays: each step makes at most one press and then looks for the
            // result, so a dialog that comes up between hands is noticed at once.
            foldEverything();
            MainGameManager* game = MainGameManager::getInstance();
            if (!tableShown()) return false;
            const SNGResDialog* d = resultDialogOn(game->getTableLayer());
            return d && d->isShown();
        },
        60L * 60 * 20))
        << "knocked out and shown the place";
    SNGResDialog* d = resultDialogOn(MainGameManager::getInstance()->getTableLayer());
    const EntryRow row = latestEntry(h, uid);
    std::printf("e2e tournaments: folding: place %d, prize %lld (client %d, %d)\n", row.place,
                static_cast<long long>(row.prize), MainGameManager::getInstance()->getSNGRank(),
                MainGameManager::getInstance()->getSNGBonus());
    // Fatal, because the remaining checks assume that the result belongs to the table. It also
    // stops on place 0, when no entry was stored.
    ASSERT_GE(row.place, 3) << "the table shows places 3 and lower";
    EXPECT_EQ(MainGameManager::getInstance()->getSNGRank(), row.place);
    EXPECT_EQ(MainGameManager::getInstance()->getSNGBonus(), row.prize);
    expectDialogShowsRow(d, row);
    h.stepUntil([] { return false; }, 20);
    ClientHarness::tap(d->getOkButton());
    h.frame();
    EXPECT_FALSE(d->isShown());

    // After a knock-out the client stays at the table until it is told to leave; the scripted win
    // below returns to the lobby without this call.
    MainGameManager::getInstance()->exitMainGame();
    ASSERT_TRUE(h.stepUntil(lobbyShown));
    ASSERT_NO_FATAL_FAILURE(expectMoneyOnBothSides(h, uid, start - cost + row.prize));
    // Checked after the money has settled, so a second dialog would have had time to appear. Both
    // no dialog at all and a hidden one pass.
    EXPECT_FALSE(resultDialogOn(hall()) && resultDialogOn(hall())->isShown()) << "shown once, at the table";
    std::printf("e2e tournaments: folding: money client %lld, server %lld = start %lld - cost %lld + prize %lld\n",
                static_cast<long long>(me()->getUserMoney()), static_cast<long long>(h.servers().store().money(uid)),
                static_cast<long long>(start), static_cast<long long>(cost), static_cast<long long>(row.prize));
    ASSERT_NO_FATAL_FAILURE(expectConserved(h, row.tournament));
}

TEST(TournamentsTest, SitAndGoWonWithAScriptedDeckShowsPlaceOneInTheLobby) {
    devserver::TableServerOptions options = sngOptions();
    // The deck must be in the options before the harness is built, because the harness receives
    // them in its constructor.
    options.scriptedDeck = kStealDeck;
    ClientHarness h(options, true);
    int64_t uid = 0;
    ASSERT_NO_FATAL_FAILURE(signIn(h, uid));
    const int64_t start = h.servers().store().money(uid);
    ASSERT_NO_FATAL_FAILURE(chooseLevelAndJoin(h, 0.3f, 12002));
    const DeskConfig* level = DeskConfigManager::getInstance()->getDeskConfig(12002);
    const int64_t cost = level->getMinBuyIn() + level->getFee();
    EXPECT_EQ(me()->getUserMoney(), start - cost);

    ASSERT_TRUE(h.stepUntil(
        [&] {
            shoveUnlessRaised();
            const SNGResDialog* d = resultDialogOn(hall());
            // The result counts only once the lobby itself is up. lobbyShown() also closes the
            // avatar and name dialogs, so they cannot lie over the OK button tapped later.
            return lobbyShown() && d && d->isShown();
        },
        60L * 60 * 30))
        << "won, the desk closed, back in the lobby with the result";
    SNGResDialog* d = resultDialogOn(hall());
    const EntryRow row = latestEntry(h, uid);
    std::printf("e2e tournaments: scripted: place %d, prize %lld\n", row.place, static_cast<long long>(row.prize));
    EXPECT_EQ(row.place, 1);
    // Nine buy-ins make the pool and the winner gets half; the fee is not part of it. With a
    // buy-in of 1000 that is 9000 / 2 = 4500. Multiplying first keeps the rounding to the whole
    // pool: a buy-in of 5 gives 45 / 2 = 22, not 9 * 2 = 18.
    EXPECT_EQ(row.prize, 9 * level->getMinBuyIn() / 2);
    EXPECT_EQ(d->getMedalName(), tour_textures::SNG_RESULT_1ST);
    expectDialogShowsRow(d, row);
    EXPECT_EQ(d->getTotalLabel()->getString(), PokerUtil::getChipStr(9 * level->getMinBuyIn()));
    ClientHarness::tap(d->getOkButton());
    h.frame();
    ASSERT_NO_FATAL_FAILURE(expectMoneyOnBothSides(h, uid, start - cost + row.prize));
    std::printf("e2e tournaments: scripted: money client %lld, server %lld = start %lld - cost %lld + prize %lld\n",
                static_cast<long long>(me()->getUserMoney()), static_cast<long long>(h.servers().store().money(uid)),
                static_cast<long long>(start), static_cast<long long>(cost), static_cast<long long>(row.prize));
    ASSERT_NO_FATAL_FAILURE(expectConserved(h, row.tournament));
}

}  // namespace

namespace {

ChampionShipLayer* tourScreen() { return ChampionshipManager::getInstance()->getChampionshipLayer(); }
bool tourShown() { return onScreen(tourScreen()); }

// Sums the prizes of all the user's entries, so it covers both championship tables, including the
// one cut short by the end of the championship.
int64_t prizesOf(ClientHarness& h, int64_t uid) {
    int64_t total = 0;
    h.servers().store().withDatabase([&](sqlite3* db) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT COALESCE(SUM(prize), 0) FROM tournament_entries WHERE user_id = ?", -1, &s,
                           nullptr);
        sqlite3_bind_int64(s, 1, uid);
        if (sqlite3_step(s) == SQLITE_ROW) total = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
    });
    return total;
}

TEST(TournamentsTest, ChampionshipFromItsCountdownToItsClose) {
    ClientHarness h(sngOptions(), true);
    ASSERT_TRUE(h.serversUp());
    // This store works on the servers' own database, so a championship scheduled here is the one
    // that the client gets to see.
    devserver::TournamentStore tours(h.servers().store());
    // Taken from the engine clock, which the desk timers also follow, and cut down to seconds. The
    // start is 20 seconds ahead, so sign-in and the way to the screen must fit in before it, or
    // the NotStarted check below fails.
    const int64_t now = engine::clock().wallMillis() / 1000;
    const int64_t id = tours.scheduleChampionship(now + 20, 3600);
    // A copy of the terms, from which the ticket, entry cost and points are worked out below, so
    // the test does not depend on fixed amounts.
    const devserver::ChampionshipTerms terms = *tours.championship(id);
    int64_t uid = 0;
    ASSERT_NO_FATAL_FAILURE(signIn(h, uid));
    const int64_t start = h.servers().store().money(uid);

    // The lobby's cell with its start-soon badge, then the screen.
    ASSERT_TRUE(h.stepUntil([] { return ChampionshipManager::getInstance()->getShowChampionshipBtn(); }, 600));
    // The list is refreshed after the flag is set and before the cell is looked up, so that the
    // lookup sees the list with the championship in it.
    hall()->getDeskList()->updateDeskList();
    auto* cell = dynamic_cast<TourDeskItem*>(hall()->getDeskList()->getItemOfKind(1));
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(h.stepUntil([cell] { return cell->getBadgeState() == TourDeskItem::BADGE_START_SOON; }, 60));
    ASSERT_NO_FATAL_FAILURE(touchCell(h, 1));
    ASSERT_TRUE(h.stepUntil(tourShown));
    ChampionshipInfoTab* info = tourScreen()->getInfoTab();
    EXPECT_EQ(tourScreen()->getView().status, ChampionshipManager::Status::NotStarted);
    EXPECT_TRUE(info->getStartCountdown()->isVisible());
    std::printf("e2e tournaments: championship starts in %s\n",
                info->getStartCountdown()->getValueLabel()->getString().c_str());

    // The countdown reaches the start; the ticket; the table.
    ASSERT_TRUE(h.stepUntil([] { return tourScreen()->getView().status == ChampionshipManager::Status::InProgress; },
                            60L * 60));
    // Before the start the server counts no tickets for it; the screen's
    // reload (every 180 s) brings the count.
    ASSERT_TRUE(h.stepUntil([info] { return info->getJoinButton()->isEnabled(); }, 60L * 200));
    h.stepUntil([] { return false; }, 10);
    ClientHarness::tap(info->getJoinButton()->getButton());
    ASSERT_TRUE(h.stepUntil([info] { return info->getPlayButton()->isVisible(); }, 600)) << "the ticket bought";
    // The ticket is charged on its own; the buy-in and fee of a table come on top each time the
    // user plays. That is why the final sum has one ticket but two entry costs.
    EXPECT_EQ(h.servers().store().money(uid), start - terms.ticketPrice);
    EXPECT_EQ(me()->getUserMoney(), start - terms.ticketPrice);
    NotificationDialog* notice = tourScreen()->getNotification();
    // A notice may or may not follow the purchase. If one is up it has to go first, as it could
    // take the touch meant for the play button.
    if (notice->isVisible()) ClientHarness::tap(notice->getOkButton());
    h.frame();
    ClientHarness::tap(info->getPlayButton()->getButton());
    ASSERT_TRUE(h.stepUntil(tableShown)) << "the championship table";
    EXPECT_EQ(MainGameManager::getInstance()->getGameMode(), 5);
    const int64_t cost = terms.buyIn + terms.fee;
    EXPECT_EQ(HallManager::getInstance()->getSNGCost(), cost);

    // One table to its end: the points of the place.
    ASSERT_TRUE(h.stepUntil(
        [] {
            foldEverything();
            auto* table = dynamic_cast<MainGameLayer*>(MainGameManager::getInstance()->getTableLayer());
            // The score can come up in two places: at the table if the user was knocked out there,
            // or on the championship screen if the client has already gone back. Either one ends
            // the wait.
            if (table && tableShown() && table->getSNGScoreDialog()->isOpen()) return true;
            return tourShown() && tourScreen()->getScoreDialog()->isShown();
        },
        60L * 60 * 20))
        << "the place and its points";
    const EntryRow first = latestEntry(h, uid);
    // Places start at 1 and the array at 0, so place 1 reads scores[0] and place 4 reads
    // scores[3].
    const int32_t points = terms.scores[static_cast<size_t>(first.place - 1)];
    EXPECT_EQ(ChampionshipManager::getInstance()->getChampionshipScore(first.place), points);
    std::printf("e2e tournaments: championship table 1: place %d, points %d, prize %lld\n", first.place, points,
                static_cast<long long>(first.prize));
    // The two branches bring both outcomes to the same point, the championship screen with no
    // score dialog in the way, which the second table needs.
    if (tableShown()) {
        auto* table = dynamic_cast<MainGameLayer*>(MainGameManager::getInstance()->getTableLayer());
        table->getSNGScoreDialog()->close();
        MainGameManager::getInstance()->exitMainGame();
        ASSERT_TRUE(h.stepUntil(tourShown)) << "back on the championship screen";
    } else {
        EXPECT_EQ(tourScreen()->getScoreDialog()->getPointsLabel()->getString(),
                  std::to_string(points) + " " + RUtils::getInstance()->getString(R::string::score));
        ClientHarness::tap(tourScreen()->getScoreDialog()->getOkButton());
    }
    h.stepUntil([] { return false; }, 30);

    // Another table, then the window ends: reason 10, notice 3, the reward.
    info = tourScreen()->getInfoTab();
    ASSERT_TRUE(h.stepUntil([info] { return info->getPlayButton()->isVisible(); }, 600));
    ClientHarness::tap(info->getPlayButton()->getButton());
    ASSERT_TRUE(h.stepUntil(tableShown));
    // Gives the second table some time to run, so the championship ends under a seated player and
    // not during the join.
    h.stepUntil([] { return false; }, 120);
    ASSERT_TRUE(h.servers().table().endChampionship());
    // The text is compared as well, because another notice on the same screen would otherwise pass
    // for the closing one.
    ASSERT_TRUE(h.stepUntil([] {
        return tourShown() && tourScreen()->getNotification()->isVisible() &&
               tourScreen()->getNotification()->getText() ==
                   RUtils::getInstance()->getString(R::string::championship_ended);
    })) << "reason 10 and notice 3";
    ClientHarness::tap(tourScreen()->getNotification()->getOkButton());
    ASSERT_TRUE(h.stepUntil([] { return tourScreen()->getRewardDialog()->isShown(); }, 60L * 60))
        << "the counted result's reward";
    EXPECT_TRUE(ChampionshipManager::getInstance()->getResultCounted());
    const auto ranking = tours.ranking(id);
    ASSERT_FALSE(ranking.empty());
    EXPECT_EQ(ranking[0].userId, uid) << "bots earn no points";
    const int64_t reward = ranking[0].reward;
    // The text is filled in two rounds, first with the rank, then with the reward, so the order of
    // the two calls matters.
    std::string expected = RUtils::fill(RUtils::getInstance()->getString(R::string::championship_reward), "1");
    EXPECT_EQ(tourScreen()->getRewardDialog()->getTextLabel()->getString(),
              RUtils::fill(expected, PokerUtil::getChipStr(reward)));
    ClientHarness::tap(tourScreen()->getRewardDialog()->getOkButton());

    const int64_t prizes = prizesOf(h, uid);
    // Both entries are paid even though the second table was cut short. With a start of 10000, a
    // ticket of 500, a cost of 110, prizes of 300 and a reward of 2000, the result is 10000 - 500
    // - 220 + 300 + 2000 = 11580.
    const int64_t money = start - terms.ticketPrice - 2 * cost + prizes + reward;
    ASSERT_NO_FATAL_FAILURE(expectMoneyOnBothSides(h, uid, money));
    // The log must add up to the whole balance, not just the change during the test, so the chips
    // that the account began with have to be logged too.
    EXPECT_EQ(ledgerTotal(h, uid), h.servers().store().money(uid)) << "the ledger explains every chip";
    EXPECT_EQ(ledgerTotal(h, uid, "championship_reward"), reward);
    EXPECT_EQ(ledgerTotal(h, uid, "championship_ticket"), -terms.ticketPrice);
    std::printf("e2e tournaments: championship: points %d, rank %d, reward %lld, prizes %lld; money client %lld, "
                "server %lld = start %lld - ticket %lld - 2 x %lld + prizes + reward; ledger sum %lld\n",
                ranking[0].points, ranking[0].rank, static_cast<long long>(reward), static_cast<long long>(prizes),
                static_cast<long long>(me()->getUserMoney()), static_cast<long long>(h.servers().store().money(uid)),
                static_cast<long long>(start), static_cast<long long>(terms.ticketPrice),
                static_cast<long long>(cost), static_cast<long long>(ledgerTotal(h, uid)));
}

}  // namespace
