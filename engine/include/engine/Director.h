#pragma once
// Runs the game: the running scene and one frame at a time.
//
// mainLoop(dt) runs one frame, in this order:
//   1. a scene passed to runWithScene/replaceScene since the last frame is
//      installed: the old scene exits (and is cleaned up), the new one enters;
//   2. queued input (injected touches and back keys) is delivered;
//   3. the scheduler: per-frame updates, then timed callbacks;
//   4. the action manager;
//   5. the attached FrameRenderer draws the running scene.
// Frame time is kept in whole microseconds (dt rounded to the nearest one), so
// a 0.5 s step ends exactly in the frame that reaches 500000 us.
//
// pause(): the frame still runs, but time stands still for it: updates get
// dt 0, timed callbacks and actions do not advance. stopAnimation(): mainLoop
// does nothing at all until startAnimation().
//
// Game thread only.
#include <cstdint>
#include <deque>
#include <functional>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

class ActionManager;
class FrameRenderer;
class Layer;
class Node;
class Scene;
class Scheduler;
class TouchDispatcher;

enum class ResolutionPolicy { ExactFit, NoBorder, ShowAll };

class Director {
public:
    static constexpr float kDefaultDesignWidth = 800;
    static constexpr float kDefaultDesignHeight = 480;

    static Director* getInstance();

    // The first scene; it enters at the start of the next frame.
    void runWithScene(const RefPtr<Scene>& scene);
    // The new scene enters at the start of the next frame; until then
    // isNextSceneStaging() is true and the old scene keeps running.
    void replaceScene(const RefPtr<Scene>& scene);
    Scene* getRunningScene() const { return running_.get(); }
    bool isNextSceneStaging() const { return next_ != nullptr; }
    // Drawn above the running scene whatever scene runs: app-wide notices
    // such as toasts. It is in no scene, so it takes no touches and never
    // enters; setting it, or changing it, redraws the frame.
    void setNotificationNode(const RefPtr<Node>& node);
    Node* getNotificationNode() const { return notification_.get(); }
    // Whether the scene that is replaced gets cleanup() (always, here).
    bool isSendCleanupToScene() const { return true; }

    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    void mainLoop(float dtSeconds);
    void mainLoopMicros(int64_t dtMicros);
    // How long the game can wait before its next frame matters, when nothing
    // else happens (no input, nothing on screen changing): 0 while a scene
    // is staged, input is queued or an action runs; else until the next
    // timed callback is due (Scheduler::kNever without one, or while
    // paused). Per-frame updates are not counted: a loop that idles still
    // runs them now and then (they poll, they do not wait for a time).
    int64_t microsUntilDue() const;
    // Frames run so far and the time they covered (paused frames included).
    uint64_t getTotalFrames() const { return frames_; }
    int64_t getTotalTimeMicros() const { return totalMicros_; }
    // The dt of the frame being run (or of the last one), in seconds.
    float getDeltaTime() const { return static_cast<float>(lastDtMicros_) / 1e6f; }

    // Design space (what getWinSize() reports and nodes are laid out in) and
    // the window's frame size in pixels.
    void setDesignResolutionSize(float width, float height,
                                 ResolutionPolicy policy = ResolutionPolicy::NoBorder);
    Size getWinSize() const { return designSize_; }
    Size getVisibleSize() const { return designSize_; }
    Vec2 getVisibleOrigin() const { return {}; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    void setFrameSize(float width, float height) { frameSize_ = Size(width, height); }
    Size getFrameSize() const { return frameSize_; }
    // Frame pixels per design point on each axis, by the policy.
    float getScaleX() const;
    float getScaleY() const;
    // Where design (0, 0) lands in the frame, in pixels from the frame's
    // bottom-left (non-zero when the policy centres the design).
    Vec2 getViewportOffset() const;
    // Window pixel (origin top-left, y down) to design point (y up).
    Vec2 convertToGL(Vec2 framePoint) const;

    void setFrameRenderer(FrameRenderer* renderer) { renderer_ = renderer; }
    FrameRenderer* getFrameRenderer() const { return renderer_; }

    // Calls keyBackClicked() on the top-most running, visible layer with the
    // back key enabled (searched from the front of the running scene's tree).
    // Returns whether one took it.
    bool handleBackKey();

    // Queued for the input step of the next frame (the window and tests).
    void injectTouchBegan(int id, Vec2 location);
    void injectTouchMoved(int id, Vec2 location);
    void injectTouchEnded(int id, Vec2 location);
    void injectTouchCancelled(int id, Vec2 location);
    void injectBackKey();

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    TouchDispatcher* getTouchDispatcher() const { return touchDispatcher_; }

    // Back to the state of a new process: scenes exit and are cleaned up,
    // every schedule, action, touch delegate and queued input is dropped,
    // time and settings return to their defaults.
    void reset();

private:
    Director();
    void installNextScene();

    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    RefPtr<Node> notification_;
    bool paused_ = false;
    bool animating_ = true;
    uint64_t frames_ = 0;
    int64_t totalMicros_ = 0;
    int64_t lastDtMicros_ = 0;
    Size designSize_{kDefaultDesignWidth, kDefaultDesignHeight};
    Size frameSize_{kDefaultDesignWidth, kDefaultDesignHeight};
    ResolutionPolicy policy_ = ResolutionPolicy::NoBorder;
    FrameRenderer* renderer_ = nullptr;
    Scheduler* scheduler_;
    ActionManager* actionManager_;
    TouchDispatcher* touchDispatcher_;
    std::deque<std::function<void()>> input_;
};

}  // namespace engine
