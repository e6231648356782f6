/*
 * Turns the stream of table responses into one record per hand and prints it as hand-history text.
 * HandRecorder::observe() opens a record when a desk response announces a deal, adds hole cards,
 * actions and board cards as they arrive, and closes it on the win response, handing it to done_.
 * HandHistoryFile::append() writes what formatHand() makes of such a record. Order matters: an
 * action is filed under the street given by the board known at that moment, and its amount is
 * worked out from the actions recorded before it.
 */
#include "HandHistory.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "net/table/ServerDeskDeltaResponse.h"
#include "net/table/ServerDeskInfoResponse.h"
#include "net/table/ServerHoleCardResponse.h"
#include "net/table/ServerUserChipResponse.h"
#include "net/table/ServerWinInfoResponse.h"
#include "table/Player.h"

namespace autopilot {

namespace {

constexpr const char* kTag = "HISTORY";
constexpr int kTableSeats = 9;

std::string playerName(int64_t uid) { return "u" + std::to_string(uid); }

// Takes the half-open range from..to, cut to the list's length: on a full board, 0..3 is the flop
// and 4..5 the river card. A range past the end gives "[]".
std::string cards(const std::vector<Poker>& list, size_t from, size_t to) {
    std::string out = "[";
    for (size_t i = from; i < to && i < list.size(); ++i) out += (i > from ? " " : "") + cardText(list[i]);
    return out + "]";
}

// Street 0 is before the flop, 1 the flop, 2 the turn, 3 the river. One or two board cards still
// count as street 0.
int streetOfBoard(size_t boardCards) {
    if (boardCards >= 5) return 3;
    if (boardCards == 4) return 2;
    if (boardCards >= 3) return 1;
    return 0;
}

std::string utcTime(int64_t wallMillis) {
    const std::time_t t = static_cast<std::time_t>(wallMillis / 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &tm);
    return buf;
}

}  // namespace

// The pointer leads into `seats` and holds only while that vector is unchanged.
const HandRecord::Seat* HandRecord::seatOf(int seat) const {
    for (const Seat& s : seats)
        if (s.seat == seat) return &s;
    return nullptr;
}

const HandRecord::Shown* HandRecord::cardsOf(int seat) const {
    for (const Shown& s : holeCards)
        if (s.seat == seat) return &s;
    return nullptr;
}

// Empty when the local user only watches or sits the hand out. A localUid of 0 matches no seat,
// because observe() records only seats with a positive uid.
std::optional<int> HandRecord::localSeat() const {
    for (const Seat& s : seats)
        if (s.uid == localUid && s.inHand) return s.seat;
    return std::nullopt;
}

// The blind is kept on the seat, not as an action, so it is added here once. An unknown seat
// starts from 0.
int64_t HandRecord::putIn(int seat) const {
    const Seat* s = seatOf(seat);
    int64_t total = s ? s->blind : 0;
    for (const Action& a : actions)
        if (a.seat == seat) total += a.put;
    return total;
}

// A seat may have several wins, one per pot for instance, so they are summed. With 100 put in and
// a win of 200 less a fee of 10, the result is 190 - 100 = 90; without a win it is minus what was
// put in.
int64_t HandRecord::net(int seat) const {
    int64_t won = 0;
    for (const Win& w : wins)
        if (w.seat == seat) won += w.total - w.fee;
    return won - putIn(seat);
}

std::string cardText(const Poker& card) {
    static const char ranks[] = "A23456789TJQK";
    static const char suits[] = "cdhs";
    // Keeps the indexes inside the two tables: number 1 is the ace, 10 the T and 13 the king,
    // types 0 to 3 pick c, d, h, s. Anything else, such as an unset card, prints as "--".
    if (card.getNum() < 1 || card.getNum() > 13 || card.getType() < 0 || card.getType() > 3) return "--";
    return std::string{ranks[card.getNum() - 1], suits[card.getType()]};
}

std::string formatHand(const HandRecord& h) {
    std::string out;
    const auto line = [&out](const std::string& l) { out += l + "\n"; };
    const auto name = [&h](int seat) {
        const HandRecord::Seat* s = h.seatOf(seat);
        return playerName(s ? s->uid : 0);
    };
    line("Velmoria Poker Hand #" + std::to_string(h.desk) + "-" + std::to_string(h.hand) + ": Hold'em No Limit (" +
         std::to_string(h.smallBlind) + "/" + std::to_string(h.bigBlind) + ") - " + utcTime(h.wallMillis) + " UTC");
    line("Table 'Desk " + std::to_string(h.desk) + "' " + std::to_string(kTableSeats) + "-max Seat #" +
         std::to_string(h.dealer + 1) + " is the button");
    for (const HandRecord::Seat& s : h.seats)
        line("Seat " + std::to_string(s.seat + 1) + ": " + playerName(s.uid) + " (" + std::to_string(s.stack) +
             " in chips)" + (s.inHand ? "" : " is sitting out"));
    // Small blind first, whatever the seat numbers. A blind seat that is empty or posted nothing
    // gets no line.
    for (const int which : {h.smallBlindSeat, h.bigBlindSeat}) {
        const HandRecord::Seat* s = h.seatOf(which);
        if (s == nullptr || s->blind <= 0) continue;
        line(playerName(s->uid) + ": posts " + (which == h.smallBlindSeat ? "small" : "big") + " blind " +
             std::to_string(s->blind));
    }
    // Blinds posted by other seats (a newcomer's big blind) are shown as dead posts.
    for (const HandRecord::Seat& s : h.seats)
        if (s.blind > 0 && s.seat != h.smallBlindSeat && s.seat != h.bigBlindSeat)
            line(playerName(s.uid) + ": posts big blind " + std::to_string(s.blind));
    line("*** HOLE CARDS ***");
    if (const auto local = h.localSeat())
        if (const HandRecord::Shown* mine = h.cardsOf(*local))
            line("Dealt to " + name(*local) + " [" + cardText(mine->cards[0]) + " " + cardText(mine->cards[1]) + "]");

    static const char* const streetNames[] = {"", "FLOP", "TURN", "RIVER"};
    int street = 0;
    // Prints the headings of all streets between the last printed one and `to`, so a street
    // without actions is not lost. It never goes back.
    const auto openStreet = [&](int to) {
        while (street < to) {
            ++street;
            // The flop shows three cards at once; later streets show the old board and then the
            // new card. On the turn, street 2, these are the ranges 0..3 and 3..4.
            if (street == 1) line("*** FLOP *** " + cards(h.board, 0, 3));
            else line(std::string("*** ") + streetNames[street] + " *** " + cards(h.board, 0, street + 1) + " " +
                      cards(h.board, street + 1, street + 2));
        }
    };
    // `toCall` is the highest street total before the action, `roundTotal` the seat's own total
    // after it. With 100 to call, a total of 300 prints "raises 200 to 300". A total no higher
    // than `toCall` is a call, which also covers an all-in for less, and any higher total with
    // nothing to call is a bet.
    for (const HandRecord::Action& a : h.actions) {
        openStreet(a.street);
        const std::string who = name(a.seat) + ": ";
        const bool allIn = a.code == 5;
        const std::string tail = allIn ? " and is all-in" : "";
        if (a.code == 1) line(who + "folds");
        else if (a.code == 2 || (a.put == 0 && !allIn)) line(who + "checks");
        else if (a.roundTotal <= a.toCall) line(who + "calls " + std::to_string(a.put) + tail);
        else if (a.toCall == 0) line(who + "bets " + std::to_string(a.put) + tail);
        else line(who + "raises " + std::to_string(a.roundTotal - a.toCall) + " to " + std::to_string(a.roundTotal) + tail);
    }
    // When everyone is all-in before the flop no later action opens a street, so the rest of the
    // board is printed here.
    openStreet(streetOfBoard(h.board.size()));

    const auto local = h.localSeat();
    const auto folded = [&h](int seat) {
        return std::any_of(h.actions.begin(), h.actions.end(),
                           [seat](const HandRecord::Action& a) { return a.seat == seat && a.code == 1; });
    };
    // Cards of other seats reach the client only when shown down.
    const bool showdown = std::any_of(h.holeCards.begin(), h.holeCards.end(),
                                      [&](const HandRecord::Shown& s) { return !local || s.seat != *local; });
    // Once another seat's cards are known, the local seat's cards count as shown too, unless it
    // folded. The local cards alone make no showdown.
    const auto showsDown = [&](int seat) { return showdown && h.cardsOf(seat) && !folded(seat); };
    if (showdown) {
        line("*** SHOW DOWN ***");
        for (const HandRecord::Shown& s : h.holeCards)
            if (showsDown(s.seat))
                line(name(s.seat) + ": shows [" + cardText(s.cards[0]) + " " + cardText(s.cards[1]) + "]");
    }
    // The pot is summed before fees and the collected lines are after them: a win of 200 with a
    // fee of 10 prints "collected 190", pot 200 and rake 10.
    int64_t pot = 0, rake = 0;
    for (const HandRecord::Win& w : h.wins) {
        pot += w.total;
        rake += w.fee;
        if (w.total > 0) line(name(w.seat) + " collected " + std::to_string(w.total - w.fee) + " from pot");
    }
    line("*** SUMMARY ***");
    line("Total pot " + std::to_string(pot) + " | Rake " + std::to_string(rake));
    if (!h.board.empty()) line("Board " + cards(h.board, 0, h.board.size()));
    for (const HandRecord::Seat& s : h.seats) {
        if (!s.inHand) continue;
        std::string l = "Seat " + std::to_string(s.seat + 1) + ": " + playerName(s.uid);
        // The button is tested first, so heads-up, where the dealer also posts the small blind,
        // the seat is marked as the button.
        if (s.seat == h.dealer) l += " (button)";
        else if (s.seat == h.smallBlindSeat) l += " (small blind)";
        else if (s.seat == h.bigBlindSeat) l += " (big blind)";
        // What the seat collected after fees, without subtracting its own bets as net() does.
        int64_t won = 0;
        for (const HandRecord::Win& w : h.wins)
            if (w.seat == s.seat) won += w.total - w.fee;
        // May be null; it is read below only when showsDown() holds, which requires known cards.
        const HandRecord::Shown* shown = h.cardsOf(s.seat);
        const std::string showed =
            showsDown(s.seat) ? " showed [" + cardText(shown->cards[0]) + " " + cardText(shown->cards[1]) + "]" : "";
        if (folded(s.seat)) l += " folded";
        else if (won > 0) l += showed + " and won (" + std::to_string(won) + ")";
        else l += showed + " and lost";
        line(l);
    }
    out += "\n";
    return out;
}

// Feed responses in the order they arrive. A desk response either opens a hand or checks the open
// one; the other kinds count only while a hand is open and carry its desk and hand numbers.
void HandRecorder::observe(const BaseResponse& response) {
    if (const auto* info = dynamic_cast<const ServerDeskInfoResponse*>(&response)) {
        if (info->getNeedDealing() != 1) {
            // A snapshot on joining or returning: a hand under way there is
            // one whose start this client did not see.
            if (current_ && (current_->desk != info->getDeskNum() || current_->hand != info->getHand())) {
                ENGINE_LOG_DEBUG(kTag, "hand %d left unfinished", current_->hand);
                current_.reset();
            }
            return;
        }
        // A new deal replaces a record that never got its win response; that hand is not passed
        // on.
        if (current_) ENGINE_LOG_DEBUG(kTag, "hand %d ended without a result", current_->hand);
        HandRecord h;
        h.desk = info->getDeskNum();
        h.hand = info->getHand();
        h.smallBlind = info->getSmallBlind();
        // Derived, not read from the response: a small blind of 50 gives a big blind of 100.
        h.bigBlind = 2 * h.smallBlind;
        h.wallMillis = engine::clock().wallMillis();
        h.dealer = info->getDealerPosition();
        h.smallBlindSeat = info->getSmallBlindPosition();
        h.bigBlindSeat = info->getBigBlindPosition();
        h.localUid = localUid_ ? localUid_() : 0;
        for (const auto& p : info->getPlayerDatas()) {
            if (p.uid <= 0) continue;
            HandRecord::Seat s;
            s.seat = p.seat;
            s.uid = p.uid;
            s.inHand = p.state != -1;
            // At the deal, the chips a seat already has in the round are taken as its blind.
            // Adding them back gives the stack before posting: 980 behind plus 20 posted is 1000.
            s.blind = std::max<int64_t>(0, p.roundChip);
            s.stack = p.handChip + s.blind;
            h.seats.push_back(s);
        }
        // formatHand() lists seats in the order stored here.
        std::sort(h.seats.begin(), h.seats.end(), [](const auto& a, const auto& b) { return a.seat < b.seat; });
        current_ = std::move(h);
        return;
    }
    const auto* desk = dynamic_cast<const AbstractDeskAuthResponse*>(&response);
    if (desk == nullptr || !current_ || desk->getDeskNum() != current_->desk || desk->getHand() != current_->hand) return;
    HandRecord& h = *current_;
    const int street = streetOfBoard(h.board.size());
    // Chips each seat has in this street, and what it holds behind.
    const auto roundTotal = [&h, street](int seat) {
        int64_t total = 0;
        if (street == 0)
            if (const HandRecord::Seat* s = h.seatOf(seat)) total = s->blind;
        // Overwrites instead of adding, because each action already carries the seat's running
        // total: 100 and then 300 in one street means 300, not 400. Before the flop the blind is
        // the starting value.
        for (const HandRecord::Action& a : h.actions)
            if (a.seat == seat && a.street == street) total = a.roundTotal;
        return total;
    };
    if (const auto* card = dynamic_cast<const ServerHoleCardResponse*>(&response)) {
        // The first cards seen for a seat stay; a repeated message adds no second entry.
        if (h.cardsOf(card->getSeat()) == nullptr) h.holeCards.push_back({card->getSeat(), {card->getCard1(), card->getCard2()}});
    } else if (const auto* chip = dynamic_cast<const ServerUserChipResponse*>(&response)) {
        const HandRecord::Seat* s = h.seatOf(chip->getSeat());
        // Without the seat's starting stack the amount can't be worked out, so the whole hand is
        // dropped and its later messages are ignored.
        if (s == nullptr) {
            ENGINE_LOG_WARN(kTag, "an action from empty seat %d, hand %d not recorded", chip->getSeat(), h.hand);
            current_.reset();
            return;
        }
        HandRecord::Action a;
        a.street = street;
        a.seat = chip->getSeat();
        a.code = chip->getAction();
        // Starting stack, less what was put in earlier, less what is now behind: 1000 - 20 - 780
        // gives 200. putIn() must run before this action is stored, or it would count the action
        // itself.
        a.put = std::max<int64_t>(0, s->stack - h.putIn(a.seat) - chip->getCurrentHandChip());
        a.roundTotal = chip->getCurrentRoundChip();
        // Also taken before the action is stored: with a big blind of 20, a raise to 60 must
        // record 20 to call, not 60.
        for (const HandRecord::Seat& other : h.seats) a.toCall = std::max(a.toCall, roundTotal(other.seat));
        h.actions.push_back(a);
    } else if (const auto* delta = dynamic_cast<const ServerDeskDeltaResponse*>(&response)) {
        std::vector<Poker> board;
        for (const Poker& c : delta->getCommunityCards())
            if (c.isShownOnBoard()) board.push_back(c);
        // The board only grows, so a delta with fewer or equally many shown cards changes nothing.
        // Its new size sets the street of the actions that follow.
        if (board.size() > h.board.size()) h.board = board;
    } else if (const auto* win = dynamic_cast<const ServerWinInfoResponse*>(&response)) {
        for (const Player& r : win->getWinInfos())
            h.wins.push_back({r.getPlayerSeat(), r.getWinChipTotal(), r.getWinChipFee(), r.getHandType()});
        ++completed_;
        std::string winners;
        for (const HandRecord::Win& w : h.wins)
            if (w.total > 0) winners += " u" + std::to_string(h.seatOf(w.seat) ? h.seatOf(w.seat)->uid : 0) + " +" +
                                        std::to_string(w.total - w.fee);
        ENGINE_LOG_INFO("HAND", "hand %d-%d ended:%s", h.desk, h.hand, winners.c_str());
        // `h` refers to the record inside current_, so it is moved out before the reset. The
        // callback then runs with no hand open.
        HandRecord done = std::move(h);
        current_.reset();
        if (done_) done_(done);
    }
}

// Opens for appending, so earlier hands stay. If that fails the object remains usable, but
// append() does nothing.
HandHistoryFile::HandHistoryFile(const std::string& path) : path_(path) {
    file_ = std::fopen(path.c_str(), "a");
    if (file_ == nullptr) ENGINE_LOG_ERROR(kTag, "cannot append to %s: %s", path.c_str(), std::strerror(errno));
}

HandHistoryFile::~HandHistoryFile() {
    if (file_) std::fclose(file_);
}

void HandHistoryFile::append(const HandRecord& hand) {
    if (file_ == nullptr) return;
    const std::string text = formatHand(hand);
    // Flushed after each hand, so a finished hand does not wait in the buffer for the next one. A
    // short write or a failed flush is logged and not retried.
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0)
        ENGINE_LOG_ERROR(kTag, "writing %s failed: %s", path_.c_str(), std::strerror(errno));
}

}  // namespace autopilot
