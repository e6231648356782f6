// The tournament rules of one table on their own: prizes, places, blinds.
#include "devserver/table/TournamentDesk.h"

#include "devserver/table/HoldemTable.h"

#include <gtest/gtest.h>

#include <set>

using devserver::TournamentDesk;
using devserver::TournamentRules;
using Standing = TournamentDesk::Standing;

namespace {

// Users get the ids 100, 101 and so on in seat order, so an id minus 100 is the seat and the tests
// below can be read that way. The full desk is already started when it comes back.
TournamentDesk fullTable(int64_t buyIn = 1000, int seats = 9) {
    TournamentRules r;
    r.buyIn = buyIn;
    r.fee = buyIn / 10;
    r.seats = seats;
    r.handsPerLevel = 1;
    TournamentDesk t(1, 0, r);
    for (int s = 0; s < seats; ++s) t.addEntry(100 + s, s);
    EXPECT_TRUE(t.start());
    return t;
}

}  // namespace

TEST(TournamentDesk, PrizesAreHalfThirtyAndTwentyPercentOfTheBuyInsRoundedDown) {
    const struct {
        int64_t buyIn;
        int entries;
        int64_t first, second, third;
    } cases[] = {
        {1000, 9, 4500, 2700, 1800},
        {333, 9, 1498, 899, 599},  // 2997 buy-ins: 1 chip of rounding goes to the fees
        {1, 9, 4, 2, 1},
        {500'000, 9, 2'250'000, 1'350'000, 900'000},
    };
    // The prizes are floored one by one and not fitted to the pool. A buy-in of 1 with nine
    // entries gives a pool of 9, whose shares of 4.5, 2.7 and 1.8 become 4, 2 and 1, so 2 chips
    // stay unpaid.
    for (const auto& c : cases) {
        EXPECT_EQ(TournamentDesk::prizeFor(1, c.buyIn, c.entries), c.first) << c.buyIn;
        EXPECT_EQ(TournamentDesk::prizeFor(2, c.buyIn, c.entries), c.second) << c.buyIn;
        EXPECT_EQ(TournamentDesk::prizeFor(3, c.buyIn, c.entries), c.third) << c.buyIn;
        EXPECT_EQ(TournamentDesk::prizeFor(4, c.buyIn, c.entries), 0);
        EXPECT_LE(c.first + c.second + c.third, c.buyIn * c.entries) << "never more than the pool";
    }
}

TEST(TournamentDesk, StartsOnlyWhenFullAndEntriesMayLeaveBefore) {
    TournamentRules r;
    r.seats = 3;
    TournamentDesk t(1, 0, r);
    t.addEntry(1, 0);
    t.addEntry(2, 1);
    // Two of three seats are taken. The refused start must leave the desk open, because the next
    // lines take a player out and put the same user back on the same seat.
    EXPECT_FALSE(t.start());
    t.removeEntry(2);
    t.addEntry(2, 1);
    t.addEntry(3, 2);
    EXPECT_TRUE(t.start());
    EXPECT_TRUE(t.running());
    t.addEntry(4, 3);  // too late: the table runs
    EXPECT_EQ(t.entries(), 3);
}

TEST(TournamentDesk, KnockoutsInOneHandRankByStartingStackThenSeat) {
    const struct {
        const char* name;
        std::vector<Standing> busted;  // {user, seat, stack at the hand's start}
        std::vector<int32_t> places;   // in the order of `busted`
    } cases[] = {
        {"one player", {{103, 3, 500}}, {9}},
        {"larger stack places higher", {{101, 1, 200}, {105, 5, 800}}, {9, 8}},
        {"equal stacks: lower seat places higher", {{106, 6, 300}, {102, 2, 300}}, {9, 8}},
        {"three at once", {{100, 0, 50}, {104, 4, 900}, {107, 7, 50}}, {8, 7, 9}},
    };
    for (const auto& c : cases) {
        TournamentDesk t = fullTable();
        std::vector<Standing> alive;
        // Nobody is listed as alive although at least six players remain, so the places have to
        // come from the desk's own count of unplaced entries, and an empty list must not make a
        // winner. With three out of nine the places 7, 8 and 9 are given: 900 chips take 7, then
        // seat 0 beats seat 7 at 50 chips each.
        const auto out = t.knockouts(c.busted, alive);
        ASSERT_EQ(out.size(), c.busted.size()) << c.name;
        for (size_t i = 0; i < c.busted.size(); ++i) EXPECT_EQ(t.placeOf(c.busted[i].userId), c.places[i]) << c.name;
        EXPECT_TRUE(t.running());
    }
}

