// The reference server's slot machines and lottery wheels: money moves,
// pools, free spins, refusals, conservation and the return to player.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <thread>

#include "devserver/store/AccountStore.h"
#include "devserver/store/MinigameStore.h"
#include "devserver/web/CommandRegistry.h"
#include "devserver/web/MinigameCommands.h"
#include "devserver/web/WebServer.h"
#include "engine/Clock.h"

namespace {

using devserver::Json;
using devserver::MinigameSettings;
using devserver::MinigameStore;
namespace slot_math = devserver::slot_math;

// Seconds since the Unix epoch; the manual clock below takes milliseconds.
constexpr int64_t kNow = 1'750'000'000;

// Commands are looked up in a registry and called directly, so the web server exists only to fill
// the command context and is not started. Alice and Bob each begin with 1,000,000 chips.
class MinigameServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = devserver::AccountStore::open(":memory:");
        ASSERT_TRUE(store);
        web = std::make_unique<devserver::WebServer>(*store);
        devserver::registerMinigameCommands(registry);
        games = std::make_unique<MinigameStore>(*store);
        alice = store->findOrCreateGuest("alice", 1'000'000).id;
        bob = store->findOrCreateGuest("bob", 1'000'000).id;
    }

    // Runs one handler as the given user and returns its bare answer, without the batch wrapping
    // or a login. The function name must be registered, as the result of find is dereferenced
    // unchecked.
    Json command(int64_t user, const std::string& fn, const Json& args) {
        devserver::CommandContext ctx{*store, *web, user, 1};
        return (*registry.find("User.php", fn))(ctx, args);
    }
    // Reloads the list on each call, so an earlier returned reference is dead after the next one.
    // Tests copy the result with auto, which also keeps the pool as it was before their spins.
    const devserver::MinigameStore::Machine& machine(int index) {
        machines = games->machines();
        return machines.at(static_cast<size_t>(index));
    }
    // Everything the slot moves: accounts, pools and the house.
    int64_t slotTotal() {
        // Counts only the two fixture accounts. Adjusting money directly or paying a lottery prize
        // changes this sum, while a slot spin must not.
        int64_t sum = games->houseBalance();
        for (const auto& m : games->machines()) sum += m.pool;
        for (int64_t u : {alice, bob}) sum += store->money(u);
        return sum;
    }

    engine::ManualClock clock{kNow * 1000};
    engine::ScopedClock scopedClock{clock};
    std::unique_ptr<devserver::AccountStore> store;
    std::unique_ptr<devserver::WebServer> web;
    devserver::CommandRegistry registry;
    std::unique_ptr<MinigameStore> games;
    std::vector<MinigameStore::Machine> machines;
    int64_t alice = 0, bob = 0;
};

