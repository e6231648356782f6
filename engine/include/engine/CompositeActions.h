#pragma once
// Actions made of actions. Each passes the leftover time of a finished part on:
// a sequence to its next action, a repeat to its next round.
#include <vector>

#include "engine/Action.h"

namespace engine {

// One action after another; null entries are skipped.
class Sequence : public ActionInterval {
public:
    static RefPtr<Sequence> create(std::vector<RefPtr<FiniteTimeAction>> actions);
    template <typename... A>
    static RefPtr<Sequence> create(const RefPtr<A>&... actions) {
        return create(std::vector<RefPtr<FiniteTimeAction>>{RefPtr<FiniteTimeAction>(actions)...});
    }

    void startWithTarget(Node* target) override;
    void stop() override;
    int64_t step(int64_t dtMicros) override;
    // Moves forward to progress t (used under an ease; never moves back).
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    Sequence(std::vector<RefPtr<FiniteTimeAction>> actions, int64_t duration);
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    size_t current_ = 0;
    bool currentStarted_ = false;
};

// Actions side by side; it lasts as long as its longest action and ends with it.
class Spawn : public ActionInterval {
public:
    static RefPtr<Spawn> create(std::vector<RefPtr<FiniteTimeAction>> actions);
    template <typename... A>
    static RefPtr<Spawn> create(const RefPtr<A>&... actions) {
        return create(std::vector<RefPtr<FiniteTimeAction>>{RefPtr<FiniteTimeAction>(actions)...});
    }

    void startWithTarget(Node* target) override;
    void stop() override;
    int64_t step(int64_t dtMicros) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    Spawn(std::vector<RefPtr<FiniteTimeAction>> actions, int64_t duration);
    std::vector<RefPtr<FiniteTimeAction>> actions_;
};

// Runs an action `times` times in a row.
class Repeat : public ActionInterval {
public:
    static RefPtr<Repeat> create(const RefPtr<FiniteTimeAction>& action, unsigned times);

    void startWithTarget(Node* target) override;
    void stop() override;
    int64_t step(int64_t dtMicros) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    unsigned getCompletedRounds() const { return rounds_; }

protected:
    Repeat(const RefPtr<FiniteTimeAction>& action, unsigned times);
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_;
    unsigned rounds_ = 0;
};

// Runs an action again and again until stopped. An action of no duration runs
// once per frame.
class RepeatForever : public Action {
public:
    static RefPtr<RepeatForever> create(const RefPtr<FiniteTimeAction>& action);

    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    int64_t step(int64_t dtMicros) override;
    RefPtr<Action> clone() const override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

protected:
    explicit RepeatForever(const RefPtr<FiniteTimeAction>& action) : inner_(action) {}
    RefPtr<FiniteTimeAction> inner_;
};

}  // namespace engine
