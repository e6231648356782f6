/*
 * Shows the cover with its guest, e-mail and Facebook buttons and steers the player through
 * sign-in. A guest or Facebook press, or the automatic sign-in, first swaps the buttons for the
 * loading display and then starts SSOUtil. The outcome arrives as a notice: success or a started
 * table passes control to CoverManager, while failure or timeout brings back a usable screen. The
 * notices are observed only between onEnter and onExit.
 */
#include "account/CoverLayer.h"

#include "account/CoverManager.h"
#include "account/EmailLoginDialog.h"
#include "account/UserModel.h"
#include "app/NotificationDialog.h"
#include "app/RUtils.h"
#include "app/Screen.h"
#include "app/UIButton.h"
#include "common/Messages.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Sprite.h"
#include "host/HostCalls.h"
#include "storage/LocalDataManager.h"

namespace {

constexpr const char* kTag = "COVER";
constexpr int kQuitQuestionText = 52;

}  // namespace

engine::RefPtr<CoverLayer> CoverLayer::create() {
    auto layer = engine::adoptRef(new CoverLayer());
    if (!layer->init()) return nullptr;
    return layer;
}

void CoverLayer::initItems() {
    const std::string seasonalPicture = UserModel::getInstance()->getSeasonalCoverPath();
    // An empty path means there is no seasonal picture to show, and the built-in background is
    // used instead.
    seasonal_ = !seasonalPicture.empty();
    auto background = engine::Sprite::create(seasonal_ ? seasonalPicture : std::string("cover_bg"),
                                             engine::Size(Screen::DESIGN_WIDTH, Screen::DESIGN_HEIGHT));
    background->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    setBackground(background);

    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // x is a fraction of the window width, so 0.25 puts a button at 250 in a window 1000 wide. The
    // raw pointer returned is kept in a member and relies on the layer holding the button as its
    // child.
    auto button = [this, &win](const char* texture, const char* text, float x, UIButton::Callback cb) {
        auto b = UIButton::create(texture, text, std::move(cb));
        b->setPosition(win.width * x, win.height * 0.18f);
        addChild(b, 1);
        return b.get();
    };
    guest_ = button("btn_guest", "Guest", 0.25f, [this] { guestPressed(); });
    email_ = button("btn_email", "E-mail", 0.5f, [this] { emailPressed(); });
    facebook_ = button("btn_facebook", "Facebook", 0.75f, [this] { facebookPressed(); });
    // Names the automatic players tap by.
    guest_->setName("cover_guest");
    email_->setName("cover_email");
    facebook_->setName("cover_facebook");
    // A bound account gets no guest button. showButtons() repeats this test, so the button does
    // not come back after a failed sign-in.
    if (LocalDataManager::getInstance()->readIsBinded()) guest_->setVisible(false);

    auto dialog = EmailLoginDialog::create();
    dialog_ = dialog.get();
    // Placed at 3, above the buttons at 1.
    addChild(dialog, 3);
}

void CoverLayer::onEnter() {
    AbstractLayer::onEnter();
    auto* centre = engine::NotificationCenter::getInstance();
    centre->addObserver(this, [](engine::Ref*) { CoverManager::getInstance()->coverToHall(); },
                        Messages::LOGIN_SUCCESS);
    centre->addObserver(this, [](engine::Ref*) { CoverManager::getInstance()->coverToMain(); },
                        Messages::MAINGAME_START);
    centre->addObserver(this, [this](engine::Ref*) { onLoginFailed(); }, Messages::LOGIN_FAILED);
    centre->addObserver(this, [this](engine::Ref*) { onLoginTimeout(); }, Messages::LOGIN_TIMEOUT);

    const int stored = LocalDataManager::getInstance()->readLoginType();
    // A stored type of 2 or more signs in again without a tap; 0 and 1 leave the buttons for the
    // player. The waiting state starts before the delay, so no button can begin a second sign-in
    // meanwhile.
    if (stored > 1) {
        showWaiting();
        scheduleOnce([this](float) { autoLogin(); }, AUTO_LOGIN_DELAY, "cover_auto_login");
    }
}

void CoverLayer::onExit() {
    auto* centre = engine::NotificationCenter::getInstance();
    // These must match the observers added in onEnter. The callbacks for failure and timeout hold
    // this layer's pointer, so one left behind could run on a layer that no longer exists.
    centre->removeObserver(this, Messages::LOGIN_SUCCESS);
    centre->removeObserver(this, Messages::MAINGAME_START);
    centre->removeObserver(this, Messages::LOGIN_FAILED);
    centre->removeObserver(this, Messages::LOGIN_TIMEOUT);
    AbstractLayer::onExit();
}

void CoverLayer::autoLogin() {
    const int type = LocalDataManager::getInstance()->readLoginType();
    ENGINE_LOG_INFO(kTag, "signing in again, type %d", type);
    // Type 3 takes the same path as the Facebook button; the other types go to SSOUtil with their
    // number.
    if (type == 3)
        SSOUtil::loginAsFB();
    else
        SSOUtil::autoLogin(type);
}

void CoverLayer::showWaiting() {
    showLoading();
    guest_->setVisible(false);
    email_->setVisible(false);
    facebook_->setVisible(false);
}

void CoverLayer::showButtons() {
    hideLoading();
    guest_->setVisible(!LocalDataManager::getInstance()->readIsBinded());
    email_->setVisible(true);
    facebook_->setVisible(true);
}

// There is no separate flag: the loading shadow's visibility is the waiting state.
bool CoverLayer::isWaiting() const { return getLoadingShadow()->isVisible(); }

void CoverLayer::guestPressed() {
    showWaiting();
    SSOUtil::loginAsGuest();
}

void CoverLayer::facebookPressed() {
    showWaiting();
    SSOUtil::loginAsFB();
}

// The buttons stay as they are beneath the dialog, since no sign-in has started yet.
void CoverLayer::emailPressed() { dialog_->show(EmailLoginDialog::TAB_SIGN_IN); }

void CoverLayer::showEmailError(int code) {
    // The code is captured by value because the callback runs after this method has returned.
    scheduleOnce([this, code](float) { dialog_->showError(code); }, NOTICE_DELAY, "cover_email_error");
}

void CoverLayer::onLoginFailed() {
    // A failure closes the e-mail dialog, so the network notice appears over the cover with its
    // buttons back.
    if (dialog_->isVisible()) dialog_->hide();
    showButtons();
    scheduleOnce([this](float) { showNetworkError(); }, NOTICE_DELAY, "cover_network_error");
}

void CoverLayer::onLoginTimeout() {
    // Unlike a failure, a timeout leaves an open e-mail dialog in place and reports code -1 inside
    // it, so the player can try again there.
    if (dialog_->isVisible()) {
        showEmailError(-1);
        return;
    }
    showButtons();
    showNetworkError();
}

void CoverLayer::keyBackClicked() {
    // The back key serves the topmost thing first: an open dialog takes it, a visible loading
    // notice swallows it, and only then does the quit question appear.
    if (dialog_->isVisible()) {
        dialog_->keyBackClicked();
        return;
    }
    if (isNotificationLoadingVisible()) return;
    getNotification()->setStyle(
        RUtils::getInstance()->getString(kQuitQuestionText),
        [] {
            // The exit action may be unset, in which case confirming does nothing.
            if (AbstractLayer::globalActions().exitProcess) AbstractLayer::globalActions().exitProcess();
        },
        true);
    getNotification()->show();
}
