/*
 * Shows the source's text in a dark band, asking once a frame and laying it out again only when
 * the text has changed. The constructor builds the nodes hidden and registers them with the
 * Director and its scheduler; the destructor undoes both.
 */
#include "platform/desktop/ToastOverlay.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Node.h"
#include "engine/Scheduler.h"

namespace desktop {

namespace {
constexpr float kFontSize = 18;
constexpr float kPadX = 18;
constexpr float kPadY = 8;
}  // namespace

ToastOverlay::ToastOverlay(Source current) : current_(std::move(current)) {
    auto* director = engine::Director::getInstance();
    root_ = engine::Node::create();
    root_->setVisible(false);
    auto band = engine::LayerColor::create(engine::Color4B(0, 0, 0, 190));
    // A plain pointer is enough here and for text_, because root_ holds both children for the
    // overlay's lifetime.
    band_ = band.get();
    root_->addChild(band);
    auto text = engine::Label::create("", "sans", kFontSize);
    text->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    text_ = text.get();
    root_->addChild(text, 1);
    director->setNotificationNode(root_);
    // The callback uses this, which is also the key the destructor unschedules by; left scheduled,
    // it would run on a destroyed object.
    director->getScheduler()->scheduleUpdate([this](float) { update(); }, this, 0, false);
}

ToastOverlay::~ToastOverlay() {
    auto* director = engine::Director::getInstance();
    director->getScheduler()->unscheduleUpdate(this);
    // Another node may have been installed since, and that one must stay.
    if (director->getNotificationNode() == root_.get()) director->setNotificationNode(nullptr);
}

std::string ToastOverlay::shownText() const { return shown_; }

void ToastOverlay::update() {
    const std::string now = current_ ? current_().value_or(std::string()) : std::string();
    if (now == shown_) return;
    shown_ = now;
    root_->setVisible(!now.empty());
    if (now.empty()) return;

    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // Clears the width limit a long notice may have left, so the size measured next is that of the
    // unwrapped text.
    text_->setDimensions(engine::Size(0, 0));
    text_->setString(now);
    engine::Size size = text_->getContentSize();
    const float maxWidth = win.width * 0.8f;
    if (size.width > maxWidth) {
        // A long notice wraps inside the band instead of running off the window.
        text_->setDimensions(engine::Size(maxWidth, 0));
        size = text_->getContentSize();
    }
    // A text of 200 by 20 gives a band of 236 by 36, placed at (-118, -18) so that its middle lies
    // on root_'s origin.
    const float w = std::min(size.width, maxWidth) + 2 * kPadX;
    const float h = size.height + 2 * kPadY;
    band_->changeWidthAndHeight(w, h);
    band_->setPosition(-w / 2, -h / 2);  // a layer is placed by its corner
    root_->setPosition(win.width / 2, win.height * 0.16f);
}

}  // namespace desktop
