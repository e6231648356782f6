/*
 * Builds one reusable notice and turns it into a particular message by swapping its text, captions
 * and stored actions. Every style goes through applyStyle, which first wipes what the previous
 * style left, and then adds a second button or other captions where it needs them. Choosing a
 * style does not show the notice; show does that separately. A press runs the stored action, in
 * most cases after hiding the notice, and the optional Actions set by the owner take the place of
 * the built-in defaults.
 */
#include "app/NotificationDialog.h"

#include "app/RUtils.h"
#include "app/UIButton.h"
#include "app/AbstractLayer.h"
#include "app/R.h"
#include "common/TextureConstants.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "host/HostCalls.h"

namespace {

// Gives the background its size and the label its wrap width: 520 less 30 on each side leaves 460
// for the text.
constexpr engine::Size kBackgroundSize(520, 300);
constexpr int kTextForceUpgrade = 92;
constexpr int kTextSessionInvalid = 196;
constexpr int kTextServerInvalid = 156;
constexpr int kTextNetworkError = 107;
constexpr const char* kOkCaption = "OK";
// The rate prompt's two buttons: rate now, later.
constexpr const char* kRateNowCaption = "ให้คะแนน";
constexpr const char* kLaterCaption = "ไว้ทีหลัง";
constexpr float kButtonsY = -90;
constexpr float kButtonsGap = 95;

// Out of reach where a local or a parameter is also called text, as in init, which is why the
// string table is called in full there.
std::string text(int id) { return RUtils::getInstance()->getString(id); }

}  // namespace

engine::RefPtr<NotificationDialog> NotificationDialog::create() {
    auto dialog = engine::adoptRef(new NotificationDialog());
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool NotificationDialog::init() {
    if (!UILayer::init()) return false;
    // Takes every touch while shown; its button is offered the touch first.
    setUITouchEnabled(true);
    setNeedTouchChildren(true);
    setBackKeyEnabled(true);

    // The screen below is dimmed: it cannot be touched while the notice is up.
    auto veil = engine::LayerColor::create(engine::Color4B(0, 0, 0, 110));
    veil_ = veil.get();
    addChild(veil, -1);

    auto background = engine::Sprite::create("notification_dialog_bg", kBackgroundSize);
    background_ = background.get();
    addChild(background);

    auto text = engine::Label::create("", "", 22, engine::Size(kBackgroundSize.width - 60, 0),
                                      engine::TextHAlignment::Center);
    text_ = text.get();
    addChild(text, 1);

    // The handlers read the stored actions at the moment of the press, so the buttons are made
    // once and serve all styles.
    auto ok = UIButton::create("common_btn_green_ok", kOkCaption, [this] { onOkPressed(); });
    ok_ = ok.get();
    addChild(ok, 2);
    auto second = UIButton::create(TextureConstants::single_imgs::buttons::BTN_RAISE,
                                   RUtils::getInstance()->getString(R::string::photo_cancel),
                                   [this] { onSecondPressed(); });
    second_ = second.get();
    // Hidden before the layout call below, which places OK in the middle only when the second
    // button is not visible.
    second_->setVisible(false);
    addChild(second, 2);
    // Names the automatic players tap by.
    setName("notice");
    ok_->setName("notice_ok");
    second_->setName("notice_second");
    text_->setName("notice_text");

    layout();
    setVisible(false);
    return true;
}

// Reads the window size afresh, so calling it again after a size change centres everything anew.
// In a 960 x 640 window the centre is (480, 320): a lone OK sits at (480, 230), and a pair at x
// 385 and 575.
void NotificationDialog::layout() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    setContentSize(win);
    if (veil_) veil_->setContentSize(win);
    const engine::Vec2 centre(win.width / 2, win.height / 2);
    background_->setPosition(centre);
    text_->setDimensions(engine::Size(background_->getContentSize().width - 60, 0));
    text_->setPosition(centre + engine::Vec2(0, 40));
    if (hasSecondButton()) {
        ok_->setPosition(centre + engine::Vec2(-kButtonsGap, kButtonsY));
        second_->setPosition(centre + engine::Vec2(kButtonsGap, kButtonsY));
    } else {
        ok_->setPosition(centre + engine::Vec2(0, kButtonsY));
    }
}

bool NotificationDialog::hasSecondButton() const { return second_ && second_->isVisible(); }

