#pragma once
// The three-reel window. Each column (SlotReelCol) holds two strips
// (SlotReelColNode) of four symbols, the lower one at rest and the upper one
// directly above it; the column moves them down, wraps the upper into the
// lower, and once the server's symbol is known places it on a strip and brakes
// so that this strip comes to rest with the symbol second from the bottom.
// Positions are in the column's own units; downward is negative.
#include <array>
#include <cstdint>
#include <functional>
#include <random>

#include "engine/Node.h"

namespace engine {
class Sprite;
}

class SlotReelColNode : public engine::Node {
public:
    static constexpr int SYMBOLS = 4;
    static constexpr float SYMBOL_HEIGHT = 120;
    static constexpr float HEIGHT = SYMBOLS * SYMBOL_HEIGHT;

    static engine::RefPtr<SlotReelColNode> create();
    void setSymbols(const std::array<int, SYMBOLS>& symbols);
    void setSymbol(int index, int symbol);
    const std::array<int, SYMBOLS>& getSymbols() const { return symbols_; }

private:
    SlotReelColNode() = default;
    bool initStrip();
    std::array<int, SYMBOLS> symbols_{1, 2, 3, 4};
    std::array<engine::Sprite*, SYMBOLS> sprites_{};
};

class SlotReelCol : public engine::Node {
public:
    static constexpr float MIN_SPEED = -1500;
    static constexpr float MAX_SPEED = -50;
    static constexpr float ACC = 1200;
    static constexpr float WIDTH = 120;

    using RandomInt = std::function<int(int lo, int hi)>;
    static engine::RefPtr<SlotReelCol> create(int index, RandomInt random);

    // Start values of a spin: speed, acceleration, minimum and stop wraps.
    void startMove(float v, float a, int minWraps, int stopWraps);
    // The server's symbol for this column (1..6).
    void setResult(int symbol);
    // Back to rest after a failed spin: the remembered rest strip below.
    void reset();
    // One frame of motion.
    void step(float t);
    bool isMoving() const { return moving_; }
    void setStopCallback(std::function<void(int index)> cb) { onStop_ = std::move(cb); }

    // The strip at rest (lower) and the one above it.
    SlotReelColNode* getLowerStrip() const { return lower_; }
    SlotReelColNode* getUpperStrip() const { return upper_; }
    // The symbol second from the bottom of the lower strip: the one in the window's middle.
    int getRestSymbol() const;
    float getSpeed() const { return v_; }
    float getAcceleration() const { return a_; }
    int getWraps() const { return w_; }
    bool isResultPlaced() const { return placed_; }

    void update(float dt) override { step(dt); }

private:
    SlotReelCol() = default;
    bool initCol(int index, RandomInt random);
    std::array<int, SlotReelColNode::SYMBOLS> randomStrip(int before);
    void wrap();
    void stop();
    void placeStrips(float lowerY);

    int index_ = 0;
    RandomInt random_;
    SlotReelColNode* lower_ = nullptr;
    SlotReelColNode* upper_ = nullptr;
    float y_ = 0;  // the lower strip's position; the upper one is HEIGHT above
    float v_ = 0, a_ = 0;
    int w_ = 0, c_ = 0, m_ = 0, s_ = 0;
    int r_ = -1;
    bool placed_ = false;
    bool moving_ = false;
    std::array<int, SlotReelColNode::SYMBOLS> restStrip_{};
    std::function<void(int)> onStop_;
};

class SlotReel : public engine::Node {
public:
    static constexpr float WINDOW_WIDTH = 370;
    static constexpr float WINDOW_HEIGHT = 201;
    static constexpr int COLUMNS = 3;

    static engine::RefPtr<SlotReel> create(SlotReelCol::RandomInt random);
    // Every column's start values.
    void initDataBeforeMove();
    void setResult(int column, int symbol);
    void reset();
    SlotReelCol* getCol(int i) const { return cols_.at(static_cast<size_t>(i)); }
    void setStopCallback(std::function<void(int index)> cb);
    bool anyMoving() const;

private:
    SlotReel() = default;
    bool initReel(SlotReelCol::RandomInt random);
    std::array<SlotReelCol*, COLUMNS> cols_{};
};
