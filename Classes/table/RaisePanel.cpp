/*
 * Lets the player choose a raise on a vertical bar or with four quick buttons. The choice is held
 * as a share from 0 to 1, and every change goes through setCurPercent, which keeps thumb, fill and
 * amount text in step. Touches are turned into a share by their height on the bar, while
 * BetController supplies the pot, the limits and the text for a share. initBeforeShow should run
 * before each showing, since the quick buttons are enabled from the bet state at that moment.
 */
#include "table/RaisePanel.h"

#include <algorithm>

#include "app/R.h"
#include "app/RUtils.h"
#include "app/UIButton.h"
#include "common/TextureConstants.h"
#include "engine/Label.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "table/BetController.h"
#include "table/TableButtons.h"

namespace {

namespace tex = TextureConstants::single_imgs;

constexpr float kQuickX = 48;
constexpr float kQuickWidth = 78;

std::string potShare(const char* share) {
    return RUtils::fill(RUtils::getInstance()->getString(R::string::pot_share), share);
}

}  // namespace

engine::RefPtr<RaisePanel> RaisePanel::create() {
    auto panel = engine::adoptRef(new RaisePanel());
    if (!panel->init()) return nullptr;
    return panel;
}

bool RaisePanel::init() {
    if (!Node::init()) return false;
    setContentSize(engine::Size(WIDTH, HEIGHT));
    setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    setUITouchEnabled(true);
    setNeedTouchChildren(true);
    setPositionCheckEnabled(true);

    auto bg = engine::Sprite::create(tex::common::RAISE_PANEL_BG);
    bg->setContentSize(getContentSize());
    bg->setPosition(WIDTH / 2, HEIGHT / 2);
    bg->setOpacity(230);
    addChild(bg, -1);

    auto track = engine::Sprite::create(tex::common::RAISE_BAR);
    track->setContentSize(engine::Size(BAR_WIDTH, BAR_HEIGHT));
    track->setPosition(BAR_X, BAR_BOTTOM + BAR_HEIGHT / 2);
    addChild(track);

    auto fillSprite = engine::Sprite::create(tex::common::RAISE_BAR_FILL);
    fillSprite->setContentSize(engine::Size(BAR_WIDTH - 4, BAR_HEIGHT));
    auto bar = engine::ProgressTimer::create(fillSprite);
    bar->setType(engine::ProgressTimer::Type::Bar);
    // Pinned to the bottom edge and changing in height alone, the fill grows upward along with the
    // thumb.
    bar->setMidpoint(engine::Vec2(0.5f, 0.0f));
    bar->setBarChangeRate(engine::Vec2(0, 1));
    bar->setPosition(BAR_X, BAR_BOTTOM + BAR_HEIGHT / 2);
    bar_ = bar.get();
    addChild(bar, 1);

    auto thumb = engine::Sprite::create(tex::buttons::RAISE_THUMB);
    thumb->setContentSize(engine::Size(THUMB_WIDTH, THUMB_HEIGHT));
    thumb_ = thumb.get();
    addChild(thumb, 2);

    auto amount = engine::Label::create("", "", 16);
    amount->setColor(engine::Color3B(255, 226, 120));
    amount->setPosition(WIDTH / 2, HEIGHT - 22);
    amount_ = amount.get();
    addChild(amount, 2);

    const RUtils* strings = RUtils::getInstance();
    // Each row ties a button to the member that receives its pointer and to its mark, the share at
    // which it stands beside the bar. A button is thus level with the thumb position it selects,
    // unless the choice turns into all-in.
    struct Quick {
        UIButton** slot;
        std::string caption;
        float mark;
        void (RaisePanel::*action)();
        const char* name;
    };
    const Quick quicks[] = {
        {&allInBtn_, strings->getString(R::string::all_in), 1.0f, &RaisePanel::onQuickAllIn, "raise_allin"},
        {&potBtn_, strings->getString(R::string::pot), BetController::POT_MARK, &RaisePanel::onQuickPot, "raise_pot"},
        {&halfPotBtn_, potShare("1/2"), BetController::HALF_POT_MARK, &RaisePanel::onQuickHalfPot, "raise_half_pot"},
        {&thirdPotBtn_, potShare("1/3"), BetController::THIRD_POT_MARK, &RaisePanel::onQuickThirdPot, "raise_third_pot"},
    };
    for (const Quick& q : quicks) {
        // Copied out of the row because the click handler outlives the table, which is local to
        // init.
        auto action = q.action;
        auto button = table_buttons::make(tex::buttons::BTN_QUICK, q.caption, kQuickWidth, 12,
                                          [this, action] { (this->*action)(); });
        button->setPosition(kQuickX, BAR_BOTTOM + q.mark * BAR_HEIGHT);
        *q.slot = button.get();
        button->setName(q.name);
        addChild(button, 3);
    }
    // Needs the thumb, bar and amount label, so it follows their creation.
    setCurPercent(0);
    return true;
}

// Clears a press or drag left over from the last showing and starts again at the lowest share.
void RaisePanel::initBeforeShow() {
    setThumbPressed(false);
    dragging_ = false;
    setCurPercent(0);
    setPotEnable();
}

