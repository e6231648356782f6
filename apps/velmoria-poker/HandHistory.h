#pragma once
// The hands the client saw, from the table messages it received: the desk at
// the start of the hand (stacks after the blinds), its own hole cards and
// those shown, every action, the board of each street, and the winners. A
// hand the client joined part-way is not complete and is dropped.
//
// formatHand writes a hand in the plain-text layout hand-tracking programs
// read; HandHistoryFile appends them to a file. Game thread only.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "table/Poker.h"

class BaseResponse;

namespace autopilot {

struct HandRecord {
    struct Seat {
        int seat = 0;  // the server's seat, from 0
        int64_t uid = 0;
        int64_t stack = 0;  // before the blinds
        bool inHand = false;
        int64_t blind = 0;  // posted before anybody acted
    };
    // Street 0 pre-flop, 1 flop, 2 turn, 3 river.
    struct Action {
        int street = 0;
        int seat = 0;
        int code = 0;          // 1 fold, 2 check, 3 call, 4 raise, 5 all in
        int64_t put = 0;       // chips this action put in
        int64_t roundTotal = 0;  // the seat's chips in this street after it
        int64_t toCall = 0;    // the street's highest bet before it
    };
    struct Win {
        int seat = 0;
        int64_t total = 0;  // taken from the pots, before the fee
        int64_t fee = 0;
        int handType = 0;
    };

    int32_t desk = 0;
    int32_t hand = 0;
    int64_t smallBlind = 0;
    int64_t bigBlind = 0;
    int64_t wallMillis = 0;
    int dealer = -1;
    int smallBlindSeat = -1;
    int bigBlindSeat = -1;
    int64_t localUid = 0;
    std::vector<Seat> seats;
    std::vector<Action> actions;
    std::vector<Poker> board;
    struct Shown {
        int seat;
        Poker cards[2];
    };
    std::vector<Shown> holeCards;  // the client's own first, then those shown
    std::vector<Win> wins;

    const Seat* seatOf(int seat) const;
    const Shown* cardsOf(int seat) const;
    // The local player's seat, when it was dealt in.
    std::optional<int> localSeat() const;
    // Chips the seat put in (blind and actions).
    int64_t putIn(int seat) const;
    // What the seat won after the fee minus what it put in.
    int64_t net(int seat) const;
};

// "Ah", "Td", "2c"; "--" for no card.
std::string cardText(const Poker& card);
// One block, ending with a blank line.
std::string formatHand(const HandRecord& hand);

class HandRecorder {
public:
    using Done = std::function<void(const HandRecord&)>;
    // `localUid` tells the signed-in user's id when a hand starts.
    HandRecorder(std::function<int64_t()> localUid, Done done)
        : localUid_(std::move(localUid)), done_(std::move(done)) {}

    void observe(const BaseResponse& response);
    // A hand is under way (its start was seen and its result not yet).
    bool inHand() const { return current_.has_value(); }
    int completed() const { return completed_; }

private:
    std::function<int64_t()> localUid_;
    Done done_;
    std::optional<HandRecord> current_;
    int completed_ = 0;
};

// Appends formatted hands to a file, flushed after each one.
class HandHistoryFile {
public:
    explicit HandHistoryFile(const std::string& path);
    ~HandHistoryFile();
    HandHistoryFile(const HandHistoryFile&) = delete;
    HandHistoryFile& operator=(const HandHistoryFile&) = delete;
    bool isOpen() const { return file_ != nullptr; }
    void append(const HandRecord& hand);

private:
    std::FILE* file_ = nullptr;
    std::string path_;
};

}  // namespace autopilot
