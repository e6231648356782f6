#pragma once
// The host class LoginSSO on a desktop.
//
// Guest: bindService with the device id, type 1. E-mail sign-in and sign-up
// ask the reference web server's account platform on the worker thread and
// answer bindService (type 2), hopmarkLoginFailed (wrong or unusable
// credentials) or hopmarkIsregistered (sign-up of a taken address); an
// exchange that fails answers showNetworkError. There is no Facebook on a
// desktop: its sign-in answers showNetworkError. autoLogin repeats the last
// successful way; the e-mail password it needs is kept in the host's sealed
// store, never in a plain file.
#include <memory>
#include <string>
#include <string_view>

#include "engine/Settings.h"
#include "platform/desktop/AccountPlatformClient.h"
#include "platform/desktop/ClientCallbacks.h"
#include "platform/desktop/DesktopUtils.h"
#include "platform/desktop/Worker.h"

namespace desktop {

class DesktopSignIn {
public:
    DesktopSignIn(DesktopUtils& utils, engine::Settings& hostStore,
                  std::shared_ptr<ClientCallbacks> callbacks, const AccountPlatformClient& platform,
                  Worker& worker);

    void loginAsGuest();
    void loginAsFB();
    void logoutAsFB();
    void autoLogin(std::string_view arg);
    void loginAsHopmark(std::string_view arg);
    void signupByHopmark(std::string_view arg);

private:
    // Repeat: a sign-in repeated by autoLogin, which reports any failure as a
    // network error (no e-mail dialog is open to show it).
    enum class Way { SignIn, SignUp, Repeat };
    void emailAsync(Way way, std::string email, std::string password);
    void emailNow(Way way, const std::string& email, const std::string& password);

    DesktopUtils& utils_;
    engine::Settings& store_;
    std::shared_ptr<ClientCallbacks> callbacks_;
    const AccountPlatformClient& platform_;
    Worker& worker_;
};

}  // namespace desktop
