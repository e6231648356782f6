/*
 * Scene graph node: geometry, look, children, running state, and actions and timers delegated to
 * the managers owned by the Director. Children sit in children_, sorted by z order, each with a
 * raw parent_ pointer back, while the list holds the owning references. Changes to geometry or
 * look bump a global scene revision so that others can notice them. Attaching to a running parent
 * triggers onEnter, detaching triggers onExit, and both spread down the tree. Work given to a node
 * that is not running is registered as paused and starts once onEnter resumes it.
 */
#include "engine/Node.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SceneRevision.h"
#include "engine/Scheduler.h"

namespace engine {
namespace {

uint64_t nextArrival() {
    static uint64_t counter = 0;
    return ++counter;
}

// Common path of the plain property setters: storing an equal value has no effect, so repeated
// calls with the same value cause no new scene revision. Unlike markDirty it leaves
// visualRevision_ alone.
template <typename T>
bool assignIfChanged(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    bumpSceneRevision();
    return true;
}

}  // namespace

RefPtr<Node> Node::create() {
    auto n = adoptRef(new Node());
    n->init();
    return n;
}

Node::Node() : orderOfArrival_(nextArrival()) {}

Node::~Node() {
    // Children may outlive us when someone else holds them.
    for (auto& child : children_) child->parent_ = nullptr;
    Director* d = Director::getInstance();
    // Both managers were handed this address, and scheduled lambdas capture it, so nothing may
    // stay registered past this point.
    d->getScheduler()->removeTarget(this);
    d->getActionManager()->forgetTarget(this);
    if (!children_.empty()) bumpSceneRevision();
}

// For changes to the node's own content or its child list, which no simple property comparison
// would detect.
void Node::markDirty() {
    ++visualRevision_;
    bumpSceneRevision();
}

Scheduler* Node::getScheduler() const { return Director::getInstance()->getScheduler(); }
ActionManager* Node::getActionManager() const { return Director::getInstance()->getActionManager(); }

// ---- geometry ----

void Node::setPosition(Vec2 p) { assignIfChanged(position_, p); }
void Node::setAnchorPoint(Vec2 a) { assignIfChanged(anchor_, a); }
// The anchor is a fraction of the content size: (0.5, 0.5) on a 100 by 50 node gives (50, 25).
Vec2 Node::getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}
void Node::setIgnoreAnchorPointForPosition(bool ignore) { assignIfChanged(ignoreAnchor_, ignore); }
void Node::setContentSize(const Size& s) { assignIfChanged(contentSize_, s); }
void Node::setScale(float s) { setScale(s, s); }
void Node::setScale(float sx, float sy) {
    assignIfChanged(scaleX_, sx);
    assignIfChanged(scaleY_, sy);
}
void Node::setScaleX(float sx) { assignIfChanged(scaleX_, sx); }
void Node::setScaleY(float sy) { assignIfChanged(scaleY_, sy); }
void Node::setRotation(float degrees) { assignIfChanged(rotation_, degrees); }

// In the parent's coordinates, covering this node's content size but not children that reach
// beyond it.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// ---- look ----

void Node::setVisible(bool v) { assignIfChanged(visible_, v); }
void Node::setOpacity(uint8_t o) { assignIfChanged(opacity_, o); }
void Node::setColor(const Color3B& c) { assignIfChanged(color_, c); }
void Node::setCascadeOpacityEnabled(bool on) { assignIfChanged(cascadeOpacity_, on); }
void Node::setCascadeColorEnabled(bool on) { assignIfChanged(cascadeColor_, on); }
void Node::setDrawEffect(DrawEffect e) { assignIfChanged(drawEffect_, e); }
void Node::setClipsToBounds(bool clip) { assignIfChanged(clipsToBounds_, clip); }

// Multiplies up the tree, stopping at the first parent that does not cascade. Own opacity 128
// under a displayed 128 gives 128 * 128 / 255 = 64, rounded down.
uint8_t Node::getDisplayedOpacity() const {
    unsigned o = opacity_;
    if (parent_ && parent_->cascadeOpacity_) o = o * parent_->getDisplayedOpacity() / 255;
    return static_cast<uint8_t>(o);
}

