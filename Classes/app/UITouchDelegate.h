#pragma once
// How a node takes part in the client's touch walk (UITouchEventDispatcher).
// Client nodes are not registered with the engine's touch dispatcher; they
// mix this in and set the four flags:
//   UI touch enabled       (false) the node may receive the touch itself;
//   need touch children    (false) its children are offered the touch first;
//   position check enabled (false) the node and its subtree are considered
//                                  only for touches inside its bounding box;
//   touch swallowed        (true)  once it accepted, nobody else is offered it.
// A node that receives touches must also be an engine::TouchDelegate: its
// onTouchBegan decides, and it gets moved/ended/cancelled after accepting.
class UITouchDelegate {
public:
    virtual ~UITouchDelegate() = default;

    virtual bool isUITouchEnabled() const = 0;
    virtual bool needTouchChildren() const = 0;
    virtual bool isPositionCheckEnabled() const = 0;
    virtual bool isTouchSwallowed() const = 0;
    virtual void setUITouchEnabled(bool enabled) = 0;
    virtual void setNeedTouchChildren(bool need) = 0;
    virtual void setPositionCheckEnabled(bool enabled) = 0;
    virtual void setTouchSwallowed(bool swallowed) = 0;
};

class UITouchDelegateImpl : public UITouchDelegate {
public:
    bool isUITouchEnabled() const override { return uiTouchEnabled_; }
    bool needTouchChildren() const override { return needTouchChildren_; }
    bool isPositionCheckEnabled() const override { return positionCheckEnabled_; }
    bool isTouchSwallowed() const override { return touchSwallowed_; }
    void setUITouchEnabled(bool enabled) override { uiTouchEnabled_ = enabled; }
    void setNeedTouchChildren(bool need) override { needTouchChildren_ = need; }
    void setPositionCheckEnabled(bool enabled) override { positionCheckEnabled_ = enabled; }
    void setTouchSwallowed(bool swallowed) override { touchSwallowed_ = swallowed; }

private:
    bool uiTouchEnabled_ = false;
    bool needTouchChildren_ = false;
    bool positionCheckEnabled_ = false;
    bool touchSwallowed_ = true;
};
