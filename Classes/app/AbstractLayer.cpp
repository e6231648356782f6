/*
 * Gives every screen its background, a notification dialog, a loading veil and answers to four
 * app-wide messages. init stacks these around the subclass's own items and finishes with layout().
 * While the layer is on stage, between onEnter and onExit, a posted message sets the dialog's
 * style and shows it. What the dialog then does comes from globalActions(), one set of functions
 * shared by all layers.
 */
#include "app/AbstractLayer.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/NotificationDialog.h"
#include "app/Screen.h"
#include "common/LayoutUtil.h"
#include "common/Messages.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Sprite.h"
#include "host/HostCalls.h"

namespace {

constexpr const char* kTag = "LAYER";

constexpr const char* kForceUpgrade = Messages::FORCE_UPGRADE;
constexpr const char* kSessionInvalid = Messages::SESSION_INVALID;
constexpr const char* kServerInvalid = Messages::SERVER_INVALID;
constexpr const char* kRequestTimeout = Messages::REQUEST_TIMEOUT;

constexpr int kNotificationZ = 4;
// Above the notification, so a visible veil covers the dialog and takes its touches.
constexpr int kLoadingZ = 5;
constexpr int kSpinnerTag = 1;

// A veil over the screen that takes every touch while shown, with a spinner.
engine::RefPtr<UILayer> createLoadingShadow() {
    auto shadow = UILayer::create();
    shadow->setUITouchEnabled(true);
    shadow->setNeedTouchChildren(false);
    shadow->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 128)));
    auto spinner = engine::Sprite::create("loading_spinner", engine::Size(64, 64));
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    spinner->setPosition(win.width / 2, win.height / 2);
    shadow->addChild(spinner, 1, kSpinnerTag);
    shadow->setVisible(false);
    return shadow;
}

// Shifts the node by the distance between the two centres, so its anchor and scale need no special
// care: in a width of 1000, a box centred at 300 moves by 200.
void centre(engine::Node* node, const engine::Size& in) {
    if (!node) return;
    const engine::Rect box = node->getBoundingBox();
    node->setPosition(node->getPosition() +
                      engine::Vec2(in.width / 2 - box.getMidX(), in.height / 2 - box.getMidY()));
}

}  // namespace

AbstractLayer::GlobalActions& AbstractLayer::globalActions() {
    // A single set for the whole process; callers replace entries through the returned reference,
    // and the dialogs look them up only when they are used.
    static GlobalActions actions{
        [] { OSUtils::rate(); },
        [] { ENGINE_LOG_WARN(kTag, "no restart with the cover is wired"); },
        [] {
            // There is no orderly shutdown: the process just ends.
            std::fflush(nullptr);
            // _Exit runs no destructors or exit handlers and need not flush open streams, hence
            // the fflush just before.
            std::_Exit(0);
        },
    };
    return actions;
}

bool AbstractLayer::init() {
    if (!UILayer::init()) return false;
    setUITouchEnabled(true);
    setNeedTouchChildren(true);

    auto background = engine::Node::create();
    background->setContentSize(engine::Size(Screen::DESIGN_WIDTH, Screen::DESIGN_HEIGHT));
    background->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    background_ = background.get();
    addChild(background);

    // The subclass adds its content here, when notification_ and loading_ are not yet created, so
    // it must not call showLoading or showNetworkError from initItems.
    initItems();

    auto notification = NotificationDialog::create();
    notification_ = notification.get();
    addChild(notification, kNotificationZ);
    auto loading = createLoadingShadow();
    loading_ = loading.get();
    addChild(loading, kLoadingZ);

    setBackKeyEnabled(true);
    // Last, because it places the parts created above; it is virtual, so a subclass's layout runs
    // and must already have what it needs.
    layout();
    return true;
}

