/*
 * Builds the buy-in panel and turns touches on it into a slider fraction and a speed choice.
 * Touches are converted to panel coordinates first; the slider maps x to a fraction, and
 * changeViewByPercent is the one place that stores it and redraws thumb, fill and amount. The
 * amount itself comes from HallManager, so that manager must know the casino's range before the
 * dialog is filled. OK passes the fraction, not the amount, on to HallManager, while the shop
 * button leads to the shop instead.
 */
#include "lobby/BuyInDialog.h"

#include <algorithm>

#include "app/AudioManager.h"
#include "app/R.h"
#include "app/RUtils.h"
#include "app/SoundConstants.h"
#include "app/UIButton.h"
#include "common/PokerUtil.h"
#include "common/TextureConstants.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "lobby/HallManager.h"
#include "lobby/ModeSelectBar.h"
#include "table/TableButtons.h"

namespace {
namespace tex = TextureConstants::single_imgs;
namespace hall = TextureConstants::single_imgs::hall;
constexpr float kButtonWidth = 150;
constexpr float kButtonsY = 48;
const engine::Color3B kGold(255, 226, 120);
const engine::Color3B kPale(230, 220, 200);

std::string text(int id) { return RUtils::getInstance()->getString(id); }
}  // namespace

// If building fails, the reference held here is the one that releases the half-built dialog, and
// the caller gets null.
engine::RefPtr<BuyInDialog> BuyInDialog::create() {
    auto dialog = engine::adoptRef(new BuyInDialog());
    if (!dialog->initBuyInDialog()) return nullptr;
    return dialog;
}

// The panel keeps the children alive; the members are plain pointers to them and are valid only as
// long as the panel holds those nodes.
bool BuyInDialog::initBuyInDialog() {
    if (!initDialog(PANEL_SIZE, Motion::Zoom)) return false;
    engine::Node* panel = getPanel();
    const float midX = PANEL_SIZE.width / 2;

    auto hint = engine::Label::create(text(R::string::want_bigger_tables), "", 15,
                                      engine::Size(PANEL_SIZE.width - 110, 0), engine::TextHAlignment::Center);
    hint->setColor(kPale);
    hint->setPosition(midX, PANEL_SIZE.height - 46);
    hint_ = hint.get();
    panel->addChild(hint, 1);

    auto chipIcon = engine::Sprite::create(hall::CHIP_ICON);
    chipIcon->setContentSize(engine::Size(26, 26));
    chipIcon->setPosition(midX - 90, 268);
    panel->addChild(chipIcon, 1);
    auto chips = engine::Label::create("", "", 17);
    // Anchored at its left edge, so a longer number grows to the right, away from the chip icon.
    chips->setAnchorPoint(engine::Vec2(0, 0.5f));
    chips->setPosition(midX - 70, 268);
    chips_ = chips.get();
    panel->addChild(chips, 1);

    auto buyIn = engine::Label::create("", "", 28);
    buyIn->setColor(kGold);
    buyIn->setPosition(midX, 225);
    buyIn_ = buyIn.get();
    panel->addChild(buyIn, 1);

    slider_.build(panel);

    // The raw pointer stays usable after the local reference ends because the panel has taken the
    // label as a child. The two labels sit under the ends of the bar, at x 110 and 470.
    auto makeLimit = [&](float x) {
        auto label = engine::Label::create("", "", 15);
        label->setColor(kPale);
        label->setPosition(x, BAR_Y - 32);
        panel->addChild(label, 1);
        return label.get();
    };
    min_ = makeLimit(BAR_LEFT);
    max_ = makeLimit(BAR_LEFT + BAR_WIDTH);

    auto caption = engine::Label::create(text(R::string::speed), "", 18);
    // Anchored at its right edge, so the caption ends 12 units left of the switch whatever its
    // length.
    caption->setAnchorPoint(engine::Vec2(1, 0.5f));
    caption->setPosition(SPEED_X - ModeSelectBar::WIDTH / 2 - 12, SPEED_Y);
    panel->addChild(caption, 1);
    auto speed = ModeSelectBar::createModeSelectBar(text(R::string::speed_normal), text(R::string::speed_fast));
    speed->setPosition(SPEED_X, SPEED_Y);
    speed_ = speed.get();
    panel->addChild(speed, 1);

    auto shop = table_buttons::make(tex::buttons::BTN_CALL, text(R::string::help_buy_chips), kButtonWidth, 18,
                                    [this] { shopCallback(); });
    shop->setPosition(midX - 95, kButtonsY);
    shop_ = shop.get();
    panel->addChild(shop, 2);
    auto ok = table_buttons::make(tex::buttons::BTN_CONFIRM, "OK", kButtonWidth, 20, [this] { okCallback(); });
    ok->setPosition(midX + 95, kButtonsY);
    ok_ = ok.get();
    panel->addChild(ok, 2);

    // Has to follow the slider and the amount label, as it writes to both.
    changeViewByPercent(0);
    return true;
}