// Same scheme per channel: 200 under a parent value of 100 gives 78, and a white parent changes
// nothing.
Color3B Node::getDisplayedColor() const {
    if (!parent_ || !parent_->cascadeColor_) return color_;
    const Color3B p = parent_->getDisplayedColor();
    return {static_cast<uint8_t>(color_.r * p.r / 255), static_cast<uint8_t>(color_.g * p.g / 255),
            static_cast<uint8_t>(color_.b * p.b / 255)};
}

// ---- hierarchy ----

void Node::addChild(const RefPtr<Node>& child) { addChild(child, child ? child->zOrder_ : 0); }

// The null test is needed here because the tag is read before canAdopt gets to reject the child.
void Node::addChild(const RefPtr<Node>& child, int localZOrder) {
    addChild(child, localZOrder, child ? child->tag_ : kInvalidTag);
}

namespace {

// Guards the tree shape: one parent per node and no cycles. With an ancestor as a child, walks
// along parent_, such as the one in getNodeToWorldTransform, would never end.
bool canAdopt(const Node* parent, const Node* child) {
    if (!child) {
        ENGINE_LOG_ERROR("ENGINE", "addChild: null child ignored");
        return false;
    }
    if (child->getParent() || child == parent) {
        ENGINE_LOG_ERROR("ENGINE", "addChild: child already has a parent, ignored");
        return false;
    }
    for (const Node* p = parent->getParent(); p; p = p->getParent()) {
        if (p == child) {
            ENGINE_LOG_ERROR("ENGINE", "addChild: child is an ancestor, ignored");
            return false;
        }
    }
    return true;
}

}  // namespace

void Node::addChild(const RefPtr<Node>& child, int localZOrder, const std::string& name) {
    // Checked before the name is written, so a rejected child keeps its old name.
    if (!canAdopt(this, child.get())) return;
    child->name_ = name;
    addChild(child, localZOrder, child->tag_);
}

void Node::addChild(const RefPtr<Node>& child, int localZOrder, int tag) {
    if (!canAdopt(this, child.get())) return;
    child->tag_ = tag;
    // The child is fully linked before its callbacks run, so onEnter can already use its parent
    // and siblings.
    child->parent_ = this;
    insertChild(child, localZOrder);
    markDirty();
    if (running_) {
        child->onEnter();
        // onEnter may have removed the child or moved it elsewhere.
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
    }
}

// Keeps children_ sorted by z. upper_bound finds the slot after equal values, so siblings with the
// same z stay in order of arrival: adding z 0 to 0, 0, 1 puts it at index 2. Changing zOrder_ of
// an attached child without going through here would break the search.
void Node::insertChild(const RefPtr<Node>& child, int z) {
    child->zOrder_ = z;
    child->orderOfArrival_ = nextArrival();
    auto at = std::upper_bound(children_.begin(), children_.end(), z,
                               [](int zz, const RefPtr<Node>& n) { return zz < n->zOrder_; });
    children_.insert(at, child);
}

