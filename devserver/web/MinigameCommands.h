#pragma once
// The slot machine and lottery commands ("slot", "jackpot", "lottery") and
// the batch-load elements that describe them (23 machines, 24 jackpots,
// 28 wheels), all answered from the minigame store.
#include <cstdint>

#include "devserver/web/CommandRegistry.h"

namespace devserver {

void registerMinigameCommands(CommandRegistry& registry);

// Batch-load elements: [[type, cost, pay table]...], the jackpot block of
// the user, [[type, cost, prizes]...].
Json slotMachinesJson(AccountStore& store);
Json jackpotJson(AccountStore& store, int64_t userId);
Json lotteryWheelsJson(AccountStore& store);

}  // namespace devserver
