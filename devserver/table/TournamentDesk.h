#pragma once
// The tournament rules of one sit-and-go table, without networking, clocks or
// storage: who entered, when it starts, the blinds of each level, who takes
// which place, and what each place is paid. The table server asks it and
// moves the money through the tournament store.
//
// Places: a player whose stack is gone after a hand takes the next place
// down (the lowest free place). Several gone in the same hand: the larger
// stack at the start of that hand places higher, then the lower seat; no two
// ever share a place. The last one left takes place 1. A table cut short
// (server stop, championship close) places the rest by their stacks, larger
// first, then by seat.
//
// Prizes: the pool is one buy-in per entry; place 1 gets 50 %, place 2 30 %,
// place 3 20 % (rounded down); what rounding leaves joins the fees.
#include <cstdint>
#include <map>
#include <vector>

namespace devserver {

struct TournamentRules {
    int64_t buyIn = 0;
    int64_t fee = 0;
    int64_t startingStack = 1'500;
    int64_t smallBlind = 10;  // of level 0
    int handsPerLevel = 10;
    int seats = 9;
};

class TournamentDesk {
public:
    enum class Phase { Waiting, Running, Finished };

    struct Placement {
        int64_t userId = 0;
        int seat = -1;
        int32_t place = 0;
        int64_t prize = 0;
    };
    // A player still without a place and the chips that rank them.
    struct Standing {
        int64_t userId = 0;
        int seat = -1;
        int64_t chips = 0;
    };

    TournamentDesk(int64_t tournamentId, int64_t championshipId, TournamentRules rules);

    int64_t tournamentId() const { return tournamentId_; }
    int64_t championshipId() const { return championshipId_; }
    const TournamentRules& rules() const { return rules_; }
    Phase phase() const { return phase_; }
    bool running() const { return phase_ == Phase::Running; }

    // ---- entries (only while waiting) ----
    void addEntry(int64_t userId, int seat);
    void removeEntry(int64_t userId);
    int entries() const { return static_cast<int>(seatOf_.size()); }
    bool full() const { return entries() >= rules_.seats; }
    bool entered(int64_t userId) const { return seatOf_.count(userId) != 0; }
    // Waiting -> Running, once the table is full.
    bool start();

    // ---- blinds ----
    // Small blind of a level: the level-0 blind times 1, 1.5, 2, 3, 5, 7.5,
    // 10, 15, 20, 30, 40, 60, 80, 100, then doubling; the big blind is twice it.
    static int64_t smallBlindOfLevel(int64_t base, int level);
    int level() const;
    // The small blind of the next hand; counts the hand.
    int64_t nextHandSmallBlind();
    int handsDealt() const { return handsDealt_; }

    // ---- places ----
    // The players whose stacks went in the hand just played, with the stacks
    // they started it with. Returns their places (and place 1 for the last
    // one left, whose standing is in `alive` when it is the only one).
    std::vector<Placement> knockouts(std::vector<Standing> busted, const std::vector<Standing>& alive);
    // Places everyone still without a place by chips (cut short).
    std::vector<Placement> cutShort(std::vector<Standing> rest);
    bool placed(int64_t userId) const { return placeOf_.count(userId) != 0; }
    int32_t placeOf(int64_t userId) const;
    int unplaced() const { return entries() - static_cast<int>(placeOf_.size()); }

    // The prize of a place with `entries` paid buy-ins.
    static int64_t prizeFor(int32_t place, int64_t buyIn, int entries);

    // ---- players who quit a running table: they keep their seat, are folded
    // when their turn comes and keep paying blinds ----
    void setAway(int64_t userId) { away_[userId] = true; }
    bool away(int64_t userId) const { return away_.count(userId) != 0; }

private:
    Placement assign(const Standing& s);

    int64_t tournamentId_;
    int64_t championshipId_;
    TournamentRules rules_;
    Phase phase_ = Phase::Waiting;
    std::map<int64_t, int> seatOf_;
    std::map<int64_t, int32_t> placeOf_;
    std::map<int64_t, bool> away_;
    int handsDealt_ = 0;
};

}  // namespace devserver
