#pragma once
// The lobby's chip figure: set at once, or counted up (or down) from the
// shown value to a target over COUNT_UP_SECONDS of frame time.
#include <cstdint>

#include "engine/Node.h"

namespace engine {
class Label;
}

class ChipCounter : public engine::Node {
public:
    static constexpr float COUNT_UP_SECONDS = 1.2f;

    static engine::RefPtr<ChipCounter> create(float fontSize);
    void setChipNum(int64_t chips);
    void countTo(int64_t target);
    bool reachedTarget() const { return !counting_; }
    int64_t getShown() const { return shown_; }
    int64_t getTarget() const { return target_; }
    engine::Label* getLabel() const { return label_; }
    void update(float dt) override;

protected:
    ChipCounter() = default;
    bool initCounter(float fontSize);

private:
    void show(int64_t chips);

    engine::Label* label_ = nullptr;
    int64_t from_ = 0;
    int64_t shown_ = 0;
    int64_t target_ = 0;
    float elapsed_ = 0;
    bool counting_ = false;
};
