#pragma once
// A push button that takes part in the client's touch walk: it accepts a
// touch that begins inside it, shows itself pressed while the finger is
// down, and calls back when the finger is lifted inside it.
#include <functional>
#include <string>

#include "app/UITouchDelegate.h"
#include "engine/Node.h"
#include "engine/TouchDelegate.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class UIButton : public engine::Node, public UITouchDelegateImpl, public engine::TouchDelegate {
public:
    using Callback = std::function<void()>;

    // `texture` is the button's picture, `text` its caption (may be empty).
    static engine::RefPtr<UIButton> create(const std::string& texture, const std::string& text,
                                           Callback callback = {});

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isPressed() const { return pressed_; }
    engine::Label* getTitle() const { return title_; }
    // Draws the picture at `size` instead of its own size (a square box from
    // a wide button picture); the caption stays centred.
    void setPictureSize(const engine::Size& size);
    // What a release inside the button does.
    void activate();

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

protected:
    UIButton() = default;
    bool initWith(const std::string& texture, const std::string& text, Callback callback);

private:
    bool contains(engine::Touch* touch) const;
    void setPressed(bool pressed);

    Callback callback_;
    engine::Sprite* image_ = nullptr;
    engine::Label* title_ = nullptr;
    bool enabled_ = true;
    bool pressed_ = false;
};
