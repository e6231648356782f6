/*
 * Runs the engine frame by frame and chooses how long to rest in between. run measures the elapsed
 * time, calls the subclass's step and passes the result of idleWaitMicros to waitForInput. The
 * constructor registers renderer_ with the Director and the destructor takes it back. The creation
 * functions at the end choose between a window and headless.
 */
#include "engine/window/FrontEnd.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace engine::window {

namespace {

// A size of 0 or less falls back to the design size, rounded and at least 1.
int orDesign(int v, float design) { return v > 0 ? v : std::max(1, static_cast<int>(std::lround(design))); }

class HeadlessFrontEnd final : public FrontEnd {
public:
    HeadlessFrontEnd(int w, int h) : FrontEnd(w, h) {}
    bool isHeadless() const override { return true; }
    bool step(float dt) override {
        if (stopped_) return false;
        runEngineFrame(dt);
        // The frame itself may have called stop(), so the flag is read again.
        return !stopped_;
    }
};

}  // namespace

FrontEnd::FrontEnd(int width, int height) : width_(width), height_(height) {
    setSize(width, height);
    engine::Director::getInstance()->setFrameRenderer(&renderer_);
}

FrontEnd::~FrontEnd() {
    auto* d = engine::Director::getInstance();
    // Another front end may have registered its renderer since; that one must stay.
    if (d->getFrameRenderer() == &renderer_) d->setFrameRenderer(nullptr);
}

void FrontEnd::setSize(int width, int height) {
    // At least one pixel each way, even when a window reports 0.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    engine::Director::getInstance()->setFrameSize(static_cast<float>(width_), static_cast<float>(height_));
}

void FrontEnd::enterBackground() {
    if (inBackground_) return;
    // Set before the handler runs, so a repeated call from inside it does nothing.
    inBackground_ = true;
    if (lifecycle_.enterBackground) lifecycle_.enterBackground();
}

void FrontEnd::enterForeground() {
    if (!inBackground_) return;
    inBackground_ = false;
    if (lifecycle_.enterForeground) lifecycle_.enterForeground();
}

void FrontEnd::resize(int width, int height) {
    setSize(width, height);
    // The scene was laid out for one shape: another shape shows all of it,
    // centred, rather than cropping it.
    auto* d = engine::Director::getInstance();
    const engine::Size design = d->getWinSize();
    // The same design size is applied again after setSize, so that it is fitted to the new frame.
    d->setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::ShowAll);
}

bool FrontEnd::waitForInput(int64_t micros) {
    // Without an input source this is a plain sleep, and it reports that no input came.
    if (micros > 0) std::this_thread::sleep_for(std::chrono::microseconds(micros));
    return false;
}

WindowSize initialWindowSize(int usableW, int usableH) {
    constexpr int kMinW = 800, kMinH = 480;
    const int w = usableW * 8 / 10, h = usableH * 8 / 10;
    // 5:3 steps of 5 x 3 pixels.
    const int k = std::min(w / 5, h / 3);
    // Testing the width is enough: k = 160 gives exactly 800 x 480.
    if (k * 5 < kMinW) return {kMinW, kMinH};
    return {k * 5, k * 3};
}

void FrontEnd::runEngineFrame(float dt) { engine::Director::getInstance()->mainLoop(dt); }

bool FrontEnd::writeFrame(const std::string& path) {
    // Before the first frame the scene is rendered directly, without running the main loop, so no
    // time passes in the engine.
    if (renderer_.framesDrawn() == 0) {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (scene == nullptr) {
            ENGINE_LOG_WARN("WINDOW", "no frame to write to %s", path.c_str());
            return false;
        }
        renderer_.render(*scene);
    }
    return renderer_.writePng(path);
}

int64_t FrontEnd::idleWaitMicros(int64_t sinceActive, int64_t spent, int64_t due) {
    int64_t wait = kFrameMicros;
    // Something just moved or was touched (a reply may follow): frame rate.
    if (sinceActive < kLingerMicros || due <= 0) return std::max<int64_t>(0, wait - spent);
    // When idle, the next callback sets the wait, between one frame and kIdlePollMicros. Due in
    // 40000 with 4000 spent gives 36000; due in 5000 still waits for the frame's end.
    wait = std::max(wait, std::min(due, kIdlePollMicros));
    return std::max<int64_t>(0, wait - spent);
}

void FrontEnd::run() {
    const auto& clk = engine::clock();
    auto* director = engine::Director::getInstance();
    int64_t last = clk.monotonicMicros();
    int64_t active = last;
    // Longer than any wait chosen here, so idle frames get their real time;
    // a long stall (debugger, suspended laptop) is not replayed at once.
    constexpr int64_t kMaxStepMicros = 250'000;
    while (!stopped_) {
        const int64_t now = clk.monotonicMicros();
        // The time spent waiting is part of the next dt, because it runs from one frame start to
        // the next.
        const int64_t dt = std::clamp<int64_t>(now - last, 0, kMaxStepMicros);
        last = now;
        const uint64_t drawn = renderer_.framesDrawn();
        if (!step(static_cast<float>(dt) / 1e6f)) break;
        const int64_t end = clk.monotonicMicros();
        // A changed count means this frame was drawn, which restarts the linger time.
        if (renderer_.framesDrawn() != drawn) active = end;
        // Window input cuts the wait short.
        const int64_t wait = idleWaitMicros(end - active, end - now, director->microsUntilDue());
        // Input counts as activity too, so the following frames run at full rate.
        if (wait > 0 && waitForInput(wait)) active = clk.monotonicMicros();
    }
}

std::unique_ptr<FrontEnd> createHeadless(const FrontEndOptions& options) {
    const engine::Size design = engine::Director::getInstance()->getWinSize();
    return std::make_unique<HeadlessFrontEnd>(orDesign(options.width, design.width),
                                              orDesign(options.height, design.height));
}

bool displayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x != nullptr && *x != '\0') || (wl != nullptr && *wl != '\0');
}

#if !VP_WINDOW_HAVE_SDL
bool windowSupported() { return false; }
std::unique_ptr<FrontEnd> createWindow(const FrontEndOptions&) {
    ENGINE_LOG_WARN("WINDOW", "built without SDL2: no window");
    return nullptr;
}
#endif

std::unique_ptr<FrontEnd> createFrontEnd(const FrontEndOptions& options) {
    if (!options.headless && windowSupported() && displayAvailable()) {
        // A failed window falls through to headless, so the caller gets a front end either way.
        if (auto w = createWindow(options)) return w;
        ENGINE_LOG_WARN("WINDOW", "no window could be opened; running headless");
    }
    return createHeadless(options);
}

}  // namespace engine::window
