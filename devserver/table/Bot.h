#pragma once
// A simple seat-filling player: hand strength from the cards it can see, a bit
// of randomness from a seeded generator so bots do not all play alike, and
// only legal actions (it reads the same bounds the client offers).
#include <cstdint>
#include <random>

#include "devserver/table/HoldemTable.h"

namespace devserver {

struct BotDecision {
    ChipAction action = ChipAction::Fold;
    int64_t amount = 0;  // chips added now, for a raise
};

// Rough strength of the seat's hand in [0, 1] from its hole cards and the
// revealed board.
double botHandStrength(const HoldemTable& table, int seat);

// The action for `seat`, which must be the seat to act.
BotDecision decideBotAction(const HoldemTable& table, int seat, std::mt19937_64& rng);

}  // namespace devserver
