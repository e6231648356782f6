// Soak of the hold'em rules: many random hands at random desks with random
// seats and stacks, players leaving and joining between and during hands,
// time-outs, short all-ins and illegal actions. After every hand the chips on
// the desk, the cut taken and the chips handed back to leavers must add up to
// what came in, every pot must be paid out in full, and a desk that could deal
// must deal and finish its hand. Seeded, so a reported violation replays.
//
//   bench_soak [--hands N] [--seed S]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <variant>

#include "devserver/table/Bot.h"
#include "devserver/table/HoldemTable.h"
#include "engine/Log.h"

using namespace devserver;

namespace {

struct Soak {
    int64_t hands = 0, violations = 0, stuck = 0;

    void report(const char* what, int64_t desk, int64_t hand) {
        if (++violations <= 10) std::fprintf(stderr, "violation: %s (desk %lld, hand %lld)\n", what,
                                             static_cast<long long>(desk), static_cast<long long>(hand));
    }
};

// One desk for a few hundred hands; returns when it has played `budget` hands.
void runDesk(Soak& soak, std::mt19937_64& rng, int64_t deskNo, int64_t budget) {
    TableConfig c;
    c.seats = 2 + static_cast<int>(rng() % 8);
    c.smallBlind = 1 + static_cast<int64_t>(rng() % 50);
    c.bigBlind = c.smallBlind * 2;
    c.cut = static_cast<double>(rng() % 4) * 0.025;
    c.actionTimeoutMs = 1000;
    HoldemTable t(c, rng());
    int64_t nextId = 1, in = 0, out = 0, now = 0;
    auto join = [&] {
        int64_t stack = 1 + static_cast<int64_t>(rng() % static_cast<uint64_t>(c.bigBlind * 150));
        if (t.seatPlayer(nextId++, stack, static_cast<int>(rng() % static_cast<uint64_t>(c.seats))) >= 0) in += stack;
    };
    for (int s = 0; s < c.seats; ++s)
        if (rng() % 3) join();
    for (int64_t played = 0; played < budget;) {
        // Between hands: leavers, joiners, broke players out, sitting out and back.
        for (int s = 0; s < t.seatCount(); ++s) {
            if (!t.seat(s).occupied) continue;
            uint64_t roll = rng() % 100;
            if (t.seat(s).stack == 0 || roll < 4) out += t.removePlayer(s, now);
            else if (roll < 6) t.setSittingOut(s, !t.seat(s).sittingOut);
        }
        while (t.freeSeats() > 0 && rng() % 3 == 0) join();
        if (t.occupiedSeats() < 2) join();
        if (!t.startHand(now)) {
            int ready = 0;
            for (int s = 0; s < t.seatCount(); ++s) {
                const Seat& st = t.seat(s);
                if (st.occupied && !st.sittingOut && !st.leaving && st.stack > 0) ++ready;
            }
            if (ready >= 2) {
                ++soak.stuck;
                return;
            }
            for (int s = 0; s < t.seatCount(); ++s) t.setSittingOut(s, false);
            continue;
        }
        ++played;
        ++soak.hands;
        int steps = 0;
        while (t.handRunning()) {
            if (++steps > 1000) {
                ++soak.stuck;
                t.cancelHand();
                break;
            }
            now += 10;
            int s = t.toAct();
            uint64_t roll = rng() % 100;
            if (s < 0) {
                soak.report("a running hand with nobody to act", deskNo, t.handNumber());
                t.cancelHand();
                break;
            }
            if (roll < 2) {
                out += t.removePlayer(static_cast<int>(rng() % static_cast<uint64_t>(c.seats)), now);
            } else if (roll < 5) {
                t.advanceTime(now + c.actionTimeoutMs);
            } else if (roll < 15) {
                // Anything at all, from anybody: the rules must refuse what is not allowed.
                int who = rng() % 4 ? s : static_cast<int>(rng() % static_cast<uint64_t>(c.seats));
                t.act(who, static_cast<ChipAction>(rng() % 7 - 1), static_cast<int64_t>(rng() % (c.bigBlind * 40)) - 5,
                      now);
            } else if (roll < 25 && t.canRaise(s)) {
                t.act(s, ChipAction::AllIn, 0, now);  // often a short all-in
            } else {
                BotDecision d = decideBotAction(t, s, rng);
                if (t.act(s, d.action, d.amount, now) != ActResult::Ok)
                    soak.report("a legal bot action refused", deskNo, t.handNumber());
            }
            for (int i = 0; i < t.seatCount(); ++i)
                if (t.seat(i).stack < 0) soak.report("a negative stack", deskNo, t.handNumber());
        }
        auto events = t.takeEvents();
        int64_t net = 0, fees = 0;
        int ended = 0;
        for (const auto& e : events) {
            if (const auto* h = std::get_if<ev::HandEnded>(&e)) {
                ++ended;
                fees = h->fees;
                for (const auto& r : h->results) net += r.net;
            }
        }
        if (ended == 1 && net + fees != 0) soak.report("a pot not paid out in full", deskNo, t.handNumber());
        if (t.chipsOnTable() + t.feesTaken() + out != in) {
            soak.report("chips made or lost", deskNo, t.handNumber());
            return;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    int64_t target = 1'000'000;
    uint64_t seed = 20261225;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--hands")) target = std::atoll(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--seed")) seed = std::strtoull(argv[i + 1], nullptr, 10);
    }
    engine::setLogLevel(engine::LogLevel::Warn);
    std::mt19937_64 rng(seed);
    Soak soak;
    auto t0 = std::chrono::steady_clock::now();
    for (int64_t desk = 0; soak.hands < target; ++desk)
        runDesk(soak, rng, desk, std::min<int64_t>(target - soak.hands, 200 + static_cast<int64_t>(rng() % 400)));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("soak hands=%lld violations=%lld stuck=%lld seconds=%.1f\n", static_cast<long long>(soak.hands),
                static_cast<long long>(soak.violations), static_cast<long long>(soak.stuck), seconds);
    return soak.violations == 0 && soak.stuck == 0 ? 0 : 1;
}
