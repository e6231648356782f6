/*
 * Animates position, scale, opacity, rotation or progress, plus a plain wait. A factory stores the
 * duration with an end value or a relative amount. Classes whose path depends on the target's
 * current state override startWithTarget(), which has to run before update(t) moves the property;
 * the fades with fixed ends and the wait do without it. Start values are therefore per-run state,
 * while the constructor arguments are the settings a clone needs.
 */
#pragma once
// Actions that change one property of their target over a duration.
#include "engine/Action.h"
#include "engine/Geometry.h"

namespace engine {

class MoveTo : public ActionInterval {
public:
    static RefPtr<MoveTo> create(float duration, Vec2 position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    MoveTo(float d, Vec2 p) : ActionInterval(d), end_(p) {}
    // Only end_ comes from the constructor; start_ means nothing until the action has been started
    // on a target.
    Vec2 start_, end_;
};

class MoveBy : public ActionInterval {
public:
    static RefPtr<MoveBy> create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    MoveBy(float d, Vec2 delta) : ActionInterval(d), delta_(delta) {}
    // Keeps the offset rather than an end point, so the destination is not known until start_ is.
    Vec2 start_, delta_;
};

class ScaleTo : public ActionInterval {
public:
    static RefPtr<ScaleTo> create(float duration, float scale);
    static RefPtr<ScaleTo> create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    ScaleTo(float d, float sx, float sy) : ActionInterval(d), endX_(sx), endY_(sy) {}
    float startX_ = 1, startY_ = 1, endX_, endY_;
};

// Multiplies the scale at the start by the factors.
class ScaleBy : public ScaleTo {
public:
    static RefPtr<ScaleBy> create(float duration, float scale);
    static RefPtr<ScaleBy> create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    RefPtr<Action> clone() const override;

protected:
    ScaleBy(float d, float sx, float sy) : ScaleTo(d, sx, sy), byX_(sx), byY_(sy) {}
    // The factors are kept apart from the inherited endX_ and endY_, which the constructor fills
    // with the same numbers only until the start. A factor of 2 on a node at scale 1.5 needs an
    // end of 3, which the inherited update() then heads for. A clone must be built from these
    // factors, not from the ends.
    float byX_, byY_;
};

// From the opacity at the start to `opacity`.
class FadeTo : public ActionInterval {
public:
    static RefPtr<FadeTo> create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    FadeTo(float d, uint8_t o) : ActionInterval(d), end_(o) {}
    // A fade may go downwards, so the difference needs a signed type wider than uint8_t: 200 to 50
    // is -150, which would wrap to 106.
    uint8_t start_ = 255, end_;
};

// From fully transparent to opaque, whatever the opacity at the start.
class FadeIn : public ActionInterval {
public:
    static RefPtr<FadeIn> create(float duration);
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    explicit FadeIn(float d) : ActionInterval(d) {}
};

// From opaque to fully transparent, whatever the opacity at the start.
class FadeOut : public ActionInterval {
public:
    static RefPtr<FadeOut> create(float duration);
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    explicit FadeOut(float d) : ActionInterval(d) {}
};

// Turns the short way round to `degrees` (clockwise positive).
class RotateTo : public ActionInterval {
public:
    static RefPtr<RotateTo> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    RotateTo(float d, float deg) : ActionInterval(d), end_(deg) {}
    // diff_ is the signed turn, which depends on start_ and so cannot be set at construction.
    // Going from 350 to 10 degrees the short way is +20, not -340.
    float start_ = 0, diff_ = 0, end_;
};

class RotateBy : public ActionInterval {
public:
    static RefPtr<RotateBy> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    RotateBy(float d, float deg) : ActionInterval(d), delta_(deg) {}
    // Stored as given, without reduction to one turn: 720 stays 720.
    float start_ = 0, delta_;
};

class DelayTime : public ActionInterval {
public:
    static RefPtr<DelayTime> create(float duration);
    // Empty on purpose: only the duration passed to ActionInterval matters, and the target is left
    // untouched.
    void update(float) override {}
    RefPtr<Action> clone() const override;

protected:
    explicit DelayTime(float d) : ActionInterval(d) {}
};

// Percentage of a ProgressTimer target, from its value at the start (ProgressTo)
// or from a given one.
class ProgressFromTo : public ActionInterval {
public:
    static RefPtr<ProgressFromTo> create(float duration, float fromPercent, float toPercent);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    ProgressFromTo(float d, float from, float to, bool fromCurrent)
        : ActionInterval(d), from_(from), to_(to), fromCurrent_(fromCurrent) {}
    float from_, to_;
    // True when from_ is to be replaced by the target's own percentage at the start, which is why
    // from_ is not const.
    bool fromCurrent_;
};

class ProgressTo : public ProgressFromTo {
public:
    static RefPtr<ProgressTo> create(float duration, float percent);
    RefPtr<Action> clone() const override;

protected:
    // The 0 is a placeholder for from_; passing true for fromCurrent is what makes this class
    // differ from its base, whose startWithTarget() and update() it reuses.
    ProgressTo(float d, float to) : ProgressFromTo(d, 0, to, true) {}
};

}  // namespace engine
