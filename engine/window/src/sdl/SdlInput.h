#pragma once
// Window events to engine input: the left mouse button is touch 0, fingers are
// touches 1 and up, Escape and the back button are the back key, typed text
// and editing keys go to the focused edit box. Positions are window points
// (y down), scaled to frame pixels and then turned into design points (y up)
// by the Director. Minimising the window sends the application to the
// background and restoring it brings it back (focus alone does not: a player
// may watch the table from another window). Needs no display, so it is
// tested on its own.
#include <SDL.h>

namespace engine::window {

class SdlInput {
public:
    enum class Outcome { None, Quit, Resized, EnteredBackground, EnteredForeground };

    // windowW/H: the window in points; frameW/H: the frame in pixels.
    Outcome handle(const SDL_Event& e, int windowW, int windowH, int frameW, int frameH);

    static constexpr int kMouseTouchId = 0;
    static int fingerTouchId(SDL_FingerID f);

private:
    bool mouseDown_ = false;
    bool minimized_ = false;
};

}  // namespace engine::window