// min and max only fill the two labels; they do not set the range the amount is worked out from.
// The slider goes back to 0, while the chosen speed is left as it was.
void BuyInDialog::initBuyIn(int64_t min, int64_t max, int64_t chips) {
    min_->setString(PokerUtil::getChipStr(min));
    max_->setString(PokerUtil::getChipStr(max));
    setCurChip(chips);
    percent_ = 0;
    changeViewByPercent(0);
}

void BuyInDialog::setCurChip(int64_t chips) { chips_->setString(PokerUtil::getChipStr(chips)); }

// Values outside 0 to 1 are clamped before use, so 1.3 is stored and shown as 1.
void BuyInDialog::changeViewByPercent(float p) {
    percent_ = std::clamp(p, 0.0f, 1.0f);
    slider_.show(percent_);
    buyIn_->setString(PokerUtil::getChipStr(HallManager::getInstance()->getBuyInChipByPercent(percent_)));
}

void BuyInDialog::setBuyinYellow(float x) { changeViewByPercent(slider_.fractionAt(x)); }

// Percent and speed are copied before hiding, so nothing that hiding sets off can change what is
// sent. The extra reference keeps the dialog alive until the method ends, even if hiding drops the
// last other one.
void BuyInDialog::okCallback() {
    AudioManager::getInstance()->playSound(SoundConstants::NORMAL_CLICK);
    engine::RefPtr<BuyInDialog> keep(this);
    const float percent = percent_;
    const bool normal = normalSpeed_;
    hide();
    HallManager::getInstance()->joinDesk(nineSeats_, normal, percent);
}

void BuyInDialog::shopCallback() {
    engine::RefPtr<BuyInDialog> keep(this);
    hide();
    HallManager::getInstance()->hallToShop();
}

void BuyInDialog::closeCallback() {
    AudioManager::getInstance()->playSound(SoundConstants::CLOSE_CLICK);
    hide();
}

// Clears the touch state as well, so a finger still down when the dialog goes does not leave the
// thumb pressed or a drag open for the next showing.
void BuyInDialog::didHide() {
    setThumbPressed(false);
    tracking_ = false;
    HallManager::getInstance()->setIsBuyinDialogVisible(false);
}

engine::Vec2 BuyInDialog::panelToWorld(engine::Vec2 panelPoint) const {
    return getPanel()->convertToWorldSpace(panelPoint);
}

engine::Vec2 BuyInDialog::toPanel(engine::Touch* touch) const {
    return getPanel()->convertToNodeSpace(touch->getLocation());
}

bool BuyInDialog::touchInPanel(engine::Vec2 p) const {
    return p.x > 0 && p.x < PANEL_SIZE.width && p.y > 0 && p.y < PANEL_SIZE.height;
}

// Bounding boxes are in the parent's coordinates, which fits p because the OK and shop buttons are
// children of the panel. Null buttons are skipped.
bool BuyInDialog::btnTouched(engine::Vec2 p) const {
    for (const UIButton* b : {ok_, shop_, getCloseButton()}) {
        if (b && b->getBoundingBox().containsPoint(p)) return true;
    }
    return false;
}

bool BuyInDialog::chipProgressTouched(engine::Vec2 p) const { return slider_.touched(p); }

bool BuyInDialog::speedBarTouched(engine::Vec2 p) const { return speed_->getBoundingBox().containsPoint(p); }

void BuyInDialog::setThumbPressed(bool pressed) {
    thumbPressed_ = pressed;
    slider_.setPressed(pressed);
}

// The thumb is tested where it stands before this touch moves it, so a tap elsewhere on the bar
// moves it without the pressed look. Once pressed, it stays so until the touch ends or the dialog
// hides. At x 290 the fraction is (290 - 110) / 360 = 0.5. Off the slider's area the last fraction
// stays.
void BuyInDialog::dragAt(engine::Vec2 p) {
    if (slider_.thumb()->getBoundingBox().containsPoint(p)) setThumbPressed(true);
    if (chipProgressTouched(p)) setBuyinYellow(p.x);
}

bool BuyInDialog::onTouchBegan(engine::Touch* touch) {
    if (!isShown()) return false;
    const engine::Vec2 p = toPanel(touch);
    tracking_ = touchInPanel(p);
    if (tracking_) {
        dragAt(p);
        // The side is decided by the switch's centre: x 300 is left of 360 and gives normal speed.
        // This is done only when a touch begins, so dragging across the switch changes nothing.
        if (speedBarTouched(p)) {
            const bool left = p.x < speed_->getPositionX();
            if (left) {
                speed_->leftSelected();
            } else {
                speed_->rightSelected();
            }
            normalSpeed_ = left;
        }
    }
    // Every touch is taken while the dialog is shown.
    return true;
}

// A touch that began outside the panel never moves the slider. One that began inside is ignored
// while outside, but takes effect again when it returns.
void BuyInDialog::onTouchMoved(engine::Touch* touch) {
    if (!tracking_ || !isShown()) return;
    const engine::Vec2 p = toPanel(touch);
    if (touchInPanel(p)) dragAt(p);
}

void BuyInDialog::onTouchEnded(engine::Touch*) {
    tracking_ = false;
    setThumbPressed(false);
}

void BuyInDialog::onTouchCancelled(engine::Touch* touch) { onTouchEnded(touch); }
