#pragma once
// A window of view size onto a larger container node, dragged by touch.
//
// The scroll view's own content size is its view size and it clips its
// children to it; the container's size is set with setContainerSize. The
// content offset is the container's position in the scroll view. Offsets run
// from minContainerOffset() to maxContainerOffset(): content shorter than the
// view sticks to the top, narrower content to the left.
//
// Touch: a targeted delegate (priority 0, not swallowing, unless set) that
// claims touches beginning inside the view. Moving more than kDragThreshold
// points starts a drag, which moves the container along the allowed direction;
// with bouncing the drag may go past the ends and the container slides back
// when the touch ends, otherwise it stops at them. No deceleration.
#include "engine/Layer.h"

namespace engine {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView*) {}
};

class ScrollView : public Layer {
public:
    enum class Direction { Horizontal, Vertical, Both };
    static constexpr float kDragThreshold = 7;
    static constexpr float kRelocateDuration = 0.15f;

    static RefPtr<ScrollView> create(Size viewSize, const RefPtr<Node>& container = nullptr);

    void setViewSize(Size s);
    Size getViewSize() const { return getContentSize(); }
    void setContainer(const RefPtr<Node>& container);
    Node* getContainer() const { return container_.get(); }
    void setContainerSize(Size s);
    Size getContainerSize() const;

    // Animated: the container slides there over kRelocateDuration.
    void setContentOffset(Vec2 offset, bool animated = false);
    void setContentOffsetInDuration(Vec2 offset, float duration);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;

    virtual void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }
    void setBounceable(bool b) { bounceable_ = b; }
    bool isBounceable() const { return bounceable_; }
    bool isDragging() const { return dragging_; }
    // True once the current touch has moved past the drag threshold.
    bool isTouchMoved() const { return touchMoved_; }

    void setDelegate(ScrollViewDelegate* d) { delegate_ = d; }
    ScrollViewDelegate* getDelegate() const { return delegate_; }

    // Whether a world point lies inside the view.
    bool isPointInView(Vec2 worldPoint) const;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

protected:
    ScrollView();
    bool initWithViewSize(Size viewSize, const RefPtr<Node>& container);
    // Called after every change of the offset.
    virtual void didScroll();
    Vec2 clampOffset(Vec2 offset) const;
    void relocateContainer(bool animated);

    RefPtr<Node> container_;
    ScrollViewDelegate* delegate_ = nullptr;
    Direction direction_ = Direction::Both;
    bool bounceable_ = true;
    bool dragging_ = false;
    bool touchMoved_ = false;
    int touchId_ = -1;
};

}  // namespace engine
