/*
 * Sends the mission and festival commands through RequestController and spreads the replies over
 * the user, the lobby, MissionManager and the dialog's listener. Each request names this singleton
 * as its receiver, and the outcome comes back to processResult or requestFailed, which choose a
 * branch by method name. The mission or exchange id is taken from the arguments kept in the
 * Command, not from the reply. Listener callbacks may be unset, so each is tested before it is
 * called.
 */
#include "rewards/MissionModel.h"

#include "account/User.h"
#include "account/UserModel.h"
#include "common/ServerInterfaces.h"
#include "engine/Log.h"
#include "lobby/HallManager.h"
#include "net/gateway/Command.h"
#include "net/gateway/RequestController.h"
#include "rewards/MissionManager.h"
#include "table/MainGameManager.h"

namespace {

constexpr const char* kTag = "MISSION";
namespace F = ServerInterfaces::Functions;
namespace C = ServerInterfaces::Classes;

bool atTable() { return MainGameManager::getInstance()->getInGame(); }

// Passes the chips to the user and to the lobby's chip animation. Without a user, or during a
// game, it does nothing; callers set the coins themselves, so those change at a table too.
void credit(int64_t chips) {
    User* user = UserModel::getInstance()->getUser();
    if (!user || atTable()) return;
    user->setUserMoneyWithAnimation(chips);
    HallManager::getInstance()->addChipChangeAnim(chips);
}

// Reads argument i back as a number, whether it was sent as text or as an integer. getReward(12,
// 3) sends "12" and "3", so index 0 gives 12 and index 1 gives 3 through atoi; an empty string
// falls through to the integer read with its default of -1.
int argInt(const Command* c, int i) {
    const JSONNode& a = c->getArguments();
    const std::string s = JSONHelper::optString(a, i);
    if (!s.empty()) return std::atoi(s.c_str());
    return JSONHelper::optInt(a, i, -1);
}

}  // namespace

MissionModel* MissionModel::getInstance() {
    static MissionModel instance;
    return &instance;
}

void MissionModel::loadMissions() {
    RequestController::getInstance()->addCommand(this, C::PHP_MISSION, F::FUNCTION_LOAD_MISSION,
                                                 JSONNode::array({4}));
}

void MissionModel::getReward(int id, int type) {
    RequestController::getInstance()->addCommand(this, C::PHP_MISSION, F::FUNCTION_GET_REWARD,
                                                 JSONNode::array({std::to_string(id), std::to_string(type)}));
}

void MissionModel::getFBShare(int id, int type) {
    RequestController::getInstance()->addCommand(this, C::PHP_MISSION, F::FUNCTION_GET_FB_SHARE_NUM,
                                                 JSONNode::array({std::to_string(id), std::to_string(type)}));
}

void MissionModel::loadCollectInfo() {
    RequestController::getInstance()->addCommand(this, C::PHP_COLLECT, F::FUNCTION_LOAD_COLLECT, JSONNode::array());
}

void MissionModel::tradeItem(int exchangeId) {
    RequestController::getInstance()->addCommand(this, C::PHP_COLLECT, F::FUNCTION_TRADE_ITEM,
                                                 JSONNode::array({exchangeId}));
}

void MissionModel::processResult(const std::string& method, const JSONNode& r, Command* command) {
    MissionManager* missions = MissionManager::getInstance();
    if (method == F::FUNCTION_LOAD_MISSION) {
        // Fewer than seven entries count as a failed load, handled the same way as a failed
        // request.
        if (r.is_array() && r.size() >= 7)
            missions->setMissionLists(r);
        else
            missions->refreshFailed();
    } else if (method == F::FUNCTION_GET_REWARD) {
        const int id = argInt(command, 0), type = argInt(command, 1);
        // The size test covers entries 1 and 2, read below. Entry 0 is the status, and its default
        // of -1 makes a missing one count as refused.
        if (!r.is_array() || r.size() < 3 || JSONHelper::optInt(r, 0, -1) != 0) {
            // Refused: the claim button leaves its waiting state.
            if (listener_.rewardFailed) listener_.rewardFailed(type, id);
            if (HallManager::getInstance()->getHallLayer()) HallManager::getInstance()->addNotification(6);
            return;
        }
        ENGINE_LOG_INFO(kTag, "mission %d reward", id);
        credit(JSONHelper::optInt64(r, 1));
        if (User* user = UserModel::getInstance()->getUser()) user->setZrCoin(JSONHelper::optInt(r, 2));
        // State first, listener second, so a listener that asks the manager finds the change
        // already made. Both take type before id, the reverse of the order sent.
        missions->changeMissionState(type, id, MissionManager::STATE_REWARDED);
        if (listener_.rewardSuccess) listener_.rewardSuccess(type, id);
    } else if (method == F::FUNCTION_GET_FB_SHARE_NUM) {
        // A refused share reward ends quietly: no listener, no notification, and the mission state
        // is not touched.
        if (!r.is_array() || r.size() < 2 || JSONHelper::optInt(r, 0, -1) != 0) return;
        credit(JSONHelper::optInt64(r, 1));
        missions->changeMissionState(argInt(command, 1), argInt(command, 0), MissionManager::STATE_REWARDED);
    } else if (method == F::FUNCTION_LOAD_COLLECT) {
        missions->setCollectInfo(r);
    } else if (method == F::FUNCTION_TRADE_ITEM) {
        if (!r.is_array() || r.size() < 4) return;
        const int code = JSONHelper::optInt(r, 0, -1);
        // A refused trade moved nothing: balances stay as they are.
        if (code == 0) {
            // A trade reply holds code, chips, flag and coins in that order, so the coins are at 3
            // here but at 2 in a reward reply.
            credit(JSONHelper::optInt64(r, 1));
            if (User* user = UserModel::getInstance()->getUser()) user->setZrCoin(JSONHelper::optInt(r, 3));
        }
        // tradeItem sends its id as an integer, so optInt is enough without argInt. The manager
        // hears of refusals too, through the code.
        missions->collectionExchangeResult(JSONHelper::optInt(command->getArguments(), 0), code,
                                           JSONHelper::optInt(r, 2) == 1);
        if (listener_.tradeFinished) listener_.tradeFinished(code);
    }
}

void MissionModel::requestFailed(Command* command) {
    const std::string& method = command->getMethod();
    MissionManager* missions = MissionManager::getInstance();
    if (method == F::FUNCTION_LOAD_MISSION) {
        missions->refreshFailed();
    } else if (method == F::FUNCTION_GET_REWARD) {
        if (listener_.rewardFailed) listener_.rewardFailed(argInt(command, 1), argInt(command, 0));
        if (HallManager::getInstance()->getHallLayer()) HallManager::getInstance()->addNotification(6);
    } else if (method == F::FUNCTION_TRADE_ITEM) {
        // No server code exists for a failed command, so -1 takes its place for the manager and
        // the listener alike.
        missions->collectionExchangeResult(JSONHelper::optInt(command->getArguments(), 0), -1, true);
        if (listener_.tradeFinished) listener_.tradeFinished(-1);
    }
}
