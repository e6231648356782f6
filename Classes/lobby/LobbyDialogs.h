#pragma once
// The lobby's account dialogs: the avatar choice, the name editor, the
// settings (with the sign-out entry), the poster and the e-mail binding
// dialog. Like the reward dialogs they are made on the lobby layer of the
// moment when first wanted and go with it.
// Game thread only.
#include <string>

#include "account/EmailLoginDialog.h"
#include "engine/Ref.h"
#include "lobby/HallDialog.h"
#include "social/SocialUi.h"

namespace engine {
class EditBox;
class Label;
}  // namespace engine
class PostDialog;
class UIButton;

class AvatarDialog : public HallDialog {
public:
    static constexpr int BUILT_IN = 7;
    static engine::RefPtr<AvatarDialog> create();
    void initBeforeShow();
    UIButton* getChoice(int n) const { return n >= 0 && n < BUILT_IN ? choices_[n] : nullptr; }
    UIButton* getPhotoButton() const { return photo_; }

private:
    bool initAvatar();
    UIButton* choices_[BUILT_IN] = {};
    engine::Node* marks_[BUILT_IN] = {};
    UIButton* photo_ = nullptr;
};

class NameDialog : public HallDialog {
public:
    static engine::RefPtr<NameDialog> create();
    void initBeforeShow();
    void okPressed();
    // The refusal text (78) under the field.
    void showRefused();
    engine::EditBox* getField() const { return field_; }
    engine::Label* getStatus() const { return status_; }
    UIButton* getOkButton() const { return ok_; }

private:
    bool initName();
    engine::EditBox* field_ = nullptr;
    engine::Label* status_ = nullptr;
    UIButton* ok_ = nullptr;
};

class SettingsDialog : public HallDialog {
public:
    static engine::RefPtr<SettingsDialog> create();
    // The binding entry is offered to guests only.
    void initBeforeShow();
    // The sound and vibrate switches show what is stored.
    void applySettings();
    UIButton* getLogoutButton() const { return logout_; }
    UIButton* getBindEmailButton() const { return bindEmail_; }
    const social_ui::CheckBox& getSoundSwitch() const { return sound_; }
    const social_ui::CheckBox& getVibrateSwitch() const { return vibrate_; }

private:
    bool initSettings();
    social_ui::CheckBox sound_;
    social_ui::CheckBox vibrate_;
    UIButton* logout_ = nullptr;
    UIButton* bindEmail_ = nullptr;
};

// The lobby's e-mail dialog: a guest binds the account to an e-mail account.
// It opens on the sign-up tab; the lobby checks the form.
class HallEmailDialog : public EmailLoginDialog {
public:
    static engine::RefPtr<HallEmailDialog> create();
    bool init() override;
    bool isShown() const { return isVisible(); }

protected:
    HallEmailDialog() = default;
};

class LobbyDialogs {
public:
    static LobbyDialogs* getInstance();

    // On the current lobby layer, made on first use; null without one.
    AvatarDialog* avatar();
    NameDialog* name();
    SettingsDialog* settings();
    SettingsDialog* settingsIfMade() const;
    PostDialog* poster();
    HallEmailDialog* email();
    // The ones already made on the current lobby layer (null otherwise).
    AvatarDialog* avatarIfMade() const;
    NameDialog* nameIfMade() const;
    HallEmailDialog* emailIfMade() const;
    PostDialog* posterIfMade() const;

    // The lobby layer registers its six auto-shown dialogs.
    void registerAutoShow();

private:
    LobbyDialogs() = default;
    template <class D>
    D* on(engine::RefPtr<D>& slot);
    template <class D>
    D* made(const engine::RefPtr<D>& slot) const;
    engine::RefPtr<AvatarDialog> avatar_;
    engine::RefPtr<NameDialog> name_;
    engine::RefPtr<SettingsDialog> settings_;
    engine::RefPtr<PostDialog> poster_;
    engine::RefPtr<HallEmailDialog> email_;
};

// Names are 1 to 16 characters (code points) after trimming, with no
// control characters. The trimmed name, or empty when refused.
std::string acceptableUserName(const std::string& raw);
