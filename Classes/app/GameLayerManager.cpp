#include "app/GameLayerManager.h"

#include "app/AudioManager.h"
#include "app/GameLayerSwitchObserver.h"
#include "app/SoundConstants.h"
#include "engine/Actions.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"

namespace {

constexpr const char* kTag = "LAYER";

// The old screen must stop reacting at once: its observers are keyed by the
// nodes that registered them.
void removeNotificationObservers(engine::Node* node) {
    engine::NotificationCenter::getInstance()->removeAllObservers(node);
    for (const auto& child : node->getChildren()) removeNotificationObservers(child.get());
}

void setBackKey(GameLayerSwitchObserver* observer, bool enabled) {
    if (!observer) return;
    if (engine::Layer* layer = observer->getLayer()) layer->setBackKeyEnabled(enabled);
}

}  // namespace

GameLayerManager* GameLayerManager::getInstance() {
    // Lives until the process ends, like every manager.
    static GameLayerManager* manager = new GameLayerManager();
    return manager;
}

void GameLayerManager::slideToLayer(GameLayerSwitchObserver* from, GameLayerSwitchObserver* to,
                                    int animationType) {
    if (!to) {
        ENGINE_LOG_WARN(kTag, "switch without a target layer ignored");
        return;
    }
    for (const auto& queued : queue_) {
        if (queued->getFromObserver() == from && queued->getToObserver() == to &&
            queued->getAnimationType() == animationType) {
            return;
        }
    }
    queue_.push_back(std::make_unique<LayerSwitchData>(from, to, animationType));
    engine::AudioEngine::getInstance()->stopAllEffects();
    setBackKey(from, false);
    setBackKey(to, false);
}

void GameLayerManager::forceSwitchToLayer(GameLayerSwitchObserver* to) {
    slideToLayer(nullptr, to, LayerSwitchData::NO_ANIMATION);
}

void GameLayerManager::scheduleToGame() {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    if (scheduler->isUpdateScheduled(this)) return;
    // Scheduled directly: this node is never on stage, and a node off stage
    // has its callbacks paused.
    scheduler->scheduleUpdate([this](float dt) { update(dt); }, this, 0, false);
}

void GameLayerManager::update(float) {
    if (onAnimation_) {
        // The old screen was taken off the stage or stopped mid-slide: its
        // move will never end, and every touch would stay blocked.
        if (fromLayer_ && (!fromLayer_->isRunning() || !fromLayer_->getActionByTag(SLIDE_ACTION_TAG))) {
            ENGINE_LOG_WARN(kTag, "slide interrupted, finishing the switch");
            finishSlide();
        }
        return;
    }
    if (queue_.empty()) return;
    LayerSwitchData& request = *queue_.front();
    if (request.getAnimationType() == LayerSwitchData::NO_ANIMATION) {
        switchAtOnce(request);
        queue_.pop_front();
        return;
    }
    startSlide(request);
}

void GameLayerManager::showInNewScene(engine::Layer* layer) {
    engine::RefPtr<engine::Layer> keep(layer);
    if (layer->getParent()) layer->removeFromParentAndCleanup(false);
    auto scene = engine::Scene::create();
    const engine::Rect box = layer->getBoundingBox();
    const engine::Size& size = scene->getContentSize();
    layer->setPosition(layer->getPosition() +
                       engine::Vec2(size.width / 2 - box.getMidX(), size.height / 2 - box.getMidY()));
    scene->addChild(keep);
    engine::Director::getInstance()->replaceScene(scene);
}

void GameLayerManager::switchAtOnce(LayerSwitchData& request) {
    engine::Layer* to = request.getToObserver()->getLayer();
    if (!to) {
        ENGINE_LOG_ERROR(kTag, "the target of a switch has no layer");
        return;
    }
    to->stopActionByTag(SLIDE_ACTION_TAG);
    showInNewScene(to);
    // Shown now, so the back key works again (also after a restart that
    // lands on a screen whose back key the queueing turned off).
    to->setBackKeyEnabled(true);
}

void GameLayerManager::startSlide(LayerSwitchData& request) {
    ENGINE_LOG_INFO(kTag, "createLayerStart");
    const int type = request.getAnimationType();
    engine::Layer* from = request.getFromObserver() ? request.getFromObserver()->getLayer() : nullptr;
    engine::Layer* to = request.getToObserver()->getLayer();
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!to) {
        ENGINE_LOG_ERROR(kTag, "the target of a slide has no layer, request dropped");
        queue_.pop_front();
        return;
    }
    if (!from || from == to || !scene || !from->isRunning() ||
        (type != LayerSwitchData::SLIDE_FORWARD && type != LayerSwitchData::SLIDE_BACK)) {
        // Nothing on stage to slide away from (or an unknown type): a slide
        // would never end, so switch at once and still let the old screen go.
        ENGINE_LOG_WARN(kTag, "slide of type %d cannot run, switching at once", type);
        // The shown screen must not be forgotten by its own owner.
        if (from == to) request.setFromObserver(nullptr);
        fromLayer_ = from == to ? nullptr : from;
        toLayer_ = to;
        onAnimation_ = true;
        finishSlide();
        return;
    }
    fromLayer_ = from;
    toLayer_ = to;
    removeNotificationObservers(from);

    if (to->getParent()) to->removeFromParentAndCleanup(false);
    scene->addChild(toLayer_);
    const float d = from->getBoundingBox().size.width / 2 + to->getBoundingBox().size.width / 2;
    const float sign = type == LayerSwitchData::SLIDE_FORWARD ? 1.0f : -1.0f;
    to->setPosition(from->getPositionX() + sign * d, from->getPositionY());

    const engine::Vec2 delta(-sign * d, 0);
    auto toMove = engine::EaseExponentialInOut::create(
        engine::MoveBy::create(Constants::SCENE_CHANGE_DURATION, delta));
    toMove->setTag(SLIDE_ACTION_TAG);
    auto fromMove = engine::Sequence::create(
        engine::EaseExponentialInOut::create(
            engine::MoveBy::create(Constants::SCENE_CHANGE_DURATION, delta)),
        engine::CallFunc::create([this] { finishSlide(); }));
    fromMove->setTag(SLIDE_ACTION_TAG);
    to->runAction(toMove);
    from->runAction(fromMove);

    AudioManager::getInstance()->playSound(SoundConstants::SCREEN_CHANGE);
    onAnimation_ = true;
    ENGINE_LOG_INFO(kTag, "createFinished");
}

void GameLayerManager::finishSlide() {
    ENGINE_LOG_INFO(kTag, "layer release start");
    if (queue_.empty() || !toLayer_) {
        onAnimation_ = false;
        return;
    }
    std::unique_ptr<LayerSwitchData> request = std::move(queue_.front());
    queue_.pop_front();
    engine::RefPtr<engine::Layer> to = std::move(toLayer_);
    // Both moves end in the same frame; the target's may not have been
    // stepped yet, and its new place is the centre of its own scene.
    to->stopActionByTag(SLIDE_ACTION_TAG);
    if (to->getParent()) to->removeFromParentAndCleanup(false);
    if (GameLayerSwitchObserver* from = request->getFromObserver()) {
        // The old scene still holds the layer until it is replaced.
        from->cleanLayer();
    }
    fromLayer_.reset();
    showInNewScene(to.get());
    to->setBackKeyEnabled(true);
    onAnimation_ = false;
    ENGINE_LOG_INFO(kTag, "layer change finished");
}
