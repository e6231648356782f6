#pragma once
// No-limit hold'em at one desk, without networking or clocks: the caller passes
// the time in (milliseconds on any monotonic scale) and drains the events the
// table produced, in order, after every call. Deterministic for a given seed,
// deck script and sequence of calls; without a seed the decks are shuffled
// from a cryptographic source.
//
// Seats are numbered 0..seats-1 clockwise. Betting rounds are counted the way
// the client checks them: an action that closes a round reports old round R and
// new round R+1, and the round end that follows carries R+2, which is also the
// round of the next street's turns.
#include <cstdint>
#include <optional>
#include <random>
#include <variant>
#include <vector>

#include "devserver/table/Card.h"
#include "devserver/table/Evaluator.h"

namespace devserver {

enum class ChipAction : int8_t { None = -1, Fold = 1, Check = 2, Call = 3, Raise = 4, AllIn = 5 };

// Player state as sent to the client: -1 not in the hand, 1 in the hand and
// able to act, 2 in the hand but all in.
namespace seat_state {
constexpr int8_t kOut = -1;
constexpr int8_t kActive = 1;
constexpr int8_t kAllIn = 2;
}  // namespace seat_state

// Street of the hand (the desk state on the wire).
namespace street {
constexpr int8_t kWaiting = 0;
constexpr int8_t kPreflop = 1;
constexpr int8_t kFlop = 2;
constexpr int8_t kTurn = 3;
constexpr int8_t kRiver = 4;
}  // namespace street

struct TableConfig {
    int seats = 9;
    int64_t smallBlind = 50;
    int64_t bigBlind = 100;
    // Share of a winner's profit from the hand kept by the house (the desk's cut).
    double cut = 0.0;
    int32_t actionTimeoutMs = 15000;
};

struct Seat {
    bool occupied = false;
    int64_t playerId = 0;
    int64_t stack = 0;
    bool sittingOut = false;
    // Left during a hand: the seat stays reserved (its chips are in the pot)
    // until the hand ends.
    bool leaving = false;
    int timeouts = 0;  // consecutive action time-outs
    // Seated since the last deal: waits for the big blind to reach the seat.
    bool waitingForBigBlind = false;
    // Mucks a hand that can win nothing at a showdown instead of showing it (bots).
    bool autoMuck = false;

    bool inHand = false;
    bool folded = false;
    bool allIn = false;
    int64_t roundChip = 0;  // put in during this betting round
    int64_t handChip = 0;   // put in during the whole hand
    bool acted = false;
    int64_t actedLevel = 0;  // the bet to match right after this seat last acted
    int8_t lastAction = -1;
    CardIndex hole[2] = {kNoCard, kNoCard};

    int8_t state() const {
        if (!occupied || !inHand || folded) return seat_state::kOut;
        return allIn ? seat_state::kAllIn : seat_state::kActive;
    }
};

struct WinRecord {
    int seat = -1;
    int64_t playerId = 0;
    int64_t total = 0;  // chips taken from the pots, before the fee
    int64_t fee = 0;
    int group = -1;     // lowest pot index won (0 = main pot); -1 for a loser
    int handType = 0;   // 0 when the hand was won without a showdown
    uint8_t mask = 0;
};

struct SeatResult {
    int seat = -1;
    int64_t playerId = 0;
    int64_t net = 0;  // chips won after the fee minus chips put in
    bool showdown = false;
    bool won = false;
    int64_t winAfterFee = 0;
    CardIndex best[5] = {kNoCard, kNoCard, kNoCard, kNoCard, kNoCard};
};

namespace ev {
// The desk right after the blinds, before anybody acts.
struct HandStarted {
    int32_t hand;
    int dealer, smallBlindSeat, bigBlindSeat;
    int32_t round;
    int64_t currentBet, minRaise;
    struct SeatSnap { int seat; int64_t playerId; int64_t stack; int8_t state; int64_t roundChip; };
    std::vector<SeatSnap> seats;  // every occupied seat, in seat order
};
struct HoleCards { int seat; CardIndex cards[2]; };
struct NextPlayer { int32_t round; int64_t minRaise; int64_t roundChip; int seat; bool canRaise; };
struct Chip { int32_t round; int32_t oldRound; int seat; ChipAction action; int64_t roundChip; int64_t stack; };
struct RoundEnd {
    int32_t round;
    int8_t deskState;
    int64_t minRaise;
    int64_t roundChip;
    int nextSeat;
    bool canRaise;
    int64_t pot;
    CardIndex board[5];
};
// Hole cards of these seats are shown to everybody, in this order: from the
// last aggressor of the final round (or the first seat after the button when
// nobody bet), clockwise; hands that could win nothing and were mucked are
// left out. When nobody can act any more (all in) every hand is shown.
struct Showdown { std::vector<int> seats; };
struct Winners { std::vector<WinRecord> records; };
struct HandEnded { int32_t hand; std::vector<SeatResult> results; int64_t fees; };
struct TimedOut { int seat; int64_t playerId; int consecutive; };
}  // namespace ev

using TableEvent = std::variant<ev::HandStarted, ev::HoleCards, ev::NextPlayer, ev::Chip, ev::RoundEnd,
                                ev::Showdown, ev::Winners, ev::HandEnded, ev::TimedOut>;

enum class ActResult { Ok, NoHand, NotYourTurn, Illegal };

class HoldemTable {
public:
    // With a seed the decks come from a seeded generator and replay exactly
    // (tests, peers); without one every hand is shuffled from a cryptographic
    // source.
    HoldemTable(TableConfig config, std::optional<uint64_t> seed);
    bool seeded() const { return seeded_; }

