// Tournament money on the real database: entries, places, refunds, tickets
// and the championship's close, each checked against the money log.
#include "devserver/store/TournamentStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/Clock.h"

using devserver::AccountStore;
using devserver::ChampionshipTerms;
using devserver::TournamentStore;

namespace {

// Gives each test an empty in-memory database and a clock that moves only when the test advances
// it. The member order matters: scoped_ is built from clock_, and tours_ is built on the account
// store, so it must be destroyed before that store.
class TournamentStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        store_ = AccountStore::open(":memory:");
        // A fatal failure here makes the test framework skip the test body, so the tests can use
        // both stores without checking them.
        ASSERT_TRUE(store_);
        tours_ = std::make_unique<TournamentStore>(*store_);
    }
    // Championship windows and tickets are timed in whole seconds while the clock counts
    // milliseconds. The starting value gives 1,800,000,000.
    int64_t now() const { return clock_.wallMillis() / 1000; }
    int64_t player(int64_t money, const std::string& device) {
        return store_->findOrCreateGuest(device, money).id;
    }
    // Every chip an account gained or lost since it was made, by the log.
    int64_t logged(int64_t user) { return store_->loggedMoney(user, ""); }

    engine::ManualClock clock_{1'800'000'000'000};
    engine::ScopedClock scoped_{clock_};
    std::unique_ptr<AccountStore> store_;
    std::unique_ptr<TournamentStore> tours_;
};

}  // namespace

