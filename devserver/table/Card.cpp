/*
 * Converts cards between index, wire and text forms, and deals them from a deck. Bad input to a
 * converter yields a "no card" value rather than an error. Both shuffles and arrange lay out all
 * 52 cards afresh and rewind the deal position, so one deck can serve hand after hand.
 */
#include "devserver/table/Card.h"

#include <algorithm>
#include <sstream>

#include <sodium.h>

namespace devserver {

namespace {
constexpr const char* kRanks = "23456789TJQKA";
constexpr const char* kSuits = "cdhs";
}  // namespace

WireCard toWire(CardIndex c) {
    if (c < 0 || c > 51) return {};
    int rank = cardRank(c);
    // The ace of spades, index 51, becomes type 3, num 1; the deuce of clubs, index 0, becomes
    // type 0, num 2.
    return {static_cast<int8_t>(cardSuit(c)), static_cast<int8_t>(rank == 12 ? 1 : rank + 2)};
}

CardIndex fromWire(WireCard w) {
    if (w.type < 0 || w.type > 3 || w.num < 1 || w.num > 13) return kNoCard;
    int rank = w.num == 1 ? 12 : w.num - 2;
    return makeCard(rank, w.type);
}

CardIndex parseCard(const std::string& text) {
    if (text.size() != 2) return kNoCard;
    // The position found is the rank or suit itself, so the order of kRanks and kSuits must match
    // makeCard: "as" gives 12 and 3, index 51.
    const char* r = std::char_traits<char>::find(kRanks, 13, static_cast<char>(std::toupper(static_cast<unsigned char>(text[0]))));
    const char* s = std::char_traits<char>::find(kSuits, 4, static_cast<char>(std::tolower(static_cast<unsigned char>(text[1]))));
    if (!r || !s) return kNoCard;
    return makeCard(static_cast<int>(r - kRanks), static_cast<int>(s - kSuits));
}

std::string cardText(CardIndex c) {
    if (c < 0 || c > 51) return "--";
    return {kRanks[cardRank(c)], kSuits[cardSuit(c)]};
}

std::vector<CardIndex> parseCards(const std::string& text) {
    std::vector<CardIndex> out;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        CardIndex c = parseCard(word);
        if (c != kNoCard) out.push_back(c);
    }
    return out;
}

Deck::Deck() {
    for (int i = 0; i < 52; ++i) cards_[i] = static_cast<CardIndex>(i);
}

void Deck::shuffle(std::mt19937_64& rng) {
    // Restarting from index order makes the deal depend on the generator alone, not on the
    // previous deal.
    for (int i = 0; i < 52; ++i) cards_[i] = static_cast<CardIndex>(i);
    // Fisher-Yates with our own index draw: std::shuffle's use of the engine is
    // not fixed by the standard, and seeds must replay the same deals everywhere.
    for (int i = 51; i > 0; --i) {
        int j = static_cast<int>(rng() % static_cast<uint64_t>(i + 1));
        std::swap(cards_[i], cards_[j]);
    }
    next_ = 0;
}

void Deck::shuffleSecure() {
    for (int i = 0; i < 52; ++i) cards_[i] = static_cast<CardIndex>(i);
    for (int i = 51; i > 0; --i) {
        // The bound is exclusive, so j covers 0..i and a card may stay in place.
        int j = static_cast<int>(randombytes_uniform(static_cast<uint32_t>(i + 1)));
        std::swap(cards_[i], cards_[j]);
    }
    next_ = 0;
}

void Deck::arrange(const std::vector<CardIndex>& top) {
    std::array<bool, 52> used{};
    int n = 0;
    for (CardIndex c : top) {
        // Duplicates and invalid cards are dropped; used then tells the loop below which cards are
        // still to be added.
        if (c < 0 || c > 51 || used[c] || n == 52) continue;
        used[c] = true;
        cards_[n++] = c;
    }
    for (int i = 0; i < 52; ++i)
        if (!used[i]) cards_[n++] = static_cast<CardIndex>(i);
    next_ = 0;
}

CardIndex Deck::deal() {
    // next_ stops at 52, so an exhausted deck keeps answering kNoCard.
    if (next_ >= 52) return kNoCard;
    return cards_[next_++];
}

}  // namespace devserver
