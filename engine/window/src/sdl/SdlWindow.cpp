// The SDL2 window. The frame is the window's own surface size in pixels
// (crisp on high-DPI displays), so it is shown as it is, never scaled: only
// the rectangles the renderer painted are copied to the window surface and
// sent to the display, and nothing is sent when nothing changed (all of it
// again when the system asks, exposed). No GPU texture or GL context: with
// the frame composed on the CPU a texture only added a full-frame upload
// and draw per frame, which a software GL turns into most of the process's
// CPU.
// Resizable, letterboxed by the Director; F11 toggles full screen; the size
// and position are kept in the settings for the next start.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "SdlInput.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/window/FrontEnd.h"

namespace engine::window {

namespace {

constexpr const char* kKeyW = "window_width";
constexpr const char* kKeyH = "window_height";
constexpr const char* kKeyX = "window_x";
constexpr const char* kKeyY = "window_y";

class SdlWindow final : public FrontEnd {
public:
    SdlWindow(SDL_Window* window, int w, int h) : FrontEnd(w, h), window_(window) {}

    ~SdlWindow() override {
        rememberGeometry();
        SDL_DestroyWindow(window_);
        // The video subsystem stays up: quitting it unloads the display
        // driver, whose process-wide allocations then show as leaks of unknown code.
    }

    bool isHeadless() const override { return false; }

    float displayDpi() const override {
        float dpi = 0.0f;
        const int display = SDL_GetWindowDisplayIndex(window_);
        if (display < 0 || SDL_GetDisplayDPI(display, nullptr, &dpi, nullptr) != 0 || dpi <= 0) return 160.0f;
        return dpi;
    }

    bool step(float dt) override {
        if (stopped_) return false;
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0) handle(e);
        if (stopped_) return false;
        runEngineFrame(dt);
        present();
        return !stopped_;
    }

protected:
    bool waitForInput(int64_t micros) override {
        if (micros <= 0) return false;
        // Leaves the event in the queue for the next step.
        return SDL_WaitEventTimeout(nullptr, static_cast<int>(std::max<int64_t>(1, micros / 1000))) == 1;
    }

private:
    bool fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

    void rememberGeometry() {
        if (fullscreen()) return;  // the windowed size stays what it was
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(window_, &x, &y);
        SDL_GetWindowSize(window_, &w, &h);
        auto* settings = engine::Settings::getInstance();
        settings->setIntegerForKey(kKeyW, w, false);
        settings->setIntegerForKey(kKeyH, h, false);
        settings->setIntegerForKey(kKeyX, x, false);
        settings->setIntegerForKey(kKeyY, y, false);
        settings->flush();
    }

