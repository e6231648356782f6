/*
 * Window-sized node that can receive touches, plus the factories of its coloured variant.
 * touchEnabled_ holds what the caller wants, while registered_ tells whether the dispatcher
 * currently knows this layer. The two are brought together on entering and leaving the running
 * scene, so touches can be enabled before the layer is shown.
 */
#include "engine/Layer.h"

#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/TouchDispatcher.h"

namespace engine {

RefPtr<Layer> Layer::create() {
    auto l = adoptRef(new Layer());
    if (!l->init()) return nullptr;
    return l;
}

Layer::~Layer() {
    // The dispatcher was given a raw pointer to this layer, so it must be withdrawn before the
    // object goes away.
    if (registered_) Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
}

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    // Outside the running scene the wish is just stored; onEnter acts on it.
    if (!isRunning()) return;
    if (enabled)
        registerWithTouchDispatcher();
    else
        unregisterFromTouchDispatcher();
}

void Layer::setTouchPriority(int priority) {
    if (touchPriority_ == priority) return;
    touchPriority_ = priority;
    if (registered_) Director::getInstance()->getTouchDispatcher()->setPriority(priority, this);
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallowsTouches_ == swallows) return;
    swallowsTouches_ = swallows;
    // The swallow flag is handed over at registration, so a change needs a fresh one. Priority has
    // its own call and avoids this.
    if (registered_) {
        unregisterFromTouchDispatcher();
        registerWithTouchDispatcher();
    }
}

void Layer::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, touchPriority_, swallowsTouches_);
    registered_ = true;
}

void Layer::unregisterFromTouchDispatcher() {
    if (!registered_) return;
    Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    registered_ = false;
}

bool Layer::onTouchBegan(Touch*) { return false; }

void Layer::onEnter() {
    // Registers before Node::onEnter enters the children, so this layer is added ahead of any
    // child layers.
    if (touchEnabled_) registerWithTouchDispatcher();
    Node::onEnter();
}

void Layer::onExit() {
    unregisterFromTouchDispatcher();
    Node::onExit();
}

RefPtr<LayerColor> LayerColor::create(const Color4B& color) {
    const Size s = Director::getInstance()->getWinSize();
    return create(color, s.width, s.height);
}

RefPtr<LayerColor> LayerColor::create(const Color4B& color, float width, float height) {
    auto l = adoptRef(new LayerColor());
    if (!l->init()) return nullptr;
    l->setColor(Color3B(color.r, color.g, color.b));
    l->setOpacity(color.a);
    // Replaces the window size that init has set.
    l->setContentSize(Size(width, height));
    return l;
}

}  // namespace engine
