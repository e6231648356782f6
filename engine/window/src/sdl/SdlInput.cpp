/*
 * Translates SDL events into touches, back key presses and text edits, and returns an outcome for
 * what the window itself must act on. Pointer positions go through toGL, from window points to
 * frame pixels to the Director's coordinates. mouseDown_ and minimized_ carry state between
 * events, so each press and each minimise is begun and finished once.
 */
#include "SdlInput.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/EditBox.h"

namespace engine::window {

// Gives ids from 1 to 1000, clear of the mouse's 0; finger 2345 becomes 346. The unsigned cast
// comes first so that a negative id cannot give a negative remainder.
int SdlInput::fingerTouchId(SDL_FingerID f) { return 1 + static_cast<int>(static_cast<uint64_t>(f) % 1000); }

SdlInput::Outcome SdlInput::handle(const SDL_Event& e, int windowW, int windowH, int frameW, int frameH) {
    auto* d = engine::Director::getInstance();
    auto toGL = [&](double wx, double wy) {
        // On a high-DPI display the frame has more pixels than the window has points: x = 100 in
        // an 800 wide window becomes 200 in a 1600 wide frame. The max avoids a division by zero.
        const double px = wx * frameW / std::max(1, windowW);
        const double py = wy * frameH / std::max(1, windowH);
        return d->convertToGL(engine::Vec2(static_cast<float>(px), static_cast<float>(py)));
    };
    switch (e.type) {
        case SDL_QUIT: return Outcome::Quit;
        case SDL_KEYDOWN: {
            const SDL_Keycode k = e.key.keysym.sym;
            // A held key counts as one press.
            if ((k == SDLK_ESCAPE || k == SDLK_AC_BACK) && e.key.repeat == 0) d->injectBackKey();
            // Looked up after the back key was handled, since that may change the focus.
            if (engine::EditBox* box = engine::EditBox::focusedEditBox()) {
                // Repeats are let through here, so holding backspace keeps deleting.
                if (k == SDLK_BACKSPACE) box->deleteBackward();
                else if ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && e.key.repeat == 0) box->returnPressed();
            }
            break;
        }
        case SDL_TEXTINPUT:
            if (engine::EditBox* box = engine::EditBox::focusedEditBox()) box->insertText(e.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Mouse events that SDL makes from a finger are skipped, as the finger events already
            // report that touch.
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID && !mouseDown_) {
                mouseDown_ = true;
                d->injectTouchBegan(kMouseTouchId, toGL(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            // Movement without the button held is no touch.
            if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID)
                d->injectTouchMoved(kMouseTouchId, toGL(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            // After a cancel mouseDown_ is false, so the late release does not end the touch a
            // second time.
            if (e.button.button == SDL_BUTTON_LEFT && mouseDown_ && e.button.which != SDL_TOUCH_MOUSEID) {
                mouseDown_ = false;
                d->injectTouchEnded(kMouseTouchId, toGL(e.button.x, e.button.y));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window.
            const engine::Vec2 p = toGL(e.tfinger.x * windowW, e.tfinger.y * windowH);
            const int id = fingerTouchId(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) d->injectTouchBegan(id, p);
            else if (e.type == SDL_FINGERMOTION) d->injectTouchMoved(id, p);
            else d->injectTouchEnded(id, p);
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && mouseDown_) {
                // The button may be released outside the window: the touch ends here.
                mouseDown_ = false;
                d->injectTouchCancelled(kMouseTouchId, engine::Vec2());
            } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // The caller reads the new size and resizes the frame.
                return Outcome::Resized;
            } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimized_) {
                minimized_ = true;
                // Losing the focus may have cancelled the touch already; then there is nothing
                // left to cancel.
                if (mouseDown_) {
                    mouseDown_ = false;
                    d->injectTouchCancelled(kMouseTouchId, engine::Vec2());
                }
                return Outcome::EnteredBackground;
            } else if ((e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                        e.window.event == SDL_WINDOWEVENT_MAXIMIZED) &&
                       minimized_) {
                // Several of these events can follow one minimise, and the first clears the flag
                // so that the return is reported once. A window shown at startup reports nothing.
                minimized_ = false;
                return Outcome::EnteredForeground;
            }
            break;
        default: break;
    }
    // Input passed on to the Director or the edit box also ends here, as the window has nothing
    // more to do.
    return Outcome::None;
}

}  // namespace engine::window
