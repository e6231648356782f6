#pragma once
// The scene graph's node: a transform, a look, children, and a running state.
//
// Geometry. Positions are in the parent's space, design points, y up. The
// anchor point is a fraction of the content size (0,0 bottom-left, 1,1
// top-right); scale and rotation happen about it and the position places it.
// With ignoreAnchorPointForPosition (layers and scenes) the position places the
// bottom-left corner instead. Rotation is in degrees, clockwise on screen.
//
// Children are kept in draw order: ascending local z-order, and among equal z
// in the order they were added (or last reordered), so getChildren() is what a
// renderer draws, back to front. A parent holds a reference to each child.
//
// Running. A node is running while it is in the running scene's tree: onEnter
// runs when it joins (its children after it), onExit when it leaves. While not
// running, its actions and scheduled callbacks are paused. Subclasses that
// override onEnter/onExit must call the base. cleanup() stops its actions and
// callbacks and those of its whole subtree; removeChild(child, true) does it.
//
// Every change that can alter what is drawn bumps sceneRevision().
#include <functional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

class Action;
class ActionManager;
class Scheduler;

// How the renderer tints a node and its subtree (the grey, dim and highlight
// effects of disabled buttons, inactive seats and chosen items).
enum class DrawEffect { None, Grey, Dim, Highlight };

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static RefPtr<Node> create();
    ~Node() override;

    // Second construction step of factory-made nodes; subclasses call the base.
    virtual bool init() { return true; }

    // ---- geometry ----
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    void setAnchorPoint(Vec2 a);
    Vec2 getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const;
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(const Size& s);
    const Size& getContentSize() const { return contentSize_; }

    void setScale(float s);
    void setScale(float sx, float sy);
    void setScaleX(float sx);
    void setScaleY(float sy);
    // The X scale (the usual case of a uniform scale).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    // The content rectangle in the parent's space (axis-aligned around the
    // transformed corners).
    Rect getBoundingBox() const;

    // ---- look ----
    virtual void setVisible(bool v);
    bool isVisible() const { return visible_; }
    virtual void setOpacity(uint8_t o);
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& c);
    const Color3B& getColor() const { return color_; }
    // With cascading on, children are drawn with this node's opacity (colour)
    // multiplied into theirs.
    void setCascadeOpacityEnabled(bool on);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on);
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    // Own opacity times every cascading ancestor's, 0-255.
    uint8_t getDisplayedOpacity() const;
    Color3B getDisplayedColor() const;

    void setDrawEffect(DrawEffect e);
    DrawEffect getDrawEffect() const { return drawEffect_; }
    // Children are clipped to this node's content rectangle (scroll views).
    void setClipsToBounds(bool clip);
    bool clipsToBounds() const { return clipsToBounds_; }

    // ---- identity ----
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }
    void setUserObject(RefPtr<Ref> object) { userObject_ = std::move(object); }
    Ref* getUserObject() const { return userObject_.get(); }

    // ---- hierarchy ----
    // A child that already has a parent is refused with a log line.
    virtual void addChild(const RefPtr<Node>& child);
    virtual void addChild(const RefPtr<Node>& child, int localZOrder);
    virtual void addChild(const RefPtr<Node>& child, int localZOrder, int tag);
    virtual void addChild(const RefPtr<Node>& child, int localZOrder, const std::string& name);
    // First child (in draw order) with that tag / name, or null.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    const std::vector<RefPtr<Node>>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }

    // With cleanup the child's actions and callbacks (and its subtree's) stop;
    // without it they only pause until it runs again.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);

    // Moves the child to the end of its new z group.
    virtual void reorderChild(Node* child, int localZOrder);
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return zOrder_; }
    void setZOrder(int z) { setLocalZOrder(z); }
    int getZOrder() const { return zOrder_; }
    // Tie-breaker among equal z: larger arrived later and is drawn above.
    uint64_t getOrderOfArrival() const { return orderOfArrival_; }

    // ---- running state ----
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    virtual void cleanup();

    // ---- transforms ----
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    // Through every ancestor up to the root.
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // The same, with node coordinates measured from the anchor point.
    Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const;
    Vec2 convertToWorldSpaceAR(Vec2 nodePoint) const;

    // ---- actions ----
    // Runs `action` on this node; paused until the node runs. Returns it.
    Action* runAction(const RefPtr<Action>& action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // ---- scheduling ----
    // The per-frame update(dt) of this node; lower priority runs earlier.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    // A callback every `interval` seconds (0: every frame), identified by key;
    // scheduling an existing key changes its timing.
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    // Runs 1 + repeat times, the first after `delay`.
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // Freezes or resumes this node's actions and callbacks (not the subtree's).
    void pause();
    void resume();

    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;

    // Counts this node's own changes recorded through markDirty(): the
    // renderer paints a node again when its count moved, whatever changed.
    uint64_t visualRevision() const { return visualRevision_; }

protected:
    Node();
    // Records a change of this node that the renderer must see.
    void markDirty();

private:
    uint64_t visualRevision_ = 0;
    void insertChild(const RefPtr<Node>& child, int z);
    void detachChild(Node* child, bool cleanup);

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchor_ = false;

    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    DrawEffect drawEffect_ = DrawEffect::None;
    bool clipsToBounds_ = false;

    int tag_ = kInvalidTag;
    std::string name_;
    void* userData_ = nullptr;
    RefPtr<Ref> userObject_;

    int zOrder_ = 0;
    uint64_t orderOfArrival_ = 0;
    Node* parent_ = nullptr;
    std::vector<RefPtr<Node>> children_;
    bool running_ = false;
};

}  // namespace engine