// With duplicate tags the first in z order wins; null if there is none.
Node* Node::getChildByTag(int tag) const {
    for (const auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // The parent's list may hold the last reference, and the child is still used after callbacks
    // that could drop it.
    RefPtr<Node> keep(child);
    // Exit callbacks run while the child is still attached, so they can reach the parent.
    if (running_ && child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The callbacks above may have moved the child already.
    if (child->parent_ != this) return;
    child->parent_ = nullptr;
    auto it = std::find(children_.begin(), children_.end(), keep);
    if (it != children_.end()) children_.erase(it);
    markDirty();
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<RefPtr<Node>> old;
    // Emptying the list first means callbacks cannot disturb the loop, and a child they add to
    // this node is kept. During those callbacks lookups by tag or name no longer find the old
    // children.
    old.swap(children_);
    for (auto& c : old) {
        if (running_ && c->running_) {
            c->onExitTransitionDidStart();
            c->onExit();
        }
        if (cleanup) c->cleanup();
        c->parent_ = nullptr;
    }
    if (!old.empty()) markDirty();
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    // erase drops the list's reference, which might be the last one.
    RefPtr<Node> keep(child);
    children_.erase(std::find(children_.begin(), children_.end(), keep));
    // The child gets a new arrival number and goes behind siblings of equal z, even when its z did
    // not change. No enter or exit callbacks run, so actions continue undisturbed.
    insertChild(keep, localZOrder);
    markDirty();
}

// Without a parent the value is just stored, and the addChild overload without a z picks it up
// later.
void Node::setLocalZOrder(int z) {
    if (parent_)
        parent_->reorderChild(this, z);
    else
        zOrder_ = z;
}

// ---- running state ----

void Node::onEnter() {
    // Set before the children enter, so a child added from one of their callbacks is entered by
    // addChild itself.
    running_ = true;
    resume();
    // Iterates over a copy because callbacks may change children_; the copy also keeps the nodes
    // alive. The checks below skip children that have moved away or were already entered by
    // addChild.
    const auto snapshot = children_;
    for (const auto& c : snapshot)
        if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    const auto snapshot = children_;
    for (const auto& c : snapshot)
        if (c->parent_ == this) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    const auto snapshot = children_;
    for (const auto& c : snapshot)
        if (c->parent_ == this) c->onExitTransitionDidStart();
}

void Node::onExit() {
    // Pauses without removing, so a node taken out with cleanup off continues its actions and
    // timers when it enters again.
    pause();
    running_ = false;
    const auto snapshot = children_;
    for (const auto& c : snapshot)
        if (c->parent_ == this && c->running_) c->onExit();
}

// Drops the actions and timers of the whole subtree, whether or not the nodes are running.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    const auto snapshot = children_;
    for (const auto& c : snapshot) c->cleanup();
}

// ---- transforms ----

AffineTransform Node::getNodeToParentTransform() const {
    // Moves the anchor to the origin, scales, rotates, then moves to the position, so scaling and
    // rotation pivot on the anchor. For a 100 by 100 node with a centred anchor, scale 2 and
    // position (200, 0), the local point (100, 50) becomes (50, 0), then (100, 0), then (300, 0).
    const Vec2 ap = getAnchorPointInPoints();
    Vec2 pos = position_;
    // Adding the anchor offset back makes position_ refer to the node's lower left corner, as long
    // as it is neither scaled nor rotated.
    if (ignoreAnchor_) pos += ap;
    AffineTransform t = AffineTransform::translation(-ap.x, -ap.y).then(AffineTransform::scaling(scaleX_, scaleY_));
    if (rotation_ != 0) t = t.then(AffineTransform::rotationClockwise(rotation_));
    return t.then(AffineTransform::translation(pos.x, pos.y));
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverted(); }

// Composes from this node outwards to the root, recomputed on each call.
AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = t.then(p->getNodeToParentTransform());
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }
Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }
// Measured from the anchor point instead of the corner: on a 100 by 50 node with a centred anchor,
// local (50, 25) becomes (0, 0).
Vec2 Node::convertToNodeSpaceAR(Vec2 worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}
Vec2 Node::convertToWorldSpaceAR(Vec2 nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

// ---- actions ----

Action* Node::runAction(const RefPtr<Action>& action) {
    if (!action) return nullptr;
    getActionManager()->addAction(action, this, !running_);
    return action.get();
}

void Node::stopAllActions() { getActionManager()->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { getActionManager()->removeAction(action); }
void Node::stopActionByTag(int tag) { getActionManager()->removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return getActionManager()->getActionByTag(tag, this); }
size_t Node::getNumberOfRunningActions() const {
    return getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// ---- scheduling ----

void Node::scheduleUpdateWithPriority(int priority) {
    // The lambda holds a raw this, so it relies on the destructor removing the target from the
    // scheduler.
    getScheduler()->scheduleUpdate([this](float dt) { update(dt); }, this, priority, !running_, this);
}

void Node::unscheduleUpdate() { getScheduler()->unscheduleUpdate(this); }

void Node::update(float) {}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, Scheduler::kRepeatForever, 0, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    getScheduler()->schedule(std::move(callback), this, interval, repeat, delay, !running_, key, this);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    // Interval 0 with no repeats leaves a single call after the delay.
    schedule(std::move(callback), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) { getScheduler()->unschedule(key, this); }
void Node::unscheduleAllCallbacks() { getScheduler()->unscheduleAllForTarget(this); }
bool Node::isScheduled(const std::string& key) const { return getScheduler()->isScheduled(key, this); }

void Node::pause() {
    getScheduler()->pauseTarget(this);
    getActionManager()->pauseTarget(this);
}

void Node::resume() {
    getScheduler()->resumeTarget(this);
    getActionManager()->resumeTarget(this);
}

}  // namespace engine
