/*
 * Lets one touch drag a container node behind a clipped view. The container's position is the
 * scroll offset, with no second copy to keep in step. A touch is claimed in onTouchBegan, becomes
 * a drag once it has moved far enough, and on release relocateContainer slides the content back
 * into range. Slides share one action tag and one schedule key, so a new touch or a new offset can
 * cancel the running one.
 */
#include "engine/ScrollView.h"

#include <algorithm>

#include "engine/CompositeActions.h"
#include "engine/InstantActions.h"
#include "engine/IntervalActions.h"
#include "engine/Touch.h"

namespace engine {
namespace {
constexpr int kRelocateActionTag = 0x5C011;
const char* const kRelocateKey = "engine.scrollview.relocate";

// Walks up through the parents, because one hidden ancestor is enough to hide the node.
bool visibleInTree(const Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}
}  // namespace

RefPtr<ScrollView> ScrollView::create(Size viewSize, const RefPtr<Node>& container) {
    auto v = adoptRef(new ScrollView());
    if (!v->initWithViewSize(viewSize, container)) return nullptr;
    return v;
}

ScrollView::ScrollView() = default;

bool ScrollView::initWithViewSize(Size viewSize, const RefPtr<Node>& container) {
    if (!Layer::init()) return false;
    setContentSize(viewSize);
    setClipsToBounds(true);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    setContainer(container ? container : Node::create());
    return true;
}

void ScrollView::setViewSize(Size s) { setContentSize(s); }

void ScrollView::setContainer(const RefPtr<Node>& container) {
    // Null is ignored, so a container once set is never lost; the methods below use container_
    // without checking.
    if (!container || container == container_) return;
    if (container_) removeChild(container_.get(), true);
    container_ = container;
    container_->setIgnoreAnchorPointForPosition(false);
    // With the anchor at the origin, the position is that of the container's own (0, 0) corner,
    // which the offset limits assume.
    container_->setAnchorPoint(Vec2(0, 0));
    container_->setPosition(0, 0);
    addChild(container_);
}

void ScrollView::setContainerSize(Size s) { container_->setContentSize(s); }

Size ScrollView::getContainerSize() const { return container_->getContentSize(); }

Vec2 ScrollView::getContentOffset() const { return container_->getPosition(); }

// A view 300 wide with content 500 wide lets x run from -200 to 0. Content 100 high in a view 400
// high gives y = 300, and maxContainerOffset gives 300 too, so short content is pinned with its
// upper edge at the view's height.
Vec2 ScrollView::minContainerOffset() const {
    const Size view = getViewSize();
    const Size c = getContainerSize();
    return {std::min(0.0f, view.width - c.width * container_->getScaleX()),
            view.height - c.height * container_->getScaleY()};
}

Vec2 ScrollView::maxContainerOffset() const {
    return {0.0f, std::max(0.0f, minContainerOffset().y)};
}

Vec2 ScrollView::clampOffset(Vec2 o) const {
    const Vec2 lo = minContainerOffset();
    const Vec2 hi = maxContainerOffset();
    return {std::clamp(o.x, lo.x, hi.x), std::clamp(o.y, lo.y, hi.y)};
}

// The offset is taken as given, without clamping. The direct path first stops a running slide,
// which would otherwise go on moving the container.
void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kRelocateDuration);
        return;
    }
    container_->stopActionByTag(kRelocateActionTag);
    unschedule(kRelocateKey);
    container_->setPosition(offset);
    didScroll();
}

void ScrollView::setContentOffsetInDuration(Vec2 offset, float duration) {
    container_->stopActionByTag(kRelocateActionTag);
    auto self = this;
    auto slide = Sequence::create(MoveTo::create(duration, offset), CallFunc::create([self] {
                                      self->unschedule(kRelocateKey);
                                      self->didScroll();
                                  }));
    slide->setTag(kRelocateActionTag);
    container_->runAction(slide);
    // Interval 0 tells the delegate about each frame of the slide; the CallFunc ends this and
    // reports the final position.
    schedule([self](float) { self->didScroll(); }, 0, kRelocateKey);
}

void ScrollView::relocateContainer(bool animated) {
    const Vec2 now = getContentOffset();
    const Vec2 target = clampOffset(now);
    if (!(target == now)) setContentOffset(target, animated);
}

void ScrollView::didScroll() {
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

bool ScrollView::isPointInView(Vec2 worldPoint) const {
    const Vec2 local = convertToNodeSpace(worldPoint);
    const Size view = getViewSize();
    return Rect(0, 0, view.width, view.height).containsPoint(local);
}

bool ScrollView::onTouchBegan(Touch* touch) {
    // A touchId_ of -1 means no touch is held, so a second finger is refused while the first is
    // down.
    if (touchId_ != -1 || !isRunning() || !visibleInTree(this)) return false;
    if (!isPointInView(touch->getLocation())) return false;
    touchId_ = touch->getID();
    dragging_ = false;
    touchMoved_ = false;
    // Halts a slide in progress, so that it does not pull the content away from the finger.
    container_->stopActionByTag(kRelocateActionTag);
    unschedule(kRelocateKey);
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (touch->getID() != touchId_) return;
    const Vec2 now = convertToNodeSpace(touch->getLocation());
    if (!touchMoved_) {
        // Distances are measured in the view's own space, so the threshold scales with the view.
        // Shorter movements leave the content still.
        if (now.distance(convertToNodeSpace(touch->getStartLocation())) < kDragThreshold) return;
        touchMoved_ = true;
        dragging_ = true;
    }
    // Only the step since the previous event is applied, so the content does not jump by the
    // threshold distance when the drag starts.
    Vec2 delta = now - convertToNodeSpace(touch->getPreviousLocation());
    if (direction_ == Direction::Horizontal) delta.y = 0;
    if (direction_ == Direction::Vertical) delta.x = 0;
    Vec2 offset = getContentOffset() + delta;
    // With bouncing on, the content may leave its range here and is brought back when the touch
    // ends.
    if (!bounceable_) offset = clampOffset(offset);
    container_->setPosition(offset);
    didScroll();
}

void ScrollView::onTouchEnded(Touch* touch) {
    if (touch->getID() != touchId_) return;
    touchId_ = -1;
    if (dragging_) relocateContainer(true);
    dragging_ = false;
}

void ScrollView::onTouchCancelled(Touch* touch) { onTouchEnded(touch); }

}  // namespace engine
