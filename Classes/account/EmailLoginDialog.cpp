/*
 * Builds the widgets of all four tabs once and switches tabs by changing what is visible. A press
 * on sign in or sign up shows the waiting tab and passes the texts to CoverManager, which checks
 * them and either starts the host sign-in or raises an error. showError moves to the error tab,
 * from where retry returns to the form tab that CoverManager remembers or, for 4102, signs in with
 * the stored values. Hiding the dialog leaves its tab and texts as they are; show picks a tab
 * anew.
 */
#include "account/EmailLoginDialog.h"

#include "account/CoverManager.h"
#include "app/RUtils.h"
#include "app/UIButton.h"
#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "storage/LocalDataManager.h"

namespace {

constexpr float kWidth = 420.f;
constexpr float kHeight = 300.f;

engine::RefPtr<engine::EditBox> field(const std::string& placeholder, bool password) {
    auto box = engine::EditBox::create(engine::Size(300, 40), "edit_box_bg");
    box->setPlaceHolder(placeholder);
    box->setMaxLength(64);
    if (password) box->setInputFlag(engine::EditBox::InputFlag::Password);
    else box->setInputMode(engine::EditBox::InputMode::EmailAddress);
    return box;
}

}  // namespace

engine::RefPtr<EmailLoginDialog> EmailLoginDialog::create() {
    auto dialog = engine::adoptRef(new EmailLoginDialog());
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool EmailLoginDialog::init() {
    if (!UILayer::init()) return false;
    setUITouchEnabled(true);
    setNeedTouchChildren(true);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 160)));
    auto frame = engine::Sprite::create("dialog_frame", engine::Size(kWidth, kHeight));
    frame->setPosition(win.width / 2, win.height / 2);
    addChild(frame);

    const float cx = win.width / 2;
    const float cy = win.height / 2;
    auto email = field("e-mail", false);
    email->setPosition(cx, cy + 80);
    // The members are plain pointers that own nothing. They rely on the widgets staying children
    // of the dialog, so none may be removed while showTab can still run.
    email_ = email.get();
    addChild(email);
    auto password = field("password", true);
    password->setPosition(cx, cy + 30);
    password_ = password.get();
    addChild(password);
    auto confirm = field("password", true);
    confirm->setPosition(cx, cy - 20);
    confirm_ = confirm.get();
    addChild(confirm);

    auto button = [this](const char* texture, const std::string& text, float x, float y, UIButton::Callback cb) {
        auto b = UIButton::create(texture, text, std::move(cb));
        b->setPosition(x, y);
        addChild(b, 1);
        return b.get();
    };
    // Sign in and sign up share one spot, which works because showTab never shows both.
    signIn_ = button("btn_green", "Sign in", cx, cy - 80, [this] { signInPressed(); });
    signUp_ = button("btn_green", "Sign up", cx, cy - 80, [this] { signUpPressed(); });
    toSignIn_ = button("btn_tab", "Sign in", cx - 100, cy + 125, [this] { showTab(TAB_SIGN_IN); });
    toSignUp_ = button("btn_tab", "Sign up", cx + 100, cy + 125, [this] { showTab(TAB_SIGN_UP); });
    retry_ = button("btn_green", "OK", cx - 80, cy - 80, [this] { retryPressed(); });
    cancel_ = button("btn_red", "Cancel", cx + 80, cy - 80, [this] { cancelPressed(); });
    close_ = button("btn_close", "", cx + kWidth / 2 - 20, cy + kHeight / 2 - 20, [this] { closePressed(); });
    // Names the automatic players tap by.
    setName("dialog_email");
    email_->setName("email_address");
    password_->setName("email_password");
    confirm_->setName("email_confirm");
    signIn_->setName("email_sign_in");
    signUp_->setName("email_sign_up");
    toSignIn_->setName("email_tab_sign_in");
    toSignUp_->setName("email_tab_sign_up");
    retry_->setName("email_retry");
    cancel_->setName("email_cancel");
    close_->setName("email_close");

    auto error = engine::Label::create("", "sans", 18);
    error->setPosition(cx, cy + 20);
    errorLabel_ = error.get();
    addChild(error);
    auto waiting = engine::Sprite::create("loading_spinner", engine::Size(64, 64));
    waiting->setPosition(cx, cy);
    waiting_ = waiting.get();
    addChild(waiting);

    setVisible(false);
    // showTab touches every widget kept in a member, so this must come after all of them are
    // created. It also sets the tab remembered in CoverManager to sign-in.
    showTab(TAB_SIGN_IN);
    return true;
}

