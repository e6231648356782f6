/*
 * Sends the login command, turns its reply into a signed-in user and undoes that at logout.
 * bindService keeps the ids and the tried type, which requestResponsed needs when the reply
 * arrives. The reply's code and length are checked before any state changes; then the old user and
 * lobby data are cleared, the new ones read and the follow-up loads started. Failures end in a
 * LOGIN_FAILED or LOGIN_TIMEOUT notification or, for the hopmark callbacks, in an e-mail error on
 * the cover.
 */
#include "account/LoginManager.h"

#include <vector>

#include "account/AccountLinks.h"
#include "account/CoverManager.h"
#include "account/User.h"
#include "account/UserModel.h"
#include "app/LifeCycle.h"
#include "common/Messages.h"
#include "common/ServerInterfaces.h"
#include "engine/Log.h"
#include "host/HostCalls.h"
#include "lobby/DeskConfigManager.h"
#include "net/gateway/RequestController.h"
#include "storage/LocalDataManager.h"
#include "table/GameModel.h"
#include "table/Poker.h"

namespace {

constexpr const char* kTag = "LOGIN";

template <typename F, typename... Args>
void call(const F& link, Args&&... args) {
    link(std::forward<Args>(args)...);  // an unwired link logs it
}

}  // namespace

LoginManager* LoginManager::getInstance() {
    static LoginManager instance;
    return &instance;
}

// The arguments go by position, twelve in all: the account id is at 4, four empty strings fill 5
// to 8, the Facebook id is at 9 and the extra text at 10. The empty ones must stay, or the later
// values would move to other places.
JSONNode LoginManager::buildLoginArguments(const std::string& extra) const {
    const AccountLinks& links = AccountLinks::get();
    const int32_t clientType = links.clientType();
    JSONNode args = JSONNode::array();
    args.push_back(std::to_string(clientType));
    args.push_back(std::to_string(LifeCycle::CLIENT_VERSION));
    args.push_back("6");
    args.push_back(UserModel::getInstance()->getDeviceID());
    args.push_back(lanternUserId_);
    for (int i = 0; i < 4; ++i) args.push_back("");
    args.push_back(facebookId_);
    args.push_back(extra);
    args.push_back("1");
    return args;
}

void LoginManager::bindService(const std::string& accountId, const std::string& facebookId,
                               const std::string& extra, int loginType) {
    lanternUserId_ = accountId;
    CoverManager::getInstance()->setTryLoginType(loginType);
    facebookId_ = facebookId;
    ENGINE_LOG_INFO(kTag, "sign-in of type %d, sending the login command", loginType);
    // Comes last because buildLoginArguments reads both ids from the members set above.
    RequestController::getInstance()->loginAsync(buildLoginArguments(extra));
}

void LoginManager::hopmarkLoginFailed() { CoverManager::getInstance()->emailError(7004); }

void LoginManager::hopmarkIsregistered() { CoverManager::getInstance()->emailError(5001); }

void LoginManager::fbLogoutSuccess() { finishLogout(); }

void LoginManager::requestFailed(LoginRequestTask*) {
    facebookId_.clear();
    RequestController::getInstance()->postNotification(Messages::LOGIN_TIMEOUT);
}

void LoginManager::postLoginFailed(int32_t code, bool withCode) {
    facebookId_.clear();
    if (withCode)
        RequestController::getInstance()->postNotification(Messages::LOGIN_FAILED, code);
    else
        RequestController::getInstance()->postNotification(Messages::LOGIN_FAILED);
}

void LoginManager::requestResponsed(LoginRequestTask*, const JSONNode& result) {
    // A reply with no readable code counts as -1 and fails, instead of passing as the success code
    // 0.
    const int32_t code = JSONHelper::optInt(result, 0, -1);
    if (code != 0) {
        postLoginFailed(code, true);
        return;
    }
    const JSONNode userArray = JSONHelper::optJSONArray(result, 1);
    // Checked before anything is cleared, so a short reply leaves the earlier user and desk
    // configs untouched. The reply needs at least four elements: code, user array, server time and
    // update info.
    if (!result.is_array() || result.size() <= 3 || !userArray.is_array() || userArray.size() < USER_ARRAY_SIZE) {
        // Nothing would ever take the player off the waiting screen.
        ENGINE_LOG_WARN(kTag, "login reply too short to read (%zu elements), sign-in failed",
                        result.is_array() ? result.size() : size_t{0});
        ENGINE_LOG_DEBUG(kTag, "res = %s", redactedReply(result).c_str());
        postLoginFailed(0, false);
        return;
    }

    const AccountLinks& links = AccountLinks::get();
    UserModel::getInstance()->initUser();
    call(links.leaveHall);
    call(links.clearHallGameData);
    DeskConfigManager::getInstance()->clearConfigs();

    const int tried = CoverManager::getInstance()->getTryLoginType();
    LocalDataManager* local = LocalDataManager::getInstance();
    // Stored only once the sign-in has worked. The cover signs in again by itself for a stored
    // type above 1, and logout takes the host path for type 3.
    local->saveLoginType(tried);
    if (tried == 2 || tried == 3) local->saveIsBinded(true);

    readUserArray(userArray);
    // Must follow readUserArray, which sets firstLogin_ from element 17.
    call(links.firstLoginFlag, firstLogin_, tried);

    RequestController::getInstance()->setServerTime(JSONHelper::optInt(result, 2, 0));
    readUpdateInfo(JSONHelper::opt(result, 3));
    loadModels();
    ENGINE_LOG_DEBUG(kTag, "res = %s", redactedReply(result).c_str());
}

