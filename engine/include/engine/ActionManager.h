#pragma once
// Runs actions per target node, once per frame (called by the director).
//
// A target is held by a reference while it has actions, so a node may remove
// itself from the tree inside an action's callback. Targets are stepped in the
// order they first got an action, each target's actions in the order they
// were started.
//
// Time: an action started during a frame (from input, an update, a timer or
// another action) starts at that frame's time: it gets 0 s in that frame and
// the full dt from the next frame on. An action started between frames gets
// the whole dt of the next frame.
//
// Stopping actions (or starting new ones) from inside an action is safe; a
// stopped action is not stepped again. Game thread only.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(const RefPtr<Action>& action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;
    // Drops the paused state of a node that is going away.
    void forgetTarget(const Node* target);

    // Marks the start of a frame: actions added from now on start at this
    // frame's time.
    void beginFrame() { ++frame_; }
    // Steps the running actions. Targets left without actions are released at
    // the end of this call (never inside a stop call).
    void update(int64_t dtMicros);
    // Whether an action of a target that is not paused is still running.
    bool hasRunningActions() const;

private:
    struct Element;
    Element* find(const Node* target) const;
    void sweep();

    std::vector<std::unique_ptr<Element>> elements_;
    std::unordered_map<const Node*, Element*> byTarget_;
    std::unordered_set<const Node*> paused_;
    uint64_t frame_ = 0;
    int updating_ = 0;
};

}  // namespace engine
