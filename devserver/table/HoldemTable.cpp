/*
 * Runs a hand as a state machine. startHand posts the blinds, deals all the cards and queues
 * events; then act or advanceTime goes through apply and afterAction, which either prompts the
 * next seat or lets finishRound open the next street. A hand with a winner ends in settle, which
 * splits the pots, pays the stacks and frees the seats of leavers, while cancelHand refunds the
 * chips instead. toAct_, currentBet_, minRaise_ and each seat's roundChip, acted and actedLevel
 * describe the current betting round, and handChip carries the whole hand's contributions into
 * settle. Callers must start a hand before acting.
 */
#include "devserver/table/HoldemTable.h"

#include <algorithm>
#include <cmath>

#include <sodium.h>

#include "engine/Log.h"

namespace devserver {

// rng_ gets 0 when there is no seed, but startHand then takes the secure shuffle and does not draw
// from it.
HoldemTable::HoldemTable(TableConfig config, std::optional<uint64_t> seed)
    : config_(config), rng_(seed.value_or(0)), seeded_(seed.has_value()) {
    // sodium_init returns 1 when the library is already running, so only a negative result is a
    // failure and several tables can each call it.
    if (!seeded_ && sodium_init() < 0) ENGINE_LOG_ERROR("TABLE", "libsodium could not start");
    // Seats are held to 2..9 before the vector is sized. A big blind below the small one is
    // replaced, e.g. 50/20 becomes 50/100.
    if (config_.seats < 2) config_.seats = 2;
    if (config_.seats > 9) config_.seats = 9;
    if (config_.bigBlind < config_.smallBlind) config_.bigBlind = config_.smallBlind * 2;
    seats_.resize(static_cast<size_t>(config_.seats));
}

// Refuses a negative stack or a player who already has a seat. A zero stack may sit down, but
// eligible keeps that seat out of the deal until chips are added.
int HoldemTable::seatPlayer(int64_t playerId, int64_t stack, int preferred) {
    if (stack < 0 || seatOf(playerId) >= 0) return -1;
    auto freeSeat = [&](int s) { return s >= 0 && s < seatCount() && !seats_[s].occupied; };
    int s = freeSeat(preferred) ? preferred : -1;
    // A taken or out-of-range preference falls back to the lowest free seat; the s < 0 condition
    // skips the search when the preference was granted.
    for (int i = 0; s < 0 && i < seatCount(); ++i)
        if (freeSeat(i)) s = i;
    if (s < 0) return -1;
    seats_[s] = Seat{};
    seats_[s].occupied = true;
    seats_[s].playerId = playerId;
    seats_[s].stack = stack;
    // Before the first deal everybody starts together.
    seats_[s].waitingForBigBlind = bbSeat_ >= 0;
    return s;
}

// A seat being left does not count, so a player who walked out during a hand can sit down
// elsewhere before the old seat is cleared.
int HoldemTable::seatOf(int64_t playerId) const {
    for (int s = 0; s < seatCount(); ++s)
        if (seats_[s].occupied && !seats_[s].leaving && seats_[s].playerId == playerId) return s;
    return -1;
}

// A seat whose player left during the hand is still occupied, so it is not free until the hand
// ends.
int HoldemTable::freeSeats() const {
    return static_cast<int>(std::count_if(seats_.begin(), seats_.end(), [](const Seat& x) { return !x.occupied; }));
}

int HoldemTable::occupiedSeats() const { return seatCount() - freeSeats(); }

// Folds the seat if it is still in the hand, then hands back the stack. Chips already bet stay in
// the pot, even for a player who was all in.
int64_t HoldemTable::removePlayer(int s, int64_t nowMs) {
    if (s < 0 || s >= seatCount() || !seats_[s].occupied || seats_[s].leaving) return 0;
    Seat& st = seats_[s];
    if (running_ && live(s)) {
        if (toAct_ == s) {
            // The leaver holds the turn, so the fold takes the normal path and moves the turn on
            // or ends the round or hand.
            apply(s, ChipAction::Fold, 0, nowMs, false);
        } else {
            // A fold out of turn leaves the turn where it is, so the checks that afterAction would
            // make are done here.
            st.folded = true;
            st.lastAction = static_cast<int8_t>(ChipAction::Fold);
            events_.push_back(ev::Chip{round_, round_, s, ChipAction::Fold, st.roundChip, st.stack});
            if (liveCount() == 1) {
                settle(false);
            } else if (toAct_ >= 0 && !needsAction(toAct_) && actorCount() <= 1) {
                // The fold left nobody to bet against: the round is over.
                finishRound(nowMs);
            }
        }
    }
    int64_t back = st.stack;
    st.stack = 0;
    // running_ is read again because the fold above may have settled the hand. In that case
    // nothing refers to the seat any more and it can be cleared at once.
    if (running_ && st.inHand) {
        st.leaving = true;  // vacated when the hand ends
    } else {
        st = Seat{};
    }
    return back;
}

void HoldemTable::setAutoMuck(int s, bool on) {
    if (s >= 0 && s < seatCount() && seats_[s].occupied) seats_[s].autoMuck = on;
}

// Only eligible reads the flag, so it takes effect at the next deal and a running hand is played
// to its end.
void HoldemTable::setSittingOut(int s, bool out) {
    if (s >= 0 && s < seatCount() && seats_[s].occupied) seats_[s].sittingOut = out;
}

// Chips cannot be added in the middle of a hand, because the stack limits what a seat can bet and
// win.
bool HoldemTable::addChips(int s, int64_t amount) {
    if (s < 0 || s >= seatCount() || amount <= 0) return false;
    Seat& st = seats_[s];
    if (!st.occupied || st.leaving || (running_ && st.inHand)) return false;
    st.stack += amount;
    return true;
}

bool HoldemTable::eligible(int s) const {
    const Seat& st = seats_[s];
    return st.occupied && !st.sittingOut && !st.leaving && st.stack > 0;
}

// Searches clockwise and tries `from` itself last, so a lone match is still found; -1 means no
// seat matches. With 6 seats and from = 5 the order is 0, 1, 2, 3, 4, 5.
int HoldemTable::nextSeat(int from, bool (HoldemTable::*pred)(int) const) const {
    int n = seatCount();
    for (int i = 1; i <= n; ++i) {
        int s = ((from + i) % n + n) % n;
        if ((this->*pred)(s)) return s;
    }
    return -1;
}

int HoldemTable::previousSeat(int from, bool (HoldemTable::*pred)(int) const) const {
    int n = seatCount();
    for (int i = 1; i <= n; ++i) {
        // The second modulo lifts negative remainders back into range: with 6 seats, one step back
        // from seat 0 gives -1, then 5.
        int s = ((from - i) % n + n) % n;
        if ((this->*pred)(s)) return s;
    }
    return -1;
}

bool HoldemTable::setBlinds(int64_t smallBlind, int64_t bigBlind) {
    // The blinds are fixed during a hand because finishRound resets the minimum raise from
    // config_.bigBlind on every street.
    if (running_ || smallBlind <= 0 || bigBlind < smallBlind) return false;
    config_.smallBlind = smallBlind;
    config_.bigBlind = bigBlind;
    return true;
}

// Newcomers waiting for the big blind are counted too; startHand lets them in when there would
// otherwise be fewer than two players.
bool HoldemTable::canStartHand() const {
    if (running_) return false;
    int n = 0;
    for (int s = 0; s < seatCount(); ++s)
        if (eligible(s)) ++n;
    return n >= 2;
}

// Moves chips from the stack into the pot, capped at the stack, so stack + handChip stays constant
// for the seat. Reaching zero marks the seat all in, which also covers a blind the player cannot
// fully pay.
void HoldemTable::put(int s, int64_t amount) {
    Seat& st = seats_[s];
    amount = std::min(amount, st.stack);
    st.stack -= amount;
    st.roundChip += amount;
    st.handChip += amount;
    if (st.stack == 0) st.allIn = true;
}

bool HoldemTable::startHand(int64_t nowMs) {
    if (!canStartHand()) return false;
    // After the first deal the big blind moves on one player (newcomers
    // included); newcomers anywhere else wait for it. Nobody waits when that
    // would leave fewer than two players.
    const bool placed = nextButton_ >= 0 && nextButton_ < seatCount() && eligible(nextButton_);
    // A forced button or a first deal gives -1, and the blinds are then counted forward from the
    // button instead of backward from the big blind.
    const int bigBlind = bbSeat_ >= 0 && !placed ? nextSeat(bbSeat_, &HoldemTable::eligible) : -1;
    auto dealIn = [&](int s, bool letWaiting) {
        return eligible(s) && (letWaiting || !seats_[s].waitingForBigBlind || s == bigBlind);
    };
    int ready = 0;
    for (int s = 0; s < seatCount(); ++s)
        if (dealIn(s, false)) ++ready;
    int count = 0;
    for (int s = 0; s < seatCount(); ++s) {
        Seat& st = seats_[s];
        // Each seat's hand state is reset here, dealt in or not, so nothing is left over from the
        // previous hand. The dealtIn searches below depend on inHand being set for all seats
        // first.
        bool in = dealIn(s, ready < 2);
        st.inHand = in;
        st.folded = false;
        st.allIn = false;
        st.roundChip = 0;
        st.handChip = 0;
        st.acted = false;
        st.actedLevel = 0;
        st.lastAction = -1;
        st.hole[0] = st.hole[1] = kNoCard;
        if (in) {
            st.waitingForBigBlind = false;
            ++count;
        }
    }

    if (placed) {
        dealer_ = nextButton_;
    } else if (bigBlind < 0) {
        // On the first deal the search starts after the last seat, so the button goes to the
        // lowest dealt-in seat.
        dealer_ = nextSeat(dealer_ < 0 ? seatCount() - 1 : dealer_, &HoldemTable::dealtIn);
    }
    nextButton_ = -1;
    if (bigBlind >= 0) {
        // Simplified moving button: the small blind and the button are the
        // players before the big blind, so nobody skips a blind (the button
        // may stay put or jump a seat instead). Heads-up the other player has
        // the button and posts the small blind.
        bbSeat_ = bigBlind;
        // With seats 0 to 3 dealt in and the big blind moving from 2 to 3, the small blind is 2
        // and the button 1.
        sbSeat_ = previousSeat(bbSeat_, &HoldemTable::dealtIn);
        dealer_ = count == 2 ? sbSeat_ : previousSeat(sbSeat_, &HoldemTable::dealtIn);
    } else if (count == 2) {
        // Heads-up: the button posts the small blind and acts first before the flop.
        sbSeat_ = dealer_;
        bbSeat_ = nextSeat(dealer_, &HoldemTable::dealtIn);
    } else {
        sbSeat_ = nextSeat(dealer_, &HoldemTable::dealtIn);
        bbSeat_ = nextSeat(sbSeat_, &HoldemTable::dealtIn);
    }

    ++hand_;
    running_ = true;
    round_ = 1;
    deskState_ = street::kPreflop;
    revealed_ = 0;
    // A script takes precedence over both shuffles and stays in force for later hands. The seeded
    // generator runs on from hand to hand, so a seed fixes the whole series of decks.
    if (script_.empty() && !seeded_) {
        deck_.shuffleSecure();
    } else if (script_.empty()) {
        deck_.shuffle(rng_);
    } else {
        deck_.arrange(script_);
    }

    put(sbSeat_, config_.smallBlind);
    // Blinds do not set `acted`, so the big blind still gets a turn when everyone just calls.
    put(bbSeat_, config_.bigBlind);
    // A short blind still sets the full big blind as the bet to match.
    currentBet_ = config_.bigBlind;
    minRaise_ = config_.bigBlind;
    lastAggressor_ = -1;

    // One card per seat per pass, starting left of the button. A script relies on this order, so
    // changing it would change scripted hands.
    for (int c = 0; c < 2; ++c) {
        int s = dealer_;
        for (int i = 0; i < count; ++i) {
            s = nextSeat(s, &HoldemTable::dealtIn);
            seats_[s].hole[c] = deck_.deal();
        }
    }
    // The whole board is drawn now, with no burn cards; revealed_ decides how much of it board()
    // shows.
    for (auto& card : fullBoard_) card = deck_.deal();

    ev::HandStarted started{hand_, dealer_, sbSeat_, bbSeat_, round_, currentBet_, minRaise_, {}};
    for (int s = 0; s < seatCount(); ++s) {
        const Seat& st = seats_[s];
        if (st.occupied) started.seats.push_back({s, st.playerId, st.stack, st.state(), st.roundChip});
    }
    events_.push_back(std::move(started));
    for (int s = 0; s < seatCount(); ++s)
        if (dealtIn(s)) events_.push_back(ev::HoleCards{s, {seats_[s].hole[0], seats_[s].hole[1]}});

    promptNext(bbSeat_, nowMs);  // heads-up this is the button
    return true;
}

// True for a seat that is short of the bet, or that has matched it but not yet acted while someone
// else can still bet. The round goes on as long as this holds for some seat.
bool HoldemTable::needsAction(int s) const {
    if (!canAct(s)) return false;
    const Seat& st = seats_[s];
    if (st.roundChip < currentBet_) return true;
    if (st.acted) return false;
    // Nobody left to bet against: no need to act on a matched bet.
    return actorCount() > 1;
}

int HoldemTable::liveCount() const {
    int n = 0;
    for (int s = 0; s < seatCount(); ++s)
        if (live(s)) ++n;
    return n;
}

int HoldemTable::actorCount() const {
    int n = 0;
    for (int s = 0; s < seatCount(); ++s)
        if (canAct(s)) ++n;
    return n;
}

int HoldemTable::nextToAct(int from) const { return nextSeat(from, &HoldemTable::needsAction); }

// Needs chips beyond the call, betting that is open to this seat, and at least one other seat able
// to respond.
bool HoldemTable::canRaise(int s) const {
    if (!running_ || !canAct(s)) return false;
    const Seat& st = seats_[s];
    if (st.stack <= currentBet_ - st.roundChip) return false;
    // Betting reopens for a player who already acted once the raises since
    // (several short all-ins together, or one full raise) make a full raise.
    if (st.acted && currentBet_ - st.actedLevel < minRaise_) return false;
    for (int o = 0; o < seatCount(); ++o)
        if (o != s && canAct(o)) return true;
    return false;
}

// The amount is not capped at the stack, so it can be more than the seat is able to pay.
int64_t HoldemTable::chipToCall(int s) const {
    if (s < 0 || s >= seatCount()) return 0;
    return std::max<int64_t>(0, currentBet_ - seats_[s].roundChip);
}

// Folded seats and seats being left still count, since their chips stay in the middle.
int64_t HoldemTable::collectedPot() const {
    int64_t pot = 0;
    for (const Seat& st : seats_)
        if (st.occupied && st.inHand) pot += st.handChip - st.roundChip;
    return pot;
}

std::array<CardIndex, 5> HoldemTable::board() const {
    std::array<CardIndex, 5> b{kNoCard, kNoCard, kNoCard, kNoCard, kNoCard};
    for (int i = 0; i < revealed_; ++i) b[i] = fullBoard_[i];
    return b;
}

// Fees have already left the stacks, so between hands the total falls by what settle took.
int64_t HoldemTable::chipsOnTable() const {
    int64_t total = 0;
    for (const Seat& st : seats_) {
        if (!st.occupied) continue;
        total += st.stack;
        if (running_ && st.inHand) total += st.handChip;
    }
    return total;
}

std::optional<int64_t> HoldemTable::actionDeadline() const {
    if (!running_ || toAct_ < 0) return std::nullopt;
    return deadline_;
}

// Gives the turn to the next seat that owes an action after `from`. If there is none, e.g. when
// the blinds put a player all in and the other has nothing to call, the round closes at once.
void HoldemTable::promptNext(int from, int64_t nowMs) {
    int s = nextToAct(from);
    if (s < 0) {
        finishRound(nowMs);
        return;
    }
    toAct_ = s;
    deadline_ = nowMs + config_.actionTimeoutMs;
    events_.push_back(ev::NextPlayer{round_, minRaise_, currentBet_, s, canRaise(s)});
}

ActResult HoldemTable::act(int s, ChipAction action, int64_t amount, int64_t nowMs) {
    return apply(s, action, amount, nowMs, false);
}

// Does nothing before the deadline. At most one seat is timed out per call, because the next
// prompt counts its time from nowMs.
void HoldemTable::advanceTime(int64_t nowMs) {
    if (!running_ || toAct_ < 0 || nowMs < deadline_) return;
    int s = toAct_;
    Seat& st = seats_[s];
    ++st.timeouts;
    events_.push_back(ev::TimedOut{s, st.playerId, st.timeouts});
    apply(s, chipToCall(s) == 0 ? ChipAction::Check : ChipAction::Fold, 0, nowMs, true);
}

// Checks and carries out one action for the seat to act. Each refusal returns before anything
// changes, so the same seat can try again.
ActResult HoldemTable::apply(int s, ChipAction action, int64_t amount, int64_t nowMs, bool timedOut) {
    if (!running_) return ActResult::NoHand;
    if (s != toAct_ || s < 0) return ActResult::NotYourTurn;
    Seat& st = seats_[s];
    const int64_t toCall = chipToCall(s);
    ChipAction shown = action;
    switch (action) {
    case ChipAction::Fold:
        st.folded = true;
        break;
    case ChipAction::Check:
        if (toCall != 0) return ActResult::Illegal;
        break;
    case ChipAction::Call:
        // Calling with nothing to call is reported as a check, and a call that takes the last
        // chips as an all-in.
        if (toCall == 0) {
            shown = ChipAction::Check;
        } else if (st.stack <= toCall) {
            shown = ChipAction::AllIn;
            put(s, st.stack);
        } else {
            put(s, toCall);
        }
        break;
    case ChipAction::Raise:
    case ChipAction::AllIn: {
        // The amount is what the player adds now, not the total bet. With 50 in and a bet of 100,
        // adding 150 makes a total of 200 and raises by 100.
        int64_t add = action == ChipAction::AllIn ? st.stack : amount;
        if (add <= 0 || add > st.stack) return ActResult::Illegal;
        bool allIn = add == st.stack;
        int64_t raiseBy = st.roundChip + add - currentBet_;
        // An all-in at or below the current bet is just a short or exact call and needs no right
        // to raise.
        if (raiseBy > 0 && !canRaise(s)) return ActResult::Illegal;
        // Only an all-in may be less than a full raise.
        if (!allIn && raiseBy < minRaise_) return ActResult::Illegal;
        shown = allIn ? ChipAction::AllIn : ChipAction::Raise;
        put(s, add);
        if (raiseBy > 0) {
            lastAggressor_ = s;
            // Only a full raise sets the next minimum.
            if (raiseBy >= minRaise_) minRaise_ = raiseBy;
            // The bet to match goes up even on a short raise: an all-in to 120 over 100 makes the
            // others match 120 while the minimum raise stays as it was.
            currentBet_ = st.roundChip;
        }
        break;
    }
    case ChipAction::None:
        return ActResult::Illegal;
    }
    // Any action by the player ends the run of time-outs; advanceTime passes true so that its own
    // count survives.
    if (!timedOut) st.timeouts = 0;
    st.acted = true;
    // Stored after a raise has updated currentBet_, so canRaise measures only what others added
    // later.
    st.actedLevel = currentBet_;
    st.lastAction = static_cast<int8_t>(shown);
    afterAction(s, shown, nowMs);
    return ActResult::Ok;
}

// Queues the action's event, then decides between ending the hand, prompting the next seat and
// closing the round. The event goes out before anything it leads to.
void HoldemTable::afterAction(int s, ChipAction shown, int64_t nowMs) {
    const Seat& st = seats_[s];
    toAct_ = -1;
    if (liveCount() == 1) {
        events_.push_back(ev::Chip{round_, round_, s, shown, st.roundChip, st.stack});
        settle(false);
        return;
    }
    int next = nextToAct(s);
    if (next >= 0) {
        events_.push_back(ev::Chip{round_, round_, s, shown, st.roundChip, st.stack});
        promptNext(s, nowMs);
        return;
    }
    // Closing round 1 reports old 1 and new 2; finishRound then counts on to 3 if another street
    // follows.
    int32_t old = round_++;
    events_.push_back(ev::Chip{round_, old, s, shown, st.roundChip, st.stack});
    finishRound(nowMs);
}

void HoldemTable::revealTo(int8_t st) {
    int want = st >= street::kRiver ? 5 : st == street::kTurn ? 4 : st == street::kFlop ? 3 : 0;
    // Taking the maximum means cards already revealed stay revealed.
    revealed_ = std::max(revealed_, want);
}

void HoldemTable::finishRound(int64_t nowMs) {
    toAct_ = -1;
    // Saved before it is cleared, because only a river showdown needs it, and the next street must
    // start without an aggressor.
    const int aggressor = lastAggressor_;
    lastAggressor_ = -1;
    // Clearing roundChip sweeps the bets into the middle: collectedPot subtracts it from handChip
    // and so now counts every chip.
    for (Seat& st : seats_) {
        st.roundChip = 0;
        st.acted = false;
        st.actedLevel = 0;
    }
    currentBet_ = 0;
    minRaise_ = config_.bigBlind;
    if (liveCount() <= 1) {
        settle(false);
        return;
    }
    if (deskState_ >= street::kRiver) {
        if (actorCount() <= 1) {
            // Somebody is all in: every hand is shown.
            std::vector<int> shown;
            for (int s = 0; s < seatCount(); ++s)
                if (live(s)) shown.push_back(s);
            events_.push_back(ev::Showdown{shown});
            settle(true);
        } else {
            lastAggressor_ = aggressor;  // settle orders the showdown from it
            settle(true, true);
        }
        return;
    }
    ++round_;
    if (actorCount() <= 1) {
        // Nobody can bet any more: show the hands and run the board out in one go.
        std::vector<int> shown;
        for (int s = 0; s < seatCount(); ++s)
            if (live(s)) shown.push_back(s);
        events_.push_back(ev::Showdown{shown});
        // The event names the street right after the one just played but carries all five cards.
        // All in before the flop, it reports the flop together with the full board.
        int8_t next = static_cast<int8_t>(deskState_ + 1);
        revealTo(street::kRiver);
        deskState_ = street::kRiver;
        ev::RoundEnd re{round_, next, minRaise_, 0, -1, false, collectedPot(), {}};
        std::copy(fullBoard_.begin(), fullBoard_.end(), re.board);
        events_.push_back(re);
        settle(true);
        return;
    }
    deskState_ = static_cast<int8_t>(deskState_ + 1);
    revealTo(deskState_);
    // With no bet, nobody marked as acted and at least two seats able to act, a seat is found
    // here. Heads-up that is the big blind, since the button holds the small blind.
    int first = nextToAct(dealer_);
    auto b = board();
    ev::RoundEnd re{round_, deskState_, minRaise_, 0, first, canRaise(first), collectedPot(), {}};
    std::copy(b.begin(), b.end(), re.board);
    events_.push_back(re);
    toAct_ = first;
    deadline_ = nowMs + config_.actionTimeoutMs;
    events_.push_back(ev::NextPlayer{round_, minRaise_, currentBet_, first, canRaise(first)});
}

// Builds the pots, orders the showdown if asked, picks the winners, pays them and resets the
// table. Without a showdown all hand values are 0, so this relies on a single live seat taking
// every pot.
void HoldemTable::settle(bool showdown, bool ordered) {
    const int n = seatCount();
    toAct_ = -1;
    std::vector<Evaluation> eval(static_cast<size_t>(n));
    if (showdown) {
        for (int s = 0; s < n; ++s)
            if (live(s)) eval[s] = evaluateSeven(fullBoard_.data(), seats_[s].hole);
    }
    std::vector<bool> mucked(static_cast<size_t>(n), false);

    // Pots from the contribution levels; a level nobody still in the hand
    // reached (someone who left or folded put in more) joins the pot below it.
    std::vector<int64_t> levels;
    for (int s = 0; s < n; ++s)
        if (dealtIn(s) && seats_[s].handChip > 0) levels.push_back(seats_[s].handChip);
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());

