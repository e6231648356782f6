#pragma once
// Sign-in: the host's callback starts the login command; its reply builds the
// user record, stores the login type and loads the models, ending in the
// batch load. Game thread only.
#include <string>

#include "common/JSONHelper.h"

class LoginRequestTask;

class LoginManager {
public:
    // Elements of the login reply and of its user array.
    static constexpr size_t USER_ARRAY_SIZE = 20;

    static LoginManager* getInstance();

    const std::string& getLanternUserId() const { return lanternUserId_; }
    void setLanternUserId(const std::string& id) { lanternUserId_ = id; }
    const std::string& getFacebookId() const { return facebookId_; }
    void setFacebookId(const std::string& id) { facebookId_ = id; }
    const std::string& getRegistrationId() const { return registrationId_; }
    void setRegistrationId(const std::string& id) { registrationId_ = id; }

    // The host signed the player in: keeps the ids, remembers the tried login
    // type and sends the login command. The waiting indicator stays up.
    void bindService(const std::string& accountId, const std::string& facebookId,
                     const std::string& extra, int loginType);
    // The twelve texts of the login command.
    JSONNode buildLoginArguments(const std::string& extra) const;

    // The host's e-mail answers (errors 7004 and 5001) and the end of a
    // Facebook logout, for whichever screen signs in.
    void hopmarkLoginFailed();
    void hopmarkIsregistered();
    void fbLogoutSuccess();

    // The login exchange failed: posts "login_timeout" and forgets the Facebook id.
    void requestFailed(LoginRequestTask* task);
    // [code, user array, server time, update info]. A non-zero code posts
    // "login_failed" with the code and forgets the Facebook id. A reply too
    // short to read (fewer than four elements, or a user array shorter than
    // twenty) is a failed sign-in too: "login_failed" without a code, so the
    // waiting screen does not wait for ever.
    void requestResponsed(LoginRequestTask* task, const JSONNode& result);

    // Configuration, championship configuration, seasonal cover, push
    // registration, then the batch load (the first one after a first login).
    void loadModels();
    // Sends "savejpushid" when the registration id changed and is longer than
    // one character; stores it either way when it changed.
    void registerJpushKey();

    // The lobby's logout: through the host for Facebook (ends in
    // fbLogoutSuccess), at once otherwise.
    void logout();
    void finishLogout();

    // The reply as logged: the user and session ids masked.
    static std::string redactedReply(const JSONNode& result);

    bool isFirstLogin() const { return firstLogin_; }

private:
    LoginManager() = default;
    void readUserArray(const JSONNode& userArray);
    void readUpdateInfo(const JSONNode& updateInfo);
    void postLoginFailed(int32_t code, bool withCode);

    std::string registrationId_;
    std::string lanternUserId_;
    std::string facebookId_;
    bool firstLogin_ = false;
};