TEST(SlotClassify, RowsOverAllOutcomes) {
    // Rows 0 to 4 are triples of 1, 3, 4, 5 and 6, row 5 any other mix of 3 to 6, and rows 6, 7
    // and 8 hold three, two and one 2. A 1 without a 2 loses unless all three are 1. Symbols
    // outside 1 to 6 give -1.
    struct Case {
        int a, b, c, row;
    } cases[] = {
        {1, 1, 1, 0},  {3, 3, 3, 1}, {4, 4, 4, 2}, {5, 5, 5, 3}, {6, 6, 6, 4}, {3, 6, 5, 5}, {6, 6, 3, 5},
        {2, 2, 2, 6},  {2, 2, 1, 7}, {5, 2, 2, 7}, {2, 1, 1, 8}, {3, 3, 2, 8}, {1, 1, 3, -1}, {1, 3, 4, -1},
        {0, 2, 2, -1}, {7, 3, 3, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(slot_math::classify(c.a, c.b, c.c), c.row) << c.a << c.b << c.c;
    // Walks all 216 outcomes. The winning rows add up to 156, and the other 60 are those with a 1
    // and no 2, less the triple of 1s.
    int counts[9] = {};
    for (int a = 1; a <= 6; ++a)
        for (int b = 1; b <= 6; ++b)
            for (int c = 1; c <= 6; ++c)
                if (int row = slot_math::classify(a, b, c); row >= 0) ++counts[row];
    // 1 each for the triples, 4^3 - 4 mixed, 3·5 with two 2s, 3·25 with one.
    const int expected[9] = {1, 1, 1, 1, 1, 60, 1, 15, 75};
    for (int r = 0; r < 9; ++r) EXPECT_EQ(counts[r], expected[r]) << "row " << r;
}

TEST_F(MinigameServerTest, FreeSpinOncePerMachinePerDayThenPaidSpinsFeedThePool) {
    // A copy taken before any spin, so its pool is the starting value for the comparisons below.
    const auto m = machine(0);
    ASSERT_EQ(m.payTable.size(), 9u);
    EXPECT_EQ(command(alice, "jackpot", Json::array())[0][2], 1);

    // Fixes the symbols of the coming spin to a losing row. It is set again before the second
    // spin, so both are known losses and only the stake can move money.
    games->forceSlot({1, 3, 4});  // no win
    const int64_t before = store->money(alice);
    // The answer holds the code, the symbols, the row, the reward, the balance afterwards and the
    // machine list with the free spins left.
    Json r = command(alice, "slot", Json::array({m.type}));
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[1], Json::array({1, 3, 4}));
    EXPECT_EQ(r[2], -1);
    EXPECT_EQ(r[4], before) << "free spin charges nothing";
    EXPECT_EQ(r[5][0][2], 0) << "the free spin is used";
    EXPECT_EQ(games->pool(m.type), m.pool);

    const int64_t house = games->houseBalance();
    games->forceSlot({1, 3, 4});
    r = command(alice, "slot", Json::array({m.type}));
    // The pool takes 2 percent of the stake, rounded to whole chips, and the house the rest. A
    // cost of 100 would give 2 to the pool and 98 to the house.
    const int64_t share = std::llround(m.cost * 0.02);
    EXPECT_EQ(r[4], before - m.cost);
    EXPECT_EQ(games->pool(m.type), m.pool + share) << "the pool grows by exactly the share";
    EXPECT_EQ(games->houseBalance(), house + m.cost - share);
    // Free spins are counted too but add no cost, so two spins show the cost of one.
    EXPECT_EQ(games->slotTotals(alice).count, 2);
    EXPECT_EQ(games->slotTotals(alice).cost, m.cost);

    clock.advanceMillis(86'400'000);
    EXPECT_EQ(command(alice, "jackpot", Json::array())[0][2], 1) << "a new day brings a new free spin";
}

TEST_F(MinigameServerTest, ForcedJackpotPaysThePoolReseedsAndNamesTheWinner) {
    const auto m = machine(1);
    games->forceSlot({2, 2, 1});  // uses the free spin, row 7
    Json r = command(alice, "slot", Json::array({m.type}));
    EXPECT_EQ(r[2], 7);
    EXPECT_EQ(r[3], m.payTable[7]);
    // The winning spin first adds its own share and then pays the pool, so the expected prize is
    // the present pool plus one share. It has to be worked out before the spin, which resets the
    // pool.
    const int64_t pool = games->pool(m.type) + std::llround(m.cost * 0.02);
    const int64_t money = store->money(alice);
    games->forceSlot({1, 1, 1});
    r = command(alice, "slot", Json::array({m.type}));
    EXPECT_EQ(r[2], 0);
    EXPECT_EQ(r[3], pool);
    EXPECT_EQ(r[4], money - m.cost + pool);
    EXPECT_EQ(games->pool(m.type), m.payTable[0]) << "restarts from its seed";
    // Bob reads the list to show that the winner is visible to others. Entry 3 of a machine starts
    // with the amount and the winner's name, and stays empty until someone has won there.
    const Json seen = command(bob, "jackpot", Json::array())[1];
    ASSERT_EQ(seen[3].size(), 4u);
    EXPECT_EQ(seen[3][0], pool);
    EXPECT_EQ(seen[3][1], store->user(alice)->name);
    EXPECT_EQ(seen[2], 1) << "bob's own free spin is still there";
    EXPECT_EQ(command(bob, "jackpot", Json::array())[0][3], Json::array()) << "no winner on machine 0 yet";
}

TEST_F(MinigameServerTest, RefusalsMoveNothing) {
    const auto m = machine(2);
    games->forceSlot({1, 3, 4});
    command(alice, "slot", Json::array({m.type}));  // the free spin
    // Leaves Alice one chip short of the stake: at a cost of 100 she would keep 99. This comes
    // before the total is taken, because the adjustment itself is not a slot move.
    ASSERT_TRUE(store->adjustMoney(alice, -(store->money(alice) - (m.cost - 1)), "test"));
    const int64_t total = slotTotal();
    // Account 0 asks for the totals over all accounts, so a refused spin recorded under anyone
    // would show.
    const auto spins = games->slotTotals(0).count;
    EXPECT_EQ(command(alice, "slot", Json::array({m.type})), Json::array({MinigameStore::kShort}));
    EXPECT_EQ(store->money(alice), m.cost - 1);
    EXPECT_EQ(games->pool(m.type), m.pool);
    EXPECT_EQ(slotTotal(), total);
    EXPECT_EQ(games->slotTotals(0).count, spins);

    ASSERT_TRUE(store->adjustCoins(alice, 9, "test"));
    EXPECT_EQ(command(alice, "lottery", Json::array({2})), Json::array({MinigameStore::kShort})) << "costs 10";
    EXPECT_EQ(store->coins(alice), 9);
    EXPECT_EQ(games->lotteryTotals(0).count, 0);

    // No argument, text, one argument too many, an unknown type, an object, a fraction and a
    // nested list. Each must give a code other than 0 from both commands and leave chips and coins
    // alone.
    const Json malformed[] = {Json::array(), Json::array({"x"}), Json::array({1, 2}), Json::array({99}),
                              Json::object(), Json::array({1.5}), Json::array({Json::array()})};
    for (const Json& args : malformed) {
        EXPECT_NE(command(alice, "slot", args)[0], 0) << args.dump();
        EXPECT_NE(command(alice, "lottery", args)[0], 0) << args.dump();
    }
    EXPECT_EQ(store->money(alice), m.cost - 1);
    EXPECT_EQ(store->coins(alice), 9);
}

TEST_F(MinigameServerTest, LotteryDebitsCoinsCreditsThePrizeAndRecordsTheDraw) {
    // The draw costs 10 coins, so 15 leave the 5 expected at the end of the answer.
    ASSERT_TRUE(store->adjustCoins(alice, 15, "test"));
    const auto wheels = games->wheels();
    ASSERT_EQ(wheels.size(), 3u);
    ASSERT_EQ(wheels[1].prizes.size(), 15u);
    // Index 14 is the last of the fifteen prizes, which also checks the upper end of the list.
    games->forceLottery(14);
    const int64_t money = store->money(alice);
    const Json r = command(alice, "lottery", Json::array({wheels[1].type}));
    EXPECT_EQ(r, Json::array({0, 14, money + wheels[1].prizes[14], 5}));
    const auto t = games->lotteryTotals(alice);
    EXPECT_EQ(t.count, 1);
    EXPECT_EQ(t.cost, 10);
    EXPECT_EQ(t.reward, wheels[1].prizes[14]);
}

TEST_F(MinigameServerTest, ConservationOverRandomSequences) {
    ASSERT_TRUE(store->adjustCoins(alice, 500, "test"));
    ASSERT_TRUE(store->adjustCoins(bob, 500, "test"));
    const auto ms = games->machines();
    const auto ws = games->wheels();
    // Taken after the coins are handed out and before the first spin, so all later differences
    // come from the commands.
    const int64_t startTotal = slotTotal();
    const int64_t startMoney = store->money(alice) + store->money(bob);
    const int32_t startCoins = store->coins(alice) + store->coins(bob);
    // A fixed seed gives the same order of players and commands on each run. The symbols and
    // prizes that are not forced may still differ, so the checks hold for whatever is drawn.
    std::mt19937 rng(21);
    for (int i = 0; i < 400; ++i) {
        const int64_t who = rng() % 2 ? alice : bob;
        if (rng() % 3 == 0) {
            if (rng() % 4 == 0) games->forceLottery(static_cast<int>(rng() % 15));
            command(who, "lottery", Json::array({ws[rng() % 3].type}));
        } else {
            // Forces a jackpot in about one slot spin out of twenty; with natural odds the payout
            // and reseeding of a pool might not come up at all.
            if (rng() % 20 == 0) games->forceSlot({1, 1, 1});
            command(who, "slot", Json::array({ms[rng() % 3].type}));
        }
    }
    const auto lot = games->lotteryTotals(0);
    const auto slot = games->slotTotals(0);
    // Answers inside the loop are not looked at, as a player may run out of coins. These floors
    // make sure that enough draws and spins went through for the sums to mean something.
    ASSERT_GT(lot.count, 50);
    ASSERT_GT(slot.count, 100);
    EXPECT_EQ(slotTotal() - lot.reward, startTotal) << "slot money only changes hands; the wheel adds its prizes";
    EXPECT_EQ(store->coins(alice) + store->coins(bob), startCoins - lot.cost);
    EXPECT_EQ(store->money(alice) + store->money(bob), startMoney - slot.cost + slot.reward + lot.reward);
}

TEST_F(MinigameServerTest, ConcurrentSpinnersLoseNoPoolIncrement) {
    // Both changes keep the sum predictable: a jackpot would reset the pool, and a free spin would
    // add no share. The settings must be stored before the machine is read.
    MinigameSettings s = MinigameSettings::defaults();
    s.machines.resize(1);
    s.machines[0].weights[0][0] = 0;  // no jackpot can end the count
    s.machines[0].freePerDay = 0;
    games->configure(s);
    const auto m = machine(0);
    constexpr int kThreads = 4, kSpins = 40;
    std::vector<int64_t> users;
    // A billion chips each, so no thread runs short during its 40 spins.
    for (int i = 0; i < kThreads; ++i) users.push_back(store->findOrCreateGuest("t" + std::to_string(i), 1e9).id);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            // Each thread has its own MinigameStore over the one shared account store, so no lost
            // increment can be hidden by state kept in a single object.
            MinigameStore mine(*store);
            for (int k = 0; k < kSpins; ++k) EXPECT_EQ(mine.spinSlot(users[i], m.type).code, MinigameStore::kOk);
        });
    for (auto& t : threads) t.join();
    // 4 threads times 40 spins make 160 shares. The share is rounded per spin and then multiplied,
    // as rounding the total could give another number.
    EXPECT_EQ(games->pool(m.type), m.pool + kThreads * kSpins * std::llround(m.cost * 0.02));
}

