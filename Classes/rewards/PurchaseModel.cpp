/*
 * Takes a finished store purchase through the server's check and applies the answer to the user.
 * purchaseSuccess pulls the receipt and signature out of the host's JSON, veryfyPurchaseIOS sends
 * them with the user's id, and processResult handles the reply. The price from the host only
 * reaches the log; the coins come from the server's reply.
 */
#include "rewards/PurchaseModel.h"

#include "account/User.h"
#include "account/UserModel.h"
#include "common/ServerInterfaces.h"
#include "engine/Log.h"
#include "host/HostCalls.h"
#include "net/gateway/RequestController.h"
#include "rewards/ShopLayer.h"
#include "rewards/ShopManager.h"
#include "table/MainGameManager.h"

namespace {
constexpr const char* kTag = "PURCHASE";
// processResult reads entries up to index 10, so a reply with fewer than 11 is treated as refused.
constexpr size_t kReplySize = 11;
}  // namespace

PurchaseModel* PurchaseModel::getInstance() {
    static PurchaseModel instance;
    return &instance;
}

void PurchaseModel::purchaseSuccess(float price, const std::string& data) {
    ENGINE_LOG_INFO(kTag, "store purchase of %.2f done", static_cast<double>(price));
    // With exceptions turned off, malformed text gives a value that is not an object, so both
    // strings stay empty and the check below ends the purchase here.
    const JSONNode j = JSONNode::parse(data, nullptr, false);
    const std::string receipt = j.is_object() && j.contains("receipt") && j["receipt"].is_string()
                                    ? j["receipt"].get<std::string>()
                                    : std::string();
    const std::string signature = j.is_object() && j.contains("signature") && j["signature"].is_string()
                                      ? j["signature"].get<std::string>()
                                      : std::string();
    if (receipt.empty() || signature.empty()) {
        ENGINE_LOG_WARN(kTag, "purchase without a receipt");
        hideWaiting();
        return;
    }
    veryfyPurchaseIOS(receipt, signature);
}

void PurchaseModel::veryfyPurchaseIOS(const std::string& receipt, const std::string& signature) {
    User* user = UserModel::getInstance()->getUser();
    if (!user || user->getUserID() <= 0) return;
    JSONNode args = JSONNode::array();
    args.push_back(std::to_string(user->getUserID()));
    args.push_back(receipt);
    args.push_back(signature);
    RequestController::getInstance()->addCommand(this, ServerInterfaces::Classes::PHP_SECURITY,
                                                 ServerInterfaces::Functions::FUNCTION_VERIFYPURCHASE_IOS, args);
}

void PurchaseModel::processResult(const std::string& method, const JSONNode& r, Command*) {
    if (method != ServerInterfaces::Functions::FUNCTION_VERIFYPURCHASE_IOS) return;
    if (!r.is_array() || r.size() < kReplySize || JSONHelper::optInt(r, 0, -1) != 0) {
        // The status is read only from a non-empty array; other replies are logged as -1.
        ENGINE_LOG_WARN(kTag, "receipt refused (%d)", r.is_array() && !r.empty() ? JSONHelper::optInt(r, 0, -1) : -1);
        hideWaiting();
        return;
    }
    const std::string orderId = JSONHelper::optString(r, 1);
    const int32_t cents = JSONHelper::optInt(r, 5);
    const std::string transactionId = JSONHelper::optString(r, 6);
    const int64_t userId = JSONHelper::optInt64(r, 8);
    User* user = UserModel::getInstance()->getUser();
    // The account may have changed while the check ran, so chips and coins are touched only when
    // the reply's user id is still the current one.
    if (user && user->getUserID() == userId) {
        if (!MainGameManager::getInstance()->getInGame()) UserModel::getInstance()->loadUserChip();
        user->setZrCoin(static_cast<int32_t>(JSONHelper::optInt64(r, 10)));
    }
    // Runs for an accepted receipt whoever is logged in by now. A refused receipt has returned
    // above and is not confirmed.
    BuyUtil::finishTransaction(transactionId);
    // Entry 5 counts hundredths: 499 is logged as 4.99.
    ENGINE_LOG_INFO(kTag, "purchase %s of %.2f credited", orderId.c_str(), static_cast<double>(cents) / 100.0);
    hideWaiting();
}

void PurchaseModel::requestFailed(Command*) { hideWaiting(); }

void PurchaseModel::hideWaiting() {
    if (ShopLayer* layer = ShopManager::getInstance()->getShopLayer()) layer->hideLoading();
}
