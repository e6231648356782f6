// The SDL2 window: one streaming texture the size of the frame, refreshed
// only when the renderer drew a new frame.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "SdlInput.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/window/FrontEnd.h"

namespace engine::window {

namespace {

class SdlWindow final : public FrontEnd {
public:
    SdlWindow(SDL_Window* window, SDL_Renderer* sdlRenderer, int w, int h)
        : FrontEnd(w, h), window_(window), sdl_(sdlRenderer) {}

    ~SdlWindow() override {
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(sdl_);
        SDL_DestroyWindow(window_);
        // The video subsystem stays up: quitting it unloads the GL driver,
        // whose process-wide allocations then show as leaks of unknown code.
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

private:
    void handle(const SDL_Event& e) {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        switch (input_.handle(e, ww, wh, width_, height_)) {
            case SdlInput::Outcome::Quit: stopped_ = true; break;
            case SdlInput::Outcome::Resized: {
                int pw = 1, ph = 1;
                SDL_GetRendererOutputSize(sdl_, &pw, &ph);
                setSize(pw, ph);
                break;
            }
            case SdlInput::Outcome::None: break;
        }
    }

    void present() {
        const engine::render::Image& frame = renderer_.frame();
        if (!frame.empty() && renderer_.framesDrawn() != uploaded_) {
            if (texture_ == nullptr || texW_ != frame.width() || texH_ != frame.height()) {
                if (texture_ != nullptr) SDL_DestroyTexture(texture_);
                // Cairo's ARGB32 is a native-endian 32-bit word, as is SDL's ARGB8888.
                texture_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                             frame.width(), frame.height());
                texW_ = frame.width();
                texH_ = frame.height();
                if (texture_ == nullptr) {
                    ENGINE_LOG_ERROR("WINDOW", "cannot make the frame texture: %s", SDL_GetError());
                    return;
                }
            }
            cairo_surface_flush(frame.surface());
            SDL_UpdateTexture(texture_, nullptr, cairo_image_surface_get_data(frame.surface()),
                              cairo_image_surface_get_stride(frame.surface()));
            uploaded_ = renderer_.framesDrawn();
        }
        SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
        SDL_RenderClear(sdl_);
        if (texture_ != nullptr) SDL_RenderCopy(sdl_, texture_, nullptr, nullptr);
        SDL_RenderPresent(sdl_);
    }

    SDL_Window* window_;
    SDL_Renderer* sdl_;
    SDL_Texture* texture_ = nullptr;
    int texW_ = 0, texH_ = 0;
    uint64_t uploaded_ = 0;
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
    const engine::Size design = engine::Director::getInstance()->getWinSize();
    const int w = options.width > 0 ? options.width : std::max(1, static_cast<int>(std::lround(design.width)));
    const int h = options.height > 0 ? options.height : std::max(1, static_cast<int>(std::lround(design.height)));
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                          h, SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        ENGINE_LOG_WARN("WINDOW", "cannot open a window: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    Uint32 flags = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags | SDL_RENDERER_ACCELERATED);
    if (r == nullptr) r = SDL_CreateRenderer(window, -1, flags);  // software fallback (Xvfb)
    if (r == nullptr) {
        ENGINE_LOG_WARN("WINDOW", "cannot make a renderer: %s", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    int pw = w, ph = h;
    SDL_GetRendererOutputSize(r, &pw, &ph);
    ENGINE_LOG_INFO("WINDOW", "window %dx%d (%dx%d pixels)", w, h, pw, ph);
    return std::make_unique<SdlWindow>(window, r, pw, ph);
}

}  // namespace engine::window
