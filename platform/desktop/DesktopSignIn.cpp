#include "platform/desktop/DesktopSignIn.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace desktop {

namespace {

constexpr const char* kTag = "DESKTOP";

// The host's own store: the last way that worked.
constexpr const char* kLastWayKey = "last_login_type";
constexpr const char* kLastEmailKey = "last_email";
constexpr const char* kLastPasswordKey = "last_password";

constexpr int kGuest = 1;
constexpr int kEmail = 2;

struct Credentials {
    std::string email;
    std::string password;
    bool ok = false;
};

Credentials credentialsOf(std::string_view arg) {
    Credentials c;
    const nlohmann::json j = nlohmann::json::parse(arg, nullptr, /*allow_exceptions=*/false);
    if (j.is_object()) {
        auto user = j.find("username");
        auto pass = j.find("password");
        if (user != j.end() && user->is_string() && pass != j.end() && pass->is_string()) {
            c.email = user->get<std::string>();
            c.password = pass->get<std::string>();
            c.ok = true;
        }
    }
    return c;
}

}  // namespace

DesktopSignIn::DesktopSignIn(DesktopUtils& utils, engine::Settings& hostStore,
                             std::shared_ptr<ClientCallbacks> callbacks,
                             const AccountPlatformClient& platform, Worker& worker)
    : utils_(utils),
      store_(hostStore),
      callbacks_(std::move(callbacks)),
      platform_(platform),
      worker_(worker) {}

void DesktopSignIn::loginAsGuest() {
    const std::string id = utils_.getDeviceId();
    if (id.empty()) {
        callbacks_->showNetworkError();
        return;
    }
    store_.setIntegerForKey(kLastWayKey, kGuest);
    ENGINE_LOG_INFO(kTag, "guest sign-in");
    callbacks_->bindService(id, "", "", kGuest);
}

void DesktopSignIn::loginAsFB() {
    ENGINE_LOG_INFO(kTag, "Facebook sign-in is not available on a desktop");
    callbacks_->showNetworkError();
}

void DesktopSignIn::logoutAsFB() { callbacks_->fbLogoutSuccess(); }

void DesktopSignIn::autoLogin(std::string_view arg) {
    const nlohmann::json j = nlohmann::json::parse(arg, nullptr, /*allow_exceptions=*/false);
    const int asked = j.is_object() && j.contains("loginType") && j["loginType"].is_number_integer()
                          ? j["loginType"].get<int>()
                          : 0;
    ENGINE_LOG_INFO(kTag, "auto sign-in: asked type %d", asked);
    // The client asks for its stored way; what this host did last does not decide.
    if (asked == kGuest) {
        loginAsGuest();
        return;
    }
    if (asked == kEmail) {
        std::string email = store_.getStringForKey(kLastEmailKey);
        std::string password = store_.getSecureString(kLastPasswordKey);
        if (!email.empty() && !password.empty()) {
            emailAsync(Way::Repeat, std::move(email), std::move(password));
            return;
        }
    }
    // Nothing to repeat: the cover shows its buttons again.
    callbacks_->showNetworkError();
}

void DesktopSignIn::loginAsHopmark(std::string_view arg) {
    Credentials c = credentialsOf(arg);
    if (!c.ok) {
        callbacks_->hopmarkLoginFailed();
        return;
    }
    emailAsync(Way::SignIn, std::move(c.email), std::move(c.password));
}

void DesktopSignIn::signupByHopmark(std::string_view arg) {
    Credentials c = credentialsOf(arg);
    if (!c.ok) {
        callbacks_->hopmarkLoginFailed();
        return;
    }
    emailAsync(Way::SignUp, std::move(c.email), std::move(c.password));
}

void DesktopSignIn::emailAsync(Way way, std::string email, std::string password) {
    worker_.post([this, way, email = std::move(email), password = std::move(password)] {
        emailNow(way, email, password);
    });
}

void DesktopSignIn::emailNow(Way way, const std::string& email, const std::string& password) {
    const char* path = way == Way::SignUp ? "/account/signup" : "/account/signin";
    const char* what = way == Way::SignUp ? "sign-up" : "sign-in";
    const auto reply = platform_.post(path, {{"email", email}, {"password", password}});
    if (!reply) {
        callbacks_->showNetworkError();
        return;
    }
    const auto ok = reply->find("ok");
    const auto account = reply->find("accountId");
    if (ok != reply->end() && ok->is_boolean() && ok->get<bool>() && account != reply->end() &&
        account->is_string() && !account->get<std::string>().empty()) {
        store_.setStringForKey(kLastEmailKey, email);
        store_.setSecureString(kLastPasswordKey, password);
        store_.setIntegerForKey(kLastWayKey, kEmail);
        ENGINE_LOG_INFO(kTag, "e-mail %s succeeded", what);
        // The platform's token is the login command's proof of the password.
        const auto token = reply->find("token");
        const std::string proof = token != reply->end() && token->is_string() ? token->get<std::string>() : "";
        callbacks_->bindService(account->get<std::string>(), "", proof, kEmail);
        return;
    }
    const auto error = reply->find("error");
    const std::string reason = error != reply->end() && error->is_string() ? error->get<std::string>() : "";
    ENGINE_LOG_INFO(kTag, "e-mail %s refused: %s", what, reason.c_str());
    if (way == Way::Repeat) {
        // The stored password no longer works; do not try it again.
        store_.removeSecure(kLastPasswordKey);
        store_.setIntegerForKey(kLastWayKey, 0);
        callbacks_->showNetworkError();
    } else if (way == Way::SignUp && reason == "registered") {
        callbacks_->hopmarkIsregistered();
    } else {
        callbacks_->hopmarkLoginFailed();
    }
}

}  // namespace desktop
