/*
 * Shows a countdown for the special offer and, on request, asks whether to leave the table for the
 * shop. One panel serves both steps: two button pairs share the same places, and showOffer and
 * showConfirm make one pair visible and set confirming_. While the dialog is on stage the
 * scheduler calls update each frame, which rewrites the countdown from SpecialOfferManager's
 * remaining time unless the confirmation is showing.
 */
#include "rewards/SpecialOfferDialog.h"

#include "app/AudioManager.h"
#include "app/R.h"
#include "app/RUtils.h"
#include "app/SoundConstants.h"
#include "app/UIButton.h"
#include "common/TextureConstants.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "rewards/SpecialOfferManager.h"
#include "table/MainGameManager.h"
#include "table/TableButtons.h"

namespace {
namespace tex = TextureConstants::single_imgs;
constexpr engine::Size kPanel(480, 300);
constexpr const char* kBuy = "ซื้อ";
constexpr const char* kLater = "ไว้ทีหลัง";
constexpr const char* kYes = "ใช่";
constexpr const char* kNo = "ไม่";

void click() { AudioManager::getInstance()->playSound(SoundConstants::NORMAL_CLICK); }

}  // namespace

engine::RefPtr<SpecialOfferDialog> SpecialOfferDialog::create() {
    auto d = engine::adoptRef(new SpecialOfferDialog());
    if (!d->initOffer()) return nullptr;
    d->setName("dialog_offer");
    return d;
}

bool SpecialOfferDialog::initOffer() {
    if (!initDialog(kPanel, Motion::Zoom)) return false;
    engine::Node* p = getPanel();
    auto badge = engine::Sprite::create(tex::shopscene::DOUBLE_BADGE, engine::Size(70, 70));
    badge->setContentSize(engine::Size(70, 70));
    badge->setPosition(kPanel.width / 2, 240);
    p->addChild(badge, 1);
    auto message = engine::Label::create("", "", 16, engine::Size(420, 0), engine::TextHAlignment::Center);
    message->setPosition(kPanel.width / 2, 150);
    message_ = message.get();
    p->addChild(message, 2);
    // The helper captures locals by reference, so it must not outlive initOffer; the click actions
    // it stores capture this instead. The raw pointer it returns relies on the panel keeping the
    // child alive.
    auto button = [&](const char* texture, const char* caption, float dx, std::function<void()> f) {
        auto b = table_buttons::make(texture, caption, 120, 16, std::move(f));
        b->setPosition(kPanel.width / 2 + dx, 46);
        UIButton* raw = b.get();
        p->addChild(b, 3);
        return raw;
    };
    buy_ = button(tex::buttons::BTN_CALL, kBuy, -80, [this] {
        click();
        showConfirm();
    });
    later_ = button(tex::buttons::BTN_PREVIOUS, kLater, 80, [this] {
        click();
        hide();
    });
    yes_ = button(tex::buttons::BTN_CALL, kYes, -80, [this] {
        click();
        hide();
        MainGameManager::getInstance()->mainToShop();
    });
    no_ = button(tex::buttons::BTN_FOLD, kNo, 80, [this] {
        click();
        hide();
    });
    return true;
}

std::string SpecialOfferDialog::remainingText(int64_t ms) {
    // Times at or below zero show as 0, and part seconds are dropped. For example, 93784000 ms is
    // 93784 s, giving "1d 2h 3m 4s".
    const int64_t s = ms > 0 ? ms / 1000 : 0;
    return std::to_string(s / 86400) + "d " + std::to_string(s % 86400 / 3600) + "h " + std::to_string(s % 3600 / 60) +
           "m " + std::to_string(s % 60) + "s";
}

void SpecialOfferDialog::showOffer() {
    // Must be cleared before refreshText, which returns early while confirming and would leave the
    // old question in place.
    confirming_ = false;
    buy_->setVisible(true);
    later_->setVisible(true);
    yes_->setVisible(false);
    no_->setVisible(false);
    refreshText();
    show();
}

void SpecialOfferDialog::showConfirm() {
    // Stops the per-frame refresh from overwriting the question with the countdown.
    confirming_ = true;
    buy_->setVisible(false);
    later_->setVisible(false);
    yes_->setVisible(true);
    no_->setVisible(true);
    message_->setString(RUtils::getInstance()->getString(R::string::confirm_leave_to_buy));
    if (!isShown()) show();
}

void SpecialOfferDialog::refreshText() {
    if (confirming_) return;
    message_->setString(RUtils::fill(RUtils::getInstance()->getString(R::string::lucky_player_offer),
                             remainingText(SpecialOfferManager::getInstance()->getRemainingMillis())));
}

void SpecialOfferDialog::onEnter() {
    HallDialog::onEnter();
    // The callback holds a bare this, so onExit must unschedule it under the same key before the
    // dialog can go away.
    engine::Director::getInstance()->getScheduler()->scheduleUpdate([this](float dt) { update(dt); }, this, 0, false);
}

void SpecialOfferDialog::onExit() {
    engine::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
    HallDialog::onExit();
}

void SpecialOfferDialog::update(float) {
    if (isShown()) refreshText();
}