TEST(SlotReturn, PayTablesMeetTheSettingWithinRounding) {
    for (double rtp : {0.90, 0.95, 0.97}) {
        for (const auto& m : MinigameSettings::defaults().machines) {
            const auto table = slot_math::payTable(m, rtp, 0.02);
            const auto p = slot_math::rowProbabilities(m);
            // Pays are whole chips, so each row can be off by at most half a chip. Weighted by its
            // probability and divided by the stake, that is the row's largest effect on the
            // return. Row 0 is left out because it pays the pool.
            double rounding = 0;
            for (int r = 1; r < 9; ++r) rounding += p[r] * 0.5 / m.cost;
            const double exact = slot_math::exactReturn(m, table, 0.02);
            std::printf("rtp %.2f machine %d cost %d: exact return %.6f\n", rtp, m.type, m.cost, exact);
            EXPECT_NEAR(exact, rtp, rounding + 1e-12) << m.type;
        }
    }
}

TEST_F(MinigameServerTest, StoredPayTablesFollowTheConfiguredReturn) {
    MinigameSettings s = MinigameSettings::defaults();
    // Differs from the 0.95 used in the simulation, so the stored table has to be computed from
    // the setting given to configure.
    s.returnToPlayer = 0.90;
    games->configure(s);
    EXPECT_EQ(machine(0).payTable, slot_math::payTable(s.machines[0], 0.90, 0.02));
}

