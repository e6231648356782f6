// Evaluator speed on one core: random seven-card evaluations (value and
// card-used mask, as the showdown does them) per second, then the time of the
// full run over all 133,784,560 seven-card hands, whose category counts are
// checked against the known ones.
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "devserver/table/Evaluator.h"

using namespace devserver;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
    // The census runs unless --no-all7 is given; without it all7_seconds prints as 0.00 and the
    // exit status is 0.
    bool full = true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--no-all7") == 0) full = false;

    constexpr int kHands = 1 << 20;
    std::vector<std::array<CardIndex, 7>> hands(kHands);
    std::mt19937_64 rng(42);
    std::array<CardIndex, 52> deck;
    for (int i = 0; i < 52; ++i) deck[i] = static_cast<CardIndex>(i);
    for (auto& h : hands) {
        // A partial shuffle: slot i swaps with one from i to 51, so the first seven cards are
        // distinct. The deck stays a permutation, so it needs no reset between hands.
        for (int i = 0; i < 7; ++i) std::swap(deck[i], deck[i + rng() % (52 - i)]);
        std::copy(deck.begin(), deck.begin() + 7, h.begin());
    }

    // Printed at the end, so the compiler cannot drop the evaluations as unused.
    uint64_t sink = 0;
    int64_t evals = 0;
    auto t0 = Clock::now();
    double elapsed = 0;
    // The clock is read once per pass of 1,048,576 hands, so the last pass may overrun the second;
    // the rate divides by the time really taken.
    while (elapsed < 1.0) {
        for (const auto& h : hands) {
            Evaluation e = evaluateSeven(h.data(), h.data() + 5);
            sink += e.value + e.mask;
        }
        evals += kHands;
        elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
    }
    double perSecond = static_cast<double>(evals) / elapsed;

    double allSeconds = 0;
    bool countsOk = true;
    if (full) {
        auto t1 = Clock::now();
        std::array<int64_t, 12> counts = sevenCardCategoryCensus();
        allSeconds = std::chrono::duration<double>(Clock::now() - t1).count();
        // Indexed by category: 0 and 1 must stay empty, 2 is high card, and royal flushes (11)
        // count apart from other straight flushes (10). The twelve add up to 133,784,560.
        const int64_t expected[12] = {0, 0, 23294460, 58627800, 31433400, 6461620, 6180020,
                                      4047644, 3473184, 224848, 37260, 4324};
        for (int k = 0; k < 12; ++k) {
            if (counts[k] != expected[k]) {
                std::fprintf(stderr, "category %d: %lld hands, expected %lld\n", k, static_cast<long long>(counts[k]),
                             static_cast<long long>(expected[k]));
                countsOk = false;
            }
        }
    }
    std::printf("evaluator random_evals_per_s=%.0f all7_seconds=%.2f\n", perSecond, allSeconds);
    std::fprintf(stderr, "(checksum %llu)\n", static_cast<unsigned long long>(sink));
    return countsOk ? 0 : 1;
}
