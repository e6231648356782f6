/*
 * Actions that change a node property over time. startWithTarget records the starting value where
 * one is needed, and update computes the result from that value and t, not from the previous
 * frame, so uneven frames do not build up an error. The To actions head for a fixed value, while
 * the By actions apply a change relative to the start. Clones are built from the duration and the
 * goal, so they pick up their own start from their own target.
 */
#include "engine/IntervalActions.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/ProgressTimer.h"

namespace engine {
namespace {

// Returns b itself from t = 1 on, because a + (b - a) may miss it by a rounding error, and
// overshoot is cut off too. A t below 0 is not clamped.
float lerp(float a, float b, float t) { return t >= 1.0f ? b : a + (b - a) * t; }

}  // namespace

RefPtr<MoveTo> MoveTo::create(float duration, Vec2 position) { return adoptRef(new MoveTo(duration, position)); }
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at start rather than at creation, so the move begins wherever earlier actions left the
    // node.
    start_ = target->getPosition();
}
void MoveTo::update(float t) {
    if (target_) target_->setPosition(lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t));
}
RefPtr<Action> MoveTo::clone() const { return create(getDuration(), end_); }

RefPtr<MoveBy> MoveBy::create(float duration, Vec2 delta) { return adoptRef(new MoveBy(duration, delta)); }
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void MoveBy::update(float t) {
    // Writes an absolute position, so two such actions on one node overwrite each other instead of
    // adding up.
    if (target_) target_->setPosition(start_ + delta_ * std::min(t, 1.0f));
}
RefPtr<Action> MoveBy::clone() const { return create(getDuration(), delta_); }

RefPtr<ScaleTo> ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }
RefPtr<ScaleTo> ScaleTo::create(float duration, float sx, float sy) { return adoptRef(new ScaleTo(duration, sx, sy)); }
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (target_) target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}
RefPtr<Action> ScaleTo::clone() const { return create(getDuration(), endX_, endY_); }

RefPtr<ScaleBy> ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }
RefPtr<ScaleBy> ScaleBy::create(float duration, float sx, float sy) { return adoptRef(new ScaleBy(duration, sx, sy)); }
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // The goal depends on the scale just read by ScaleTo, so this must follow that call: a start
    // of 2 and a factor of 1.5 give 3. ScaleTo's update then does the rest.
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}
// Passes the factors, not endX_ and endY_, which belong to the current target.
RefPtr<Action> ScaleBy::clone() const { return create(getDuration(), byX_, byY_); }

RefPtr<FadeTo> FadeTo::create(float duration, uint8_t opacity) { return adoptRef(new FadeTo(duration, opacity)); }
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}
void FadeTo::update(float t) {
    if (target_) target_->setOpacity(static_cast<uint8_t>(std::lround(lerp(start_, end_, t))));
}
RefPtr<Action> FadeTo::clone() const { return create(getDuration(), end_); }

RefPtr<FadeIn> FadeIn::create(float duration) { return adoptRef(new FadeIn(duration)); }
void FadeIn::update(float t) {
    // Ignores the node's current opacity: fading starts from 0 even if the node was fully visible.
    if (target_) target_->setOpacity(static_cast<uint8_t>(std::lround(lerp(0, 255, t))));
}
RefPtr<Action> FadeIn::clone() const { return create(getDuration()); }

RefPtr<FadeOut> FadeOut::create(float duration) { return adoptRef(new FadeOut(duration)); }
void FadeOut::update(float t) {
    // Starts from 255 whatever the current opacity. lround picks the nearest step, so t = 0.5
    // gives 127.5 and becomes 128.
    if (target_) target_->setOpacity(static_cast<uint8_t>(std::lround(lerp(255, 0, t))));
}
RefPtr<Action> FadeOut::clone() const { return create(getDuration()); }

RefPtr<RotateTo> RotateTo::create(float duration, float degrees) { return adoptRef(new RotateTo(duration, degrees)); }
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = std::fmod(target->getRotation(), 360.0f);
    diff_ = std::fmod(end_ - start_, 360.0f);
    // Takes the shorter way round: from 350 to 10 the difference is -340, which becomes 20.
    // Exactly 180 either way is left alone.
    if (diff_ > 180) diff_ -= 360;
    if (diff_ < -180) diff_ += 360;
}
void RotateTo::update(float t) {
    // Ends at start_ + diff_, which can differ from end_ by full turns; the example above ends at
    // 370, not 10.
    if (target_) target_->setRotation(t >= 1.0f ? start_ + diff_ : start_ + diff_ * t);
}
RefPtr<Action> RotateTo::clone() const { return create(getDuration(), end_); }

RefPtr<RotateBy> RotateBy::create(float duration, float degrees) { return adoptRef(new RotateBy(duration, degrees)); }
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}
void RotateBy::update(float t) {
    // The angle is not reduced, so a delta of 720 makes two full turns.
    if (target_) target_->setRotation(start_ + delta_ * std::min(t, 1.0f));
}
RefPtr<Action> RotateBy::clone() const { return create(getDuration(), delta_); }

RefPtr<DelayTime> DelayTime::create(float duration) { return adoptRef(new DelayTime(duration)); }
RefPtr<Action> DelayTime::clone() const { return create(getDuration()); }

RefPtr<ProgressFromTo> ProgressFromTo::create(float duration, float from, float to) {
    return adoptRef(new ProgressFromTo(duration, from, to, false));
}
void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (fromCurrent_) {
        // Takes the timer's percentage at start as from_; for another kind of node from_ stays as
        // it was.
        if (auto* p = dynamic_cast<ProgressTimer*>(target)) from_ = p->getPercentage();
    }
}
void ProgressFromTo::update(float t) {
    // The cast gives null for a missing target as well as for a node that is not a ProgressTimer,
    // and both are skipped.
    if (auto* p = dynamic_cast<ProgressTimer*>(target_)) p->setPercentage(lerp(from_, to_, t));
}
RefPtr<Action> ProgressFromTo::clone() const { return create(getDuration(), from_, to_); }

RefPtr<ProgressTo> ProgressTo::create(float duration, float percent) { return adoptRef(new ProgressTo(duration, percent)); }
// Leaves out from_, so a percentage read from this action's target is not carried into the copy.
RefPtr<Action> ProgressTo::clone() const { return create(getDuration(), to_); }

}  // namespace engine