    void handle(const SDL_Event& e) {
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && e.key.repeat == 0) {
            if (!fullscreen()) {
                rememberGeometry();
                SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
                SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
                SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
            } else {
                SDL_SetWindowFullscreen(window_, 0);
                // Without a window manager nobody gives the old size back.
                if (windowed_.w > 0 && windowed_.h > 0) {
                    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
                    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
                }
            }
            return;
        }
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_RESTORED))
            showAll_ = true;
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        switch (input_.handle(e, ww, wh, width_, height_)) {
            case SdlInput::Outcome::Quit: stopped_ = true; break;
            case SdlInput::Outcome::Resized: {
                // The surface is re-made at the new size, in pixels.
                SDL_Surface* ws = SDL_GetWindowSurface(window_);
                if (ws != nullptr && (ws->w != width_ || ws->h != height_)) resize(ws->w, ws->h);
                showAll_ = true;
                break;
            }
            case SdlInput::Outcome::EnteredBackground: enterBackground(); break;
            case SdlInput::Outcome::EnteredForeground: enterForeground(); break;
            case SdlInput::Outcome::None: break;
        }
    }

    void present() {
        const engine::render::Image& frame = renderer_.frame();
        if (frame.empty()) return;
        std::vector<engine::render::PixelRect> damage;
        if (renderer_.framesDrawn() != shown_) {
            damage = renderer_.takeDamage();
            shown_ = renderer_.framesDrawn();
        }
        if (damage.empty() && !showAll_) return;  // the window already shows this frame
        SDL_Surface* ws = SDL_GetWindowSurface(window_);
        if (ws == nullptr) {
            ENGINE_LOG_ERROR("WINDOW", "no window surface: %s", SDL_GetError());
            return;
        }
        // A resize not yet drawn: the next frame covers it all.
        if (ws->w != frame.width() || ws->h != frame.height()) {
            showAll_ = true;
            return;
        }
        if (showAll_) damage.assign(1, engine::render::PixelRect{0, 0, frame.width(), frame.height()});
        showAll_ = false;

        cairo_surface_flush(frame.surface());
        const unsigned char* data = cairo_image_surface_get_data(frame.surface());
        const int stride = cairo_image_surface_get_stride(frame.surface());
        if (SDL_MUSTLOCK(ws)) SDL_LockSurface(ws);
        std::vector<SDL_Rect> rects;
        rects.reserve(damage.size());
        for (const auto& r0 : damage) {
            const engine::render::PixelRect r = r0.intersect({0, 0, ws->w, ws->h});
            if (r.empty()) continue;
            const SDL_Rect rect{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
            // Cairo's ARGB32 is a native-endian 32-bit word, as is SDL's ARGB8888.
            SDL_ConvertPixels(rect.w, rect.h, SDL_PIXELFORMAT_ARGB8888,
                              data + static_cast<ptrdiff_t>(r.y0) * stride + r.x0 * 4, stride, ws->format->format,
                              static_cast<unsigned char*>(ws->pixels) + static_cast<ptrdiff_t>(r.y0) * ws->pitch +
                                  r.x0 * ws->format->BytesPerPixel,
                              ws->pitch);
            rects.push_back(rect);
        }
        if (SDL_MUSTLOCK(ws)) SDL_UnlockSurface(ws);
        if (!rects.empty()) SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
    }

    SDL_Window* window_;
    SDL_Rect windowed_{0, 0, 0, 0};  // the window before full screen
    uint64_t shown_ = 0;
    bool showAll_ = true;
    SdlInput input_;
};

}  // namespace

bool windowSupported() { return true; }

std::unique_ptr<FrontEnd> createWindow(const FrontEndOptions& options) {
    if (!displayAvailable()) {
        ENGINE_LOG_INFO("WINDOW", "no display: no window");
        return nullptr;
    }
    // Fingers are handled as touches; no synthetic mouse events for them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        ENGINE_LOG_WARN("WINDOW", "SDL video: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Rect usable{0, 0, 800, 480};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    int w = options.width, h = options.height;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (w <= 0 || h <= 0) {
        const WindowSize first = initialWindowSize(usable.w, usable.h);
        w = first.width;
        h = first.height;
        // Where the player left it, when that still fits this display.
        auto* settings = engine::Settings::getInstance();
        const int sw = settings->getIntegerForKey(kKeyW), sh = settings->getIntegerForKey(kKeyH);
        if (sw >= 800 && sh >= 480 && sw <= usable.w && sh <= usable.h) {
            w = sw;
            h = sh;
            const int sx = settings->getIntegerForKey(kKeyX, -1), sy = settings->getIntegerForKey(kKeyY, -1);
            if (settings->hasKey(kKeyX) && sx >= usable.x && sy >= usable.y && sx + sw <= usable.x + usable.w &&
                sy + sh <= usable.y + usable.h) {
                x = sx;
                y = sy;
            }
        }
    }
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), x, y, w, h,
                                          SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    if (window == nullptr) {
        ENGINE_LOG_WARN("WINDOW", "cannot open a window: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // The surface straight from the display (X11 shared memory), not a GL
    // texture behind it; a display without one gets the texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
        surface = SDL_GetWindowSurface(window);
    }
    if (surface == nullptr) {
        ENGINE_LOG_WARN("WINDOW", "cannot draw into the window: %s", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    ENGINE_LOG_INFO("WINDOW", "window %dx%d (%dx%d pixels)", w, h, surface->w, surface->h);
    return std::make_unique<SdlWindow>(window, surface->w, surface->h);
}

}  // namespace engine::window
