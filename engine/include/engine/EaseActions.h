#pragma once
// Eases: run an inner action with its progress reshaped. Both ends are exact:
// progress 0 and 1 map to 0 and 1, so an eased move ends on its end value.
#include "engine/Action.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }
    virtual float ease(float t) const = 0;

protected:
    explicit ActionEase(const RefPtr<FiniteTimeAction>& inner);
    RefPtr<FiniteTimeAction> inner_;
};

class EaseExponentialIn : public ActionEase {
public:
    static RefPtr<EaseExponentialIn> create(const RefPtr<FiniteTimeAction>& inner);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;

protected:
    using ActionEase::ActionEase;
};

class EaseExponentialOut : public ActionEase {
public:
    static RefPtr<EaseExponentialOut> create(const RefPtr<FiniteTimeAction>& inner);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;

protected:
    using ActionEase::ActionEase;
};

class EaseExponentialInOut : public ActionEase {
public:
    static RefPtr<EaseExponentialInOut> create(const RefPtr<FiniteTimeAction>& inner);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;

protected:
    using ActionEase::ActionEase;
};

}  // namespace engine
