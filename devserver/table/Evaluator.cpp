/*
 * Scores five to seven distinct cards as one integer, so that hands compare with plain integer
 * comparison. handValue builds a rank mask per suit, intersects the masks to find pairs, trips and
 * quads, looks straights up in a table and returns the first category that fits. usedCardMask
 * works back from that integer to the cards that make the hand, and evaluateSeven joins the two
 * for a board and two hole cards.
 */
#include "devserver/table/Evaluator.h"

#include <array>
#include <bit>

namespace devserver {

namespace {

// Highest rank of a five-long run in a 13-bit rank mask (the ace also plays
// low), or -1.
struct StraightTable {
    std::array<int8_t, 8192> high{};
    StraightTable() {
        for (uint32_t m = 0; m < 8192; ++m) {
            // Rank r moves to bit r + 1. A-2-3-4-5 then fills bits 0 to 4, so top is 4 and the
            // stored high rank is 3, the five.
            uint32_t wide = (m << 1) | ((m >> 12) & 1u);  // bit 0: ace as one
            int8_t best = -1;
            // Searched from the top down, so a run of six or seven ranks reports its highest end.
            for (int top = 13; top >= 4; --top) {
                uint32_t run = 0x1Fu << (top - 4);
                if ((wide & run) == run) {
                    best = static_cast<int8_t>(top - 1);
                    break;
                }
            }
            high[m] = best;
        }
    }
};

const StraightTable& straights() {
    // Built on the first call; C++ initialises a local static once even when threads race to it.
    static const StraightTable table;
    return table;
}

inline int top(uint32_t mask) { return 31 - std::countl_zero(mask); }

inline HandValue encode(int category, int r0, int r1, int r2, int r3, int r4) {
    // The category sits above five 4-bit ranks, most important first, so ties in category fall
    // through to the ranks. A pair of aces with K, Q, J carries 12, 12, 11, 10, 9.
    return (static_cast<uint32_t>(category) << 20) | (static_cast<uint32_t>(r0) << 16) |
           (static_cast<uint32_t>(r1) << 12) | (static_cast<uint32_t>(r2) << 8) |
           (static_cast<uint32_t>(r3) << 4) | static_cast<uint32_t>(r4);
}

inline HandValue encodeStraight(int category, int high) {
    int low = high - 4;
    // For a five-high straight low is -1, and the last slot names the ace (12) so that
    // usedCardMask can find that card.
    return encode(category, high, high - 1, high - 2, high - 3, low < 0 ? 12 : low);
}

// The k highest ranks of mask, most significant first.
inline void topRanks(uint32_t mask, int k, int* out) {
    // The mask must hold at least k ranks, because top() of an empty mask is -1 and cannot be used
    // as a shift.
    for (int i = 0; i < k; ++i) {
        out[i] = top(mask);
        mask &= ~(1u << out[i]);
    }
}

}  // namespace

HandValue handValue(const CardIndex* cards, int n) {
    uint32_t suit[4] = {0, 0, 0, 0};
    for (int i = 0; i < n; ++i) suit[cardSuit(cards[i])] |= 1u << cardRank(cards[i]);

    const auto& st = straights();
    // With at most seven cards a flush rules out quads and full houses, so it
    // can be settled first.
    for (uint32_t s : suit) {
        if (std::popcount(s) >= 5) {
            int sf = st.high[s];
            if (sf >= 0) return encodeStraight(sf == 12 ? kRoyalFlush : kStraightFlush, sf);
            int r[5];
            topRanks(s, 5, r);
            return encode(kFlush, r[0], r[1], r[2], r[3], r[4]);
        }
    }

    const uint32_t s0 = suit[0], s1 = suit[1], s2 = suit[2], s3 = suit[3];
    const uint32_t all = s0 | s1 | s2 | s3;
    const uint32_t quads = s0 & s1 & s2 & s3;
    // A rank is in trips when at least three suits hold it and in pairs when at least two do, so
    // trips also appear in pairs.
    const uint32_t trips = (s0 & s1 & s2) | (s0 & s1 & s3) | (s0 & s2 & s3) | (s1 & s2 & s3);
    const uint32_t pairs = (s0 & s1) | (s0 & s2) | (s0 & s3) | (s1 & s2) | (s1 & s3) | (s2 & s3);

    if (quads) {
        int q = top(quads);
        int k = top(all & ~(1u << q));
        return encode(kFourOfAKind, q, q, q, q, k);
    }
    if (trips) {
        int t = top(trips);
        // A second set of trips serves as the pair: K K K 7 7 7 2 becomes kings full of sevens.
        uint32_t rest = pairs & ~(1u << t);
        if (rest) {
            int p = top(rest);
            return encode(kFullHouse, t, t, t, p, p);
        }
    }
    // Must come before plain trips, since seven cards can hold both: 5 5 5 6 7 8 9 is a straight.
    int sh = st.high[all];
    if (sh >= 0) return encodeStraight(kStraight, sh);
    if (trips) {
        int t = top(trips);
        int k[2];
        topRanks(all & ~(1u << t), 2, k);
        return encode(kThreeOfAKind, t, t, t, k[0], k[1]);
    }
    if (std::popcount(pairs) >= 2) {
        int p[2];
        topRanks(pairs, 2, p);
        // With three pairs the lowest one can supply the kicker: A A K K Q Q J keeps a queen.
        int k = top(all & ~(1u << p[0]) & ~(1u << p[1]));
        return encode(kTwoPair, p[0], p[0], p[1], p[1], k);
    }
    if (pairs) {
        int p = top(pairs);
        int k[3];
        topRanks(all & ~(1u << p), 3, k);
        return encode(kOnePair, p, p, k[0], k[1], k[2]);
    }
    int r[5];
    topRanks(all, 5, r);
    return encode(kHighCard, r[0], r[1], r[2], r[3], r[4]);
}

uint8_t usedCardMask(const CardIndex* cards, int n, HandValue value) {
    const int category = handCategory(value);
    // Ranks alone could match a card of another suit, so flush hands also restrict the search to
    // the flush suit.
    int flushSuit = -1;
    if (category == kFlush || category == kStraightFlush || category == kRoyalFlush) {
        int count[4] = {0, 0, 0, 0};
        for (int i = 0; i < n; ++i) ++count[cardSuit(cards[i])];
        for (int s = 0; s < 4; ++s)
            if (count[s] >= 5) flushSuit = s;
    }
    uint8_t mask = 0;
    for (int slot = 0; slot < 5; ++slot) {
        int rank = static_cast<int>((value >> (16 - 4 * slot)) & 0xFu);
        // Searching from the end prefers hole cards over board cards of equal rank. Card i owns
        // bit n - 1 - i, so with seven cards the hole cards are bits 1 and 0.
        for (int i = n - 1; i >= 0; --i) {
            uint8_t bit = static_cast<uint8_t>(1u << (n - 1 - i));
            // Skipping taken cards lets a repeated rank, as in a pair, claim two different cards.
            if (mask & bit) continue;
            if (cardRank(cards[i]) != rank) continue;
            if (flushSuit >= 0 && cardSuit(cards[i]) != flushSuit) continue;
            mask |= bit;
            break;
        }
    }
    return mask;
}

Evaluation evaluateSeven(const CardIndex board[5], const CardIndex hole[2]) {
    CardIndex all[7] = {board[0], board[1], board[2], board[3], board[4], hole[0], hole[1]};
    Evaluation e;
    e.value = handValue(all, 7);
    e.category = handCategory(e.value);
    e.mask = usedCardMask(all, 7, e.value);
    return e;
}

std::array<int64_t, 12> sevenCardCategoryCensus() {
    std::array<int64_t, 12> counts{};
    CardIndex c[7];
    // Strictly rising indexes visit each of the 133,784,560 seven-card sets once, whatever the
    // card order.
    for (c[0] = 0; c[0] < 52; ++c[0])
        for (c[1] = static_cast<CardIndex>(c[0] + 1); c[1] < 52; ++c[1])
            for (c[2] = static_cast<CardIndex>(c[1] + 1); c[2] < 52; ++c[2])
                for (c[3] = static_cast<CardIndex>(c[2] + 1); c[3] < 52; ++c[3])
                    for (c[4] = static_cast<CardIndex>(c[3] + 1); c[4] < 52; ++c[4])
                        for (c[5] = static_cast<CardIndex>(c[4] + 1); c[5] < 52; ++c[5])
                            for (c[6] = static_cast<CardIndex>(c[5] + 1); c[6] < 52; ++c[6])
                                ++counts[static_cast<size_t>(handCategory(handValue(c, 7)))];
    return counts;
}

}  // namespace devserver
