/*
 * Turns the server's change flags into reloads and asks for flags when no other traffic has
 * brought any. processFlag is the one place where bits become actions, whether they come from
 * outside or from a getFlag reply. pollTick sends getFlag when a pass is due, and commandNeedFlag
 * tells a caller whether it should ask for flags too.
 */
#include "account/FlagModel.h"

#include "account/User.h"
#include "account/UserModel.h"
#include "common/ServerInterfaces.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "net/gateway/RequestController.h"
#include "table/MainGameManager.h"

namespace {
constexpr const char* kTag = "FLAG";
}

FlagModel* FlagModel::getInstance() {
    static FlagModel instance;
    return &instance;
}

int64_t FlagModel::nowMs() { return engine::clock().monotonicMillis(); }

void FlagModel::setSignedIn(bool signedIn) {
    signedIn_ = signedIn;
    // Signing in does not start the poll by itself; onResume has to follow, and it also needs a
    // user id above 0.
    if (!signedIn) onPause();
}

void FlagModel::onResume() {
    const User* user = UserModel::getInstance()->getUser();
    if (!signedIn_ || user == nullptr || user->getUserID() <= 0) return;
    // The first pass comes one interval after polling starts.
    if (!polling_) lastPass_ = nowMs();
    polling_ = true;
}

void FlagModel::onPause() { polling_ = false; }

void FlagModel::processFlag(int32_t bits) {
    flagReceived_ = true;
    needFlag_ = true;
    ENGINE_LOG_DEBUG(kTag, "process flag, flag = %d", bits);
    Actions& a = actions_;
    if (bits & INVITE) a.loadInvite();
    if (bits & FRIEND_REQUEST) a.loadFriendRequest();
    if (bits & FRIEND_RESPONSE) a.loadFriendResponse();
    if (bits & GIFTS) a.loadGifts();
    if (bits & CHIPS) a.loadUserChip();
    // Both online bits lead to one reload, so 0x60 calls loadFriendOnOff once; 0x30 calls
    // loadUserChip first and then loadFriendOnOff.
    if (bits & (FRIEND_ONLINE | FRIEND_ONLINE_2)) a.loadFriendOnOff();
    if (bits & PRIVATE_MESSAGE) a.loadPrivateMessage();
    if (bits & FRIENDS) a.loadFriends();
    if (bits & MISSIONS) a.loadMissions();
}

int32_t FlagModel::commandNeedFlag() {
    const int64_t now = nowMs();
    // The limit is strict: after a request at 5000 ms, 6000 still gives 0 and 6001 gives 1. With
    // no request yet, needFlag_ alone decides.
    if (!needFlag_ || (lastFlagRequest_ && now - *lastFlagRequest_ <= NEED_FLAG_INTERVAL_MS)) return 0;
    lastFlagRequest_ = now;
    return 1;
}

void FlagModel::getFlag() {
    needFlag_ = false;
    lastFlagRequest_ = nowMs();
    RequestController::getInstance()->addCommand(this, ServerInterfaces::Classes::PHP_USER,
                                                 ServerInterfaces::Functions::FUNCTION_GETFLAG, JSONNode::array());
}

void FlagModel::pollTick() {
    if (!polling_) return;
    const int64_t now = nowMs();
    if (lastPass_ && now - *lastPass_ < POLL_INTERVAL_MS) return;
    lastPass_ = now;
    const bool atTable = atTable_ ? atTable_() : MainGameManager::getInstance()->getInGame();
    if (!flagReceived_ && !atTable) getFlag();
    // A flag holds back one pass only. With passes at 0, 3000 and 6000 ms, a flag at 1000 stops
    // the request at 3000; if no other flag comes and the player is not at a table, the one at
    // 6000 is sent.
    flagReceived_ = false;
}

void FlagModel::requestResponsed(Command*, const JSONNode& result, int32_t flag, int32_t serverTime) {
    // The poll's own answer runs its actions without counting as a flag that
    // arrived with other traffic, so the lobby keeps polling every interval.
    const bool received = flagReceived_;
    if (result.is_array() && !result.empty() && result[0].is_number_integer()) {
        processFlag(JSONHelper::optInt(result, 0));
    } else {
        ENGINE_LOG_INFO(kTag, "getFlag reply without flags");
    }
    if (flag != 0) processFlag(flag);
    flagReceived_ = received;
    if (serverTime > 0) RequestController::getInstance()->setServerTime(serverTime);
}

void FlagModel::requestFailed(Command*) { ENGINE_LOG_INFO(kTag, "getFlag failed"); }