// A share of the pot below the minimum raise cannot be chosen. With a pot of 100 and a minimum of
// 40, pot and half pot (50) are enabled and a third (33, by integer division) is not. The all-in
// button is not touched.
void RaisePanel::setPotEnable() {
    const BetController* bet = BetController::getInstance();
    const int64_t pot = bet->getTotalRaiseChip();
    const int64_t min = bet->getRaiseMin();
    potBtn_->setEnabled(pot >= min);
    halfPotBtn_->setEnabled(pot / 2 >= min);
    thirdPotBtn_->setEnabled(pot / 3 >= min);
}

void RaisePanel::setCurPercent(float p) {
    percent_ = std::clamp(p, 0.0f, 1.0f);
    thumb_->setPosition(BAR_X, BAR_BOTTOM + percent_ * BAR_HEIGHT);
    bar_->setPercentage(percent_ * 100.0f);
    amount_->setString(BetController::getInstance()->getRaiseChipStr(percent_));
}

namespace {
// A share that reaches the maximum raise becomes all-in. With a maximum of 500 and a pot of 800,
// the pot button goes to 1.0, while half (400) and a third (266) keep their marks.
float markOrAllIn(float mark, int64_t share) {
    return share < BetController::getInstance()->getRaiseMax() ? mark : 1.0f;
}
}  // namespace

void RaisePanel::onQuickAllIn() { setCurPercent(1.0f); }

void RaisePanel::onQuickPot() {
    setCurPercent(markOrAllIn(BetController::POT_MARK, BetController::getInstance()->getTotalRaiseChip()));
}

void RaisePanel::onQuickHalfPot() {
    setCurPercent(markOrAllIn(BetController::HALF_POT_MARK, BetController::getInstance()->getTotalRaiseChip() / 2));
}

void RaisePanel::onQuickThirdPot() {
    setCurPercent(markOrAllIn(BetController::THIRD_POT_MARK, BetController::getInstance()->getTotalRaiseChip() / 3));
}

// Returns -1 for a touch off the bar, since 0 is a valid share. The strip is as wide as the thumb
// and extends TOUCH_MARGIN past both ends, but never beyond the panel.
float RaisePanel::percentAt(engine::Vec2 local) {
    const float top = BAR_BOTTOM + BAR_HEIGHT;
    if (local.x < 0 || local.x > WIDTH || local.y < 0 || local.y > HEIGHT) return -1;
    if (local.x < BAR_X - THUMB_WIDTH / 2 || local.x > BAR_X + THUMB_WIDTH / 2) return -1;
    if (local.y < BAR_BOTTOM - TOUCH_MARGIN || local.y > top + TOUCH_MARGIN) return -1;
    if (local.y <= BAR_BOTTOM) return 0;
    // The last stretch below the top counts as full, so the maximum can be reached without hitting
    // the exact end. The scale below it is not stretched, so the share jumps to 1 there.
    if (local.y >= top - TOP_SNAP) return 1;
    return (local.y - BAR_BOTTOM) / BAR_HEIGHT;
}

void RaisePanel::setThumbPressed(bool pressed) {
    thumbPressed_ = pressed;
    thumb_->setTexture(pressed ? tex::buttons::RAISE_THUMB_PRESSED : tex::buttons::RAISE_THUMB);
    // Set again after the texture swap so both thumb pictures have the same size.
    thumb_->setContentSize(engine::Size(THUMB_WIDTH, THUMB_HEIGHT));
}

bool RaisePanel::onTouchBegan(engine::Touch* touch) {
    const engine::Vec2 local = convertToNodeSpace(touch->getLocation());
    const float p = percentAt(local);
    // A touch off the bar is not claimed and starts no drag.
    if (p < 0) return false;
    dragging_ = true;
    // Tested before setCurPercent moves the thumb under the finger, so a press elsewhere on the
    // bar moves the thumb without showing it pressed.
    if (thumb_->getBoundingBox().containsPoint(local)) setThumbPressed(true);
    setCurPercent(p);
    return true;
}

void RaisePanel::dragTo(engine::Touch* touch) {
    const engine::Vec2 local = convertToNodeSpace(touch->getLocation());
    const float top = BAR_BOTTOM + BAR_HEIGHT;
    // Once the finger is down the drag follows it along the bar wherever it
    // goes sideways; only its height matters.
    float p;
    // Uses the same limits as percentAt, so the share does not jump between the press and the
    // first move.
    if (local.y <= BAR_BOTTOM) p = 0;
    else if (local.y >= top - TOP_SNAP) p = 1;
    else p = (local.y - BAR_BOTTOM) / BAR_HEIGHT;
    setCurPercent(p);
}

void RaisePanel::onTouchMoved(engine::Touch* touch) {
    if (dragging_) dragTo(touch);
}

void RaisePanel::onTouchEnded(engine::Touch* touch) {
    // Takes the release point as well, as it may differ from the last move.
    if (dragging_) dragTo(touch);
    dragging_ = false;
    setThumbPressed(false);
}

// Keeps the share reached so far; a cancelled drag does not go back to the earlier value.
void RaisePanel::onTouchCancelled(engine::Touch*) {
    dragging_ = false;
    setThumbPressed(false);
}
