/*
 * Sends the reward requests and turns their replies into changes of user, lobby, shop and dialog
 * state. A public request method queues a command with this singleton as the receiver;
 * processResult() or requestFailed() then picks the handler by the command's method name. Replies
 * are positional JSON arrays, so each handler checks the shape before reading by index. Chip
 * figures go through creditMoney(), which stands aside while the player is at a table, whereas
 * coin balances are set on the user directly.
 */
#include "rewards/RewardModel.h"

#include "account/User.h"
#include "account/UserModel.h"
#include "common/ServerInterfaces.h"
#include "engine/Log.h"
#include "lobby/HallManager.h"
#include "net/gateway/Command.h"
#include "net/gateway/RequestController.h"
#include "rewards/RewardDialogs.h"
#include "rewards/ShopManager.h"
#include "rewards/SpecialOfferManager.h"
#include "table/MainGameManager.h"

namespace {

// The requests below name a server class from C and a function from F, and the same F names are
// compared again when the reply comes, so both sides must use the same constant.
constexpr const char* kTag = "REWARD";
namespace F = ServerInterfaces::Functions;
namespace C = ServerInterfaces::Classes;

bool atTable() { return MainGameManager::getInstance()->getInGame(); }

// Command arguments are a positional array, so a single value still has to be wrapped: 7 becomes
// [7]. The failure path uses it as well, to build the reply [-1].
JSONNode one(const JSONNode& v) {
    JSONNode a = JSONNode::array();
    a.push_back(v);
    return a;
}

// Money from a reward reply, counted up on the lobby's chip display.
void creditMoney(int64_t chips) {
    User* user = UserModel::getInstance()->getUser();
    // With no user or at a table nothing is stored here at all, so a caller must not rely on the
    // balance having changed afterwards.
    if (!user || atTable()) return;
    // The same figure goes to the user and to the lobby animation as it came; nothing is added to
    // the old balance here.
    user->setUserMoneyWithAnimation(chips);
    HallManager::getInstance()->addChipChangeAnim(chips);
}

}  // namespace

RewardModel* RewardModel::getInstance() {
    // Built on the first call and kept until the program ends, so the this pointer handed to
    // queued commands stays valid however late a reply comes.
    static RewardModel instance;
    return &instance;
}

void RewardModel::getDailyReward() {
    RequestController::getInstance()->addCommand(this, C::PHP_USER, F::FUNCTION_GETDAILYREWARD, JSONNode::array());
}

void RewardModel::getBankruptReward() {
    RequestController::getInstance()->addCommand(this, C::PHP_USER, F::FUNCTION_BANKRUPTCY_PROTECT,
                                                 JSONNode::array());
}

void RewardModel::loadPromotionInfo(int type) {
    RequestController::getInstance()->addCommand(this, C::PHP_USER, F::FUNCTION_LOAD_PACKSHOW, one(type));
}

void RewardModel::showSpecialOffer() {
    RequestController::getInstance()->addCommand(this, C::PHP_USER, F::FUNCTION_SHOW_SUPEROFFER, JSONNode::array());
}

// The code stays readable in the command's arguments; processResult() takes it back from there
// when the reply arrives.
void RewardModel::setFriendReferralCode(const std::string& code) {
    RequestController::getInstance()->addCommand(this, C::PHP_USER, F::FUNCTION_SET_INTRODUCER, one(code));
}

void RewardModel::exchangeGiftCode(const std::string& code) {
    RequestController::getInstance()->addCommand(this, C::PHP_GIFT, F::FUNCTION_GIFT_CODE, one(code));
}

// A method name that matches none of these is ignored. Only the referral reply needs the command
// itself, because the handler stores the code that was sent and takes no such code from the reply.
void RewardModel::processResult(const std::string& method, const JSONNode& result, Command* command) {
    if (method == F::FUNCTION_GETDAILYREWARD) responseDailyReward(result);
    else if (method == F::FUNCTION_BANKRUPTCY_PROTECT) responseBankruptcy(result);
    else if (method == F::FUNCTION_LOAD_PACKSHOW) responsePackShow(result);
    else if (method == F::FUNCTION_SHOW_SUPEROFFER) responseSuperOffer(result);
    else if (method == F::FUNCTION_SET_INTRODUCER)
        responseIntroducer(result, JSONHelper::optString(command->getArguments(), 0));
    else if (method == F::FUNCTION_GIFT_CODE) responseGiftCode(result);
}