    struct Pot { int64_t amount = 0; std::vector<int> eligible; };
    std::vector<Pot> pots;
    int64_t prev = 0;
    // Each level adds the slice between the previous level and itself. With A all in for 50, B and
    // C in for 200 and D folded at 80, the slices are 200, 90 and 240. The last two have the same
    // eligible seats B and C and merge, giving pots of 200 and 330.
    for (int64_t level : levels) {
        Pot pot;
        for (int s = 0; s < n; ++s) {
            if (!dealtIn(s)) continue;
            int64_t c = seats_[s].handChip;
            pot.amount += std::min(c, level) - std::min(c, prev);
            if (live(s) && c >= level) pot.eligible.push_back(s);
        }
        prev = level;
        if (pot.eligible.empty()) {
            if (pots.empty()) pots.push_back(Pot{});
            pots.back().amount += pot.amount;
        } else if (!pots.empty() && pots.back().eligible == pot.eligible) {
            pots.back().amount += pot.amount;  // same players: one pot
        } else {
            pots.push_back(std::move(pot));
        }
    }
    // Happens when both blinds leave before the last player has put anything in: that player takes
    // the 150. Each pot needs an eligible seat, because the number of winners is a divisor below.
    if (!pots.empty() && pots.front().eligible.empty()) {
        // Only possible when the lowest levels belong to folded players.
        for (int s = 0; s < n; ++s)
            if (live(s)) pots.front().eligible.push_back(s);
    }

