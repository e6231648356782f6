/*
 * Tests the poker hand evaluator against a slower one written here from the rules of the game.
 * Both pack a hand into one number whose order is the order of strength, so values can be compared
 * directly. Hand-picked cases cover the tricky hands and the marking of used cards, full
 * enumerations compare category counts with exact totals, and random seven-card hands check the
 * evaluator against the best five-card choice.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <random>

#include "devserver/table/Evaluator.h"

using namespace devserver;

namespace {

// Independent five-card reference: ranks grouped by (count, rank), written in
// the same encoding as the evaluator's values.
HandValue referenceFive(const CardIndex* c) {
    int count[13] = {};
    bool flush = true;
    for (int i = 0; i < 5; ++i) {
        ++count[cardRank(c[i])];
        if (cardSuit(c[i]) != cardSuit(c[0])) flush = false;
    }
    std::vector<std::pair<int, int>> groups;  // (count, rank)
    for (int r = 12; r >= 0; --r)
        if (count[r]) groups.push_back({count[r], r});
    // Groups arrive from high rank to low, and the stable sort keeps that order among equal
    // counts. K K 7 7 A becomes 11, 11, 5, 5, 12: pairs first, kicker last, even though the ace is
    // the highest card.
    std::stable_sort(groups.begin(), groups.end(), [](auto a, auto b) { return a.first > b.first; });
    std::vector<int> ranks;
    for (auto [n, r] : groups)
        for (int i = 0; i < n; ++i) ranks.push_back(r);
    bool straight = groups.size() == 5 && (ranks[0] - ranks[4] == 4);
    // Five different ranks with an ace on top and a five next can only be A 5 4 3 2. The ace moves
    // to the end so that this straight counts as five high and ranks below a six-high one.
    if (groups.size() == 5 && ranks[0] == 12 && ranks[1] == 3) {  // A5432
        straight = true;
        ranks = {3, 2, 1, 0, 12};
    }
    int cat;
    // After that reordering an ace in front means ten to ace, so A 2 3 4 5 of one suit comes out
    // as a plain straight flush.
    if (straight && flush) cat = ranks[0] == 12 ? kRoyalFlush : kStraightFlush;
    else if (groups[0].first == 4) cat = kFourOfAKind;
    else if (groups[0].first == 3 && groups[1].first == 2) cat = kFullHouse;
    else if (flush) cat = kFlush;
    else if (straight) cat = kStraight;
    else if (groups[0].first == 3) cat = kThreeOfAKind;
    else if (groups[0].first == 2 && groups[1].first == 2) cat = kTwoPair;
    else if (groups[0].first == 2) cat = kOnePair;
    else cat = kHighCard;
    // The category sits above five 4-bit ranks, so comparing two values compares category first
    // and then the cards in order. For K K 7 7 A the low 20 bits are 0xBB55C.
    HandValue v = static_cast<HandValue>(cat) << 20;
    for (int i = 0; i < 5; ++i) v |= static_cast<HandValue>(ranks[i]) << (16 - 4 * i);
    return v;
}

HandValue referenceBest(const CardIndex* c, int n) {
    HandValue best = 0;
    // Picks the two cards to leave out, a < b, which gives 21 ways for seven cards.
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b) {
            CardIndex five[5];
            int k = 0;
            for (int i = 0; i < n; ++i)
                if (i != a && i != b) five[k++] = c[i];
            if (n == 7) best = std::max(best, referenceFive(five));
        }
    return best;
}

}  // namespace

TEST(Evaluator, NamedHandsGiveCategoryAndUsedCards) {
    struct Case {
        const char* board;
        const char* hole;
        int category;
        uint8_t mask;  // bit 6 first flop card .. bit 2 river, bit 1/0 hole cards
    };
    // When more cards of a rank are there than the hand needs, the later positions are marked.
    // Kings full with three sevens therefore skips the first seven on the board and marks the last
    // board card and the player's own.
    const Case cases[] = {
        {"Th Jh Qh 2c 3d", "Kh Ah", kRoyalFlush, 0b1110011},
        {"9h Th Jh Qh Kh", "Ah 2c", kRoyalFlush, 0b0111110},  // the ace tops the nine-high run
        {"2c 3d 4h 9s Kd", "Ac 5s", kStraight, 0b1110011},            // wheel
        {"2c 3d 4h 5s 6d", "Ac 7s", kStraight, 0b0111101},            // seven high, not the wheel
        {"2h 7h 9h Jc Qd", "Kh 4h", kFlush, 0b1110011},
        {"Kc Kd Ks 7h 7c", "7d 2s", kFullHouse, 0b1110110},          // kings full, own seven marked
        {"9c 9d 5h 5s Ac", "9h 5c", kFullHouse, 0b1101011},          // two trips: nines full of fives
        {"8c 8d 8h 8s 2c", "Kd Qs", kFourOfAKind, 0b1111010},
        {"Ac Ad 7h 7s 2c", "Kd Ks", kTwoPair, 0b1101011},            // three pairs: the lowest is the kicker
        {"Ac 9d 7h 5s 2c", "Ad Ks", kOnePair, 0b1110011},
        {"Ac 9d 7h 5s 2c", "Jd 3s", kHighCard, 0b1111010},
        {"Ah Kh Qh Jh Th", "2c 3d", kRoyalFlush, 0b1111100},         // the board plays
    };
    for (const Case& c : cases) {
        auto board = parseCards(c.board);
        auto hole = parseCards(c.hole);
        // The evaluator receives bare pointers without lengths, so a card string that parsed short
        // must stop the test before they are read.
        ASSERT_EQ(board.size(), 5u);
        ASSERT_EQ(hole.size(), 2u);
        Evaluation e = evaluateSeven(board.data(), hole.data());
        EXPECT_EQ(e.category, c.category) << c.board << " / " << c.hole;
        EXPECT_EQ(e.mask, c.mask) << c.board << " / " << c.hole;
    }
}

TEST(Evaluator, OrdersHandsWithinCategories) {
    auto value = [](const char* seven) {
        auto c = parseCards(seven);
        return handValue(c.data(), 7);
    };
    EXPECT_LT(value("Ac 2d 3h 4s 5d 9c Jd"), value("2d 3h 4s 5d 6c 9c Jd"));  // wheel < six high
    EXPECT_LT(value("Ac Ad 7h 7s 2c 3d 9h"), value("Ac Ad 7h 7s 2c 3d Th"));  // kicker
    // Both sides play two pairs with a king. The suits and the two lowest cards differ but must
    // not affect the value, or a split pot would go to one player.
    EXPECT_EQ(value("Ac Ad 7h 7s Kc 3d 2h"), value("Ah As 7c 7d Kd 4c 2s"));  // split
    EXPECT_LT(value("Kc Kd Ks 2h 2c 9d 8h"), value("Ac Ad As 2h 2c 9d 8h"));
    EXPECT_GT(value("2h 3h 4h 5h 6h 9c Jd"), value("Ac Ad As Ah Kc 9d 8h"));
}

TEST(Evaluator, FiveCardCategoryCountsAreExact) {
    std::map<int, int> counts;
    CardIndex c[5];
    // Starting each index above the one before visits every set of five cards once, whatever their
    // order. The expected counts add up to 2,598,960, the number of ways to choose 5 from 52.
    for (c[0] = 0; c[0] < 52; ++c[0])
        for (c[1] = c[0] + 1; c[1] < 52; ++c[1])
            for (c[2] = c[1] + 1; c[2] < 52; ++c[2])
                for (c[3] = c[2] + 1; c[3] < 52; ++c[3])
                    for (c[4] = c[3] + 1; c[4] < 52; ++c[4]) ++counts[handCategory(handValue(c, 5))];
    EXPECT_EQ(counts[kHighCard], 1302540);
    EXPECT_EQ(counts[kOnePair], 1098240);
    EXPECT_EQ(counts[kTwoPair], 123552);
    EXPECT_EQ(counts[kThreeOfAKind], 54912);
    EXPECT_EQ(counts[kStraight], 10200);
    EXPECT_EQ(counts[kFlush], 5108);
    EXPECT_EQ(counts[kFullHouse], 3744);
    EXPECT_EQ(counts[kFourOfAKind], 624);
    EXPECT_EQ(counts[kStraightFlush], 36);
    EXPECT_EQ(counts[kRoyalFlush], 4);
}

TEST(Evaluator, SevenCardsMatchBestOfTwentyOneAndMaskNamesThoseFive) {
    // A fixed seed repeats the same hands in each run, so the iteration printed by a failure can
    // be reproduced.
    std::mt19937_64 rng(12345);
    std::array<CardIndex, 52> deck;
    for (int i = 0; i < 52; ++i) deck[i] = static_cast<CardIndex>(i);
    for (int iter = 0; iter < 30000; ++iter) {
        // Shuffles only the first seven places, swapping each with itself or a later one. The deck
        // stays a full set of 52 cards, so it needs no reset between rounds and a hand cannot hold
        // duplicates.
        for (int i = 0; i < 7; ++i) std::swap(deck[i], deck[i + rng() % (52 - i)]);
        const CardIndex* seven = deck.data();
        HandValue v = handValue(seven, 7);
        ASSERT_EQ(v, referenceBest(seven, 7)) << iter;
        uint8_t mask = usedCardMask(seven, 7, v);
        // Fatal on purpose: the loop below writes one entry per set bit into an array of five.
        ASSERT_EQ(std::popcount(mask), 5);
        CardIndex five[5];
        int k = 0;
        for (int i = 0; i < 7; ++i)
            if (mask & (1u << (6 - i))) five[k++] = seven[i];
        // The marked cards, scored on their own, must give the full value. This catches a mask
        // with five bits that names the wrong cards.
        ASSERT_EQ(referenceFive(five), v) << iter;
    }
}

// The full enumeration takes seconds when optimised; the debug suite relies on
// the sampled checks above and bench/evaluator runs it too.
TEST(Evaluator, AllSevenCardHandCountsAreExact) {
#ifndef NDEBUG
    GTEST_SKIP() << "runs in optimised builds";
#else
    // The counts are indexed by category and the expected ones add up to 133,784,560, the number
    // of ways to choose 7 from 52, so a hand that is skipped or counted twice shifts one of them.
    std::array<int64_t, 12> counts = sevenCardCategoryCensus();
    EXPECT_EQ(counts[kHighCard], 23294460);
    EXPECT_EQ(counts[kOnePair], 58627800);
    EXPECT_EQ(counts[kTwoPair], 31433400);
    EXPECT_EQ(counts[kThreeOfAKind], 6461620);
    EXPECT_EQ(counts[kStraight], 6180020);
    EXPECT_EQ(counts[kFlush], 4047644);
    EXPECT_EQ(counts[kFullHouse], 3473184);
    EXPECT_EQ(counts[kFourOfAKind], 224848);
    EXPECT_EQ(counts[kStraightFlush], 37260);
    EXPECT_EQ(counts[kRoyalFlush], 4324);
#endif
}
