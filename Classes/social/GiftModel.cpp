/*
 * Sends the gift commands and turns their replies into list changes, lobby callbacks and a new
 * chip amount. Calls go out through send; processResult reads the status and chooses the outcome,
 * while requestFailed reports a request that failed to the same lobby callbacks as a refusal.
 * Replies to sending and opening are matched to a friend by the uid in the command's first
 * argument.
 */
#include "social/GiftModel.h"

#include "account/User.h"
#include "account/UserModel.h"
#include "common/ServerInterfaces.h"
#include "engine/Log.h"
#include "lobby/HallManager.h"
#include "net/gateway/Command.h"
#include "net/gateway/RequestController.h"
#include "social/SocialManager.h"
#include "table/MainGameManager.h"

namespace {

namespace C = ServerInterfaces::Classes;
namespace F = ServerInterfaces::Functions;

int64_t argUid(const Command* command) {
    return command ? JSONHelper::optInt64(command->getArguments(), 0) : 0;
}

// The id is sent as text in first place, where argUid looks for it.
JSONNode uidArg(int64_t uid) {
    JSONNode args = JSONNode::array();
    args.push_back(std::to_string(uid));
    return args;
}

}  // namespace

GiftModel* GiftModel::getInstance() {
    static GiftModel instance;
    return &instance;
}

void GiftModel::send(const char* function, const JSONNode& args) {
    RequestController::getInstance()->addCommand(this, C::PHP_GIFT, function, args);
}

void GiftModel::loadGifts() { send(F::FUNCTION_LOAD_GIFT, JSONNode::array()); }
void GiftModel::sendGift(int64_t uid) { send(F::FUNCTION_SEND_GIFT, uidArg(uid)); }
void GiftModel::receiveGift(int64_t uid) { send(F::FUNCTION_RECEIVE_GIFT, uidArg(uid)); }
void GiftModel::getSysGift() { send(F::FUNCTION_GET_SYSGIFT, JSONNode::array()); }

void GiftModel::processResult(const std::string& method, const JSONNode& r, Command* command) {
    // The default of -1 makes an unreadable status a failure.
    const bool ok = r.is_array() && !r.empty() && JSONHelper::optInt(r, 0, -1) == 0;
    if (method == F::FUNCTION_LOAD_GIFT) {
        readGifts(r);
    } else if (method == F::FUNCTION_SEND_GIFT) {
        if (ok)
            HallManager::getInstance()->giftSendSuccess(argUid(command));
        else
            HallManager::getInstance()->giftSendFailed(argUid(command));
    } else if (method == F::FUNCTION_RECEIVE_GIFT) {
        // Opening also needs the second element, which readOpened takes as the total: [0,5000]
        // succeeds, [0] alone is a failure.
        if (ok && r.size() >= 2)
            readOpened(argUid(command), r);
        else
            HallManager::getInstance()->giftOpenFailed(argUid(command));
    }
}

void GiftModel::requestFailed(Command* command) {
    // The command must not be null here, although argUid would accept that.
    const std::string& method = command->getMethod();
    if (method == F::FUNCTION_SEND_GIFT)
        HallManager::getInstance()->giftSendFailed(argUid(command));
    else if (method == F::FUNCTION_RECEIVE_GIFT)
        HallManager::getInstance()->giftOpenFailed(argUid(command));
}

void GiftModel::readGifts(const JSONNode& r) {
    // A reply that is no array keeps the current gifts; an empty array replaces them with an empty
    // list.
    if (!r.is_array()) return;
    std::vector<GiftData*> list;
    for (const JSONNode& e : r) {
        if (!e.is_array() || e.size() < 7) continue;
        // [userID, name, (ignored), (ignored), chips, time, (ignored)]
        list.push_back(new GiftData(JSONHelper::optString(e, 1), JSONHelper::optInt64(e, 0), JSONHelper::optInt(e, 4),
                                    JSONHelper::optInt(e, 5)));
    }
    SocialManager::getInstance()->setGiftList(std::move(list));
}

void GiftModel::readOpened(int64_t uid, const JSONNode& r) {
    const int64_t total = JSONHelper::optInt64(r, 1);
    // Reported before the check below, so the gift counts as opened at a table too.
    HallManager::getInstance()->giftOpenSuccess(uid);
    // During a game the user's money and the lobby's chip animation are left alone.
    if (MainGameManager::getInstance()->getInGame()) return;
    // There may be no user, in which case the total is dropped.
    if (User* user = UserModel::getInstance()->getUser()) {
        user->setUserMoneyWithAnimation(total);
        HallManager::getInstance()->addChipChangeAnim(total);
    }
}