TEST_F(TournamentStoreTest, EntriesPlacesAndFeesBalance) {
    // An entry costs the stake plus the fee, 1000 + 100 = 1100, which leaves 3900 of 5000. Nine
    // entries pay in 9900: 9000 comes back as prizes (4500 + 2700 + 1800) and 900 is kept as fees.
    const int64_t tour = tours_->openTournament(12001, 0, 1000, 100);
    ASSERT_GT(tour, 0);
    std::vector<int64_t> users;
    for (int i = 0; i < 9; ++i) users.push_back(player(5000, "d" + std::to_string(i)));
    for (int64_t u : users) ASSERT_TRUE(tours_->enter(tour, u));
    EXPECT_FALSE(tours_->enter(tour, users[0])) << "one entry per player";
    EXPECT_EQ(store_->money(users[0]), 3900);

    // One chip short of 1100. The stake alone would be covered, so this catches an entry that
    // takes the two parts separately.
    const int64_t poor = player(1099, "poor");
    EXPECT_FALSE(tours_->enter(tour, poor));
    EXPECT_EQ(store_->money(poor), 1099) << "nothing moves without the whole entry";

    const int64_t prizes[] = {4500, 2700, 1800};
    // Places are given from last to first, the order in which players drop out of a real
    // tournament.
    for (int place = 9; place >= 1; --place)
        ASSERT_TRUE(tours_->place(tour, users[static_cast<size_t>(place - 1)], place, place <= 3 ? prizes[place - 1] : 0));
    EXPECT_FALSE(tours_->place(tour, users[0], 1, 4500)) << "a place is paid once";
    ASSERT_TRUE(tours_->finish(tour));

    const auto a = tours_->audit(tour);
    EXPECT_EQ(a.entries, 9);
    EXPECT_EQ(a.paidIn, 9900);
    EXPECT_EQ(a.prizes, 9000);
    EXPECT_EQ(a.feesKept, 900);
    EXPECT_EQ(a.paidIn, a.prizes + a.refunds + a.feesKept);
    EXPECT_EQ(a.places, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(store_->money(users[0]), 3900 + 4500);
    // The two 5000s cancel, so this compares the balance with the sum of the log. It holds only if
    // the starting money was logged as well.
    for (int64_t u : users) EXPECT_EQ(store_->money(u), 5000 + logged(u) - 5000) << "every move is in the log";
}

TEST_F(TournamentStoreTest, UnplacedEntriesAreRefundedOnceAfterACrash) {
    const int64_t tour = tours_->openTournament(12002, 0, 5000, 500);
    const int64_t a = player(10000, "a"), b = player(10000, "b"), c = player(10000, "c");
    for (int64_t u : {a, b, c}) ASSERT_TRUE(tours_->enter(tour, u));
    ASSERT_TRUE(tours_->place(tour, c, 3, 0));
    // A new store object on the same database, as a restarted server makes.
    TournamentStore after(*store_);
    // Two players have no place yet and get stake and fee back, 2 * (5000 + 500) = 11000. The
    // third finished without a prize and stays at 10000 - 5500 = 4500.
    EXPECT_EQ(after.refundOpenEntries(), 2 * 5500);
    EXPECT_EQ(after.refundOpenEntries(), 0);
    EXPECT_EQ(store_->money(a), 10000);
    EXPECT_EQ(store_->money(c), 4500) << "a placed entry played; it is not refunded";
    // The refund also closes the tournament, although nobody called finish.
    EXPECT_TRUE(after.audit(tour).finished);
    EXPECT_EQ(store_->loggedMoney(a, "sng_refund"), 5500);
}

TEST_F(TournamentStoreTest, TicketRepliesFollowWindowValidityLimitAndMoney) {
    ChampionshipTerms t;
    t.start = now() + 10;
    t.end = now() + 20000;
    t.ticketSeconds = 3600;
    t.ticketPrice = 2000;
    t.ticketMax = 2;
    ASSERT_GT(tours_->putChampionship(t), 0);
    const int64_t u = player(4500, "u");
    const int64_t broke = player(1999, "broke");

    // The clock is advanced first and the purchase follows, so times add up from row to row. The
    // first ticket is bought at the very second the window opens. It is still valid 1800 seconds
    // later and has expired after exactly 3600, when the second is sold.
    const struct {
        const char* step;
        int64_t advance;
        int64_t user;
        int code;
        int64_t moneyAfter;
    } steps[] = {
        {"before the window", 0, u, TournamentStore::kWrongTime, 4500},
        {"first ticket", 10, u, TournamentStore::kOk, 2500},
        {"still valid", 1800, u, TournamentStore::kTicketValid, 2500},
        {"expired: the second", 1800, u, TournamentStore::kOk, 500},
        {"valid again", 3599, u, TournamentStore::kTicketValid, 500},
        {"limit reached", 1, u, TournamentStore::kTicketLimit, 500},
        {"too few chips", 0, broke, TournamentStore::kNoMoney, 1999},
        {"after the window", 20000, u, TournamentStore::kWrongTime, 500},
    };
    for (const auto& s : steps) {
        clock_.advanceMillis(s.advance * 1000);
        const auto r = tours_->buyTicket(s.user, now());
        EXPECT_EQ(r.code, s.code) << s.step;
        EXPECT_EQ(store_->money(s.user), s.moneyAfter) << s.step;
        if (s.code == TournamentStore::kOk) {
            EXPECT_EQ(r.money, s.moneyAfter) << s.step;
        }
        if (s.code == TournamentStore::kTicketValid) {
            // 3600 - 1800 leaves 1800 seconds, and 3600 - 3599 leaves 1.
            EXPECT_EQ(r.secondsLeft, std::string(s.step) == "still valid" ? 1800 : 1) << s.step;
        }
    }
    EXPECT_EQ(store_->loggedMoney(u, "championship_ticket"), -4000);
}

TEST_F(TournamentStoreTest, TwoPurchasesRacingBuyOneTicket) {
    tours_->scheduleChampionship(now(), 3600);
    // A new player in each round gives a fresh race, since a ticket from an earlier round would
    // settle the outcome in advance. The clock stands still, so the loser must find the winner's
    // ticket valid. The balance then shows that one price was taken, not two.
    for (int round = 0; round < 20; ++round) {
        const int64_t u = player(100000, "racer" + std::to_string(round));
        std::atomic<int> ok{0}, valid{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 2; ++i)
            threads.emplace_back([&] {
                const int code = tours_->buyTicket(u, now()).code;
                if (code == TournamentStore::kOk) ++ok;
                if (code == TournamentStore::kTicketValid) ++valid;
            });
        for (auto& t : threads) t.join();
        EXPECT_EQ(ok.load(), 1);
        EXPECT_EQ(valid.load(), 1);
        EXPECT_EQ(store_->money(u), 100000 - ChampionshipTerms{}.ticketPrice);
    }
}

TEST_F(TournamentStoreTest, ACloseRanksByPointsThenWhoReachedThemFirstAndPaysOnce) {
    ChampionshipTerms t;
    t.start = now();
    t.end = now() + 100;
    // Points go by finishing place, so fourth place earns nothing. A reward band holds its first
    // rank, its last rank and the amount, with ranks counted from 0: the leader gets 50000 and the
    // next two get 1000 each.
    t.scores = {100, 60, 30};
    t.rewards = {{0, 0, 50000}, {1, 2, 1000}};
    const int64_t champ = tours_->putChampionship(t);
    const int64_t a = player(10000, "a"), b = player(10000, "b"), c = player(10000, "c"), d = player(10000, "d");
    const int64_t bot = store_->createBot("bot", 10000);
    auto table = [&](std::vector<int64_t> inOrder) {  // places 1, 2, ...
        const int64_t tour = tours_->openTournament(t.deskType, champ, 100, 10);
        for (int64_t u : inOrder) ASSERT_TRUE(tours_->enter(tour, u));
        // Counts down from the last place to the first. The test and the decrement share one
        // expression because an unsigned index cannot go below 0.
        for (size_t i = inOrder.size(); i-- > 0;) ASSERT_TRUE(tours_->place(tour, inOrder[i], static_cast<int32_t>(i + 1), 0));
    };
    table({b, a, bot, c});  // b 100, a 60, bot none, c 0 (place 4)
    table({a, c, b, d});    // a 160, c 60, b 130, d 0
    table({c, b, d, a});    // c 160, b 190, d 30, a 160 — a reached 160 first
    // Two players tie on 160. One got there at the second table and the other at the third, so the
    // earlier one ranks higher, although the later one won the last table.
    const auto rank = tours_->ranking(champ);
    ASSERT_EQ(rank.size(), 4u) << "the bot earns no points";
    EXPECT_EQ(rank[0].userId, b);
    EXPECT_EQ(rank[1].userId, a);
    EXPECT_EQ(rank[2].userId, c);
    EXPECT_EQ(rank[3].userId, d);
    EXPECT_EQ(rank[0].points, 190);

    EXPECT_FALSE(tours_->closeChampionship(champ, now())) << "still open";
    // Moves the clock to exactly the end time, at which the championship already counts as over
    // and may be closed.
    clock_.advanceMillis(100'000);
    std::atomic<int> closed{0};
    std::vector<std::thread> closers;
    // Four threads try to close at once and one may succeed. The balances below would show a
    // reward paid twice.
    for (int i = 0; i < 4; ++i)
        closers.emplace_back([&] { closed += tours_->closeChampionship(champ, now()) ? 1 : 0; });
    for (auto& th : closers) th.join();
    EXPECT_EQ(closed.load(), 1);
    // Three tables at 100 + 10 each cost 330, so the leader ends with 10000 - 330 + 50000 = 59670.
    // The player who sat at two tables paid 220 and gets no reward.
    const int64_t entriesAndTables = -3 * 110;
    EXPECT_EQ(store_->money(b), 10000 + entriesAndTables + 50000);
    EXPECT_EQ(store_->money(a), 10000 + entriesAndTables + 1000);
    EXPECT_EQ(store_->money(c), 10000 + entriesAndTables + 1000);
    EXPECT_EQ(store_->money(d), 10000 - 2 * 110);
    EXPECT_EQ(store_->loggedMoney(b, "championship_reward"), 50000);

    // Announced once, then [0, ...].
    const auto first = tours_->takeUserResult(champ, b);
    EXPECT_EQ(first.reward, 50000);
    EXPECT_EQ(first.money, store_->money(b));
    EXPECT_EQ(first.rank, 0);
    EXPECT_TRUE(first.counted);
    EXPECT_EQ(tours_->takeUserResult(champ, b).reward, 0);
    EXPECT_EQ(tours_->takeUserResult(champ, d).reward, 0) << "rank 3 is outside every band";

    // Points after the count change nothing.
    const int64_t late = tours_->openTournament(t.deskType, champ, 100, 10);
    ASSERT_TRUE(tours_->enter(late, d));
    ASSERT_TRUE(tours_->place(late, d, 1, 0));
    EXPECT_EQ(tours_->ranking(champ)[3].points, 30);
}

TEST_F(TournamentStoreTest, TheShownChampionshipIsTheOpenOneThenTheNextThenTheLast) {
    EXPECT_FALSE(tours_->shownChampionship(now()));
    const int64_t past = tours_->scheduleChampionship(now() - 1000, 500);
    EXPECT_EQ(tours_->shownChampionship(now())->id, past);
    EXPECT_EQ(tours_->resultChampionship(now())->id, past);
    const int64_t next = tours_->scheduleChampionship(now() + 5, 60);
    // With one championship over and another still to come, the coming one is shown while results
    // still refer to the old one. The two questions part here and agree again once the next one
    // opens.
    EXPECT_EQ(tours_->shownChampionship(now())->id, next);
    EXPECT_EQ(tours_->resultChampionship(now())->id, past) << "results of the last one until the next opens";
    EXPECT_FALSE(tours_->openChampionship(now()));
    clock_.advanceMillis(5000);
    EXPECT_EQ(tours_->openChampionship(now())->id, next);
    EXPECT_EQ(tours_->resultChampionship(now())->id, next);
    // Only the one whose window has passed is due for closing; the other is running at this
    // moment.
    EXPECT_EQ(tours_->championshipsToClose(now()), std::vector<int64_t>{past});
    // Moving the end to the current second shuts the window at once, so the start belongs to it
    // and the end does not.
    ASSERT_TRUE(tours_->setWindow(next, now() - 5, now()));
    EXPECT_FALSE(tours_->openChampionship(now()));
}
