#pragma once
// One card. type is the suit (0 club, 1 diamond, 2 heart, 3 spade), num the
// rank 1 to 13 with the ace as 1; -1 in either means no card. On the wire a
// card is two signed bytes, type then num.
#include <cstdint>

class Poker {
public:
    Poker() = default;
    Poker(int32_t type, int32_t num) : type_(type) { setNum(num); }
    virtual ~Poker() = default;
    Poker(const Poker&) = default;
    Poker& operator=(const Poker&) = default;

    virtual int32_t getType() const { return type_; }
    virtual void setType(int32_t type) { type_ = type; }

    int32_t getNum() const { return num_; }
    // Ranks above 13 are taken as an ace.
    void setNum(int32_t num) { num_ = num > 13 ? 1 : num; }

    // Clubs and spades are drawn black, diamonds and hearts red.
    bool isBlack() const { return type_ == 0 || type_ == 3; }
    // Face up on the board only with both fields set.
    bool isShownOnBoard() const { return num_ > 0 && type_ >= 0; }
    // A best hand drops only a card with both fields unset.
    bool isKeptInBestHand() const { return num_ > 0 || type_ >= 0; }

    bool operator==(const Poker& other) const { return type_ == other.type_ && num_ == other.num_; }

private:
    int32_t type_ = -1;
    int32_t num_ = -1;
};