// Simulated play against the exact figures: rows 1..8 pay within five
// standard deviations of their expectation, the jackpot hits as often as
// its probability says.
void simulate(const devserver::UniformSource& uniform, const char* label) {
    const auto m = MinigameSettings::defaults().machines[0];
    const auto table = slot_math::payTable(m, 0.95, 0.02);
    const auto p = slot_math::rowProbabilities(m);
    // Mean and second moment of the pay per chip staked. Losing outcomes add zero to both, so the
    // variance is simply the second moment less the squared mean.
    double mean = 0, second = 0;
    for (int r = 1; r < 9; ++r) {
        const double x = static_cast<double>(table[r]) / m.cost;
        mean += p[r] * x;
        second += p[r] * x * x;
    }
    const double sigma = std::sqrt(second - mean * mean);
    constexpr int kSpins = 100'000;
    double paid = 0;
    int jackpots = 0;
    for (int i = 0; i < kSpins; ++i) {
        const auto s = slot_math::drawSymbols(m, uniform);
        const int row = slot_math::classify(s[0], s[1], s[2]);
        if (row == 0) ++jackpots;
        // Row 0 is counted but not paid here, since its prize depends on how far the pool has
        // grown. Row -1 pays nothing.
        if (row > 0) paid += static_cast<double>(table[row]) / m.cost;
    }
    const double simulated = paid / kSpins;
    // In the long run the pool pays back its 2 percent share of each stake, plus the seed at every
    // jackpot. With a cost of 100, a seed of 1000 and odds of 0.001 that is 0.02 + 0.01 = 0.03.
    const double jackpotPart = 0.02 + p[0] * static_cast<double>(m.seed) / m.cost;
    std::printf("%s: %d spins, simulated return %.4f (exact %.4f, tolerance %.4f), jackpots %d (expected %.1f)\n",
                label, kSpins, simulated + jackpotPart, mean + jackpotPart, 5 * sigma / std::sqrt(kSpins), jackpots,
                p[0] * kSpins);
    // The mean of 100,000 spins strays by sigma over the root of the count, about sigma / 316, so
    // five of these allow about 0.016 sigma.
    EXPECT_NEAR(simulated, mean, 5 * sigma / std::sqrt(double(kSpins)));
    // For a rare event the variance of the count is close to its expectation, hence the root of
    // it. The added 1 leaves room when hardly any jackpot is expected.
    EXPECT_NEAR(jackpots, p[0] * kSpins, 5 * std::sqrt(p[0] * kSpins) + 1);
}

TEST(SlotReturn, HundredThousandSpinsMatchTheExactReturn) {
    std::mt19937 rng(2026);
    // The seeded run repeats exactly. The second run draws from the system's randomness and
    // differs each time, which is why the tolerance has to be as wide as five standard deviations.
    simulate([&rng](uint32_t n) { return static_cast<uint32_t>(rng() % n); }, "seeded");
    simulate(devserver::sodiumUniform, "randombytes_uniform");
}

}  // namespace