    if (showdown && ordered) {
        // Shown in turn; a hand that cannot win part of any pot it is in,
        // against the hands already shown, may be mucked.
        int first = lastAggressor_ >= 0 && live(lastAggressor_) ? lastAggressor_ : nextSeat(dealer_, &HoldemTable::live);
        std::vector<HandValue> bestShown(pots.size(), 0);
        std::vector<bool> anyShown(pots.size(), false);
        ev::Showdown order;
        for (int i = 0; i < n; ++i) {
            int s = (first + i) % n;
            if (!live(s)) continue;
            bool canWin = false;
            for (size_t p = 0; p < pots.size(); ++p) {
                const auto& el = pots[p].eligible;
                if (std::find(el.begin(), el.end(), s) == el.end()) continue;
                // A tie counts as able to win, since it would split the pot. Each pot is judged
                // separately, so a hand beaten in the main pot may still have to be shown for a
                // side pot.
                if (!anyShown[p] || eval[s].value >= bestShown[p]) canWin = true;
            }
            if (!canWin && seats_[s].autoMuck) {
                mucked[s] = true;
                continue;
            }
            order.seats.push_back(s);
            for (size_t p = 0; p < pots.size(); ++p) {
                const auto& el = pots[p].eligible;
                if (std::find(el.begin(), el.end(), s) == el.end()) continue;
                if (!anyShown[p] || eval[s].value > bestShown[p]) bestShown[p] = eval[s].value;
                anyShown[p] = true;
            }
        }
        events_.push_back(std::move(order));
    }
    lastAggressor_ = -1;

