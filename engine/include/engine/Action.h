#pragma once
// The base of timed actions.
//
// Actions are stepped with frame time in whole microseconds. A step that
// finishes an action hands back the part of dt it did not need, which a
// sequence gives to its next action, a repeat to its next round; so a 0.5 s
// move followed by a call-back calls back in the frame whose time crosses
// 0.5 s, whatever the frame length. Finishing actions set their end value
// exactly.
//
// An action runs on one target at a time (clone() it for another). The
// ActionManager starts, steps and stops it; Node::runAction is the usual way.
#include <cstdint>

#include "engine/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target);
    // Detaches from the target; a stopped action does nothing more.
    virtual void stop();
    virtual bool isDone() const { return done_; }
    // Advances by dt. Returns the part of dt left over once the action has
    // finished (0 while it runs; all of dt when it had finished already).
    virtual int64_t step(int64_t dtMicros) = 0;
    virtual RefPtr<Action> clone() const = 0;

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;

    Node* target_ = nullptr;
    bool done_ = false;

private:
    int tag_ = kInvalidTag;
};

// An action with a known duration; update(t) sets its state at progress t in
// [0, 1] (eases drive actions through it).
class FiniteTimeAction : public Action {
public:
    int64_t getDurationMicros() const { return duration_; }
    float getDuration() const { return static_cast<float>(duration_) / 1e6f; }
    virtual void update(float t) = 0;

protected:
    explicit FiniteTimeAction(int64_t durationMicros) : duration_(durationMicros < 0 ? 0 : durationMicros) {}

    int64_t duration_;
};

// Seconds to whole microseconds, rounded to the nearest.
int64_t secondsToMicros(float seconds);

// An action spread over its duration. Leaf actions implement update(t); the
// step keeps the elapsed time and calls update(1) exactly once at the end.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    int64_t step(int64_t dtMicros) override;
    int64_t getElapsedMicros() const { return elapsed_; }

protected:
    explicit ActionInterval(float durationSeconds) : FiniteTimeAction(secondsToMicros(durationSeconds)) {}
    explicit ActionInterval(int64_t durationMicros, int) : FiniteTimeAction(durationMicros) {}

    int64_t elapsed_ = 0;
};

// An action of no duration: it acts once, in the step that reaches it, and
// hands back the whole dt.
class ActionInstant : public FiniteTimeAction {
public:
    int64_t step(int64_t dtMicros) override;
    void update(float t) override;

protected:
    ActionInstant() : FiniteTimeAction(0) {}
    virtual void execute() = 0;
};

}  // namespace engine
