/*
 * Actions whose whole effect happens in a single execute call: running a callback, or changing the
 * visibility, position or parent of target_. An empty callback is skipped.
 */
#include "engine/InstantActions.h"

#include "engine/Node.h"

namespace engine {

RefPtr<CallFunc> CallFunc::create(std::function<void()> fn) { return adoptRef(new CallFunc(std::move(fn))); }
void CallFunc::execute() {
    if (fn_) {
        auto fn = fn_;  // the call may stop and drop this action
        fn();
    }
}
// Copies the function object: values it captured are duplicated, while captured pointers still
// lead to the same objects.
RefPtr<Action> CallFunc::clone() const { return create(fn_); }

RefPtr<CallFuncN> CallFuncN::create(std::function<void(Node*)> fn) { return adoptRef(new CallFuncN(std::move(fn))); }
void CallFuncN::execute() {
    if (fn_) {
        // Copied for the same reason as in CallFunc: the callback may destroy this action while it
        // runs.
        auto fn = fn_;
        fn(target_);
    }
}
RefPtr<Action> CallFuncN::clone() const { return create(fn_); }

RefPtr<Show> Show::create() { return adoptRef(new Show()); }
// Uses target_ without a check, as do the actions below, so a target must be set before execute.
void Show::execute() { target_->setVisible(true); }

RefPtr<Hide> Hide::create() { return adoptRef(new Hide()); }
void Hide::execute() { target_->setVisible(false); }

RefPtr<ToggleVisibility> ToggleVisibility::create() { return adoptRef(new ToggleVisibility()); }
// Reads the state when it runs, so two runs in a row restore it.
void ToggleVisibility::execute() { target_->setVisible(!target_->isVisible()); }

RefPtr<Place> Place::create(Vec2 position) { return adoptRef(new Place(position)); }
void Place::execute() { target_->setPosition(position_); }

RefPtr<RemoveSelf> RemoveSelf::create(bool cleanup) { return adoptRef(new RemoveSelf(cleanup)); }
// Removal may release the target or this action, so nothing is touched afterwards.
void RemoveSelf::execute() { target_->removeFromParentAndCleanup(cleanup_); }

}  // namespace engine