const std::string& NotificationDialog::getText() const { return text_->getString(); }

// The common reset behind every style. It clears the second button, its action, the back key
// action and the OK caption, so setSecond, setOkCaption and setBackKeyAction have to come after it
// or their effect is lost. The Actions are left alone and carry over from style to style.
void NotificationDialog::applyStyle(Style style, const std::string& text, std::function<void()> onOk,
                                    bool closeFirst, bool backKeyCloses) {
    style_ = style;
    text_->setString(text);
    onOk_ = std::move(onOk);
    closeOnOk_ = closeFirst;
    backKeyCloses_ = backKeyCloses;
    onSecond_ = nullptr;
    onBackKey_ = nullptr;
    second_->setVisible(false);
    ok_->getTitle()->setString(kOkCaption);
    layout();
}

void NotificationDialog::setSecond(const std::string& caption, std::function<void()> action) {
    second_->getTitle()->setString(caption);
    onSecond_ = std::move(action);
    // Made visible before the layout, which would otherwise leave OK in the middle, and the second
    // button without a place of its own.
    second_->setVisible(true);
    layout();
}

void NotificationDialog::setOkCaption(const std::string& caption) { ok_->getTitle()->setString(caption); }

void NotificationDialog::setStyleForceUpgrade(std::function<void()> openStore) {
    // Stays up: without the new version the game cannot go on.
    applyStyle(Style::ForceUpgrade, RUtils::getInstance()->getString(kTextForceUpgrade),
               std::move(openStore), false, false);
}

// Closes before the restart runs; the back key does nothing, so OK is the only way on.
void NotificationDialog::setStyleSessionInvalid(std::function<void()> restart) {
    applyStyle(Style::SessionInvalid, RUtils::getInstance()->getString(kTextSessionInvalid),
               std::move(restart), true, false);
}

// Unlike the session notice, this one stays up while its action runs, so the screen below does not
// become usable again.
void NotificationDialog::setStyleServerInvalid(std::function<void()> exitProcess) {
    applyStyle(Style::ServerInvalid, RUtils::getInstance()->getString(kTextServerInvalid),
               std::move(exitProcess), false, false);
}

void NotificationDialog::setStyleNetworkError() {
    applyStyle(Style::NetworkError, RUtils::getInstance()->getString(kTextNetworkError), {}, true,
               true);
}

void NotificationDialog::setStyle(const std::string& text, std::function<void()> onOk,
                                  bool backKeyCloses) {
    applyStyle(Style::None, text, std::move(onOk), true, backKeyCloses);
}

void NotificationDialog::setStyleChoice(const std::string& text, const std::string& okCaption,
                                        std::function<void()> onOk, const std::string& secondCaption,
                                        std::function<void()> onSecond, bool backKeyCloses) {
    applyStyle(Style::None, text, std::move(onOk), true, backKeyCloses);
    setOkCaption(okCaption);
    setSecond(secondCaption, std::move(onSecond));
}

// Call it after the style is set. The action takes precedence over backKeyCloses_, so it works
// even for a style whose back key is otherwise ignored.
void NotificationDialog::setBackKeyAction(std::function<void()> action) { onBackKey_ = std::move(action); }

// Replaces all four actions together; one left empty falls back to its default. They are looked up
// at the press, so they may be set after the style.
void NotificationDialog::setActions(Actions actions) { actions_ = std::move(actions); }

// An id without a style returns before applyStyle is reached, so text, buttons and actions stay
// untouched. The desk, exit and logout styles have no id and are set by their own methods.
bool NotificationDialog::setStyleByType(int id) {
    switch (id) {
        case 0: setStyleTimeoutKick(); return true;
        case 1: setStyleMoneyNotEnough(); return true;
        case 2: setStyleSuggestUpdate(); return true;
        case 3: setStyleTourOver(); return true;
        case 4: setStyleRateNow(); return true;
        case 5: setStyleCollectNotEnough(); return true;
        case 6: setStyleNetworkError(); return true;
        case 8: setStyleSameReferral(); return true;
        case 9: setStyleWrongReferral(); return true;
        default: return false;
    }
}

void NotificationDialog::setStyleTimeoutKick() {
    applyStyle(Style::TimeoutKick, text(R::string::kicked_for_idle), {}, true, true);
}

