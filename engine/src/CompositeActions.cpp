#include "engine/CompositeActions.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace engine {
namespace {

std::vector<RefPtr<FiniteTimeAction>> withoutNulls(std::vector<RefPtr<FiniteTimeAction>> actions) {
    std::erase_if(actions, [](const auto& a) { return !a; });
    return actions;
}

std::vector<RefPtr<FiniteTimeAction>> cloneAll(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    std::vector<RefPtr<FiniteTimeAction>> out;
    out.reserve(actions.size());
    for (const auto& a : actions) out.push_back(dynamicRefCast<FiniteTimeAction>(a->clone()));
    return out;
}

// Progress t as a goal for the elapsed time of an action driven by an ease.
int64_t goalFor(float t, int64_t duration) {
    if (t >= 1.0f) return duration;
    if (t <= 0.0f) return 0;
    return std::llround(static_cast<double>(t) * static_cast<double>(duration));
}

}  // namespace

// ---- Sequence ----

RefPtr<Sequence> Sequence::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
    actions = withoutNulls(std::move(actions));
    int64_t total = 0;
    for (const auto& a : actions) total += a->getDurationMicros();
    return adoptRef(new Sequence(std::move(actions), total));
}

Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> actions, int64_t duration)
    : ActionInterval(duration, 0), actions_(std::move(actions)) {}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
    currentStarted_ = false;
    Action::stop();
}

int64_t Sequence::step(int64_t dtMicros) {
    if (done_ || !target_) return dtMicros;
    elapsed_ = std::min(duration_, elapsed_ + dtMicros);
    int64_t rest = dtMicros;
    while (current_ < actions_.size()) {
        RefPtr<FiniteTimeAction> a = actions_[current_];
        if (!currentStarted_) {
            a->startWithTarget(target_);
            currentStarted_ = true;
        }
        rest = a->step(rest);
        if (!target_) return 0;  // stopped by what the step did
        if (!a->isDone()) return 0;
        a->stop();
        ++current_;
        currentStarted_ = false;
    }
    done_ = true;
    elapsed_ = duration_;
    return rest;
}

void Sequence::update(float t) {
    const int64_t goal = goalFor(t, duration_);
    if (goal > elapsed_)
        step(goal - elapsed_);
    else if (t >= 1.0f)
        step(0);
}

RefPtr<Action> Sequence::clone() const { return create(cloneAll(actions_)); }

// ---- Spawn ----

RefPtr<Spawn> Spawn::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
    actions = withoutNulls(std::move(actions));
    int64_t longest = 0;
    for (const auto& a : actions) longest = std::max(longest, a->getDurationMicros());
    return adoptRef(new Spawn(std::move(actions), longest));
}

Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> actions, int64_t duration)
    : ActionInterval(duration, 0), actions_(std::move(actions)) {}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (const auto& a : actions_) {
        if (!target_) return;
        a->startWithTarget(target);
    }
}

void Spawn::stop() {
    for (const auto& a : actions_)
        if (!a->isDone()) a->stop();
    Action::stop();
}

int64_t Spawn::step(int64_t dtMicros) {
    if (done_ || !target_) return dtMicros;
    elapsed_ += dtMicros;
    for (size_t i = 0; i < actions_.size(); ++i) {
        RefPtr<FiniteTimeAction> a = actions_[i];
        if (a->isDone()) continue;
        a->step(dtMicros);
        if (!target_) return 0;
        if (a->isDone()) a->stop();
    }
    if (elapsed_ < duration_) return 0;
    const int64_t left = elapsed_ - duration_;
    elapsed_ = duration_;
    done_ = true;
    return left;
}

void Spawn::update(float t) {
    const int64_t goal = goalFor(t, duration_);
    if (goal > elapsed_)
        step(goal - elapsed_);
    else if (t >= 1.0f)
        step(0);
}

RefPtr<Action> Spawn::clone() const { return create(cloneAll(actions_)); }

// ---- Repeat ----

RefPtr<Repeat> Repeat::create(const RefPtr<FiniteTimeAction>& action, unsigned times) {
    if (!action) {
        ENGINE_LOG_ERROR("ENGINE", "Repeat: null action");
        return nullptr;
    }
    return adoptRef(new Repeat(action, times));
}

Repeat::Repeat(const RefPtr<FiniteTimeAction>& action, unsigned times)
    : ActionInterval(action->getDurationMicros() * static_cast<int64_t>(times), 0), inner_(action), times_(times) {}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    rounds_ = 0;
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (!inner_->isDone()) inner_->stop();
    Action::stop();
}

int64_t Repeat::step(int64_t dtMicros) {
    if (done_ || !target_) return dtMicros;
    elapsed_ = std::min(duration_, elapsed_ + dtMicros);
    int64_t rest = dtMicros;
    while (rounds_ < times_) {
        rest = inner_->step(rest);
        if (!target_) return 0;
        if (!inner_->isDone()) return 0;
        inner_->stop();
        if (++rounds_ < times_) inner_->startWithTarget(target_);
    }
    done_ = true;
    elapsed_ = duration_;
    return rest;
}

void Repeat::update(float t) {
    const int64_t goal = goalFor(t, duration_);
    if (goal > elapsed_)
        step(goal - elapsed_);
    else if (t >= 1.0f)
        step(0);
}

RefPtr<Action> Repeat::clone() const {
    return create(dynamicRefCast<FiniteTimeAction>(inner_->clone()), times_);
}

// ---- RepeatForever ----

RefPtr<RepeatForever> RepeatForever::create(const RefPtr<FiniteTimeAction>& action) {
    if (!action) {
        ENGINE_LOG_ERROR("ENGINE", "RepeatForever: null action");
        return nullptr;
    }
    return adoptRef(new RepeatForever(action));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

int64_t RepeatForever::step(int64_t dtMicros) {
    if (!target_) return dtMicros;
    if (inner_->getDurationMicros() == 0) {
        // Once per frame, or it would spin for ever.
        inner_->step(dtMicros);
        if (!target_) return 0;
        inner_->stop();
        inner_->startWithTarget(target_);
        return 0;
    }
    int64_t rest = dtMicros;
    for (;;) {
        rest = inner_->step(rest);
        if (!target_ || !inner_->isDone()) return 0;
        inner_->stop();
        inner_->startWithTarget(target_);
    }
}

RefPtr<Action> RepeatForever::clone() const {
    return create(dynamicRefCast<FiniteTimeAction>(inner_->clone()));
}

}  // namespace engine
