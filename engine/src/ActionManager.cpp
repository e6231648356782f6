#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {

struct ActionManager::Element {
    struct Slot {
        RefPtr<Action> action;  // null once removed
        uint64_t addedInFrame = 0;
    };
    RefPtr<Node> target;
    std::vector<Slot> slots;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    // Release targets outside the containers: their destructors call back.
    std::vector<std::unique_ptr<Element>> elements;
    elements.swap(elements_);
    byTarget_.clear();
    for (auto& e : elements)
        for (auto& s : e->slots)
            if (s.action) s.action->stop();
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(const RefPtr<Action>& action, Node* target, bool paused) {
    if (!action || !target) return;
    if (action->getTarget() && !action->isDone()) {
        ENGINE_LOG_WARN("ENGINE", "runAction: the action is already running; clone it for another run");
        return;
    }
    Element* e = find(target);
    if (!e) {
        elements_.push_back(std::make_unique<Element>());
        e = elements_.back().get();
        e->target = RefPtr<Node>(target);
        byTarget_[target] = e;
    }
    e->slots.push_back({action, frame_});
    if (paused) paused_.insert(target);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (auto& e : elements_) {
        for (auto& s : e->slots) {
            if (s.action.get() != action) continue;
            RefPtr<Action> a = std::move(s.action);
            s.action = nullptr;
            a->stop();
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (auto& s : e->slots) {
        if (!s.action || s.action->getTag() != tag) continue;
        RefPtr<Action> a = std::move(s.action);
        s.action = nullptr;
        a->stop();
        return;
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = find(target);
    if (!e) return;
    // Index loop: a stop may start new actions on the same target.
    for (size_t i = 0; i < e->slots.size(); ++i) {
        if (!e->slots[i].action) continue;
        RefPtr<Action> a = std::move(e->slots[i].action);
        e->slots[i].action = nullptr;
        a->stop();
    }
}

void ActionManager::removeAllActions() {
    for (size_t i = 0; i < elements_.size(); ++i) removeAllActionsFromTarget(elements_[i]->target.get());
    if (!updating_) sweep();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* e = find(target);
    if (!e) return nullptr;
    for (auto& s : e->slots)
        if (s.action && s.action->getTag() == tag && !s.action->isDone()) return s.action.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* e = find(target);
    if (!e) return 0;
    return static_cast<size_t>(std::count_if(e->slots.begin(), e->slots.end(),
                                             [](const auto& s) { return s.action && !s.action->isDone(); }));
}

void ActionManager::pauseTarget(Node* target) { paused_.insert(target); }
void ActionManager::resumeTarget(Node* target) { paused_.erase(target); }
bool ActionManager::isTargetPaused(const Node* target) const { return paused_.count(target) != 0; }
void ActionManager::forgetTarget(const Node* target) { paused_.erase(target); }

void ActionManager::update(int64_t dtMicros) {
    ++updating_;
    const size_t count = elements_.size();
    for (size_t i = 0; i < count; ++i) {
        Element* e = elements_[i].get();
        RefPtr<Node> keep = e->target;
        for (size_t j = 0; j < e->slots.size(); ++j) {
            if (isTargetPaused(keep.get())) break;
            RefPtr<Action> a = e->slots[j].action;
            if (!a) continue;
            const int64_t dt = e->slots[j].addedInFrame == frame_ ? 0 : dtMicros;
            a->step(dt);
            // Still ours and finished: retire it.
            if (a->isDone() && e->slots[j].action == a) {
                e->slots[j].action = nullptr;
                a->stop();
            }
        }
    }
    --updating_;
    if (!updating_) sweep();
}

bool ActionManager::hasRunningActions() const {
    for (const auto& e : elements_) {
        if (isTargetPaused(e->target.get())) continue;
        for (const auto& s : e->slots)
            if (s.action && !s.action->isDone()) return true;
    }
    return false;
}

void ActionManager::sweep() {
    std::vector<RefPtr<Node>> released;
    for (auto& e : elements_) std::erase_if(e->slots, [](const auto& s) { return !s.action; });
    std::erase_if(elements_, [&](const std::unique_ptr<Element>& e) {
        if (!e->slots.empty()) return false;
        byTarget_.erase(e->target.get());
        released.push_back(std::move(e->target));
        return true;
    });
    // Destructors of released nodes may reach back into this manager.
    released.clear();
}

}  // namespace engine