void AbstractLayer::setBackground(const engine::RefPtr<engine::Node>& background) {
    // A null background or the current one changes nothing; without this check the current one
    // would be removed and then added again.
    if (!background || background.get() == background_) return;
    if (background_) removeChild(background_, true);
    background_ = background.get();
    // Drawn first among the z-0 content, yet at z 0: a negative z would put it
    // below the layer's own catch-all in the touch walk.
    const std::vector<engine::RefPtr<engine::Node>> others = getChildren();
    addChild(background, 0);
    for (const auto& child : others) {
        // Each reordered child goes behind those already at z 0: from A, B, background to B,
        // background, A and then background, A, B. The background ends up first and the others
        // keep their order.
        if (child->getLocalZOrder() == 0) reorderChild(child.get(), 0);
    }
}

void AbstractLayer::layout() {
    LayoutUtil::fitScreen(background_);
    centreParts();
}

void AbstractLayer::centreParts() {
    const engine::Size size = getContentSize();
    centre(background_, size);
    // The parts are checked for null, so a layout that runs before init has created them does no
    // harm.
    if (loading_) {
        loading_->setContentSize(size);
        loading_->setPosition(0, 0);
    }
    if (notification_) {
        notification_->setPosition(0, 0);
        centre(notification_, size);
    }
}

void AbstractLayer::onEnter() {
    UILayer::onEnter();
    auto* centre = engine::NotificationCenter::getInstance();
    // The callbacks hold this layer's bare pointer, so each name added here must also be removed
    // in onExit.
    centre->addObserver(this, [this](engine::Ref*) { onForceUpgrade(); }, kForceUpgrade);
    centre->addObserver(this, [this](engine::Ref*) { onSessionInvalid(); }, kSessionInvalid);
    centre->addObserver(this, [this](engine::Ref*) { onServerInvalid(); }, kServerInvalid);
    centre->addObserver(this, [this](engine::Ref*) { onRequestTimeout(); }, kRequestTimeout);
}

void AbstractLayer::onExit() {
    auto* centre = engine::NotificationCenter::getInstance();
    centre->removeObserver(this, kForceUpgrade);
    centre->removeObserver(this, kSessionInvalid);
    centre->removeObserver(this, kServerInvalid);
    centre->removeObserver(this, kRequestTimeout);
    UILayer::onExit();
}

void AbstractLayer::showLoading() {
    loading_->setVisible(true);
    if (engine::Node* spinner = loading_->getChildByTag(kSpinnerTag)) {
        // Stopping first keeps repeated calls from stacking rotations, which would make the
        // spinner turn faster than once a second.
        spinner->stopAllActions();
        spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 360.0f)));
    }
}

void AbstractLayer::hideLoading() {
    loading_->setVisible(false);
    if (engine::Node* spinner = loading_->getChildByTag(kSpinnerTag)) spinner->stopAllActions();
}

void AbstractLayer::showNetworkError() {
    notification_->setStyleNetworkError();
    notification_->show();
}

bool AbstractLayer::isNotificationLoadingVisible() const {
    return notification_->isVisible() || loading_->isVisible();
}

void AbstractLayer::onForceUpgrade() {
    // The function is looked up when the dialog calls back, not when it is shown, so an action
    // wired in the meantime still counts; an empty one is skipped.
    notification_->setStyleForceUpgrade([] {
        if (globalActions().openStore) globalActions().openStore();
    });
    notification_->show();
}

void AbstractLayer::onSessionInvalid() {
    notification_->setStyleSessionInvalid([] {
        if (globalActions().restartWithCover) globalActions().restartWithCover();
    });
    notification_->show();
}

void AbstractLayer::onServerInvalid() {
    notification_->setStyleServerInvalid([] {
        if (globalActions().exitProcess) globalActions().exitProcess();
    });
    notification_->show();
}

void AbstractLayer::onRequestTimeout() {
    // The veil lies above the dialog and takes every touch, so it must go before the error is
    // shown.
    hideLoading();
    ENGINE_LOG_INFO(kTag, "request timeout");
    showNetworkError();
}