void EmailLoginDialog::show(int tab) {
    setVisible(true);
    showTab(tab);
}

void EmailLoginDialog::hide() { setVisible(false); }

void EmailLoginDialog::showTab(int tab) {
    tab_ = tab;
    const bool signIn = tab == TAB_SIGN_IN;
    const bool signUp = tab == TAB_SIGN_UP;
    const bool form = signIn || signUp;
    // The waiting and error tabs leave the texts alone; passwords are cleared only when a form tab
    // is shown.
    if (signIn) password_->setText("");
    if (signUp) {
        password_->setText("");
        confirm_->setText("");
    }
    // Only the two form tabs are remembered. After sign-up (1), waiting (2) and error (3) the
    // stored tab is still 1, so retry goes back to sign-up.
    if (form) CoverManager::getInstance()->setPreviousEmailDialogTab(tab);
    email_->setVisible(form);
    password_->setVisible(form);
    confirm_->setVisible(signUp);
    signIn_->setVisible(signIn);
    signUp_->setVisible(signUp);
    toSignIn_->setVisible(form);
    toSignUp_->setVisible(form);
    waiting_->setVisible(tab == TAB_WAITING);
    errorLabel_->setVisible(tab == TAB_ERROR);
    retry_->setVisible(tab == TAB_ERROR);
    cancel_->setVisible(tab == TAB_ERROR);
    close_->setEnabled(tab != TAB_WAITING);
}

// Several codes share a text: 7003 for an empty e-mail gives entry 78, and 7004 gives 201 whether
// it comes from an empty password or from LoginManager's hopmarkLoginFailed. A code not listed
// gives 107.
int EmailLoginDialog::errorTextIndex(int code) {
    switch (code) {
        case 11:
        case 7001:
        case 7002:
        case 7003:
            return 78;
        case 5001:
            return 1;
        case 8002:
            return 46;
        case 5002:
        case 7004:
            return 201;
        case 7777:
            return 33;
        case 4102:
            return 131;
        default:
            return 107;
    }
}

void EmailLoginDialog::showError(int code) {
    // Kept because retryPressed chooses its action by the last code shown.
    errorCode_ = code;
    errorLabel_->setString(RUtils::getInstance()->getString(errorTextIndex(code)));
    setVisible(true);
    showTab(TAB_ERROR);
}

const std::string& EmailLoginDialog::getErrorText() const { return errorLabel_->getString(); }

void EmailLoginDialog::signInPressed() {
    // The waiting tab must come first: the form check can fail inside emailLogin and raise the
    // error before the call returns, and a later switch to waiting would hide that error and block
    // closing.
    showTab(TAB_WAITING);
    CoverManager::getInstance()->emailLogin(email_->getText(), password_->getText());
}

void EmailLoginDialog::signUpPressed() {
    const std::string email = email_->getText();
    const std::string password = password_->getText();
    const std::string confirmation = confirm_->getText();
    showTab(TAB_WAITING);
    CoverManager::getInstance()->emailSignUp(email, password, confirmation);
}

void EmailLoginDialog::retryPressed() {
    if (errorCode_ == 4102) {
        // Yes: the existing account replaces the guest one.
        LocalDataManager* local = LocalDataManager::getInstance();
        showTab(TAB_WAITING);
        // CoverManager stores these on each attempt that passes the form check, so the text now in
        // the boxes plays no part.
        CoverManager::getInstance()->emailLogin(local->readEmail(), local->readPassword());
        return;
    }
    showTab(CoverManager::getInstance()->getPreviousEmailDialogTab());
}

void EmailLoginDialog::cancelPressed() { hide(); }

void EmailLoginDialog::closePressed() {
    // This method is public, so a direct call must meet the same rule as a tap on the disabled
    // button.
    if (tab_ == TAB_WAITING) return;
    hide();
}

void EmailLoginDialog::keyBackClicked() {
    if (!isVisible() || tab_ == TAB_WAITING) return;
    hide();
}
