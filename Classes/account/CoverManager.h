#pragma once
// Owner of the cover screen: the tried login type, the e-mail dialog's
// previous tab and the cover layer (built on demand). It checks the e-mail
// form before the host signs in, and moves from the cover to the lobby or the
// table, and back to the cover after a logout or a broken session.
// Game thread only.
#include <string>

#include "app/GameLayerSwitchObserver.h"
#include "engine/Ref.h"

class CoverLayer;

class CoverManager : public GameLayerSwitchObserver {
public:
    static CoverManager* getInstance();

    // Builds the cover layer when there is none (and asks the host for the
    // charge catalogue the login's client type comes from).
    engine::Layer* getLayer() override;
    void cleanLayer() override;
    virtual int getTryLoginType() const { return tryLoginType_; }
    virtual void setTryLoginType(int type) { tryLoginType_ = type; }
    virtual int getPreviousEmailDialogTab() const { return previousEmailDialogTab_; }
    virtual void setPreviousEmailDialogTab(int tab) { previousEmailDialogTab_ = tab; }

    CoverLayer* getCoverLayer() const { return layer_.get(); }

    // The e-mail form: an empty e-mail is 7003, an empty password 7004, a
    // sign-up whose confirmation differs 7777; otherwise the e-mail is stored,
    // the password goes to the secure store and the host signs in or up.
    void emailLogin(const std::string& email, const std::string& password);
    void emailSignUp(const std::string& email, const std::string& password, const std::string& confirmation);
    // An e-mail error raised here or by the host, shown on the dialog.
    void emailError(int code);

    // login_success: slide to the lobby. maingame_start: leave the lobby
    // state and start the table from the cover.
    void coverToHall();
    void coverToMain();
    void slideToCover(GameLayerSwitchObserver* from, int animationType);
    // After "session_invalid": leave every screen, reset the gateway and the
    // socket, and switch to the cover without animation.
    void restartWithCover();

private:
    CoverManager() = default;
    // 0 when the form is fine, else the error code.
    static int checkEmailForm(const std::string& email, const std::string& password,
                              const std::string* confirmation);

    int tryLoginType_ = 0;
    int previousEmailDialogTab_ = 0;
    engine::RefPtr<CoverLayer> layer_;
};