    std::vector<int64_t> won(static_cast<size_t>(n), 0);
    std::vector<int> group(static_cast<size_t>(n), -1);
    // Odd chips go one by one clockwise from the first seat after the button.
    auto order = [&](int s) { return ((s - dealer_ - 1) % n + n) % n; };
    for (size_t p = 0; p < pots.size(); ++p) {
        std::vector<int> winners;
        HandValue best = 0;
        for (int s : pots[p].eligible) {
            HandValue v = showdown ? eval[s].value : 0;
            if (winners.empty() || v > best) {
                winners.assign(1, s);
                best = v;
            } else if (v == best) {
                winners.push_back(s);
            }
        }
        std::sort(winners.begin(), winners.end(), [&](int a, int b) { return order(a) < order(b); });
        // A pot of 101 for two winners gives 50 each and one odd chip, so the first in order gets
        // 51.
        int64_t share = pots[p].amount / static_cast<int64_t>(winners.size());
        int64_t odd = pots[p].amount % static_cast<int64_t>(winners.size());
        for (size_t i = 0; i < winners.size(); ++i) {
            int s = winners[i];
            won[s] += share + (static_cast<int64_t>(i) < odd ? 1 : 0);
            // Pots are visited from the main pot upward, so the first one recorded is the lowest
            // one won.
            if (group[s] < 0) group[s] = static_cast<int>(p);
        }
    }

