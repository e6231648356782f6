#pragma once
// The cover's e-mail dialog: tab 0 sign-in (e-mail, password), 1 sign-up
// (e-mail, password, confirmation), 2 waiting, 3 error. Showing tab 0 or 1
// records it as the previous tab and clears the password fields (the e-mail
// keeps its text); while tab 2 shows the close button is disabled. The error
// tab offers retry (back to the previous tab) and cancel (close); error 4102
// offers yes (sign in again with the stored e-mail and password) and no.
#include <functional>
#include <string>

#include "app/UILayer.h"

namespace engine {
class EditBox;
class Label;
}  // namespace engine

class UIButton;

class EmailLoginDialog : public UILayer {
public:
    enum Tab { TAB_SIGN_IN = 0, TAB_SIGN_UP = 1, TAB_WAITING = 2, TAB_ERROR = 3 };

    // Who checks the form and signs in: the cover by default, the lobby for
    // its binding dialog.
    struct Owner {
        std::function<void(const std::string& email, const std::string& password)> login;
        std::function<void(const std::string& email, const std::string& password, const std::string& confirmation)>
            signUp;
        std::function<int()> previousTab;
        std::function<void(int tab)> setPreviousTab;
    };

    static engine::RefPtr<EmailLoginDialog> create();
    bool init() override;
    void setOwner(Owner owner);

    void show(int tab = TAB_SIGN_IN);
    void hide();
    void showTab(int tab);
    int getTab() const { return tab_; }
    // Switches to the error tab with the text for `code`.
    void showError(int code);
    int getErrorCode() const { return errorCode_; }
    const std::string& getErrorText() const;

    // Button actions (also what a tap on each does).
    void signInPressed();
    void signUpPressed();
    void retryPressed();
    void cancelPressed();
    void closePressed();
    // The back key closes the dialog unless it waits.
    void keyBackClicked() override;

    engine::EditBox* getEmailBox() const { return email_; }
    engine::EditBox* getPasswordBox() const { return password_; }
    engine::EditBox* getConfirmBox() const { return confirm_; }
    UIButton* getCloseButton() const { return close_; }

    // The string-table entry shown for an error code.
    static int errorTextIndex(int code);

protected:
    EmailLoginDialog() = default;

private:
    engine::EditBox* email_ = nullptr;
    engine::EditBox* password_ = nullptr;
    engine::EditBox* confirm_ = nullptr;
    engine::Label* errorLabel_ = nullptr;
    UIButton* signIn_ = nullptr;
    UIButton* signUp_ = nullptr;
    UIButton* toSignIn_ = nullptr;
    UIButton* toSignUp_ = nullptr;
    UIButton* retry_ = nullptr;
    UIButton* cancel_ = nullptr;
    UIButton* close_ = nullptr;
    engine::Node* waiting_ = nullptr;
    Owner owner_;
    int tab_ = TAB_SIGN_IN;
    int errorCode_ = 0;
};
