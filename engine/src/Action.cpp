#include "engine/Action.h"

#include <cmath>

namespace engine {

int64_t secondsToMicros(float seconds) { return std::llround(static_cast<double>(seconds) * 1e6); }

void Action::startWithTarget(Node* target) {
    target_ = target;
    done_ = false;
}

void Action::stop() { target_ = nullptr; }

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

int64_t ActionInterval::step(int64_t dtMicros) {
    if (done_ || !target_) return dtMicros;
    elapsed_ += dtMicros;
    if (elapsed_ >= duration_) {
        const int64_t left = elapsed_ - duration_;
        elapsed_ = duration_;
        done_ = true;
        update(1.0f);
        return left;
    }
    update(static_cast<float>(static_cast<double>(elapsed_) / static_cast<double>(duration_)));
    return 0;
}

int64_t ActionInstant::step(int64_t dtMicros) {
    if (done_ || !target_) return dtMicros;
    done_ = true;
    execute();
    return dtMicros;
}

void ActionInstant::update(float) {
    if (done_ || !target_) return;
    done_ = true;
    execute();
}

}  // namespace engine
