/*
 * Builds a screen-sized layer with a veil, a centred panel and a close button, then opens and
 * closes it around one flag, shown_. initDialog() must succeed before show(), which uses the panel
 * it makes. show() and hide() flip the flag first and animate the panel afterwards; touches and
 * the back key consult the flag, so neither waits for the animation.
 */
#include "lobby/HallDialog.h"

#include "app/UIButton.h"
#include "common/TextureConstants.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "table/TableButtons.h"

namespace {
namespace tex = TextureConstants::single_imgs;
constexpr int kMotionTag = 0x4a11;
constexpr float kCloseSize = 40;
}  // namespace

bool HallDialog::initDialog(engine::Size panelSize, Motion motion) {
    if (!UILayer::init()) return false;
    motion_ = motion;
    setUITouchEnabled(true);
    setNeedTouchChildren(true);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    setContentSize(win);

    auto veil = engine::LayerColor::create(engine::Color4B(0, 0, 0, 140));
    veil_ = veil.get();
    addChild(veil, -2);

    auto panel = UILayer::create();
    panel->setNeedTouchChildren(true);
    panel->setContentSize(panelSize);
    // Positioned by its centre, so half the window size centres it and the zoom scales about its
    // middle.
    panel->setIgnoreAnchorPointForPosition(false);
    panel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    panel->setPosition(win.width / 2, win.height / 2);
    panel_ = panel.get();
    addChild(panel, 1);

    auto frame = engine::Sprite::create(tex::common::DIALOG_BG);
    frame->setContentSize(panelSize);
    frame->setPosition(panelSize.width / 2, panelSize.height / 2);
    panel->addChild(frame, -1);

    auto close = table_buttons::make(tex::buttons::BTN_CLOSE, "", kCloseSize, 14, [this] { closeCallback(); });
    // The button's centre lies half its size plus 6 in from the corner: a 600 by 400 panel puts it
    // at (574, 374).
    close->setPosition(panelSize.width - kCloseSize / 2 - 6, panelSize.height - kCloseSize / 2 - 6);
    close_ = close.get();
    close_->setName("dialog_close");
    panel->addChild(close, 5);

    setVisible(false);
    setBackKeyEnabled(false);
    return true;
}

void HallDialog::show() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 centre(win.width / 2, win.height / 2);
    shown_ = true;
    setVisible(true);
    setBackKeyEnabled(true);
    // A closing animation may still be running; left alone, it would drive the panel along with
    // the new one.
    panel_->stopActionByTag(kMotionTag);
    engine::RefPtr<engine::Action> in;
    if (motion_ == Motion::Drop) {
        panel_->setScale(1.0f);
        // Starts one window height above the centre, where hide() lifts it to: at height 640, 320
        // + 640 = 960, or 1.5 heights.
        panel_->setPosition(centre + engine::Vec2(0, win.height));
        in = engine::EaseExponentialOut::create(engine::MoveTo::create(MOTION_SECONDS, centre));
    } else {
        panel_->setPosition(centre);
        panel_->setScale(0.6f);
        in = engine::EaseExponentialOut::create(engine::ScaleTo::create(MOTION_SECONDS, 1.0f));
    }
    in->setTag(kMotionTag);
    panel_->runAction(in);
}

void HallDialog::hide() {
    if (!shown_) return;
    shown_ = false;
    setBackKeyEnabled(false);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    panel_->stopActionByTag(kMotionTag);
    engine::RefPtr<engine::FiniteTimeAction> out;
    if (motion_ == Motion::Drop)
        out = engine::MoveTo::create(MOTION_SECONDS, engine::Vec2(win.width / 2, win.height * 1.5f));
    else
        out = engine::ScaleTo::create(MOTION_SECONDS, 0.1f);
    // The layer stays visible until the panel's motion ends; the flag is read only then, so a
    // dialog shown again is not hidden.
    auto seq = engine::Sequence::create(out, engine::CallFunc::create([this] {
                                            if (!shown_) setVisible(false);
                                        }));
    seq->setTag(kMotionTag);
    panel_->runAction(seq);
    // Holds a reference through didHide(), so an override that lets go of the dialog can't destroy
    // it during the call.
    engine::RefPtr<HallDialog> keep(this);
    didHide();
}

bool HallDialog::onTouchBegan(engine::Touch*) { return shown_; }

void HallDialog::keyBackClicked() {
    if (shown_) onBackKey();
}

void HallDialog::closeCallback() { hide(); }
