#pragma once
// --autoplay: the app plays by itself as a person would, only by touches on
// named nodes: from the cover (the guest button) to the lobby's play now,
// then `hands` hands with a simple mixed strategy (checks, calls, folds,
// raises through the raise panel, pre-selected actions now and then), back
// to the lobby, and a last check that the chips the client shows are the
// chips the web server holds.
#include <cstdint>
#include <functional>
#include <string>

#include "Autopilot.h"
#include "HandHistory.h"

namespace autopilot {

// Signs in as a guest when the cover shows, until the lobby is up; false
// (with a line on stderr) when it does not come.
bool reachLobby(Driver& driver);

struct AutoplayResult {
    int hands = 0;
    int64_t clientMoney = -1;
    int64_t serverMoney = -1;
    std::string failure;  // empty when all went well
    bool ok() const { return failure.empty() && clientMoney == serverMoney && clientMoney >= 0; }
};

class Autoplay {
public:
    Autoplay(Driver& driver, int hands, uint32_t seed = 20240601) : driver_(driver), hands_(hands), seed_(seed) {}

    // The recorder's finished hands come here (the app forwards them).
    void handFinished(const HandRecord& hand);
    // Plays from wherever the app is to the lobby; prints the hand lines
    // and the last line on stdout.
    AutoplayResult run();

private:
    bool play(AutoplayResult& result);
    bool leaveTable();
    void turn();
    void preselect();

    Driver& driver_;
    int hands_;
    uint32_t seed_;
    uint32_t state_ = 0;
    int played_ = 0;
    long lastProgressFrame_ = 0;
    long nextActionFrame_ = 0;
    int32_t preselectedHand_ = -1;

    uint32_t random(uint32_t below);
};

}  // namespace autopilot