void LoginManager::readUserArray(const JSONNode& a) {
    User* user = UserModel::getInstance()->getUser();
    user->userLoginSuccess(JSONHelper::optInt64(a, 0, -1), JSONHelper::optInt64(a, 1, -1));
    user->setUserInfoBase(JSONHelper::optString(a, 2), JSONHelper::optString(a, 3));
    user->setFacebookID(facebookId_);
    user->setUserMoney(JSONHelper::optInt64(a, 5, 0));

    std::vector<Poker> bestHand;
    const JSONNode cards = JSONHelper::optJSONArray(a, 13);
    // Ten numbers make five cards, two for each: elements 0 and 1 build the first, 8 and 9 the
    // last. With another count the hand stays empty.
    if (cards.is_array() && cards.size() == 10)
        for (int i = 0; i < 10; i += 2)
            bestHand.emplace_back(JSONHelper::optInt(cards, i, -1), JSONHelper::optInt(cards, i + 1, -1));
    user->setUserInfoDetail(JSONHelper::optInt(a, 10), JSONHelper::optInt(a, 11), JSONHelper::optInt(a, 8),
                            static_cast<int64_t>(JSONHelper::optInt(a, 12)), JSONHelper::optInt(a, 6),
                            JSONHelper::optInt(a, 7), bestHand);
    user->setTournamentRank(JSONHelper::optInt(a, 9));

    DeskConfigManager* desks = DeskConfigManager::getInstance();
    desks->init();
    const JSONNode configs = JSONHelper::optJSONArray(a, 14);
    if (configs.is_array()) {
        for (const JSONNode& c : configs) {
            if (!c.is_array()) continue;
            // A row with fewer than five elements, or whose element 4 is not a number, gets a cut
            // of 0 but is still added.
            const float cut = c.size() > 4 && c[4].is_number() ? c[4].get<float>() : 0.f;
            desks->addDeskConfig(new DeskConfig(JSONHelper::optInt(c, 0), JSONHelper::optInt64(c, 1),
                                                JSONHelper::optInt64(c, 2), cut, JSONHelper::optInt64(c, 5)));
        }
    }
    user->setFriendCapacity(JSONHelper::optInt(a, 15));
    user->setHonor(JSONHelper::optInt(a, 16));
    firstLogin_ = JSONHelper::optInt(a, 17) == 1;
    user->setPurchased(JSONHelper::optInt(a, 18) == 1);
    user->setZrCoin(JSONHelper::optInt(a, 19));
}

void LoginManager::readUpdateInfo(const JSONNode& info) {
    const int32_t latest = JSONHelper::optInt(info, 0, 0);
    if (LifeCycle::CLIENT_VERSION >= latest) return;
    const std::string text = JSONHelper::optString(info, 1);
    const AccountLinks& links = AccountLinks::get();
    // A message of fewer than two characters means "just the notice".
    if (text.size() < 2)
        call(links.suggestUpdate);
    else
        call(links.updatePoster, text);
}

// Runs after the user, firstLogin_ and the server time are set, since the choice of batch load
// depends on firstLogin_.
void LoginManager::loadModels() {
    const AccountLinks& links = AccountLinks::get();
    call(links.loadConfigs);
    call(links.loadChampionshipCfg);
    UserModel::getInstance()->loadUIChange();
    registerJpushKey();
    if (firstLogin_)
        UserModel::getInstance()->batchLoadFirst();
    else
        UserModel::getInstance()->batchLoad();
}

void LoginManager::registerJpushKey() {
    LocalDataManager* local = LocalDataManager::getInstance();
    if (registrationId_ == local->readRegistionID()) return;
    // An id of one character or none is not sent but is still stored below, so a longer id that
    // comes later differs from the stored one and is sent by a later call.
    if (registrationId_.size() > 1) {
        JSONNode args = JSONNode::array();
        args.push_back(registrationId_);
        RequestController::getInstance()->addCommand(UserModel::getInstance(), ServerInterfaces::Classes::PHP_USER,
                                                     ServerInterfaces::Functions::FUNCTION_SAVEJPUSHID, args);
    }
    local->saveRegistionID(registrationId_);
}

void LoginManager::logout() {
    // For type 3 the host signs out first and the rest waits for fbLogoutSuccess; until then the
    // stored type stays 3 and the lobby data is kept.
    if (LocalDataManager::getInstance()->readLoginType() == 3) {
        SSOUtil::logoutAsFB();
        return;
    }
    finishLogout();
}

void LoginManager::finishLogout() {
    const AccountLinks& links = AccountLinks::get();
    call(links.clearHallGameData);
    DeskConfigManager::getInstance()->clearConfigs();
    // Reset before the cover comes up, because a stored type above 1 would make it sign in again
    // by itself.
    LocalDataManager::getInstance()->saveLoginType(0);
    call(links.setFlagPolling, false);
    GameModel::getInstance()->logout();
    CoverManager::getInstance()->slideToCover(links.hallScreen(), 2);
}

std::string LoginManager::redactedReply(const JSONNode& result) {
    // Elements 0 and 1 of the user array, the two values given to userLoginSuccess, are masked in
    // a copy, so the reply itself keeps them.
    JSONNode copy = result;
    if (copy.is_array() && copy.size() > 1 && copy[1].is_array()) {
        if (copy[1].size() > 0) copy[1][0] = "***";
        if (copy[1].size() > 1) copy[1][1] = "***";
    }
    // With the replace handler, invalid UTF-8 in a string becomes a replacement character; the
    // default handler would throw out of a mere log call.
    return copy.dump(2, ' ', false, nlohmann::detail::error_handler_t::replace);
}