void NotificationDialog::setStyleMoneyNotEnough(std::function<void()> toShop) {
    applyStyle(Style::MoneyNotEnough, text(R::string::not_enough_chips), {}, true, true);
    if (!toShop) {
        toShop = [this] {
            if (actions_.toShop)
                actions_.toShop();
            else
                ENGINE_LOG_WARN("LAYER", "not wired: the notice's shop button");
        };
    }
    setSecond(text(R::string::help_buy_chips), std::move(toShop));
}

void NotificationDialog::setStyleSuggestUpdate() {
    // Only a suggestion: OK closes the notice and opens the store page.
    applyStyle(Style::SuggestUpdate, text(R::string::suggest_upgrade),
               [this] {
                   // The owner's own action wins; otherwise the action shared by all layers opens
                   // the store.
                   if (actions_.openStore)
                       actions_.openStore();
                   else
                       AbstractLayer::globalActions().openStore();
               },
               true, true);
}

void NotificationDialog::setStyleTourOver() {
    applyStyle(Style::TourOver, text(R::string::championship_ended), {}, true, true);
}

void NotificationDialog::setStyleRateNow() {
    applyStyle(Style::RateNow, text(R::string::rate_game),
               [this] {
                   if (actions_.rate)
                       actions_.rate();
                   else
                       OSUtils::rate();
               },
               true, true);
    // Has to follow applyStyle, which puts the caption back to OK.
    setOkCaption(kRateNowCaption);
    // The empty action means that the later button only closes the notice.
    setSecond(kLaterCaption, {});
}

void NotificationDialog::setStyleCollectNotEnough() {
    applyStyle(Style::CollectNotEnough, text(R::string::collect_all_items), {}, true, true);
}

void NotificationDialog::setStyleSameReferral() {
    applyStyle(Style::SameReferral, text(R::string::referrer_not_self), {}, true, true);
}

void NotificationDialog::setStyleWrongReferral() {
    applyStyle(Style::WrongReferral, text(R::string::wrong_referral_code), {}, true, true);
}

void NotificationDialog::setStyleDeskFull() {
    applyStyle(Style::DeskFull, text(R::string::desk_full), {}, true, true);
}

void NotificationDialog::setStyleDeskNotExist() {
    applyStyle(Style::DeskNotExist, text(R::string::room_not_exist), {}, true, true);
}

void NotificationDialog::setStyleExitGame() {
    // OK is the yes here and cancel is the second button; the back key counts as cancel, since it
    // only closes.
    applyStyle(Style::ExitGame, text(R::string::confirm_leave_game),
               [this] {
                   if (actions_.exitGame)
                       actions_.exitGame();
                   else
                       AbstractLayer::globalActions().exitProcess();
               },
               true, true);
    setSecond(text(R::string::photo_cancel), {});
}

// With an empty signOut, OK merely closes the notice, just as cancel does.
void NotificationDialog::setStyleLogout(std::function<void()> signOut) {
    applyStyle(Style::Logout, text(R::string::confirm_log_out), std::move(signOut), true, true);
    setSecond(text(R::string::photo_cancel), {});
}

void NotificationDialog::show() { setVisible(true); }

void NotificationDialog::hide() { setVisible(false); }

void NotificationDialog::onOkPressed() {
    // The action may replace the whole screen.
    engine::RefPtr<NotificationDialog> keep(this);
    // A copy, because the action may set another style on this dialog and so overwrite onOk_ while
    // it is still running.
    std::function<void()> action = onOk_;
    // Hiding comes first: if the action shows this dialog again with a new text, a later hide
    // would close that new notice at once.
    if (closeOnOk_) hide();
    if (action) action();
}

void NotificationDialog::onSecondPressed() {
    engine::RefPtr<NotificationDialog> keep(this);
    std::function<void()> action = onSecond_;
    // Hides whatever closeOnOk_ says; that flag governs the OK button alone.
    hide();
    if (action) action();
}

void NotificationDialog::keyBackClicked() {
    // The back key action is tried first and hides the notice before it runs, in the same order as
    // the buttons. Without one, the key either closes the notice or has no effect.
    if (onBackKey_) {
        engine::RefPtr<NotificationDialog> keep(this);
        std::function<void()> action = onBackKey_;
        hide();
        action();
        return;
    }
    if (backKeyCloses_) hide();
}
