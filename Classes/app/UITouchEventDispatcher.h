#pragma once
// The one road of touches into the client's screens. Registered once with the
// engine's touch dispatcher at TOUCH_PRIORITY, ahead of every other handler,
// it walks the running scene itself and hands the touch to the nodes that
// accept it (see UITouchDelegate.h for the flags).
//
// Began, in this order:
//   - a touch is already tracked: the new one is claimed and dropped (single
//     touch only);
//   - the director is about to install a new scene, or a layer switch is
//     sliding: claimed and dropped;
//   - otherwise the walk below; when nobody accepted, the touch is not
//     claimed, so the engine offers it to its other handlers (menus).
// The walk, from the scene's root: a node is considered only when it exists,
// is visible, running and a UITouchDelegate, and (with its position check on)
// when the touch lies inside its bounding box in its parent's space. When it
// needs touch children, its children are offered top-most first; the node's
// own content lies between its negative and non-negative children, so it is
// tried itself just before the first child with a negative z-order. A node
// that accepts is kept; a swallowing one ends the walk. The root scene, which
// usually is a plain engine scene, is walked as a container of its children.
// Moved / ended / cancelled of the tracked touch go to every accepting node, in
// the order they accepted, that still has a parent and is running; after
// ended or cancelled all of them are let go. Game thread only.
#include <vector>

#include "engine/Ref.h"
#include "engine/TouchDelegate.h"

namespace engine {
class Node;
class Touch;
}  // namespace engine

class UITouchEventDispatcher : public engine::TouchDelegate {
public:
    static constexpr int TOUCH_PRIORITY = -1000;

    static UITouchEventDispatcher* getInstance();

    void registerTouch();
    void unregisterTouch();
    bool isRegistered() const { return registered_; }

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    // Nodes holding the current touch, in the order they accepted it.
    const std::vector<engine::RefPtr<engine::Node>>& getTouchedNodes() const { return nodes_; }
    int getCurrentTouchId() const { return touchId_; }

private:
    UITouchEventDispatcher() = default;

    enum class Phase { Moved, Ended, Cancelled };
    bool offer(engine::Node* node, engine::Touch* touch);
    bool offerChildren(engine::Node* node, engine::Touch* touch);
    bool tryNode(engine::Node* node, engine::Touch* touch);
    void follow(engine::Touch* touch, Phase phase);

    std::vector<engine::RefPtr<engine::Node>> nodes_;
    int touchId_ = -1;
    bool registered_ = false;
};
