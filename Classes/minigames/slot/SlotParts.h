#pragma once
// The moving parts of the slot dialog: the lever, the coin rain, the jackpot
// odometer, the win display and the blinking lights.
#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/UITouchDelegate.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/TouchDelegate.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

// The lever: a knob that travels TRAVEL units down from its top position.
// Dragged, it follows the finger and triggers on release past the pivot;
// pulled automatically (the spin button), it triggers at the bottom. Either
// way it then returns to the top.
class SlotLever : public engine::Node, public UITouchDelegateImpl, public engine::TouchDelegate {
public:
    static constexpr float TRAVEL = 140;
    static constexpr float PIVOT = -TRAVEL / 2;
    static constexpr float RETURN_SPEED = 1300;
    static constexpr float RETURN_ACC = 200;
    static constexpr float PULL_SPEED = -1000;
    static constexpr float PULL_ACC = 300;
    static constexpr float MIN_UP_SPEED = 1000;
    static constexpr float MIN_DOWN_SPEED = 100;

    struct Callbacks {
        std::function<void()> pullStarted;   // a drag or pull began
        std::function<void()> triggered;     // past the pivot / at the bottom
        std::function<void()> released;      // let go before the pivot
        std::function<bool()> spinRunning;   // the touch stays off while true
    };
    static engine::RefPtr<SlotLever> create(Callbacks callbacks);

    void autoPull();
    void setBallColour(int machineIndex);
    void setLeverTouchEnabled(bool on) { touchOn_ = on; }
    bool isLeverTouchEnabled() const { return touchOn_; }
    float getKnobY() const { return knobY_; }
    engine::Node* getKnob() const { return knob_; }
    bool isAtTop() const { return mode_ == Mode::Idle && knobY_ >= 0; }

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;
    void update(float dt) override;

private:
    enum class Mode { Idle, Dragging, Pulling, Returning };
    SlotLever() = default;
    bool initLever(Callbacks callbacks);
    void setKnobY(float y);
    void startReturn();

    Callbacks cb_;
    engine::Sprite* knob_ = nullptr;
    engine::Sprite* stick_ = nullptr;
    Mode mode_ = Mode::Idle;
    float knobY_ = 0, v_ = 0, a_ = 0;
    float dragStartY_ = 0, dragStartKnob_ = 0;
    bool touchOn_ = true;
};

// The coin rain after a win.
class SlotDropChipAnimation : public engine::Node {
public:
    static constexpr float ADD_CHIP_FREQUENCY = 0.01f;
    static constexpr float DROP_SPEED = 800;

    static engine::RefPtr<SlotDropChipAnimation> create(engine::Size area, std::function<void()> ended);
    // How long coins are added for result type t (0 for no win).
    static float durationFor(int type);
    void start(int type, int machineIndex);
    void stopRain();
    bool isRaining() const { return raining_; }
    size_t coinCount() const { return coins_.size(); }
    void update(float dt) override;

private:
    struct Coin {
        engine::Sprite* sprite;
        float flipRate;
        float phase;
    };
    SlotDropChipAnimation() = default;
    void addCoin();

    std::function<void()> ended_;
    std::vector<Coin> coins_;
    std::mt19937 rng_{std::random_device{}()};
    float duration_ = 0, elapsed_ = 0, addAcc_ = 0;
    int machine_ = 0;
    int added_ = 0;
    bool raining_ = false;
};

// The jackpot odometer: up to DIGITS digits, each changed digit sliding up.
class SlotJackNumsNode : public engine::Node {
public:
    static constexpr int DIGITS = 11;
    static constexpr int64_t MAX_SHOWN = 99'999'999'999;
    static constexpr float DIGIT_HEIGHT = 30;
    static constexpr float DIGIT_WIDTH = 20;
    // SignleJackNumAction::MOVE_SPEED
    static constexpr float MOVE_SPEED = 40;

    static engine::RefPtr<SlotJackNumsNode> create();
    // Shows a value at once (switching machines).
    void setNum(int64_t value);
    // Queues a change from the shown value.
    void queueNum(int64_t value);
    int64_t getShownNum() const { return shown_; }
    std::string getShownText() const;
    bool isMoving() const { return moving_; }
    // Called with each +1 the odometer ticks by itself.
    void setTickCallback(std::function<void(int64_t)> cb) { onTick_ = std::move(cb); }
    void update(float dt) override;

private:
    SlotJackNumsNode() = default;
    bool initNums();
    void startChange(int64_t from, int64_t to);
    void layoutDigits(float offset);

    struct Digit {
        engine::Label* oldLabel;
        engine::Label* newLabel;
        bool moving;
    };
    std::vector<Digit> digits_;
    std::deque<int64_t> queue_;
    int64_t shown_ = 0;
    float offset_ = 0;
    bool moving_ = false;
    std::function<void(int64_t)> onTick_;
};

// Chips won by the spin, counted up.
class SlotWinNumsNode : public engine::Node {
public:
    static constexpr float COUNT_SECONDS = 1.0f;
    static engine::RefPtr<SlotWinNumsNode> create();
    void setNum(int64_t value);
    void countTo(int64_t value);
    engine::Label* getLabel() const { return label_; }
    void update(float dt) override;

private:
    SlotWinNumsNode() = default;
    engine::Label* label_ = nullptr;
    int64_t from_ = 0, to_ = 0;
    float t_ = -1;
};

// Two frames of lights alternating every interval.
class SlotLightShine : public engine::Node {
public:
    static constexpr float INTERVAL = 0.4f;
    static engine::RefPtr<SlotLightShine> create(const std::string& frame1, const std::string& frame2, engine::Size size);
    int getFrame() const { return frame_; }
    void update(float dt) override;

private:
    SlotLightShine() = default;
    engine::Sprite* one_ = nullptr;
    engine::Sprite* two_ = nullptr;
    float t_ = 0;
    int frame_ = 1;
};

// Pauses or resumes a node and everything below it.
void setTreePaused(engine::Node* node, bool paused);
