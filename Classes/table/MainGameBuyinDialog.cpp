/*
 * Lets the player choose a buy-in as a fraction on a slider. initBuyin builds the widgets once,
 * and initDialog fills them with a table's figures. Touches are turned into a fraction and end in
 * setPercent, the one place that moves the thumb, the bar and the amount text together. OK, shop
 * and close each shut the dialog and then run their callback, if one is set.
 */
#include "table/MainGameBuyinDialog.h"

#include <algorithm>

#include "app/UIButton.h"
#include "common/PokerUtil.h"
#include "common/TextureConstants.h"
#include "engine/Label.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "table/TableButtons.h"

namespace {
namespace tex = TextureConstants::single_imgs;
constexpr engine::Size kFrame(420, 300);
constexpr float kTouchBand = 24;
}  // namespace

engine::RefPtr<MainGameBuyinDialog> MainGameBuyinDialog::create() {
    auto dialog = engine::adoptRef(new MainGameBuyinDialog());
    if (!dialog->initBuyin()) return nullptr;
    return dialog;
}

bool MainGameBuyinDialog::initBuyin() {
    if (!TableDialog::initDialog("Buy-in", kFrame)) return false;
    engine::Node* content = getContent();

    auto money = engine::Label::create("", "", 15);
    money->setPosition(kFrame.width / 2, kFrame.height - 60);
    // The members are plain pointers; the content node holds the widgets once they are added.
    money_ = money.get();
    content->addChild(money);

    auto amount = engine::Label::create("", "", 24);
    amount->setColor(engine::Color3B(255, 226, 120));
    amount->setPosition(kFrame.width / 2, 170);
    amount_ = amount.get();
    content->addChild(amount);

    auto track = engine::Sprite::create(tex::common::RAISE_BAR);
    track->setContentSize(engine::Size(SLIDER_WIDTH, 14));
    track->setPosition(SLIDER_X + SLIDER_WIDTH / 2, SLIDER_Y);
    content->addChild(track);
    auto fillSprite = engine::Sprite::create(tex::common::RAISE_BAR_FILL);
    fillSprite->setContentSize(engine::Size(SLIDER_WIDTH, 10));
    auto fill = engine::ProgressTimer::create(fillSprite);
    fill->setType(engine::ProgressTimer::Type::Bar);
    // Anchored at the left and changing only in x, the bar grows rightwards and its edge stays
    // under the thumb.
    fill->setMidpoint(engine::Vec2(0, 0.5f));
    fill->setBarChangeRate(engine::Vec2(1, 0));
    fill->setPosition(SLIDER_X + SLIDER_WIDTH / 2, SLIDER_Y);
    fill_ = fill.get();
    content->addChild(fill, 1);
    auto thumb = engine::Sprite::create(tex::buttons::RAISE_THUMB);
    thumb->setContentSize(engine::Size(22, 34));
    thumb_ = thumb.get();
    content->addChild(thumb, 2);

    auto limits = engine::Label::create("", "", 13);
    limits->setPosition(kFrame.width / 2, SLIDER_Y - 30);
    limits_ = limits.get();
    content->addChild(limits);

    auto ok = table_buttons::make(tex::buttons::BTN_CONFIRM, "OK", 120, 18, [this] { onOk(); });
    ok->setPosition(kFrame.width / 2 + 75, 40);
    ok_ = ok.get();
    ok_->setName("buyin_ok");
    content->addChild(ok, 2);
    auto shop = table_buttons::make(tex::buttons::BTN_CALL, "$", 120, 18, [this] { onShop(); });
    shop->setPosition(kFrame.width / 2 - 75, 40);
    shop_ = shop.get();
    shop_->setName("buyin_shop");
    content->addChild(shop, 2);
    return true;
}

// The limits are stored before setPercent, which may compute the amount from them. Set the actions
// earlier too: without amountOf the first amount shown comes from the plain linear formula.
void MainGameBuyinDialog::initDialog(int64_t minimum, int64_t maximum, int64_t money) {
    minimum_ = minimum;
    maximum_ = maximum;
    money_->setString(PokerUtil::getChipStr(money));
    limits_->setString(PokerUtil::getChipStrWithKMB(minimum) + "  -  " + PokerUtil::getChipStrWithKMB(maximum));
    setPercent(0);
}

// Callers may pass values outside 0 to 1; they are clamped here, so percent_ always stays in
// range.
void MainGameBuyinDialog::setPercent(double p) {
    percent_ = std::clamp(p, 0.0, 1.0);
    thumb_->setPosition(SLIDER_X + static_cast<float>(percent_) * SLIDER_WIDTH, SLIDER_Y);
    fill_->setPercentage(static_cast<float>(percent_ * 100.0));
    // Without amountOf the amount runs linearly between the limits, with fractions of a chip
    // dropped: 200 to 2000 at 0.25 gives 200 + 450 = 650.
    const int64_t amount = actions_.amountOf
                               ? actions_.amountOf(percent_)
                               : minimum_ + static_cast<int64_t>(static_cast<double>(maximum_ - minimum_) * percent_);
    amount_->setString(PokerUtil::getChipStr(amount));
}

void MainGameBuyinDialog::onOk() {
    close();
    engine::RefPtr<MainGameBuyinDialog> keep(this);
    // Hands over the fraction, not the chip amount on display, so the receiver has to convert it
    // the same way amountOf does.
    if (actions_.onBuy) actions_.onBuy(percent_);
}

void MainGameBuyinDialog::onShop() {
    close();
    engine::RefPtr<MainGameBuyinDialog> keep(this);
    if (actions_.onShop) actions_.onShop();
}

void MainGameBuyinDialog::onCloseRequested() {
    close();
    engine::RefPtr<MainGameBuyinDialog> keep(this);
    if (actions_.onClose) actions_.onClose();
}

// Accepts touches up to 24 units around the track, that is x from 36 to 384 and y from 96 to 144.
// Near the ends p leaves the range, for example -0.08 at x = 36, and setPercent clamps it. On
// false p is left untouched.
bool MainGameBuyinDialog::percentAt(engine::Touch* touch, double& p) const {
    const engine::Vec2 local = getContent()->convertToNodeSpace(touch->getLocation());
    if (local.y < SLIDER_Y - kTouchBand || local.y > SLIDER_Y + kTouchBand) return false;
    if (local.x < SLIDER_X - kTouchBand || local.x > SLIDER_X + SLIDER_WIDTH + kTouchBand) return false;
    p = (local.x - SLIDER_X) / SLIDER_WIDTH;
    return true;
}

bool MainGameBuyinDialog::onTouchBegan(engine::Touch* touch) {
    double p = 0;
    // Decided once per touch: a finger that lands beside the slider cannot grab it later by moving
    // onto it.
    dragging_ = isOpen() && percentAt(touch, p);
    if (dragging_) setPercent(p);
    // The open dialog takes every touch so the table below stays untouched.
    return isOpen();
}

void MainGameBuyinDialog::onTouchMoved(engine::Touch* touch) {
    if (!dragging_) return;
    // The band is not checked again, so a drag goes on when the finger strays above or below the
    // track. Only x counts: 210 gives (210 - 60) / 300 = 0.5.
    const engine::Vec2 local = getContent()->convertToNodeSpace(touch->getLocation());
    setPercent((local.x - SLIDER_X) / SLIDER_WIDTH);
}
