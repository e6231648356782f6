/*
 * Plays hold'em hands through HoldemTable's public calls and checks turn order, chip counts and
 * emitted events against figures worked out by hand. A typical test seats players, may fix the
 * button and the deck, then calls startHand and feeds act, advanceTime or removePlayer until
 * handRunning is false. Time is a plain millisecond argument, so nothing waits on a real clock.
 * Events pile up inside the table until takeEvents drains them, which is why tests often drain
 * before the step they want to inspect. One test replaces fixed scripts with seeded random play
 * and checks only that chips are conserved.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>

#include "devserver/table/Bot.h"
#include "devserver/table/HoldemTable.h"

using namespace devserver;

namespace {

// Picks the events of one type out of the variant list. The results are copies in emission order,
// so front, back and an index mean first, last and nth of that type even when other events lie
// between them.
template <class T>
std::vector<T> only(const std::vector<TableEvent>& events) {
    std::vector<T> out;
    for (const auto& e : events)
        if (const T* p = std::get_if<T>(&e)) out.push_back(*p);
    return out;
}

// Blinds of 1 and 2 keep the expected stacks easy to add up. The config is returned by value, so a
// test that needs a cut or larger blinds changes its own copy before building the table.
TableConfig smallDesk(int seats = 9) {
    TableConfig c;
    c.seats = seats;
    c.smallBlind = 1;
    c.bigBlind = 2;
    c.actionTimeoutMs = 1000;
    return c;
}

// Everybody folds until the hand ends.
void foldAround(HoldemTable& t) {
    while (t.handRunning()) ASSERT_EQ(t.act(t.toAct(), ChipAction::Fold, 0, 0), ActResult::Ok);
}

}  // namespace

TEST(HoldemTable, ButtonAndBlindsMoveClockwiseOverOccupiedSeats) {
    HoldemTable t(smallDesk(), 1);
    // Player ids and seat numbers are kept apart on purpose: seat 5 holds player 105. The gaps
    // between the seats make the button and blinds step over empty chairs.
    for (int s : {0, 2, 5}) t.seatPlayer(100 + s, 200, s);
    struct Expect { int dealer, sb, bb, first; };
    // With three players the seat after the big blind is the button again, so dealer and first are
    // equal in each row. The fourth row repeats the first, which shows the rotation wrapping from
    // seat 5 back to seat 0.
    const Expect hands[] = {{0, 2, 5, 0}, {2, 5, 0, 2}, {5, 0, 2, 5}, {0, 2, 5, 0}};
    for (const Expect& e : hands) {
        ASSERT_TRUE(t.startHand(0));
        EXPECT_EQ(t.dealer(), e.dealer);
        EXPECT_EQ(t.smallBlindSeat(), e.sb);
        EXPECT_EQ(t.bigBlindSeat(), e.bb);
        EXPECT_EQ(t.toAct(), e.first);
        EXPECT_EQ(t.seat(e.sb).roundChip, 1);
        EXPECT_EQ(t.seat(e.bb).roundChip, 2);
        t.takeEvents();
        foldAround(t);
    }
}

TEST(HoldemTable, HeadsUpButtonPostsSmallBlindActsFirstPreflopLastAfter) {
    HoldemTable t(smallDesk(5), 1);
    t.seatPlayer(1, 100, 1);
    t.seatPlayer(2, 100, 3);
    // Sets the dealer for the coming hand, so it has to precede startHand. The second hand below
    // has no such call and shows the button moving on by itself.
    t.setNextButton(3);
    ASSERT_TRUE(t.startHand(0));
    EXPECT_EQ(t.dealer(), 3);
    EXPECT_EQ(t.smallBlindSeat(), 3);
    EXPECT_EQ(t.bigBlindSeat(), 1);
    EXPECT_EQ(t.toAct(), 3);
    // The amount of an action is the chips added now, not the total reached: the button already
    // has 1 in as small blind and adds 1 to match 2.
    ASSERT_EQ(t.act(3, ChipAction::Call, 1, 0), ActResult::Ok);
    EXPECT_EQ(t.toAct(), 1);  // the big blind's option
    ASSERT_EQ(t.act(1, ChipAction::Check, 0, 0), ActResult::Ok);
    EXPECT_EQ(t.deskState(), street::kFlop);
    EXPECT_EQ(t.toAct(), 1);  // after the flop the big blind opens
    t.takeEvents();
    // Seat 1 is first on the flop and folds although it owes nothing. That is accepted and ends
    // the hand, so the next deal can check that the button has passed to seat 1.
    foldAround(t);
    ASSERT_TRUE(t.startHand(0));
    EXPECT_EQ(t.dealer(), 1);
    EXPECT_EQ(t.smallBlindSeat(), 1);
}

TEST(HoldemTable, FoldToBigBlindPaysTheBlindsWithoutShowdownAndTakesTheCut) {
    TableConfig c = smallDesk();
    // The cut is a tenth, and blinds of 50 and 100 make it a whole number of chips: with blinds of
    // 1 and 2 the winner would gain a single chip and the fee would be a fraction.
    c.smallBlind = 50;
    c.bigBlind = 100;
    c.cut = 0.1;
    HoldemTable t(c, 1);
    for (int s = 0; s < 4; ++s) t.seatPlayer(10 + s, 1000, s);
    t.setNextButton(0);
    ASSERT_TRUE(t.startHand(0));
    t.takeEvents();
    foldAround(t);
    auto events = t.takeEvents();
    auto wins = only<ev::Winners>(events);
    ASSERT_EQ(wins.size(), 1u);
    ASSERT_EQ(wins[0].records.size(), 1u);
    const WinRecord& r = wins[0].records[0];
    // The button is seat 0, so seat 2 is the big blind and wins when the others fold. The total of
    // 150 includes its own 100; the fee is taken only on the gain.
    EXPECT_EQ(r.seat, 2);
    EXPECT_EQ(r.total, 150);
    EXPECT_EQ(r.fee, 5);  // a tenth of the 50 won from others
    // No cards were compared, so the hand type and mask stay zero.
    EXPECT_EQ(r.handType, 0);
    EXPECT_EQ(r.mask, 0);
    EXPECT_EQ(r.group, 0);
    // 1000 less the blind of 100, plus the pot of 150, less the fee of 5.
    EXPECT_EQ(t.seat(2).stack, 1045);
    EXPECT_EQ(t.seat(1).stack, 950);
    EXPECT_EQ(t.feesTaken(), 5);
    EXPECT_TRUE(only<ev::Showdown>(events).empty());
}

TEST(HoldemTable, ShortAllInDoesNotReopenBettingOrChangeTheMinimumRaise) {
    TableConfig c = smallDesk();
    c.smallBlind = 50;
    c.bigBlind = 100;
    HoldemTable u(c, 1);
    u.seatPlayer(1, 5000, 0);
    u.seatPlayer(2, 5000, 1);
    u.seatPlayer(3, 5000, 2);
    u.seatPlayer(4, 5000, 3);
    // The only short stack: its 400 tops the raise to 300 by 100, which is less than the 200
    // needed for a full raise.
    u.seatPlayer(5, 400, 4);
    u.setNextButton(0);
    ASSERT_TRUE(u.startHand(0));
    ASSERT_EQ(u.toAct(), 3);
    // An illegal action must leave the turn and the bets untouched, because the same seat acts
    // again on the next line.
    EXPECT_EQ(u.act(3, ChipAction::Raise, 150, 0), ActResult::Illegal);  // raise by 50 < 100
    ASSERT_EQ(u.act(3, ChipAction::Raise, 300, 0), ActResult::Ok);       // to 300: raise by 200
    EXPECT_EQ(u.minRaise(), 200);
    ASSERT_EQ(u.act(4, ChipAction::AllIn, 0, 0), ActResult::Ok);         // to 400: short by 100
    EXPECT_EQ(u.currentBet(), 400);
    EXPECT_EQ(u.minRaise(), 200);
    ASSERT_EQ(u.toAct(), 0);
    EXPECT_TRUE(u.canRaise(0));  // had not acted
    EXPECT_EQ(u.act(0, ChipAction::Raise, 500, 0), ActResult::Illegal);  // to 500 < 400 + 200
    // Calling 400 closes the action for seat 0. Once the blinds fold, only seat 3 still owes
    // chips: it has 300 in against a bet of 400.
    ASSERT_EQ(u.act(0, ChipAction::Call, 400, 0), ActResult::Ok);
    ASSERT_EQ(u.act(1, ChipAction::Fold, 0, 0), ActResult::Ok);
    ASSERT_EQ(u.act(2, ChipAction::Fold, 0, 0), ActResult::Ok);
    ASSERT_EQ(u.toAct(), 3);
    EXPECT_FALSE(u.canRaise(3));  // only a short all-in since it raised
    // The size is not the obstacle here: 400 more would bring seat 3 to 700, a raise of 300 over
    // the bet of 400 and above the minimum of 200. It is refused because the betting was not
    // reopened, and all-in is refused for the same reason, since it would also go over the bet.
    EXPECT_EQ(u.act(3, ChipAction::Raise, 400, 0), ActResult::Illegal);
    EXPECT_EQ(u.act(3, ChipAction::AllIn, 0, 0), ActResult::Illegal);
    auto before = u.takeEvents();
    auto prompts = only<ev::NextPlayer>(before);
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(prompts.back().seat, 3);
    EXPECT_FALSE(prompts.back().canRaise);
    EXPECT_EQ(prompts.back().minRaise, 200);
    // The prompt's roundChip is the bet to match, 400, not the 300 that seat 3 itself has in.
    EXPECT_EQ(prompts.back().roundChip, 400);
    ASSERT_EQ(u.act(3, ChipAction::Call, 100, 0), ActResult::Ok);
    EXPECT_EQ(u.deskState(), street::kFlop);
}

// The round number moves twice between streets: once when the last action closes the betting and
// once when the next street opens. Before the flop it is 1, the closing check carries 2, and the
// flop's round end and prompts carry 3.
TEST(HoldemTable, RoundCountersFollowWhatTheClientChecks) {
    HoldemTable t(smallDesk(), 7);
    for (int s = 0; s < 3; ++s) t.seatPlayer(s + 1, 100, s);
    t.setNextButton(0);
    ASSERT_TRUE(t.startHand(0));
    auto start = t.takeEvents();
    ASSERT_TRUE(std::holds_alternative<ev::HandStarted>(start.front()));
    EXPECT_EQ(only<ev::HoleCards>(start).size(), 3u);
    ASSERT_EQ(only<ev::NextPlayer>(start).back().round, 1);

    t.act(0, ChipAction::Call, 2, 0);
    t.act(1, ChipAction::Call, 1, 0);
    t.act(2, ChipAction::Check, 0, 0);
    auto events = t.takeEvents();
    auto chips = only<ev::Chip>(events);
    // One chip event per action. The blinds are not among them, because the events of the deal
    // were drained above.
    ASSERT_EQ(chips.size(), 3u);
    EXPECT_EQ(chips[0].oldRound, 1);
    EXPECT_EQ(chips[0].round, 1);
    EXPECT_EQ(chips[2].oldRound, 1);
    EXPECT_EQ(chips[2].round, 2);  // the check closed the round
    auto ends = only<ev::RoundEnd>(events);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].round, 3);
    EXPECT_EQ(ends[0].deskState, street::kFlop);
    // Three players with 2 chips each. On the flop the first three board slots are filled and the
    // fourth still holds kNoCard.
    EXPECT_EQ(ends[0].pot, 6);
    EXPECT_NE(ends[0].board[2], kNoCard);
    EXPECT_EQ(ends[0].board[3], kNoCard);
    EXPECT_EQ(ends[0].nextSeat, 1);
    EXPECT_EQ(only<ev::NextPlayer>(events).back().round, 3);

    // Everybody all in on the flop: hands shown, the rest of the board in one round end.
    t.act(1, ChipAction::AllIn, 0, 0);
    t.act(2, ChipAction::AllIn, 0, 0);
    t.act(0, ChipAction::AllIn, 0, 0);
    events = t.takeEvents();
    ends = only<ev::RoundEnd>(events);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].round, 5);
    // Nobody is left to act, so no next seat is named. Although all five board cards are out, the
    // single round end reports the turn as its state, and the round goes from 3 to 5 as for one
    // street.
    EXPECT_EQ(ends[0].nextSeat, -1);
    EXPECT_EQ(ends[0].deskState, street::kTurn);
    EXPECT_NE(ends[0].board[4], kNoCard);
    ASSERT_EQ(only<ev::Showdown>(events).size(), 1u);
    EXPECT_EQ(only<ev::Showdown>(events)[0].seats.size(), 3u);
    EXPECT_EQ(only<ev::Winners>(events).size(), 1u);
    EXPECT_FALSE(t.handRunning());
}

// All players go all in before the flop; the script fixes every card.
TEST(HoldemTable, ScriptedShowdownsSplitPotsAndOddChips) {
    struct Case {
        const char* name;
        std::vector<int64_t> stacks;  // seats 0.. ; the button is the last seat
        // Cards go out one at a time, twice round, with no burn cards. In the first case seat 0
        // gets 3d 4h, seat 1 Ah Kd and seat 2 As Kc, and the last five cards are the board.
        const char* deck;             // seat after the button first, board last
        std::vector<int64_t> totals;  // chips taken from the pots per seat
        // Expected group: -1 for a seat that takes nothing, 0 for one with a share of the main
        // pot, 1 for one whose chips come only from a later pot. In the last case the returned 13
        // counts as such a pot, so the losing seat 3 has group 1.
        std::vector<int> groups;
    };
    const Case cases[] = {
        {"three-way side pots, odd chip of a split main pot",
         {33, 100, 200},
         "3d Ah As 4h Kd Kc 2c 7d 9h Js Qc",
         {0, 117, 216},  // main 99: 50 to seat 1 (first after the button), 49; side 134 split; 100 back
         {-1, 0, 0}},
        {"short stack wins the main pot, side pot to the best of the rest",
         {40, 100, 100},
         "Ac 2d 3h Ad 7d 8h Kc Ks 5s 9c Jd",
         {120, 0, 120},
         {0, -1, 1}},
        {"board plays: even split", {50, 50}, "2c 3d 4c 5d Ah Kh Qh Jh Th", {50, 50}, {0, 0}},
        {"kicker decides", {50, 50}, "Kc Qd 2c 2d Ah Ad 7s 8s 9c", {100, 0}, {0, -1}},
        {"odd chips of a three-way split go clockwise from the button",
         {17, 17, 17, 30},
         "Qc Qd Qs 4c 3d 3h 3c 5d Ah Kh 7c 7d 2s",
         {23, 23, 22, 13},  // 68 in three; the last seat's uncalled 13 comes back
         {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HoldemTable t(smallDesk(), 3);
        int n = static_cast<int>(c.stacks.size());
        for (int s = 0; s < n; ++s) t.seatPlayer(s + 1, c.stacks[s], s);
        // With the button on the last seat, seat 0 is first after it. The deck strings can then be
        // read in seat order, and odd chips go to the lowest winning seats first.
        t.setNextButton(n - 1);
        t.scriptDeck(parseCards(c.deck));
        ASSERT_TRUE(t.startHand(0));
        // Taken after the blinds are posted, and still the full amount, because chipsOnTable
        // counts chips in bets and pots as well as stacks.
        int64_t before = t.chipsOnTable();
        while (t.handRunning()) {
            int s = t.toAct();
            ActResult r = t.act(s, ChipAction::AllIn, 0, 0);
            // All-in is refused to a seat that may no longer raise, so it calls instead. The
            // amount for a call can be 0, since the table works out what is owed.
            if (r == ActResult::Illegal) r = t.act(s, ChipAction::Call, 0, 0);
            ASSERT_EQ(r, ActResult::Ok);
        }
        auto wins = only<ev::Winners>(t.takeEvents());
        ASSERT_EQ(wins.size(), 1u);
        std::map<int, WinRecord> bySeat;
        // Losers need a record too: the loop below expects group -1 and a real hand type for them,
        // since all hands are shown after an all-in.
        for (const auto& r : wins[0].records) bySeat[r.seat] = r;
        for (int s = 0; s < n; ++s) {
            EXPECT_EQ(bySeat[s].total, c.totals[s]) << "seat " << s;
            EXPECT_EQ(bySeat[s].group, c.groups[s]) << "seat " << s;
            // The whole stack went into the pots, so what a seat takes out, its uncalled chips
            // included, is exactly its final stack.
            EXPECT_EQ(t.seat(s).stack, c.totals[s]) << "seat " << s;
            EXPECT_GE(bySeat[s].handType, kHighCard);
        }
        EXPECT_EQ(t.chipsOnTable(), before);
    }
}

TEST(HoldemTable, TimeOutChecksWhenFreeAndFoldsOtherwise) {
    HoldemTable t(smallDesk(), 1);
    for (int s = 0; s < 3; ++s) t.seatPlayer(s + 1, 100, s);
    t.setNextButton(0);
    ASSERT_TRUE(t.startHand(1000));
    // Dealt at 1000 with a 1000 ms limit. At 1999 the turn is unchanged; reaching 2000 exactly is
    // already a time-out.
    ASSERT_EQ(t.actionDeadline(), 2000);
    t.advanceTime(1999);
    EXPECT_EQ(t.toAct(), 0);
    t.takeEvents();
    t.advanceTime(2000);  // owes the big blind: fold
    auto events = t.takeEvents();
    ASSERT_EQ(only<ev::TimedOut>(events).size(), 1u);
    EXPECT_EQ(only<ev::TimedOut>(events)[0].consecutive, 1);
    EXPECT_EQ(only<ev::Chip>(events)[0].action, ChipAction::Fold);
    ASSERT_EQ(t.act(1, ChipAction::Call, 1, 2100), ActResult::Ok);
    // The limit restarts from the time passed with the last action: 2100 plus 1000.
    ASSERT_EQ(t.actionDeadline(), 3100);
    t.takeEvents();
    t.advanceTime(5000);  // the big blind owes nothing: check
    events = t.takeEvents();
    EXPECT_EQ(only<ev::Chip>(events)[0].action, ChipAction::Check);
    EXPECT_EQ(t.deskState(), street::kFlop);
}

TEST(HoldemTable, JoinBetweenHandsSitOutAndLeaveMidHand) {
    HoldemTable t(smallDesk(), 1);
    t.seatPlayer(1, 100, 0);
    t.seatPlayer(2, 100, 1);
    t.seatPlayer(3, 100, 2);
    t.setNextButton(0);
    ASSERT_TRUE(t.startHand(0));
    int late = t.seatPlayer(4, 100, 3);
    ASSERT_EQ(late, 3);
    EXPECT_EQ(t.seat(3).state(), seat_state::kOut);
    t.takeEvents();
    // Seat 2 (big blind) leaves while seat 0 is to act: it folds and its blind stays in.
    EXPECT_EQ(t.removePlayer(2, 0), 98);
    // Takes a player id, not a seat: player 3 was the one in seat 2.
    EXPECT_EQ(t.seatOf(3), -1);
    EXPECT_TRUE(t.seat(2).occupied);  // reserved until the hand ends
    auto events = t.takeEvents();
    ASSERT_EQ(only<ev::Chip>(events).size(), 1u);
    EXPECT_EQ(only<ev::Chip>(events)[0].seat, 2);
    t.act(0, ChipAction::Fold, 0, 0);
    EXPECT_FALSE(t.handRunning());
    EXPECT_EQ(t.seat(1).stack, 102);  // the small blind took the abandoned big blind
    EXPECT_FALSE(t.seat(2).occupied);

    // With seat 1 sitting out and seat 2 empty, seats 0 and 3 play alone, so the player who joined
    // during the last hand is dealt in now. Chips can be added to seat 1 because it is not in the
    // hand.
    t.setSittingOut(1, true);
    ASSERT_TRUE(t.startHand(0));
    EXPECT_EQ(t.seat(1).state(), seat_state::kOut);
    EXPECT_TRUE(t.seat(3).inHand);
    EXPECT_FALSE(t.addChips(3, 10));  // not during its hand
    EXPECT_TRUE(t.addChips(1, 10));
}

// Bots and random choices (some illegal, some time-outs, some leaving) over
// many hands: chips never appear or vanish, pots are paid in full, and no stack
// goes negative.
TEST(HoldemTable, RandomHandsConserveChips) {
    // The fixed seed makes a failing desk and hand repeat on the next run.
    std::mt19937_64 rng(2024);
    for (int desk = 0; desk < 30; ++desk) {
        TableConfig c = smallDesk(rng() % 2 ? 9 : 5);
        c.cut = (rng() % 3) * 0.05;
        HoldemTable t(c, rng());
        int64_t outside = 0;  // chips handed back to players who left
        int64_t nextId = 1;
        // About three seats in four are filled, with 1 to 300 chips. A stack of 1 cannot cover the
        // big blind, so short blinds and small side pots come up often.
        for (int s = 0; s < c.seats; ++s)
            if (rng() % 4) t.seatPlayer(nextId++, 1 + static_cast<int64_t>(rng() % 300), s);
        int64_t total = t.chipsOnTable();
        int64_t now = 0;
        for (int hand = 0; hand < 60; ++hand) {
            // The deal can fail when too few players have chips. Broke seats are cleared, which
            // takes no chips off the table, and one newcomer is seated anywhere; a negative result
            // means no free seat, so the expected total grows only on success.
            if (!t.startHand(now)) {
                for (int s = 0; s < t.seatCount(); ++s)
                    if (t.seat(s).occupied && t.seat(s).stack == 0) t.removePlayer(s, now);
                if (t.seatPlayer(nextId++, 150, -1) >= 0) total += 150;
                continue;
            }
            int steps = 0;
            // The step limit keeps a hand that never ends from hanging the test; the assertion
            // after the loop then reports it.
            while (t.handRunning() && ++steps < 500) {
                now += 10;
                int s = t.toAct();
                uint64_t roll = rng() % 100;
                if (roll < 3) {
                    // The random seat may be empty or already left. The sum checked below holds
                    // only if such a call returns no chips.
                    outside += t.removePlayer(static_cast<int>(rng() % c.seats), now);
                } else if (roll < 6) {
                    t.advanceTime(now + c.actionTimeoutMs);
                } else if (roll < 12) {
                    // Any action with any amount up to 399, often illegal. The result is ignored
                    // on purpose, because only the chip sum matters; a bot's decision, in
                    // contrast, must be legal.
                    t.act(s, static_cast<ChipAction>(1 + rng() % 5), static_cast<int64_t>(rng() % 400), now);
                } else {
                    BotDecision d = decideBotAction(t, s, rng);
                    ASSERT_EQ(t.act(s, d.action, d.amount, now), ActResult::Ok);
                }
                for (int i = 0; i < t.seatCount(); ++i) ASSERT_GE(t.seat(i).stack, 0);
                // Checked after each step and not just at the end, so a lost chip is caught at the
                // action that lost it.
                ASSERT_EQ(t.chipsOnTable() + t.feesTaken() + outside, total);
            }
            ASSERT_FALSE(t.handRunning());
            auto events = t.takeEvents();
            auto ended = only<ev::HandEnded>(events);
            ASSERT_EQ(ended.size(), 1u);
            int64_t net = 0;
            for (const auto& r : ended[0].results) net += r.net;
            // Net results add up to minus the fees: what the players lose together is exactly what
            // the house took.
            EXPECT_EQ(net + ended[0].fees, 0);  // every pot paid out in full
            int64_t paid = 0;
            auto winners = only<ev::Winners>(events);
            ASSERT_EQ(winners.size(), 1u);
            for (const auto& r : winners[0].records) paid += r.total - r.fee;
            int64_t gained = 0;
            for (const auto& r : ended[0].results) gained += r.winAfterFee;
            EXPECT_EQ(paid, gained);
            ASSERT_EQ(t.chipsOnTable() + t.feesTaken() + outside, total);
        }
    }
}

TEST(HoldemTable, CancelledHandGivesEveryBetBack) {
    HoldemTable t(smallDesk(), 1);
    for (int s = 0; s < 3; ++s) t.seatPlayer(s + 1, 100, s);
    t.setNextButton(0);
    ASSERT_TRUE(t.startHand(0));
    ASSERT_EQ(t.act(0, ChipAction::Raise, 10, 0), ActResult::Ok);
    // Player 2 takes 99 away at once, but the posted chip stays in the hand and is still owed if
    // the hand is cancelled.
    EXPECT_EQ(t.removePlayer(1, 0), 99);  // the small blind leaves; its chip stays in
    auto gone = t.cancelHand();
    ASSERT_EQ(gone.size(), 1u);
    // A pair of player id and chips. The seat is given up, so the chip cannot go back to a stack
    // and is reported for the caller to pay out.
    EXPECT_EQ(gone[0], std::make_pair(int64_t{2}, int64_t{1}));
    EXPECT_FALSE(t.handRunning());
    EXPECT_EQ(t.seat(0).stack, 100);
    EXPECT_EQ(t.seat(2).stack, 100);
    EXPECT_FALSE(t.seat(1).occupied);
}

// The button and blinds over hands with players leaving and joining: the big
// blind moves on one player every hand (simplified moving button), nobody
// skips the small blind or posts the big blind twice running, and newcomers
// wait for the big blind to reach them.
TEST(HoldemTable, ButtonAndBlindsWhenPlayersLeaveAndJoin) {
    // Leavers go before joiners, so a freed seat could be filled before the same deal.
    struct Hand {
        std::vector<int> leave, join;  // seats, before the deal
        int dealer, sb, bb;
        std::vector<int> dealt;
    };
    struct Case {
        const char* name;
        std::vector<int> seats;
        std::vector<Hand> hands;
    };
    // In the first case the big blind goes from 2 to 3 after seat 1 leaves. Seat 2 then owes the
    // small blind, so the button stays on seat 0 for a second hand. In the fourth, seat 3 joins
    // while the big blind is on its way to 0, sits out two deals and enters when it arrives.
    const Case cases[] = {
        {"a leaver lets nobody skip the small blind",
         {0, 1, 2, 3},
         {{{}, {}, 0, 1, 2, {0, 1, 2, 3}}, {{1}, {}, 0, 2, 3, {0, 2, 3}}, {{}, {}, 2, 3, 0, {0, 2, 3}}}},
        {"three to two: last big blind has the button and posts the small blind",
         {0, 1, 2},
         {{{}, {}, 0, 1, 2, {0, 1, 2}}, {{0}, {}, 2, 2, 1, {1, 2}}, {{}, {}, 1, 1, 2, {1, 2}}}},
        {"two to three: the big blind moves on to the newcomer whose turn it is",
         {1, 3},
         {{{}, {}, 1, 1, 3, {1, 3}}, {{}, {5}, 1, 3, 5, {1, 3, 5}}, {{}, {}, 3, 5, 1, {1, 3, 5}}}},
        {"a newcomer waits for the big blind",
         {0, 2, 4},
         {{{}, {}, 0, 2, 4, {0, 2, 4}},
          {{}, {3}, 2, 4, 0, {0, 2, 4}},
          {{}, {}, 4, 0, 2, {0, 2, 4}},
          {{}, {}, 0, 2, 3, {0, 2, 3, 4}}}},
        {"a newcomer alone with one player is dealt in at once",
         {0, 4},
         {{{}, {}, 0, 0, 4, {0, 4}}, {{4}, {2}, 2, 2, 0, {0, 2}}}},
    };
    for (const Case& c : cases) {
        HoldemTable t(smallDesk(6), 1);
        for (int s : c.seats) t.seatPlayer(100 + s, 200, s);
        int hand = 0;
        for (const Hand& h : c.hands) {
            ++hand;
            for (int s : h.leave) t.removePlayer(s, 0);
            // Asking for a given seat must return that seat.
            for (int s : h.join) ASSERT_EQ(t.seatPlayer(100 + s, 200, s), s);
            ASSERT_TRUE(t.startHand(0)) << c.name;
            EXPECT_EQ(t.dealer(), h.dealer) << c.name << ", hand " << hand;
            EXPECT_EQ(t.smallBlindSeat(), h.sb) << c.name << ", hand " << hand;
            EXPECT_EQ(t.bigBlindSeat(), h.bb) << c.name << ", hand " << hand;
            std::vector<int> dealt;
            for (int s = 0; s < t.seatCount(); ++s)
                if (t.seat(s).inHand) dealt.push_back(s);
            EXPECT_EQ(dealt, h.dealt) << c.name << ", hand " << hand;
            EXPECT_EQ(t.seat(h.bb).roundChip, 2) << c.name << ", hand " << hand;
            t.takeEvents();
            foldAround(t);
        }
    }
}

// Short all-ins that together make a full raise reopen the betting for a
// player who already acted; one short all-in alone does not.
TEST(HoldemTable, ShortAllInsAddingUpToAFullRaiseReopenTheBetting) {
    struct Case {
        const char* name;
        ChipAction smallBlindDoes;
        bool reopened;
    };
    // The raise to 200 was by 100, so 100 more is a full raise. All-ins to 250 and 325 add 50 and
    // 75, together 125, and reopen the betting; 50 alone does not.
    const Case cases[] = {{"250 then 325 over a raise to 200", ChipAction::AllIn, true},
                          {"250 alone over a raise to 200", ChipAction::Fold, false}};
    for (const Case& c : cases) {
        TableConfig cfg = smallDesk(4);
        cfg.smallBlind = 50;
        cfg.bigBlind = 100;
        HoldemTable t(cfg, 1);
        t.seatPlayer(1, 250, 0);   // button: B
        t.seatPlayer(2, 325, 1);   // small blind: C
        t.seatPlayer(3, 1000, 2);  // big blind
        t.seatPlayer(4, 1000, 3);  // A, first to act
        ASSERT_TRUE(t.startHand(0));
        ASSERT_EQ(t.toAct(), 3);
        ASSERT_EQ(t.act(3, ChipAction::Raise, 200, 0), ActResult::Ok);  // A raises to 200 (by 100)
        ASSERT_EQ(t.act(0, ChipAction::AllIn, 0, 0), ActResult::Ok);    // B all in for 250 (50 more)
        ASSERT_EQ(t.act(1, c.smallBlindDoes, 0, 0), ActResult::Ok);     // C all in for 325 (75 more), or out
        ASSERT_EQ(t.act(2, ChipAction::Call, 0, 0), ActResult::Ok);  // the big blind calls and can still bet
        ASSERT_EQ(t.toAct(), 3) << c.name;
        EXPECT_EQ(t.canRaise(3), c.reopened) << c.name;
        // The smallest legal raise, counted in chips to add: what seat 3 owes, 125 or 50, plus the
        // minimum raise. A refusal therefore comes from the closed betting and not from the size.
        const int64_t reRaise = t.chipToCall(3) + t.minRaise();
        EXPECT_EQ(t.act(3, ChipAction::Raise, reRaise, 0), c.reopened ? ActResult::Ok : ActResult::Illegal) << c.name;
    }
}

// Who shows at the showdown and in what order: the river's aggressor first
// (else the first seat after the button), clockwise; bots muck hands that can
// win nothing; when somebody is all in every hand is shown.
TEST(HoldemTable, ShowdownOrderAndMucking) {
    struct Case {
        const char* name;
        std::vector<int> bots;
        int riverBettor;  // -1: checked through
        bool allInPreflop;
        std::vector<int> shown;
    };
    // Seat 0 holds aces, seat 1 kings, seat 2 four-five; the board pairs nobody.
    const Case cases[] = {
        {"the river bettor shows first, then clockwise", {}, 1, false, {1, 2, 0}},
        {"a bot behind a better hand mucks", {2}, 1, false, {1, 0}},
        {"checked through: first seat after the button", {}, -1, false, {0, 1, 2}},
        {"checked through, beaten bots muck", {1, 2}, -1, false, {0}},
        {"all in: every hand shown, bots too", {0, 1, 2}, -1, true, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        HoldemTable t(smallDesk(3), 1);
        for (int s = 0; s < 3; ++s) t.seatPlayer(s + 1, 100, s);
        for (int s : c.bots) t.setAutoMuck(s, true);
        t.setNextButton(2);
        // The button is seat 2, so dealing starts at seat 0. Seat 2 reaches 2 3 4 5 with the board
        // but no straight, so aces beat kings beat seat 2 in each case.
        t.scriptDeck(parseCards("Ah Kc 4h Ad Kd 5s 2c 7d 9h Js 3c"));
        ASSERT_TRUE(t.startHand(0));
        while (t.handRunning()) {
            // Players call or check down to the river. The bettor opens only while the current bet
            // is 0, so it bets once.
            int s = t.toAct();
            ActResult r;
            if (c.allInPreflop) r = t.act(s, t.canRaise(s) ? ChipAction::AllIn : ChipAction::Call, 0, 0);
            else if (t.deskState() == street::kRiver && s == c.riverBettor && t.currentBet() == 0)
                r = t.act(s, ChipAction::Raise, 10, 0);
            else r = t.act(s, t.chipToCall(s) > 0 ? ChipAction::Call : ChipAction::Check, 0, 0);
            ASSERT_EQ(r, ActResult::Ok) << c.name;
        }
        auto events = t.takeEvents();
        auto shows = only<ev::Showdown>(events);
        ASSERT_EQ(shows.size(), 1u) << c.name;
        EXPECT_EQ(shows[0].seats, c.shown) << c.name;
        auto wins = only<ev::Winners>(events);
        ASSERT_EQ(wins.size(), 1u);
        for (const WinRecord& w : wins[0].records) {
            bool shown = std::find(c.shown.begin(), c.shown.end(), w.seat) != c.shown.end();
            // A mucked hand still gets a record, but with type 0 so that the cards are not given
            // away.
            EXPECT_EQ(w.handType != 0, shown) << c.name << ": a mucked hand's type stays hidden, seat " << w.seat;
        }
        // Seat 0's aces win each time. It gains 200 from two full stacks, 24 from two players with
        // 2 and 10 in, or 4 from the blinds and calls alone.
        EXPECT_EQ(t.seat(0).stack, 100 + (c.allInPreflop ? 200 : c.riverBettor >= 0 ? 24 : 4)) << c.name;
    }
}

// Sitting out over a run of hands: a time-out sits the player out, every hand
// dealt without them counts on, and the player dealt in again posts the blinds
// that passed the seat (big blind live, small blind dead) unless the seat they
// come back to is a blind itself. Alone with one present player, the player
// sitting out is dealt in and acted for at once.
TEST(HoldemTable, SittingOutAndMissedBlinds) {
    struct Hand {
        std::vector<int> back;  // come back before the deal
        int dealer, sb, bb;
        std::vector<int> dealt;
        // Only the seats listed are compared, so an empty map checks nothing. The dead small blind
        // is missing from roundChips because it goes straight to the pot, where deadPot counts it.
        std::map<int, int64_t> roundChips;  // right after the deal (blinds and posts)
        int64_t deadPot;
        std::vector<int> callers, timeOut;  // in play: these call, these let their time run out; the rest check or fold
        std::vector<std::pair<int, int>> timedOut;  // seat, consecutive
        std::vector<int> sittingOutAfter;
    };
    struct Case {
        const char* name;
        std::vector<int> seats;
        std::vector<Hand> hands;
    };
    // In the first case both blinds pass seat 3 in the second hand. On its return it has 2 in
    // front as a live bet and 1 dead in the pot. In the second case seat 2 had already posted its
    // big blind, so it owes only the dead 1 and has nothing in front.
    const Case cases[] = {
        {"back on the button after missing both blinds: big blind live, small blind dead",
         {0, 1, 2, 3},
         {{{}, 0, 1, 2, {0, 1, 2, 3}, {{1, 1}, {2, 2}}, 0, {}, {3}, {{3, 1}}, {3}},
          {{}, 1, 2, 0, {0, 1, 2}, {{2, 1}, {0, 2}}, 0, {}, {}, {{3, 2}}, {3}},
          {{3}, 3, 0, 1, {0, 1, 2, 3}, {{0, 1}, {1, 2}, {3, 2}}, 1, {}, {}, {}, {}}}},
        {"the big blind's own timeout: only the small blind passed, posted dead",
         {0, 1, 2, 3},
         {{{}, 0, 1, 2, {0, 1, 2, 3}, {{1, 1}, {2, 2}}, 0, {3}, {2}, {{2, 1}}, {2}},
          {{}, 0, 1, 3, {0, 1, 3}, {{1, 1}, {3, 2}}, 0, {}, {}, {{2, 2}}, {2}},
          {{2}, 2, 3, 0, {0, 1, 2, 3}, {{3, 1}, {0, 2}, {2, 0}}, 1, {}, {}, {}, {}}}},
        {"back in the big blind: the seat's blind settles what was missed",
         {0, 1, 2, 3},
         {{{}, 0, 1, 2, {0, 1, 2, 3}, {}, 0, {}, {3}, {{3, 1}}, {3}},
          {{}, 1, 2, 0, {0, 1, 2}, {}, 0, {}, {}, {{3, 2}}, {3}},
          {{}, 2, 0, 1, {0, 1, 2}, {}, 0, {}, {}, {{3, 3}}, {3}},
          {{}, 0, 1, 2, {0, 1, 2}, {}, 0, {}, {}, {{3, 4}}, {3}},
          {{3}, 1, 2, 3, {0, 1, 2, 3}, {{2, 1}, {3, 2}}, 0, {}, {}, {}, {}}}},
        {"alone with a player sitting out: dealt in, checked for at once, until back",
         {0, 1},
         {{{}, 0, 0, 1, {0, 1}, {{0, 1}, {1, 2}}, 0, {}, {0}, {{0, 1}}, {0}},
          {{}, 1, 1, 0, {0, 1}, {{1, 1}, {0, 2}}, 0, {1}, {}, {{0, 2}}, {0}},
          {{0}, 0, 0, 1, {0, 1}, {{0, 1}, {1, 2}}, 0, {}, {}, {}, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HoldemTable t(smallDesk(6), 1);
        for (int s : c.seats) t.seatPlayer(100 + s, 200, s);
        const int64_t chips = t.chipsOnTable();
        int64_t now = 0;
        int hand = 0;
        for (const Hand& h : c.hands) {
            SCOPED_TRACE("hand " + std::to_string(++hand));
            // Coming back must precede the deal, or the seat would still count as sitting out for
            // this hand.
            for (int s : h.back) EXPECT_TRUE(t.comeBack(s, now));
            ASSERT_TRUE(t.startHand(now));
            EXPECT_EQ(t.dealer(), h.dealer);
            EXPECT_EQ(t.smallBlindSeat(), h.sb);
            EXPECT_EQ(t.bigBlindSeat(), h.bb);
            std::vector<int> dealt;
            for (int s = 0; s < t.seatCount(); ++s)
                if (t.seat(s).inHand) dealt.push_back(s);
            EXPECT_EQ(dealt, h.dealt);
            for (auto [s, chip] : h.roundChips) EXPECT_EQ(t.seat(s).roundChip, chip) << "seat " << s;
            EXPECT_EQ(t.collectedPot(), h.deadPot);
            std::vector<TableEvent> events = t.takeEvents();
            ASSERT_EQ(only<ev::HandStarted>(events).size(), 1u);
            EXPECT_EQ(only<ev::HandStarted>(events)[0].pot, h.deadPot);
            std::vector<int> timedOutYet;
            while (t.handRunning()) {
                // The time of the last action is when the present prompt began, so the deadline is
                // measured from here and not from the increased clock.
                const int64_t prompted = now;
                now += 10;
                const int s = t.toAct();
                auto listed = [&](const std::vector<int>& v) { return std::find(v.begin(), v.end(), s) != v.end(); };
                // Each listed seat lets its time run out once per hand. After that it is sitting
                // out and falls to the next branch, where its deadline equals the prompt time and
                // any advance of the clock acts for it.
                if (listed(h.timeOut) && !listed(timedOutYet)) {
                    timedOutYet.push_back(s);
                    now = prompted + 1000;
                    t.advanceTime(now);
                } else if (t.seat(s).sittingOut) {
                    EXPECT_EQ(t.actionDeadline(), prompted) << "nobody waits for seat " << s;
                    t.advanceTime(now);
                } else if (listed(h.callers) || t.chipToCall(s) == 0) {
                    // A call with nothing owed is accepted as a check.
                    ASSERT_EQ(t.act(s, ChipAction::Call, 0, now), ActResult::Ok);
                } else {
                    ASSERT_EQ(t.act(s, ChipAction::Fold, 0, now), ActResult::Ok);
                }
                auto more = t.takeEvents();
                events.insert(events.end(), more.begin(), more.end());
            }
            std::vector<std::pair<int, int>> timedOut;
            // One entry per hand for a player sitting out, whether dealt in or not. In the last
            // case seat 0 is acted for on several streets and still counts just one more.
            for (const auto& e : only<ev::TimedOut>(events)) timedOut.emplace_back(e.seat, e.consecutive);
            EXPECT_EQ(timedOut, h.timedOut);
            std::vector<int> out;
            for (int s = 0; s < t.seatCount(); ++s)
                if (t.seat(s).occupied && t.seat(s).sittingOut) out.push_back(s);
            EXPECT_EQ(out, h.sittingOutAfter);
            // Dead blinds and time-outs move chips between players but never off the table.
            EXPECT_EQ(t.chipsOnTable(), chips);
        }
    }
}
