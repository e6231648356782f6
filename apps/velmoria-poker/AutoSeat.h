#pragma once
// --auto-seat: the client plays itself, for measuring a table in a real
// window. From the cover it signs in as a guest, in the lobby it takes the
// play-now cell, at the table it checks when it may, calls small bets and
// folds to big ones, so hands keep running. Everything goes through the
// engine's touch path, as a player's taps would.
namespace app {

class AutoSeat {
public:
    // Called once a frame.
    void step();
    bool seated() const { return seated_; }

private:
    long cooldown_ = 0;  // frames until the next tap
    bool seated_ = false;
};

}  // namespace app
