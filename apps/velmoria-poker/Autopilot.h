#pragma once
// What the app's automatic players share (script mode, --autoplay, --tour):
// nodes found by name in the running scene, visible ones only, and taps
// delivered through the engine's touch path as a person's would be. Time
// moves only through the frame stepper the app hands over, so every wait is
// counted in frames of game time.
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace autopilot {

constexpr int kFramesPerSecond = 60;

// True when the node and all its ancestors are visible.
bool shown(const engine::Node* node);
// No screen is sliding in or waiting to become the running scene: while one
// is, a node can be half-way across or briefly off every scene.
bool settled();
// Depth-first from the running scene, visible nodes only; the first match.
engine::Node* find(const std::string& name);
// Depth-first under `root` (itself included), visible nodes only.
engine::Node* findUnder(engine::Node* root, const std::string& name);
// A touch began and ended at the middle of the node's content.
void tap(const engine::Node* node);
// The text of the node when it is a label (or an edit box), else of the
// first visible label under it; nullptr-safe, empty when none.
std::string text(const engine::Node* node);
// Every visible label text under the node, in tree order.
std::vector<std::string> texts(const engine::Node* node);
// Puts `utf8` into the edit box as typed input: editing begins, the old text
// is deleted, the new one inserted, editing ends. False when not an edit box.
bool type(engine::Node* node, const std::string& utf8);

// Runs frames for the automatic players. `step` runs one frame and says
// whether the app goes on (false once it was asked to stop).
class Driver {
public:
    explicit Driver(std::function<bool()> step) : step_(std::move(step)) {}

    bool frame();
    // Frames until `done` holds; false when `frames` ran out or the app stops.
    bool until(const std::function<bool()>& done, long frames);
    bool frames(long n);
    // Frames until settled() (at most 10 s of game time).
    bool settle();
    // The node NAME is (or is no longer) shown on a settled frame, within
    // `seconds` of game time.
    bool wait(const std::string& name, double seconds);
    bool gone(const std::string& name, double seconds);
    // Once settled, taps the shown node NAME and runs a frame so the touch is
    // delivered; false when there is none.
    bool tap(const std::string& name);
    // Closes the dialogs the lobby shows by itself after a sign-in (avatar,
    // name, poster, the sign-in rewards) until none has shown for `quietSeconds`
    // or `limitSeconds` passed; returns how many it closed.
    int closeAutoShown(double quietSeconds, double limitSeconds);
    bool stopped() const { return stopped_; }
    long framesRun() const { return framesRun_; }

    static long framesFor(double seconds) { return static_cast<long>(seconds * kFramesPerSecond + 0.5); }

private:
    std::function<bool()> step_;
    bool stopped_ = false;
    long framesRun_ = 0;
};

}  // namespace autopilot