    const TableConfig& config() const { return config_; }
    int seatCount() const { return static_cast<int>(seats_.size()); }
    const Seat& seat(int s) const { return seats_[static_cast<size_t>(s)]; }

    // Seats a player with `stack` chips at `preferred` (when free) or the first
    // free seat; returns the seat or -1. Once the desk has dealt, a newcomer
    // waits for the big blind to reach the seat (BUTTON_RULE.md).
    int seatPlayer(int64_t playerId, int64_t stack, int preferred = -1);
    int seatOf(int64_t playerId) const;
    int freeSeats() const;
    int occupiedSeats() const;
    // Takes the player off the table; during a hand they fold. Returns the chips
    // that go back to the player (the stack not yet in the pot).
    int64_t removePlayer(int seat, int64_t nowMs);
    void setSittingOut(int seat, bool out);
    void setAutoMuck(int seat, bool on);
    // Adds chips to a seat not in the running hand (buy-in). False otherwise.
    bool addChips(int seat, int64_t amount);

    // Tournaments raise the blinds between hands. False while a hand runs.
    bool setBlinds(int64_t smallBlind, int64_t bigBlind);

    bool canStartHand() const;
    bool startHand(int64_t nowMs);
    bool handRunning() const { return running_; }
    // Ends a running hand without a winner (server shutdown): every chip put in
    // goes back to the seat that put it in. Players who already left get theirs
    // through the returned (player id, chips) list.
    std::vector<std::pair<int64_t, int64_t>> cancelHand();

    ActResult act(int seat, ChipAction action, int64_t amount, int64_t nowMs);
    // Acts for the player to act once their time is up: check when free, else fold.
    void advanceTime(int64_t nowMs);
    std::optional<int64_t> actionDeadline() const;

    // Scripted games: the deck of every following hand starts with these cards
    // (first cards of every dealt seat from the one after the button, then the
    // second cards, then the five board cards). Empty = shuffle again.
    void scriptDeck(std::vector<CardIndex> top) { script_ = std::move(top); }
    // The button of the next hand (when that seat is dealt in).
    void setNextButton(int seat) { nextButton_ = seat; }

    int32_t handNumber() const { return hand_; }
    int32_t round() const { return round_; }
    int8_t deskState() const { return deskState_; }
    int dealer() const { return dealer_; }
    int smallBlindSeat() const { return sbSeat_; }
    int bigBlindSeat() const { return bbSeat_; }
    int toAct() const { return toAct_; }
    int64_t currentBet() const { return currentBet_; }
    int64_t minRaise() const { return minRaise_; }
    bool canRaise(int seat) const;
    int64_t chipToCall(int seat) const;
    // Chips already collected into the middle (this round's bets not included).
    int64_t collectedPot() const;
    // The revealed board (unrevealed cards are kNoCard).
    std::array<CardIndex, 5> board() const;
    // All stacks plus everything in the pots of the running hand.
    int64_t chipsOnTable() const;
    int64_t feesTaken() const { return fees_; }

    std::vector<TableEvent> takeEvents();

private:
    bool eligible(int s) const;
    int nextSeat(int from, bool (HoldemTable::*pred)(int) const) const;
    int previousSeat(int from, bool (HoldemTable::*pred)(int) const) const;
    void placeButtonAndBlinds(int count);
    bool dealtIn(int s) const { return seats_[s].occupied && seats_[s].inHand; }
    bool live(int s) const { return dealtIn(s) && !seats_[s].folded; }
    bool canAct(int s) const { return live(s) && !seats_[s].allIn; }
    bool needsAction(int s) const;
    int liveCount() const;
    int actorCount() const;
    void put(int s, int64_t amount);
    void afterAction(int s, ChipAction shown, int64_t nowMs);
    void promptNext(int from, int64_t nowMs);
    int nextToAct(int from) const;
    void finishRound(int64_t nowMs);
    void revealTo(int8_t street);
    // `ordered`: the showdown is shown hand by hand here (see ev::Showdown);
    // otherwise the caller already showed every hand.
    void settle(bool showdown, bool ordered = false);
    ActResult apply(int s, ChipAction action, int64_t amount, int64_t nowMs, bool timedOut);

    TableConfig config_;
    std::mt19937_64 rng_;
    bool seeded_ = false;
    std::vector<Seat> seats_;
    std::vector<TableEvent> events_;
    std::vector<CardIndex> script_;
    Deck deck_;
    std::array<CardIndex, 5> fullBoard_{kNoCard, kNoCard, kNoCard, kNoCard, kNoCard};
    int revealed_ = 0;

    bool running_ = false;
    int32_t hand_ = 0;
    int32_t round_ = 0;
    int8_t deskState_ = street::kWaiting;
    int dealer_ = -1, sbSeat_ = -1, bbSeat_ = -1;
    int nextButton_ = -1;
    int toAct_ = -1;
    int lastAggressor_ = -1;  // of the current betting round
    int64_t currentBet_ = 0;
    int64_t minRaise_ = 0;
    int64_t deadline_ = 0;
    int64_t fees_ = 0;
};

}  // namespace devserver
