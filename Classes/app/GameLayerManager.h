#pragma once
// Switches the top-level screens, one at a time, from a queue.
//
// slideToLayer queues a request (an identical one still queued is dropped),
// stops the sound effects, has both observers build their layers and turns
// the back key off on both. Once per frame the queue's front is served:
//   - type 0: a new scene with the target layer replaces the running one at
//     once; the from layer stays cached by its owner;
//   - type 1 / 2: the target layer is put beside the from layer (right of it
//     for 1, left for 2, at half of both widths from it) and both move by that
//     distance over SCENE_CHANGE_DURATION with an exponential ease-in-out.
//     The old screen stops getting notifications when the slide starts. When
//     the from layer's move ends, its owner forgets it (so it is rebuilt next
//     time) and a new scene with the target layer replaces the running one.
// Either way the target's back key comes back on once it is shown. While a
// slide runs, onAnimation() is true, touches are dropped and later requests
// wait; they are served from the frame after the slide ended. A slide whose
// old screen leaves the stage before the end is finished at the next frame.
// Game thread only.
#include <deque>
#include <memory>

#include "app/LayerSwitchData.h"
#include "engine/Node.h"

namespace engine {
class Layer;
}

class GameLayerSwitchObserver;

namespace Constants {
// Seconds a screen slide lasts.
inline constexpr float SCENE_CHANGE_DURATION = 0.5f;
}  // namespace Constants

class GameLayerManager : public engine::Node {
public:
    // Tag of the slide's move actions.
    static constexpr int SLIDE_ACTION_TAG = 0x51de;

    static GameLayerManager* getInstance();

    void slideToLayer(GameLayerSwitchObserver* from, GameLayerSwitchObserver* to, int animationType);
    void forceSwitchToLayer(GameLayerSwitchObserver* to);
    bool onAnimation() const { return onAnimation_; }
    // Starts the per-frame check (once at start-up; later calls do nothing).
    void scheduleToGame();

    void update(float dt) override;

    size_t getQueueSize() const { return queue_.size(); }

private:
    GameLayerManager() = default;

    void switchAtOnce(LayerSwitchData& request);
    void startSlide(LayerSwitchData& request);
    void finishSlide();
    // The layer alone in a new scene, centred, replacing the running scene.
    static void showInNewScene(engine::Layer* layer);

    std::deque<std::unique_ptr<LayerSwitchData>> queue_;
    bool onAnimation_ = false;
    engine::RefPtr<engine::Layer> fromLayer_;
    engine::RefPtr<engine::Layer> toLayer_;
};
