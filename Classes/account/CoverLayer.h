#pragma once
// The cover: background (the seasonal picture while its window is open), the
// guest, e-mail and Facebook buttons and the e-mail dialog. A stored login
// type above 1 signs in again after 0.5 s without a tap; otherwise a button
// starts a sign-in. It leaves on "login_success" (to the lobby) or
// "maingame_start" (to the table); "login_failed" and "login_timeout" bring
// the buttons back with the network notice (or the dialog's error tab).
#include "app/AbstractLayer.h"

class EmailLoginDialog;
class UIButton;

class CoverLayer : public AbstractLayer {
public:
    static constexpr float AUTO_LOGIN_DELAY = 0.5f;
    static constexpr float NOTICE_DELAY = 0.001f;

    static engine::RefPtr<CoverLayer> create();

    void initItems() override;
    void onEnter() override;
    void onExit() override;
    void keyBackClicked() override;

    // Waiting: indicator up, buttons hidden.
    void showWaiting();
    void showButtons();
    bool isWaiting() const;

    void guestPressed();
    void emailPressed();
    void facebookPressed();
    void showEmailError(int code);

    UIButton* getGuestButton() const { return guest_; }
    UIButton* getEmailButton() const { return email_; }
    UIButton* getFacebookButton() const { return facebook_; }
    EmailLoginDialog* getEmailDialog() const { return dialog_; }
    // True when the background is the seasonal cover picture.
    bool isSeasonalBackground() const { return seasonal_; }

protected:
    CoverLayer() = default;

private:
    void autoLogin();
    void onLoginFailed();
    void onLoginTimeout();

    UIButton* guest_ = nullptr;
    UIButton* email_ = nullptr;
    UIButton* facebook_ = nullptr;
    EmailLoginDialog* dialog_ = nullptr;
    bool seasonal_ = false;
};
