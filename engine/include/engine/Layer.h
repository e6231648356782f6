#pragma once
// A full-screen container (content size = design size, positioned by its
// bottom-left corner) that can take touches and the back key.
//
// Touch: with touch enabled the layer registers itself as a targeted touch
// delegate while it runs, at its touch priority (default 0, lower is offered
// first) and with its swallow flag (default true). Its own onTouchBegan
// answers false; subclasses override the four handlers.
//
// Back key: Director::handleBackKey() calls keyBackClicked() on the top-most
// running, visible layer that has the back key enabled.
#include "engine/Node.h"
#include "engine/TouchDelegate.h"

namespace engine {

class Layer : public Node, public TouchDelegate {
public:
    static RefPtr<Layer> create();
    bool init() override;
    ~Layer() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return swallowsTouches_; }

    void setBackKeyEnabled(bool enabled) { backKeyEnabled_ = enabled; }
    bool isBackKeyEnabled() const { return backKeyEnabled_; }
    virtual void keyBackClicked() {}

    bool onTouchBegan(Touch* touch) override;

    void onEnter() override;
    void onExit() override;

protected:
    Layer() = default;
    // Registers with the touch dispatcher; subclasses may register differently.
    virtual void registerWithTouchDispatcher();
    void unregisterFromTouchDispatcher();

private:
    bool touchEnabled_ = false;
    int touchPriority_ = 0;
    bool swallowsTouches_ = true;
    bool backKeyEnabled_ = false;
    bool registered_ = false;
};

}  // namespace engine
