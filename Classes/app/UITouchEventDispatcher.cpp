/*
 * Routes one touch at a time through the running scene's node tree. onTouchBegan starts the walk,
 * in which offer and offerChildren recurse and tryNode adds each accepting node to nodes_; follow
 * then delivers the later phases to that list. A non-empty nodes_ marks a touch as tracked, with
 * its id in touchId_. Inside the walk, true means that a swallowing node stopped it, not merely
 * that some node accepted.
 */
#include "app/UITouchEventDispatcher.h"

#include "app/GameLayerManager.h"
#include "app/UITouchDelegate.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"

namespace {
constexpr const char* kTag = "TOUCH";
}

UITouchEventDispatcher* UITouchEventDispatcher::getInstance() {
    static UITouchEventDispatcher dispatcher;
    return &dispatcher;
}

void UITouchEventDispatcher::registerTouch() {
    // Keeps a repeated call from adding this delegate to the engine twice.
    if (registered_) return;
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, TOUCH_PRIORITY,
                                                                               true);
    registered_ = true;
}

void UITouchEventDispatcher::unregisterTouch() {
    if (!registered_) return;
    engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    registered_ = false;
    // Only releases the references; the nodes get no cancelled call from here.
    nodes_.clear();
    touchId_ = -1;
}

bool UITouchEventDispatcher::onTouchBegan(engine::Touch* touch) {
    if (!nodes_.empty()) {
        ENGINE_LOG_DEBUG(kTag, "deal with single-point-touch only, multi-touch is discarded");
        // touchId_ keeps the first touch's id, so follow ignores the later phases of this one.
        return true;
    }
    auto* director = engine::Director::getInstance();
    if (director->isNextSceneStaging()) {
        ENGINE_LOG_DEBUG(kTag, "new scene is staging, return true");
        return true;
    }
    if (GameLayerManager::getInstance()->onAnimation()) {
        ENGINE_LOG_DEBUG(kTag, "layer is changing, return true");
        return true;
    }
    engine::Node* root = director->getRunningScene();
    if (root) {
        if (dynamic_cast<UITouchDelegate*>(root)) {
            offer(root, touch);
        } else if (root->isVisible() && root->isRunning()) {
            offerChildren(root, touch);
        }
    }
    // The list decides, not the walk's result: a node that accepts without swallowing lets the
    // walk return false, yet its touch must still be tracked.
    if (nodes_.empty()) {
        ENGINE_LOG_DEBUG(kTag, "no ui layer for touch event, return false");
        return false;
    }
    touchId_ = touch->getID();
    ENGINE_LOG_DEBUG(kTag, "touch node handler count %d, touch id %d", static_cast<int>(nodes_.size()),
                     touchId_);
    return true;
}

bool UITouchEventDispatcher::offer(engine::Node* node, engine::Touch* touch) {
    if (!node || !node->isVisible() || !node->isRunning()) return false;
    auto* ui = dynamic_cast<UITouchDelegate*>(node);
    if (!ui) return false;
    // A miss skips the children as well, even one drawn outside this node's box.
    if (ui->isPositionCheckEnabled()) {
        engine::Node* parent = node->getParent();
        if (!parent) return false;
        if (!node->getBoundingBox().containsPoint(parent->convertToNodeSpace(touch->getLocation()))) {
            return false;
        }
    }
    if (ui->needTouchChildren() && node->getChildrenCount() > 0) {
        // A copy: a touch-began answer may change the child list.
        const std::vector<engine::RefPtr<engine::Node>> children = node->getChildren();
        bool triedSelf = false;
        // Goes from the back of the list, the top-most child, to the front. With z-orders -1, 0
        // and 5 the touch is offered to 5, 0, this node, then -1.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (!triedSelf && (*it)->getLocalZOrder() < 0) {
                triedSelf = true;
                if (tryNode(node, touch)) return true;
            }
            if (offer(it->get(), touch)) return true;
        }
        // This node was already asked between its children; falling through would offer it the
        // same touch twice.
        if (triedSelf) return false;
    }
    return tryNode(node, touch);
}

bool UITouchEventDispatcher::offerChildren(engine::Node* node, engine::Touch* touch) {
    const std::vector<engine::RefPtr<engine::Node>> children = node->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (offer(it->get(), touch)) return true;
    }
    return false;
}

bool UITouchEventDispatcher::tryNode(engine::Node* node, engine::Touch* touch) {
    // Looks again although offer has checked, because a child's touch-began handler may have
    // hidden or removed this node in between.
    if (!node->isVisible() || !node->isRunning()) return false;
    auto* ui = dynamic_cast<UITouchDelegate*>(node);
    auto* handler = dynamic_cast<engine::TouchDelegate*>(node);
    if (!ui || !handler || !ui->isUITouchEnabled()) return false;
    // Holds the node through its own handler, which may remove it from the tree; on acceptance the
    // reference moves into nodes_.
    engine::RefPtr<engine::Node> keep(node);
    if (!handler->onTouchBegan(touch)) return false;
    nodes_.push_back(std::move(keep));
    return ui->isTouchSwallowed();
}

void UITouchEventDispatcher::follow(engine::Touch* touch, Phase phase) {
    if (nodes_.empty() || touch->getID() != touchId_) return;
    // A copy: a handler may start a new touch walk or drop nodes.
    const std::vector<engine::RefPtr<engine::Node>> nodes = nodes_;
    // Let go before the handlers run, so that a walk started by one of them finds no tracked
    // touch, and its new state is not wiped afterwards.
    if (phase != Phase::Moved) {
        nodes_.clear();
        touchId_ = -1;
    }
    for (const auto& node : nodes) {
        // An earlier handler in this loop may have removed the node; the copied list keeps it
        // alive, but it is passed over.
        if (!node->getParent() || !node->isRunning()) continue;
        auto* handler = dynamic_cast<engine::TouchDelegate*>(node.get());
        if (!handler) continue;
        switch (phase) {
            case Phase::Moved: handler->onTouchMoved(touch); break;
            case Phase::Ended: handler->onTouchEnded(touch); break;
            case Phase::Cancelled: handler->onTouchCancelled(touch); break;
        }
    }
}

void UITouchEventDispatcher::onTouchMoved(engine::Touch* touch) { follow(touch, Phase::Moved); }
void UITouchEventDispatcher::onTouchEnded(engine::Touch* touch) { follow(touch, Phase::Ended); }
void UITouchEventDispatcher::onTouchCancelled(engine::Touch* touch) { follow(touch, Phase::Cancelled); }