    ev::Winners w;
    ev::HandEnded end{hand_, {}, 0};
    for (int s = 0; s < n; ++s) {
        if (!dealtIn(s)) continue;
        Seat& st = seats_[s];
        int64_t fee = 0;
        // An unmatched part of a bet comes back as a pot with one eligible seat. It counts as won,
        // but not as profit: 300 in against an all-in of 100 returns 200 to the loser, a profit of
        // -100 and no fee.
        int64_t profit = won[s] - st.handChip;
        // Rounded down to whole chips: a profit of 150 at a cut of 0.05 pays 7.
        if (won[s] > 0 && profit > 0 && config_.cut > 0)
            fee = std::min<int64_t>(won[s], static_cast<int64_t>(std::floor(static_cast<double>(profit) * config_.cut)));
        int64_t gain = won[s] - fee;
        fees_ += fee;
        end.fees += fee;
        st.stack += gain;
        bool atShowdown = showdown && live(s) && !mucked[s];
        if (live(s) || won[s] > 0) {
            WinRecord r;
            r.seat = s;
            r.playerId = st.playerId;
            r.total = won[s];
            r.fee = fee;
            r.group = won[s] > 0 ? group[s] : -1;
            r.handType = atShowdown ? eval[s].category : 0;
            r.mask = atShowdown ? eval[s].mask : 0;
            w.records.push_back(r);
        }
        SeatResult res;
        res.seat = s;
        res.playerId = st.playerId;
        res.net = gain - st.handChip;
        res.showdown = atShowdown;
        res.won = won[s] > 0;
        res.winAfterFee = gain;
        if (atShowdown) {
            CardIndex all[7] = {fullBoard_[0], fullBoard_[1], fullBoard_[2], fullBoard_[3], fullBoard_[4],
                                st.hole[0], st.hole[1]};
            int k = 0;
            // Bit 6 - i stands for card i, matching the evaluator's mask, so the five best cards
            // are copied in board-then-hole order.
            for (int i = 0; i < 7; ++i)
                if (eval[s].mask & (1u << (6 - i))) res.best[k++] = all[i];
        }
        end.results.push_back(res);
    }
    events_.push_back(std::move(w));