void RewardModel::requestFailed(Command* command) {
    const std::string& method = command->getMethod();
    if (method == F::FUNCTION_SHOW_SUPEROFFER) {
        SpecialOfferManager::getInstance()->showSuperOfferFailed();
    } else if (method == F::FUNCTION_SET_INTRODUCER) {
        // The empty code does no harm: responseIntroducer() reads it only when the status is 0,
        // and here the status is -1.
        responseIntroducer(one(-1), "");
    } else if (method == F::FUNCTION_GIFT_CODE) {
        // A failed command ends the waiting state like any answer.
        responseGiftCode(one(-1));
    }
    // The daily reward and bankruptcy stay as they are: the claim button stays disabled.
}

void RewardModel::responseDailyReward(const JSONNode& r) {
    // A malformed reply returns before the dialog is told, so it does not count as a claim.
    if (!r.is_array() || r.empty()) return;
    const int64_t chips = JSONHelper::optInt64(r, 0);
    ENGINE_LOG_INFO(kTag, "daily reward: bonus to %lld chips", static_cast<long long>(chips));
    // At a table the pending login reward is not cleared either, but the coins below and the
    // dialog are still updated.
    if (!atTable()) {
        HallManager::getInstance()->setLoginReward(0);
        creditMoney(chips);
    }
    // A reply without the coins leaves the balance as it was.
    if (r.size() >= 2) {
        if (User* user = UserModel::getInstance()->getUser()) user->setZrCoin(JSONHelper::optInt(r, 1));
    }
    RewardDialogs::getInstance()->dailyRewardClaimed();
}

void RewardModel::responseBankruptcy(const JSONNode& r) {
    // Expects [status, chips, coins]. The default of -1 makes an unreadable status count as a
    // refusal, since only 0 goes on.
    if (!r.is_array() || r.size() < 3 || JSONHelper::optInt(r, 0, -1) != 0) return;
    User* user = UserModel::getInstance()->getUser();
    if (!user) return;
    HallManager* hall = HallManager::getInstance();
    const int32_t coins = JSONHelper::optInt(r, 2);
    // Compares the new coin balance with the old one, so it must run before setZrCoin() below.
    // With 3 coins held, the reply [0, 20000, 4] gives 4 > 3 and switches the coin variant off;
    // [0, 20000, 3] leaves it as it is.
    if (coins > user->getZrCoin()) {
        hall->setZrcoinBankruptcyEnable(false);
    } else {
        ENGINE_LOG_INFO(kTag, "bankruptcy bonus");
    }
    creditMoney(JSONHelper::optInt64(r, 1));
    hall->reduceBankruptTime();
    user->setZrCoin(coins);
}

void RewardModel::responsePackShow(const JSONNode& r) {
    // Expects [promotion type, daily offer]; a shorter reply changes neither the shop nor the
    // lobby.
    if (!r.is_array() || r.size() < 2) return;
    ShopManager::getInstance()->setDailyOfferFromReply(JSONHelper::opt(r, 1));
    HallManager::getInstance()->setPromotionType(JSONHelper::optInt(r, 0, -1));
}

void RewardModel::responseSuperOffer(const JSONNode& r) {
    // An empty or non-array reply is handled like a failed command, so the offer manager hears of
    // the outcome either way.
    if (!r.is_array() || r.empty()) {
        SpecialOfferManager::getInstance()->showSuperOfferFailed();
        return;
    }
    SpecialOfferManager::getInstance()->showSuperOfferAnswered(JSONHelper::optInt(r, 0, -1));
}

void RewardModel::responseIntroducer(const JSONNode& r, const std::string& sentCode) {
    // A reply without a readable status becomes -1 and so ends in the failure branch, which passes
    // the code on to the lobby.
    const int code = r.is_array() && !r.empty() ? JSONHelper::optInt(r, 0, -1) : -1;
    HallManager* hall = HallManager::getInstance();
    if (code == 0) {
        hall->setFriendReferralCode(sentCode);
        hall->setFriendReferralSuccess();
    } else {
        hall->setFriendReferralFailed(code);
    }
}

void RewardModel::responseGiftCode(const JSONNode& r) {
    const int code = r.is_array() && !r.empty() ? JSONHelper::optInt(r, 0, -1) : -1;
    // Success needs the chips at index 2. A status of 0 in a shorter array, such as [0, 5],
    // therefore falls through to the general failure at the end. Each path reports exactly one
    // outcome to the lobby, and requestFailed() gets there with -1.
    if (code == 0 && r.size() >= 3) {
        creditMoney(JSONHelper::optInt64(r, 2));
        HallManager::getInstance()->exchangeGiftCodeSuccess();
    } else if (code == 1201) {
        HallManager::getInstance()->exchangeGiftCodeUnavailable();
    } else if (code == 1202) {
        HallManager::getInstance()->exchangeGiftCodeUsed();
    } else {
        HallManager::getInstance()->exchangeGiftCodeFailed();
    }
}
