#include "engine/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/Sprite.h"

namespace engine {

RefPtr<Animate> Animate::create(std::vector<std::string> frameNames, float delayPerFrame, bool restoreOriginalFrame) {
    return adoptRef(new Animate(std::move(frameNames), delayPerFrame, restoreOriginalFrame));
}

Animate::Animate(std::vector<std::string> frames, float delay, bool restore)
    : ActionInterval(secondsToMicros(delay) * static_cast<int64_t>(frames.size()), 0),
      frames_(std::move(frames)),
      delay_(delay),
      restore_(restore) {}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    shown_ = -1;
    if (auto* s = dynamic_cast<Sprite*>(target)) {
        originalImage_ = s->getTextureName();
        originalWasFrame_ = !s->getSpriteFrameName().empty();
    }
}

void Animate::stop() {
    if (restore_) {
        if (auto* s = dynamic_cast<Sprite*>(target_)) {
            if (originalWasFrame_)
                s->setSpriteFrame(originalImage_);
            else
                s->setTexture(originalImage_);
        }
    }
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* s = dynamic_cast<Sprite*>(target_);
    if (!s || frames_.empty()) return;
    const int n = static_cast<int>(frames_.size());
    // A little slack so a frame boundary reached exactly in microseconds is
    // not lost to float rounding of t.
    const int idx = std::clamp(static_cast<int>(std::floor(static_cast<double>(t) * n + 1e-4)), 0, n - 1);
    if (idx == shown_) return;
    shown_ = idx;
    s->setSpriteFrame(frames_[static_cast<size_t>(idx)]);
}

RefPtr<Action> Animate::clone() const { return create(frames_, delay_, restore_); }

}  // namespace engine
