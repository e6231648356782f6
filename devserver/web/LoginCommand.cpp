// LoginTH.processLogin: twelve texts in, [code, user array, server time, update info] out.
#include "devserver/store/AccountStore.h"
#include "devserver/store/DeskCatalog.h"
#include "devserver/store/RewardStore.h"
#include "devserver/web/SocialCommands.h"
#include "devserver/web/WebServer.h"
#include "devserver/web/WebText.h"
#include "engine/Clock.h"
#include "engine/Log.h"

namespace devserver {

namespace {

constexpr const char* kTag = "WEB";

// Argument positions of the login list.
// The host's third bindService text arrives at kFacebookToken: the Facebook
// token, or the account platform's token for an e-mail account.
enum LoginArg { kClientType = 0, kVersion = 1, kDeviceId = 3, kAccountId = 4, kFacebookId = 9, kFacebookToken = 10 };
constexpr size_t kPlatformToken = kFacebookToken;
constexpr size_t kLoginArgCount = 12;

// The desktop host signs a guest in with its device-bound guest id as the
// account id: plain hexadecimal, which no platform account id ("hm...") is.
bool isHostGuestId(const std::string& id) {
    if (id.empty() || id.size() > 128) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

Json deskConfigurations() {
    Json list = Json::array();
    for (const DeskSpec& d : deskCatalog())
        list.push_back(Json::array({d.deskType, d.minBuyIn, d.maxBuyIn, d.smallBlind, d.cut, d.fee}));
    return list;
}

Json userArray(const AccountStore::User& u, int64_t sessionId) {
    return Json::array({
        u.id,                 // 0
        sessionId,            // 1
        u.name,               // 2
        u.avatar,             // 3
        u.loginType,          // 4 (not read by the client)
        u.money,              // 5
        u.curExp,             // 6
        u.totalExp,           // 7
        u.level,              // 8
        u.tournamentRank,     // 9
        u.winNum,             // 10
        u.loseNum,            // 11
        u.biggestWin,         // 12
        bestHandJson(u.bestHand), // 13
        deskConfigurations(), // 14
        u.friendCapacity,     // 15
        u.honor,              // 16
        u.loginCount == 1 ? 1 : 0,  // 17 the account's very first login
        u.purchased ? 1 : 0,  // 18
        u.coins,              // 19
    });
}

}  // namespace

std::string WebServer::platformTokenFor(const std::string& accountId) const {
    return store_.platformToken(accountId, engine::clock().wallMillis() / 1000 + kPlatformTokenSeconds);
}

Json WebServer::handleLogin(const Json& args) const {
    const int64_t now = engine::clock().wallMillis() / 1000;
    if (!args.is_array() || args.size() < kLoginArgCount) {
        ENGINE_LOG_WARN(kTag, "login with a malformed argument list");
        return Json::array({kLoginAccountUnusable});
    }
    int64_t version = 0;
    readInt64(args[kVersion], version);
    if (minimumVersion_ > 0 && version < minimumVersion_) return Json::array({kStatusForceUpgrade});

    const std::string deviceId = textAt(args, kDeviceId);
    const std::string accountId = textAt(args, kAccountId);
    const std::string facebookId = textAt(args, kFacebookId);

    AccountStore::User user;
    if (isHostGuestId(accountId) && facebookId.empty() && !deviceId.empty() && deviceId.size() <= 256) {
        // A guest: the account belongs to the installation's device id.
        user = store_.findOrCreateGuest(deviceId, startingMoney_, startingCoins_);
    } else if (!accountId.empty()) {
        // An e-mail sign-in proves itself with the token the platform gave
        // for the password it checked; the account id alone proves nothing.
        if (!store_.platformAccountExists(accountId)) {
            ENGINE_LOG_WARN(kTag, "login with an unknown platform account");
            return Json::array({kLoginUnknownPlatformAccount});
        }
        if (!store_.checkPlatformToken(accountId, textAt(args, kPlatformToken), now)) {
            ENGINE_LOG_WARN(kTag, "login with a platform account and no valid token");
            return Json::array({kLoginUnknownPlatformAccount});
        }
        user = store_.findOrCreateLinked(2, accountId, deviceId, startingMoney_, startingCoins_);
    } else if (!facebookId.empty()) {
        if (!verifyFacebook(facebookId, textAt(args, kFacebookToken))) {
            ENGINE_LOG_WARN(kTag, "Facebook login refused");
            return Json::array({kLoginFacebookRefused});
        }
        user = store_.findOrCreateLinked(3, facebookId, deviceId, startingMoney_, startingCoins_);
    } else if (!deviceId.empty() && deviceId.size() <= 256) {
        user = store_.findOrCreateGuest(deviceId, startingMoney_, startingCoins_);
    } else {
        ENGINE_LOG_WARN(kTag, "login without a usable device id");
        return Json::array({kLoginAccountUnusable});
    }
    if (user.id <= 0) return Json::array({kLoginAccountUnusable});

    const int64_t sessionId = store_.startSession(user.id);
    store_.touchLogin(user.id, now);
    auto fresh = store_.user(user.id);
    if (sessionId == 0 || !fresh) return Json::array({kLoginAccountUnusable});
    // A new session starts with no table join announced.
    forgetJoin(user.id);
    noteSocialActivity(store_, user.id);
    ENGINE_LOG_INFO(kTag, "login of user %lld (type %d)", static_cast<long long>(fresh->id), fresh->loginType);
    // The account's own referral code exists from its first sign-in on.
    RewardStore(store_).referralCode(fresh->id);
    return Json::array({0, userArray(*fresh, sessionId), now, Json::array({latestVersion(), updatePicture()})});
}

}  // namespace devserver