    running_ = false;
    toAct_ = -1;
    deskState_ = street::kWaiting;
    // Runs after the results have copied player ids and contributions, which this loop wipes.
    for (int s = 0; s < n; ++s) {
        Seat& st = seats_[s];
        st.roundChip = 0;
        st.handChip = 0;
        st.inHand = false;
        st.folded = false;
        st.allIn = false;
        if (st.leaving) st = Seat{};  // folded when leaving, so it won nothing
    }
    events_.push_back(std::move(end));
}

// Refunds contributions instead of awarding pots. It queues no event, so the caller has to act on
// the return value.
std::vector<std::pair<int64_t, int64_t>> HoldemTable::cancelHand() {
    std::vector<std::pair<int64_t, int64_t>> gone;
    if (!running_) return gone;
    for (Seat& st : seats_) {
        if (!st.occupied || !st.inHand) continue;
        if (st.leaving) {
            // The stack was already paid out by removePlayer, so only the chips in the pot are
            // still owed.
            if (st.handChip > 0) gone.emplace_back(st.playerId, st.handChip);
            st = Seat{};
            continue;
        }
        st.stack += st.handChip;
        st.handChip = 0;
        st.roundChip = 0;
        st.inHand = false;
        st.folded = false;
        st.allIn = false;
    }
    running_ = false;
    toAct_ = -1;
    deskState_ = street::kWaiting;
    return gone;
}

// The swap empties the queue as it hands it over, so each event is delivered once.
std::vector<TableEvent> HoldemTable::takeEvents() {
    std::vector<TableEvent> out;
    out.swap(events_);
    return out;
}

}  // namespace devserver