TEST(TournamentDesk, TheLastOneLeftWinsAndNoPlaceIsShared) {
    TournamentDesk t = fullTable(1000, 4);
    auto a = t.knockouts({{100, 0, 10}}, {{101, 1, 1}, {102, 2, 1}, {103, 3, 1}});
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].place, 4);
    EXPECT_EQ(a[0].prize, 0);
    // The same player again is not placed twice.
    EXPECT_TRUE(t.knockouts({{100, 0, 10}}, {}).empty());
    // Seats 1 and 2 tie at 700, so seat 1 takes place 2 and seat 2 place 3. With one player left
    // alive the same call also places the winner, as the last element of the result.
    auto b = t.knockouts({{101, 1, 700}, {102, 2, 700}}, {{103, 3, 4000}});
    ASSERT_EQ(b.size(), 3u) << "two out and the winner";
    EXPECT_EQ(t.placeOf(102), 3);
    EXPECT_EQ(t.placeOf(101), 2);
    EXPECT_EQ(t.placeOf(103), 1);
    EXPECT_EQ(b[2].prize, 2000) << "half of four buy-ins";
    EXPECT_EQ(t.phase(), TournamentDesk::Phase::Finished);
}

TEST(TournamentDesk, CutShortPlacesTheRestByStackThenSeat) {
    TournamentDesk t = fullTable();
    t.knockouts({{108, 8, 100}}, {});
    // User 108 is passed in again with no chips and must be skipped, which leaves eight to place.
    // The ties at 200 and at 1 go to the lower seat: 100 before 102, and 104 before 107.
    const auto out = t.cutShort({{100, 0, 200}, {101, 1, 5000}, {102, 2, 200}, {103, 3, 900}, {104, 4, 1},
                                 {105, 5, 2000}, {106, 6, 3000}, {107, 7, 1}, {108, 8, 0}});
    EXPECT_EQ(out.size(), 8u) << "the one placed already keeps its place";
    EXPECT_EQ(t.placeOf(101), 1);
    EXPECT_EQ(t.placeOf(106), 2);
    EXPECT_EQ(t.placeOf(105), 3);
    EXPECT_EQ(t.placeOf(103), 4);
    EXPECT_EQ(t.placeOf(100), 5);
    EXPECT_EQ(t.placeOf(102), 6);
    EXPECT_EQ(t.placeOf(104), 7);
    EXPECT_EQ(t.placeOf(107), 8);
    EXPECT_EQ(t.placeOf(108), 9);
    std::set<int32_t> places;
    for (int64_t u = 100; u < 109; ++u) places.insert(t.placeOf(u));
    EXPECT_EQ(places.size(), 9u);
}

TEST(TournamentDesk, BlindsRiseByLevel) {
    const struct {
        int level;
        int64_t smallBlind;
    } steps[] = {{0, 10}, {1, 15}, {2, 20}, {3, 30}, {4, 50}, {5, 75}, {6, 100}, {13, 1000}, {14, 2000}, {15, 4000}};
    // From a base of 10 the early levels multiply by 1, 1.5, 2, 3, 5, 7.5 and 10, and levels 13 to
    // 15 double from one to the next.
    for (const auto& s : steps) EXPECT_EQ(TournamentDesk::smallBlindOfLevel(10, s.level), s.smallBlind) << s.level;
    // Growth has to stop somewhere, as doubling up to level 1000 would overflow. At half of
    // INT32_MAX twice the small blind still fits as well.
    EXPECT_LE(TournamentDesk::smallBlindOfLevel(10, 1000), INT32_MAX / 2) << "fits the wire's 32 bits";

    TournamentRules r;
    r.seats = 2;
    r.handsPerLevel = 3;
    TournamentDesk t(1, 0, r);
    std::vector<int64_t> blinds;
    // Asking for the blind is what counts the hand, so it must be called once per hand. With three
    // hands per level, calls 1 to 3 give 10, calls 4 to 6 give 15 and the seventh gives 20. The
    // desk needs no entries and no start for this.
    for (int i = 0; i < 7; ++i) blinds.push_back(t.nextHandSmallBlind());
    EXPECT_EQ(blinds, (std::vector<int64_t>{10, 10, 10, 15, 15, 15, 20}));
}

TEST(TournamentDesk, TheTableTakesNewBlindsOnlyBetweenHands) {
    devserver::TableConfig cfg;
    cfg.seats = 3;
    cfg.smallBlind = 10;
    cfg.bigBlind = 20;
    devserver::HoldemTable table(cfg, 5);
    table.seatPlayer(1, 1500);
    table.seatPlayer(2, 1500);
    // A small blind of zero and one above the big blind are both refused.
    EXPECT_FALSE(table.setBlinds(0, 20));
    EXPECT_FALSE(table.setBlinds(30, 20));
    ASSERT_TRUE(table.setBlinds(25, 50));
    ASSERT_TRUE(table.startHand(0));
    // The opening bet equals the new big blind, so the change reached the hand that was dealt and
    // not just the configuration.
    EXPECT_EQ(table.currentBet(), 50);
    EXPECT_FALSE(table.setBlinds(50, 100)) << "not while a hand runs";
    EXPECT_EQ(table.config().bigBlind, 50);
}
