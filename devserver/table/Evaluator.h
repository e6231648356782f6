#pragma once
// Exact hold'em hand evaluation for 5 to 7 cards.
//
// A hand value orders hands: bigger is better, equal means a split. Its top bits
// are the category as the client numbers it (2 high card .. 11 royal flush);
// below that, five 4-bit ranks (0 = deuce .. 12 = ace) of the best five cards in
// order of significance, e.g. a full house KKK22 is 8 | K K K 2 2 and the wheel
// straight is 6 | 5 4 3 2 A.
//
// The card-used mask marks the best five among the inputs: input i sets bit
// (n - 1 - i). With the seven cards given as the five board cards followed by
// the two hole cards, that is the layout the client reads: bit 6 first flop
// card .. bit 2 river, bit 1 first hole card, bit 0 second hole card.
#include <array>
#include <cstdint>

#include "devserver/table/Card.h"

namespace devserver {

enum HandCategory : int {
    kHighCard = 2,
    kOnePair = 3,
    kTwoPair = 4,
    kThreeOfAKind = 5,
    kStraight = 6,
    kFlush = 7,
    kFullHouse = 8,
    kFourOfAKind = 9,
    kStraightFlush = 10,
    kRoyalFlush = 11,
};

using HandValue = uint32_t;

// n must be 5, 6 or 7 distinct cards.
HandValue handValue(const CardIndex* cards, int n);

inline int handCategory(HandValue v) { return static_cast<int>(v >> 20); }

// The mask of the five cards that make `value` (as returned by handValue for
// the same cards). Where cards of equal rank could serve, later inputs (the
// hole cards) are preferred, so a player sees their own cards marked.
uint8_t usedCardMask(const CardIndex* cards, int n, HandValue value);

struct Evaluation {
    HandValue value = 0;
    int category = 0;
    uint8_t mask = 0;
};

// The showdown evaluation of one player: board[5] then hole[2].
Evaluation evaluateSeven(const CardIndex board[5], const CardIndex hole[2]);

// How many of all 133,784,560 seven-card hands fall in each category (index =
// category). Seconds of work when optimised.
std::array<int64_t, 12> sevenCardCategoryCensus();

}  // namespace devserver
