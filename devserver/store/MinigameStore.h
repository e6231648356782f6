#pragma once
// The slot machines and the lottery wheels of the reference web server, kept
// in the account store's database so a spin's money moves in one transaction
// with the account.
//
// Slot: each paid spin debits its cost, adds the jackpot share to the
// machine's pool and gives the rest to the house ledger; rewards of rows 1-8
// come from the house; the jackpot row pays the pool, which the house seeds
// again. So accounts + pools + house stay constant over spins.
// Lottery: each draw debits the wheel's coin cost and credits the sector's
// chip prize; every draw is recorded with both.
//
// Draws come from libsodium's randombytes_uniform; forced results (tests
// only) are taken first, one per spin or draw.
// Thread-safe through the account store's lock.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

class AccountStore;

inline constexpr int kSlotSymbols = 6;
inline constexpr int kSlotReels = 3;
inline constexpr int kSlotRows = 9;
inline constexpr int kWheelSectors = 15;

struct SlotMachineSettings {
    int32_t type = 0;
    int32_t cost = 0;
    // Free spins per player per machine per server day.
    int32_t freePerDay = 1;
    // The pool a jackpot restarts from.
    int64_t seed = 0;
    // Relative weight of symbol 1..6 on each reel.
    std::array<std::array<uint32_t, kSlotSymbols>, kSlotReels> weights{};
};

struct WheelSettings {
    int32_t type = 0;
    int32_t cost = 0;  // coins
    std::array<int64_t, kWheelSectors> prizes{};
    std::array<uint32_t, kWheelSectors> weights{};
};

struct MinigameSettings {
    // Expected chips back per chip bet, the jackpot counting as its share plus seed.
    double returnToPlayer = 0.95;
    // Part of each paid bet that goes to the machine's pool.
    double jackpotShare = 0.02;
    std::vector<SlotMachineSettings> machines;
    std::vector<WheelSettings> wheels;

    // Three machines (100, 1000, 10000 chips) and three wheels (1, 10, 100 coins).
    static MinigameSettings defaults();
};

// A uniform integer in [0, upperBound).
using UniformSource = std::function<uint32_t(uint32_t upperBound)>;
uint32_t sodiumUniform(uint32_t upperBound);

namespace slot_math {

// The pay-table row of three symbols (1..6): 0 three 1s, 1-4 three 3s..6s,
// 5 three of 3-6 mixed, 6 three 2s, 7 exactly two 2s, 8 exactly one 2; -1 no win.
int classify(int a, int b, int c);
// Probability of each row under the machine's weights.
std::array<double, kSlotRows> rowProbabilities(const SlotMachineSettings& m);
// Entries 1..8 in chips so that share + P(row 0)·seed/cost + Σ P(row)·entry/cost
// equals the return to player; entry 0 holds the seed.
std::vector<int64_t> payTable(const SlotMachineSettings& m, double returnToPlayer, double share);
// The return per chip bet of a pay table, the jackpot as its share plus seed.
double exactReturn(const SlotMachineSettings& m, const std::vector<int64_t>& table, double share);
// One weighted draw of an index into weights.
int drawWeighted(const uint32_t* weights, size_t count, const UniformSource& uniform);
std::array<int, kSlotReels> drawSymbols(const SlotMachineSettings& m, const UniformSource& uniform);

}  // namespace slot_math

class MinigameStore {
public:
    // Result codes of a spin or draw.
    static constexpr int kOk = 0;
    static constexpr int kShort = 1;
    static constexpr int kUnknownType = 2;
    static constexpr int kFailed = 3;

    // Creates the tables and, when none is stored, the default configuration.
    explicit MinigameStore(AccountStore& store);

    // Replaces the configuration; pay tables are derived from it. A machine
    // that had a pool keeps it; a new one is seeded from the house.
    void configure(const MinigameSettings& settings);

    struct Machine {
        int32_t type = 0;
        int32_t cost = 0;
        std::vector<int64_t> payTable;
        int64_t pool = 0;
    };
    std::vector<Machine> machines();

    struct Wheel {
        int32_t type = 0;
        int32_t cost = 0;
        std::vector<int64_t> prizes;
    };
    std::vector<Wheel> wheels();

    struct JackpotInfo {
        int32_t type = 0;
        int64_t pool = 0;
        bool hasFree = false;
        // The last winner, if any: chips won, name, avatar, Facebook id.
        std::optional<int64_t> lastWin;
        std::string winnerName, winnerAvatar, winnerFacebookId;
    };
    std::vector<JackpotInfo> jackpots(int64_t userId);

    struct Spin {
        int code = kFailed;
        std::array<int, kSlotReels> symbols{};
        int row = -1;
        int64_t reward = 0;
        int64_t money = 0;
        bool free = false;
    };
    Spin spinSlot(int64_t userId, int32_t type);

    struct Draw {
        int code = kFailed;
        int sector = -1;
        int64_t money = 0;
        int32_t coins = 0;
    };
    Draw drawLottery(int64_t userId, int32_t type);

    // Tests: the next spins or draws take these results, in order.
    void forceSlot(const std::array<int, kSlotReels>& symbols);
    void forceLottery(int sector);

    int64_t houseBalance();
    int64_t pool(int32_t type);
    // Sums over the recorded slot spins / lottery draws of a user (all users for 0).
    struct Totals {
        int64_t count = 0, cost = 0, reward = 0;
    };
    Totals slotTotals(int64_t userId);
    Totals lotteryTotals(int64_t userId);

private:
    AccountStore& store_;
};

}  // namespace devserver
