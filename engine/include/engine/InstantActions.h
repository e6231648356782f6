/*
 * Provides one-shot steps that call a function, change a node's visibility or position, or detach
 * it from its parent. Each class puts its effect in an override of execute() and takes its
 * settings through create(), since the constructors are protected. The clone() overrides written
 * inline hand the stored settings back to create(), so the new action shares no state with the old
 * one.
 */
#pragma once
// Actions of no duration, for sequences.
#include <functional>

#include "engine/Action.h"
#include "engine/Geometry.h"

namespace engine {

class CallFunc : public ActionInstant {
public:
    static RefPtr<CallFunc> create(std::function<void()> fn);
    RefPtr<Action> clone() const override;

protected:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    void execute() override;
    // Owned by the action, so captures made by value live as long as it does; anything captured by
    // reference or raw pointer must outlive the action.
    std::function<void()> fn_;
};

// Calls back with the target.
class CallFuncN : public ActionInstant {
public:
    static RefPtr<CallFuncN> create(std::function<void(Node*)> fn);
    RefPtr<Action> clone() const override;

protected:
    explicit CallFuncN(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}
    void execute() override;
    std::function<void(Node*)> fn_;
};

class Show : public ActionInstant {
public:
    static RefPtr<Show> create();
    RefPtr<Action> clone() const override { return create(); }

protected:
    Show() = default;
    void execute() override;
};

class Hide : public ActionInstant {
public:
    static RefPtr<Hide> create();
    RefPtr<Action> clone() const override { return create(); }

protected:
    Hide() = default;
    void execute() override;
};

class ToggleVisibility : public ActionInstant {
public:
    static RefPtr<ToggleVisibility> create();
    RefPtr<Action> clone() const override { return create(); }

protected:
    ToggleVisibility() = default;
    void execute() override;
};

class Place : public ActionInstant {
public:
    static RefPtr<Place> create(Vec2 position);
    RefPtr<Action> clone() const override { return create(position_); }

protected:
    explicit Place(Vec2 p) : position_(p) {}
    void execute() override;
    Vec2 position_;
};

// Removes the target from its parent (with cleanup by default, which also
// stops the action running it).
class RemoveSelf : public ActionInstant {
public:
    static RefPtr<RemoveSelf> create(bool cleanup = true);
    // Passes cleanup_ explicitly because create() defaults to true: without the argument, a clone
    // of a RemoveSelf made with false would clean up.
    RefPtr<Action> clone() const override { return create(cleanup_); }

protected:
    explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}
    void execute() override;
    bool cleanup_;
};

}  // namespace engine
