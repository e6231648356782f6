#pragma once
// Cards as the rules engine keeps them: an index 0..51 (rank * 4 + suit) with
// rank 0 = deuce .. 12 = ace and suit 0 club, 1 diamond, 2 heart, 3 spade.
// On the wire a card is (type = suit, num = 1..13 with the ace as 1); -1/-1 is
// "no card".
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace devserver {

using CardIndex = int8_t;
constexpr CardIndex kNoCard = -1;

constexpr int cardRank(CardIndex c) { return c / 4; }
constexpr int cardSuit(CardIndex c) { return c % 4; }
constexpr CardIndex makeCard(int rank, int suit) { return static_cast<CardIndex>(rank * 4 + suit); }

struct WireCard {
    int8_t type = -1;
    int8_t num = -1;
    bool operator==(const WireCard&) const = default;
};

WireCard toWire(CardIndex c);
// kNoCard for anything that is not a real card.
CardIndex fromWire(WireCard w);

// "As", "Td", "2c"... for logs and test fixtures; kNoCard on a bad text.
CardIndex parseCard(const std::string& text);
std::string cardText(CardIndex c);
// Space separated list ("As Kd 7c"); cards that do not parse are skipped.
std::vector<CardIndex> parseCards(const std::string& text);

// A deck dealt from the front. Shuffled from a cryptographic source (live
// play), from a seeded generator (tests and peers that replay deals), or laid out in
// a fixed order for scripted games (the given cards first, the rest after in
// index order, so a partial script still yields 52 distinct cards).
class Deck {
public:
    Deck();
    void shuffle(std::mt19937_64& rng);
    // Fisher-Yates with every index drawn by libsodium's randombytes_uniform:
    // no seed to search for, nothing repeats from run to run.
    void shuffleSecure();
    void arrange(const std::vector<CardIndex>& top);
    CardIndex deal();
    int remaining() const { return 52 - next_; }

private:
    std::array<CardIndex, 52> cards_{};
    int next_ = 0;
};

}  // namespace devserver
