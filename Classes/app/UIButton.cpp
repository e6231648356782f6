/*
 * Builds a button from a picture and an optional caption, and turns a touch into a callback. A
 * touch that begins inside presses it, moves update the pressed state as the finger leaves and
 * returns, and the end clears that state before the callback runs. The draw effect is derived from
 * the enabled and pressed flags.
 */
#include "app/UIButton.h"

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

namespace {
// The size of a button whose picture the texture cache does not know.
constexpr engine::Size kFallbackSize(160, 56);
// The share of the button's width a caption may take.
constexpr float kCaptionShare = 0.86f;
}  // namespace

engine::RefPtr<UIButton> UIButton::create(const std::string& texture, const std::string& text,
                                          Callback callback) {
    auto button = engine::adoptRef(new UIButton());
    if (!button->initWith(texture, text, std::move(callback))) return nullptr;
    return button;
}

bool UIButton::initWith(const std::string& texture, const std::string& text, Callback callback) {
    if (!init()) return false;
    callback_ = std::move(callback);
    setUITouchEnabled(true);
    // With this on, the dispatcher skips the button for touches outside its bounding box.
    setPositionCheckEnabled(true);
    auto image = engine::Sprite::create(texture, kFallbackSize);
    // A plain pointer: the child list holds the reference once this function returns, so the
    // picture must stay a child.
    image_ = image.get();
    const engine::Size size = image->getContentSize();
    setContentSize(size);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    image->setPosition(size.width / 2, size.height / 2);
    addChild(image);
    if (!text.empty()) {
        // The caption is ours; stand-in art must not write the name's words under it.
        image->setArtCaption(false);
        auto title = engine::Label::create(text, "", 22);
        title_ = title.get();
        title->setPosition(size.width / 2, size.height / 2);
        // A caption too long for the picture is drawn smaller, inside it.
        title->setMaxWidth(size.width * kCaptionShare);
        addChild(title, 1);
    }
    return true;
}

void UIButton::setPictureSize(const engine::Size& size) {
    setContentSize(size);
    image_->setContentSize(size);
    image_->setPosition(size.width / 2, size.height / 2);
    if (title_) {
        title_->setPosition(size.width / 2, size.height / 2);
        title_->setMaxWidth(size.width * kCaptionShare);
    }
}

void UIButton::setEnabled(bool enabled) {
    enabled_ = enabled;
    setDrawEffect(enabled ? engine::DrawEffect::None : engine::DrawEffect::Grey);
    // Disabling during a touch drops the press, so the release that follows does not fire the
    // callback.
    if (!enabled) pressed_ = false;
}

void UIButton::setPressed(bool pressed) {
    pressed_ = pressed;
    setDrawEffect(pressed    ? engine::DrawEffect::Highlight
                  : enabled_ ? engine::DrawEffect::None
                             : engine::DrawEffect::Grey);
}

bool UIButton::contains(engine::Touch* touch) const {
    const engine::Node* parent = getParent();
    // The bounding box is in the parent's space, so without a parent the touch counts as outside.
    if (!parent) return false;
    return getBoundingBox().containsPoint(parent->convertToNodeSpace(touch->getLocation()));
}

void UIButton::activate() {
    // Checked here too, because activate() is public and can be called without a touch.
    if (!enabled_) return;
    // The callback may remove this button.
    engine::RefPtr<UIButton> keep(this);
    if (callback_) callback_();
}

bool UIButton::onTouchBegan(engine::Touch* touch) {
    if (!enabled_ || !contains(touch)) return false;
    setPressed(true);
    return true;
}

void UIButton::onTouchMoved(engine::Touch* touch) {
    // A disabled button ignores moves; otherwise sliding over it would replace the grey look with
    // the highlight.
    if (enabled_) setPressed(contains(touch));
}

void UIButton::onTouchEnded(engine::Touch* touch) {
    // Must be read before setPressed(false) clears the flag; the callback comes last because it
    // may remove the button.
    const bool inside = pressed_ && contains(touch);
    setPressed(false);
    if (inside) activate();
}

void UIButton::onTouchCancelled(engine::Touch*) { setPressed(false); }
