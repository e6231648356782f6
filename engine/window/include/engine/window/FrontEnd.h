#pragma once
// Where frames go: an SDL2 window, or nothing on screen (headless), where the
// current frame can still be written as a PNG on request.
//
// A front end owns a Renderer attached to the Director and sets the Director's
// frame size to its own. step(dt) runs one frame: window input becomes the
// engine's input (left mouse button and fingers are touches, Escape and the
// back button are the back key, the close button ends the loop), then
// Director::mainLoop(dt), then the frame is shown when it changed.
//
// createFrontEnd picks the window when a display is present (and SDL2 was
// built in) and headless otherwise or when asked.
//
// Game thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/render/Renderer.h"

namespace engine::window {

struct FrontEndOptions {
    // Window (and frame) size in pixels. 0: headless takes the Director's
    // design size; a window the size it had last time (the settings keep it)
    // or, the first time, initialWindowSize() of the display.
    int width = 0;
    int height = 0;
    std::string title = "Velmoria Poker";
    bool headless = false;  // never open a window
};

class FrontEnd {
public:
    virtual ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    virtual bool isHeadless() const = 0;
    // Dots per inch of the display the window is on; 160 headless or when
    // the display does not say.
    virtual float displayDpi() const { return 160.0f; }
    // One frame of dt seconds. False once the window was closed or stop()
    // was called.
    virtual bool step(float dt) = 0;

    // Frames until closed or stopped, timed from the monotonic clock: never
    // more than 60 a second (the window surface has no vsync). Between
    // frames the loop waits for window input (waitForInput) rather than
    // spinning, and a frame in which nothing changed is not shown again.
    // Idle (nothing drawn and no input for kLingerMicros, no action running)
    // it waits for input or the next timed callback, but at most
    // kIdlePollMicros, so the per-frame updates (the network pumps) still
    // run; each frame gets the real time elapsed since the last one.
    void run();
    static constexpr int64_t kFrameMicros = 1'000'000 / 60;
    static constexpr int64_t kIdlePollMicros = 100'000;
    static constexpr int64_t kLingerMicros = 500'000;
    // The longest wait the loop chooses, given what the last frame did.
    // `sinceActive`: time since the last frame drawn or input; `spent`: time
    // the last frame took; `due`: Director::microsUntilDue().
    static int64_t idleWaitMicros(int64_t sinceActive, int64_t spent, int64_t due);
    void stop() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

    // The last frame drawn (drawing the running scene first if none was).
    bool writeFrame(const std::string& path);

    // What the application does when the window is minimised (it goes to
    // the background) and restored (back to the foreground). Frames keep
    // running meanwhile, so the window's events are still read.
    struct LifecycleHandlers {
        std::function<void()> enterBackground;
        std::function<void()> enterForeground;
    };
    void setLifecycleHandlers(LifecycleHandlers handlers) { lifecycle_ = std::move(handlers); }
    bool isInBackground() const { return inBackground_; }

    int width() const { return width_; }
    int height() const { return height_; }
    // The frame is now width x height pixels (the window was resized): the
    // design keeps its aspect, letterboxed, and the next frame is redrawn.
    void resize(int width, int height);
    engine::render::Renderer& renderer() { return renderer_; }

protected:
    FrontEnd(int width, int height);
    // Runs the Director's frame; the Director draws through renderer_.
    void runEngineFrame(float dt);
    void setSize(int width, int height);
    // Each runs its handler once per change.
    void enterBackground();
    void enterForeground();
    // Waits up to `micros` or until window input arrives; true when it did.
    virtual bool waitForInput(int64_t micros);

    engine::render::Renderer renderer_;
    int width_;
    int height_;
    bool stopped_ = false;
    LifecycleHandlers lifecycle_;
    bool inBackground_ = false;
};

// The first window on a display whose usable area is usableW x usableH: the
// largest 5:3 size inside about 80 % of it, never below 800 x 480.
struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};
WindowSize initialWindowSize(int usableW, int usableH);

// No display needed.
std::unique_ptr<FrontEnd> createHeadless(const FrontEndOptions& options = {});
// nullptr (and a log line) without a display or without SDL2 support.
std::unique_ptr<FrontEnd> createWindow(const FrontEndOptions& options = {});
// The window when possible, headless otherwise.
std::unique_ptr<FrontEnd> createFrontEnd(const FrontEndOptions& options = {});

// An X11 or Wayland display is named in the environment.
bool displayAvailable();
// Whether this build has the SDL2 window.
bool windowSupported();

}  // namespace engine::window
