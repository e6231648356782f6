/*
 * Runs the program frame by frame: a pending scene is installed, queued input is delivered, the
 * scheduler and then the actions advance, and the running scene is drawn. Scene requests and
 * injected input are merely recorded when they arrive and take effect inside mainLoopMicros. The
 * same pending state drives microsUntilDue, which tells the caller how long it can wait before
 * another frame is needed. The remaining code maps frame points to the design resolution, and
 * reset tears everything down to a fresh start.
 */
#include "engine/Director.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/FrameRenderer.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneRevision.h"
#include "engine/Scheduler.h"
#include "engine/TouchDispatcher.h"

namespace engine {

Director* Director::getInstance() {
    // Never destroyed: node destructors reach it during exit.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : scheduler_(new Scheduler()), actionManager_(new ActionManager()), touchDispatcher_(new TouchDispatcher()) {}

// Differs from replaceScene only in the warning; the scene is entered by the next mainLoopMicros,
// not here.
void Director::runWithScene(const RefPtr<Scene>& scene) {
    if (!scene) {
        ENGINE_LOG_ERROR("ENGINE", "runWithScene: null scene");
        return;
    }
    if (running_) {
        ENGINE_LOG_WARN("ENGINE", "runWithScene: a scene is already running, replacing it");
    }
    next_ = scene;
}

void Director::replaceScene(const RefPtr<Scene>& scene) {
    if (!scene) {
        ENGINE_LOG_ERROR("ENGINE", "replaceScene: null scene");
        return;
    }
    // The last request before a frame wins; a scene overwritten here gets no callbacks from this
    // request.
    next_ = scene;
}

void Director::installNextScene() {
    // next_ is emptied before any callback runs, so a replaceScene made inside onExit or onEnter
    // stays pending for the following frame instead of being lost.
    RefPtr<Scene> incoming = std::move(next_);
    next_ = nullptr;
    RefPtr<Scene> outgoing = running_;
    // Asking for the scene that already runs does nothing: it is neither exited nor entered again.
    if (outgoing == incoming) return;
    if (outgoing) {
        outgoing->onExitTransitionDidStart();
        outgoing->onExit();
        outgoing->cleanup();
    }
    running_ = incoming;
    bumpSceneRevision();
    if (incoming) {
        incoming->onEnter();
        incoming->onEnterTransitionDidFinish();
    }
}

void Director::pause() { paused_ = true; }
void Director::resume() { paused_ = false; }

void Director::mainLoop(float dtSeconds) { mainLoopMicros(secondsToMicros(dtSeconds)); }

void Director::mainLoopMicros(int64_t dtMicros) {
    if (!animating_) return;
    if (dtMicros < 0) dtMicros = 0;
    lastDtMicros_ = dtMicros;
    actionManager_->beginFrame();

    // Comes before input delivery, so queued touches reach the dispatcher after the new scene has
    // entered.
    if (next_) installNextScene();

    // Input may queue more input; that waits for the next frame.
    std::deque<std::function<void()>> input;
    // The swap also keeps the loop's iterators valid, since handlers push into input_ and not into
    // the queue being walked.
    input.swap(input_);
    for (auto& deliver : input) deliver();

    // While paused the scheduler is still called, with a step of 0, but actions are skipped.
    // Input, scene changes and drawing carry on, and totalMicros_ keeps counting the real time.
    const int64_t stepped = paused_ ? 0 : dtMicros;
    scheduler_->update(stepped);
    if (!paused_) actionManager_->update(stepped);

    if (renderer_ && running_) renderer_->drawFrame(*running_);
    ++frames_;
    totalMicros_ += dtMicros;
}

int64_t Director::microsUntilDue() const {
    if (!animating_) return Scheduler::kNever;
    // Tested before paused_, because a waiting scene or input must be handled even during a pause.
    if (next_ || !input_.empty()) return 0;
    if (paused_) return Scheduler::kNever;
    if (actionManager_->hasRunningActions()) return 0;
    return scheduler_->microsUntilNextTimer();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // Zero must be refused because the scale getters divide by these values.
    if (width <= 0 || height <= 0) {
        ENGINE_LOG_ERROR("ENGINE", "setDesignResolutionSize: invalid size %.1f x %.1f", width, height);
        return;
    }
    designSize_ = Size(width, height);
    policy_ = policy;
    bumpSceneRevision();
}

// For a 1920 x 1080 frame and a 960 x 640 design, sx is 2 and sy is 1.6875. NoBorder takes 2 and
// fills the frame, while ShowAll takes 1.6875 and fits the whole design in.
float Director::getScaleX() const {
    const float sx = frameSize_.width / designSize_.width;
    const float sy = frameSize_.height / designSize_.height;
    switch (policy_) {
        case ResolutionPolicy::ExactFit: return sx;
        case ResolutionPolicy::NoBorder: return std::max(sx, sy);
        case ResolutionPolicy::ShowAll: return std::min(sx, sy);
    }
    return sx;
}

float Director::getScaleY() const {
    if (policy_ == ResolutionPolicy::ExactFit) return frameSize_.height / designSize_.height;
    return getScaleX();
}

Vec2 Director::getViewportOffset() const {
    // Half of the space left over on each axis. In the 1920 x 1080 example, ShowAll gives x =
    // (1920 - 1620) / 2 = 150, while NoBorder gives y = (1080 - 1280) / 2 = -100, negative because
    // the design is cropped there.
    return {(frameSize_.width - designSize_.width * getScaleX()) / 2,
            (frameSize_.height - designSize_.height * getScaleY()) / 2};
}

Vec2 Director::convertToGL(Vec2 framePoint) const {
    const Vec2 off = getViewportOffset();
    // Frame points count y downwards from the top, design points upwards. With NoBorder in the
    // same example, frame y 0 becomes (1080 + 100) / 2 = 590 of 640.
    const float yUp = frameSize_.height - framePoint.y;
    return {(framePoint.x - off.x) / getScaleX(), (yUp - off.y) / getScaleY()};
}

namespace {

// The front-most layer with the back key on: children are searched from the
// top of the draw order down, and a node's children before the node itself.
Layer* findBackKeyLayer(Node* node) {
    // A hidden or stopped node rules out its whole subtree, not just itself.
    if (!node->isVisible() || !node->isRunning()) return nullptr;
    const auto& children = node->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (Layer* found = findBackKeyLayer(it->get())) return found;
    auto* layer = dynamic_cast<Layer*>(node);
    return layer && layer->isBackKeyEnabled() ? layer : nullptr;
}

}  // namespace

bool Director::handleBackKey() {
    if (!running_) return false;
    Layer* layer = findBackKeyLayer(running_.get());
    if (!layer) return false;
    // The handler may remove the layer from the scene, so a reference is held until it returns.
    RefPtr<Layer> keep(layer);
    layer->keyBackClicked();
    return true;
}

void Director::injectTouchBegan(int id, Vec2 location) {
    // touchDispatcher_ is read when the closure runs, not when it is queued; reset clears the
    // queue before it swaps the dispatcher.
    input_.push_back([this, id, location] { touchDispatcher_->touchBegan(id, location); });
}
void Director::injectTouchMoved(int id, Vec2 location) {
    input_.push_back([this, id, location] { touchDispatcher_->touchMoved(id, location); });
}
void Director::injectTouchEnded(int id, Vec2 location) {
    input_.push_back([this, id, location] { touchDispatcher_->touchEnded(id, location); });
}
void Director::injectTouchCancelled(int id, Vec2 location) {
    input_.push_back([this, id, location] { touchDispatcher_->touchCancelled(id, location); });
}
void Director::injectBackKey() {
    input_.push_back([this] { handleBackKey(); });
}

void Director::setNotificationNode(const RefPtr<Node>& node) {
    notification_ = node;
    bumpSceneRevision();
}

void Director::reset() {
    input_.clear();
    next_ = nullptr;
    notification_ = nullptr;
    if (RefPtr<Scene> old = std::move(running_)) {
        // Unlike in installNextScene, the exit callbacks here run with no running scene set; old
        // keeps the scene alive meanwhile.
        running_ = nullptr;
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
    // New parts first: destructors of what the old ones release call back
    // into the director.
    Scheduler* oldScheduler = std::exchange(scheduler_, new Scheduler());
    ActionManager* oldActions = std::exchange(actionManager_, new ActionManager());
    TouchDispatcher* oldTouches = std::exchange(touchDispatcher_, new TouchDispatcher());
    delete oldActions;
    delete oldScheduler;
    delete oldTouches;
    paused_ = false;
    animating_ = true;
    frames_ = 0;
    totalMicros_ = 0;
    lastDtMicros_ = 0;
    designSize_ = Size(kDefaultDesignWidth, kDefaultDesignHeight);
    // Equal sizes give a scale of 1 and no viewport offset until a frame size is set.
    frameSize_ = designSize_;
    policy_ = ResolutionPolicy::NoBorder;
    renderer_ = nullptr;
    bumpSceneRevision();
}

}  // namespace engine
