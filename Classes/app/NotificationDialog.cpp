#include "app/NotificationDialog.h"

#include "app/RUtils.h"
#include "app/UIButton.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

namespace {

constexpr engine::Size kBackgroundSize(520, 300);
constexpr int kTextForceUpgrade = 92;
constexpr int kTextSessionInvalid = 196;
constexpr int kTextServerInvalid = 156;
constexpr int kTextNetworkError = 107;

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

    auto background = engine::Sprite::create("notification_dialog_bg", kBackgroundSize);
    background_ = background.get();
    addChild(background);

    auto text = engine::Label::create("", "", 22, engine::Size(kBackgroundSize.width - 60, 0),
                                      engine::TextHAlignment::Center);
    text_ = text.get();
    addChild(text, 1);

    auto ok = UIButton::create("common_btn_green_ok", "OK", [this] { onOkPressed(); });
    ok_ = ok.get();
    addChild(ok, 2);

    layout();
    setVisible(false);
    return true;
}

void NotificationDialog::layout() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    setContentSize(win);
    const engine::Vec2 centre(win.width / 2, win.height / 2);
    background_->setPosition(centre);
    text_->setDimensions(engine::Size(background_->getContentSize().width - 60, 0));
    text_->setPosition(centre + engine::Vec2(0, 40));
    ok_->setPosition(centre + engine::Vec2(0, -90));
}

const std::string& NotificationDialog::getText() const { return text_->getString(); }

void NotificationDialog::applyStyle(Style style, const std::string& text, std::function<void()> onOk,
                                    bool closeFirst, bool backKeyCloses) {
    style_ = style;
    text_->setString(text);
    onOk_ = std::move(onOk);
    closeOnOk_ = closeFirst;
    backKeyCloses_ = backKeyCloses;
}

void NotificationDialog::setStyleForceUpgrade(std::function<void()> openStore) {
    // Stays up: without the new version the game cannot go on.
    applyStyle(Style::ForceUpgrade, RUtils::getInstance()->getString(kTextForceUpgrade),
               std::move(openStore), false, false);
}

void NotificationDialog::setStyleSessionInvalid(std::function<void()> restart) {
    applyStyle(Style::SessionInvalid, RUtils::getInstance()->getString(kTextSessionInvalid),
               std::move(restart), true, false);
}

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

void NotificationDialog::show() { setVisible(true); }

void NotificationDialog::hide() { setVisible(false); }

void NotificationDialog::onOkPressed() {
    // The action may replace the whole screen.
    engine::RefPtr<NotificationDialog> keep(this);
    std::function<void()> action = onOk_;
    if (closeOnOk_) hide();
    if (action) action();
}

void NotificationDialog::keyBackClicked() {
    if (backKeyCloses_) hide();
}
