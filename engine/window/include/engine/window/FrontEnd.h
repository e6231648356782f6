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
#include <memory>
#include <string>

#include "engine/render/Renderer.h"

namespace engine::window {

struct FrontEndOptions {
    // Window (and frame) size in pixels; 0 takes the Director's design size.
    int width = 0;
    int height = 0;
    std::string title = "Velmoria Poker";
    bool vsync = true;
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

    // Frames until closed or stopped, timed from the monotonic clock: at the
    // window's vsync, and never more than 60 a second.
    void run();
    void stop() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

    // The last frame drawn (drawing the running scene first if none was).
    bool writeFrame(const std::string& path);

    int width() const { return width_; }
    int height() const { return height_; }
    engine::render::Renderer& renderer() { return renderer_; }

protected:
    FrontEnd(int width, int height);
    // Runs the Director's frame; the Director draws through renderer_.
    void runEngineFrame(float dt);
    void setSize(int width, int height);

    engine::render::Renderer renderer_;
    int width_;
    int height_;
    bool stopped_ = false;
};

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
