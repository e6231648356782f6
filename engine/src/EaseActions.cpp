/*
 * Changes the pace of a wrapped action without changing what it does. ActionEase takes its
 * duration from the inner action, forwards start and stop to it, and hands it ease(t) in place of
 * t. The subclasses supply exponential curves for ease. A null inner action is allowed and gives a
 * zero duration and updates that do nothing.
 */
#include "engine/EaseActions.h"

#include <cmath>

namespace engine {

ActionEase::ActionEase(const RefPtr<FiniteTimeAction>& inner)
    : ActionInterval(inner ? inner->getDurationMicros() : 0, 0), inner_(inner) {}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void ActionEase::stop() {
    if (inner_) inner_->stop();
    Action::stop();
}

void ActionEase::update(float t) {
    if (inner_) inner_->update(ease(t));
}

float EaseExponentialIn::ease(float t) const {
    // Without this pin the formula would start at 2^-10, about 0.001, instead of 0. Halfway
    // through, at t = 0.5, it gives 2^-5, about 0.03.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return std::pow(2.0f, 10.0f * (t - 1.0f));
}

float EaseExponentialOut::ease(float t) const {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // Mirror of the In curve: t = 0.5 already gives 1 - 2^-5, about 0.97.
    return 1.0f - std::pow(2.0f, -10.0f * t);
}

float EaseExponentialInOut::ease(float t) const {
    // The textbook curve stops 2^-11 short of the ends; the ends are pinned.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const float u = 2 * t;
    // u runs from 0 to 2. The first half is the In curve at half height, the second the Out curve,
    // and both give 0.5 at u = 1, so there is no jump.
    if (u < 1) return 0.5f * std::pow(2.0f, 10.0f * (u - 1.0f));
    return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (u - 1.0f)));
}

RefPtr<EaseExponentialIn> EaseExponentialIn::create(const RefPtr<FiniteTimeAction>& inner) {
    return adoptRef(new EaseExponentialIn(inner));
}
RefPtr<EaseExponentialOut> EaseExponentialOut::create(const RefPtr<FiniteTimeAction>& inner) {
    return adoptRef(new EaseExponentialOut(inner));
}
RefPtr<EaseExponentialInOut> EaseExponentialInOut::create(const RefPtr<FiniteTimeAction>& inner) {
    return adoptRef(new EaseExponentialInOut(inner));
}

RefPtr<Action> EaseExponentialIn::clone() const {
    // The inner action is cloned too, so the copy does not share running state with the original.
    // clone returns a plain Action, hence the cast back.
    return create(inner_ ? dynamicRefCast<FiniteTimeAction>(inner_->clone()) : nullptr);
}
RefPtr<Action> EaseExponentialOut::clone() const {
    return create(inner_ ? dynamicRefCast<FiniteTimeAction>(inner_->clone()) : nullptr);
}
RefPtr<Action> EaseExponentialInOut::clone() const {
    return create(inner_ ? dynamicRefCast<FiniteTimeAction>(inner_->clone()) : nullptr);
}

}  // namespace engine
