/*
 * Holds the shop's state and turns a chosen product into one purchase request to the host. Setters
 * fed by the sign-in and server replies store the card, pack, daily offer and discount window;
 * times are compared on the server's clock. initDiscount then derives the discount status and the
 * extra chips from that window and the special offer, and chargeIdFor uses the status to pick
 * among a product's three ids. New discount data alone changes neither status nor extra chips
 * until initDiscount runs again. The buy methods all end in the private buy, which shows the
 * loading state and calls the host.
 */
#include "rewards/ShopManager.h"

#include <cstdio>
#include <sstream>

#include "account/User.h"
#include "account/UserModel.h"
#include "app/GameLayerManager.h"
#include "app/LayerSwitchData.h"
#include "engine/Log.h"
#include "host/HostCalls.h"
#include "lobby/HallLinks.h"
#include "lobby/HallManager.h"
#include "minigames/lottery/LotteryManager.h"
#include "net/gateway/RequestController.h"
#include "rewards/ChargeIdsConfig.h"
#include "rewards/ShopLayer.h"
#include "rewards/SpecialOfferManager.h"

namespace {
constexpr int64_t kPosterIntervalMs = 86400000;
constexpr int kPosterStyleDiscount = 1;

int32_t serverTime() { return RequestController::getInstance()->getServerTime(); }
}  // namespace

ShopManager* ShopManager::getInstance() {
    static ShopManager instance;
    return &instance;
}

ShopManager::Links& ShopManager::links() {
    static Links l;
    return l;
}

// Both parts come from a price in hundredths: 1999 gives ":19;99" and 500 gives ":5;00", the
// padding keeping the second zero.
std::string ShopManager::getPriceText(int32_t price, bool wholeNumbers) {
    if (wholeNumbers) return std::to_string(price);
    char cents[8];
    std::snprintf(cents, sizeof cents, "%02d", price % 100);
    return ":" + std::to_string(price / 100) + ";" + cents;
}

std::string ShopManager::getOfferPriceText(int32_t price, bool wholeNumbers) {
    if (wholeNumbers) return std::to_string(price) + " THB";
    std::ostringstream out;
    out << static_cast<float>(price) / 100.0f;
    return "$" + out.str();
}

// The order matters: initDiscount writes the extra chips into the products before refreshAll shows
// them. The layer is created on the first request and reused until cleanLayer drops it; the shop
// state lives here and survives that.
engine::Layer* ShopManager::getLayer() {
    if (!layer_) layer_ = ShopLayer::create();
    initDiscount();
    if (layer_) layer_->refreshAll();
    return layer_.get();
}

void ShopManager::cleanLayer() { layer_ = nullptr; }

void ShopManager::slideToShop(GameLayerSwitchObserver* from, int type) {
    GameLayerManager::getInstance()->slideToLayer(from, this, type);
}

void ShopManager::shopToHall() {
    HallManager* hall = HallManager::getInstance();
    GameLayerManager::getInstance()->slideToLayer(this, hall, LayerSwitchData::SLIDE_BACK);
}

void ShopManager::setShopItemInfo(bool packPurchased, int monthlyTimeLeft) {
    packPurchased_ = packPurchased;
    monthlyTimeLeft_ = monthlyTimeLeft;
    monthlyReceivedTime_ = serverTime();
    monthlyBtnEnable_ = true;
}

int ShopManager::getMonthlyDayLeft() const {
    // The sum is done in 64 bits so that two large int values cannot overflow. With 200000 seconds
    // left on arrival and 30000 passed since, 170000 / 86400 gives 1 day; less than a full day
    // gives 0.
    const int64_t left = int64_t{monthlyReceivedTime_} + monthlyTimeLeft_ - serverTime();
    return static_cast<int>(left / 86400);
}

void ShopManager::initDiscount() {
    const int32_t now = serverTime();
    // A running special offer wins over a discount window open at the same time. The window
    // includes its start second and excludes its end.
    if (SpecialOfferManager::getInstance()->isSpecialofferIng()) {
        discountStatus_ = 2;
        bonusFactor_ = 1.0f;
    } else if (discount_.getDiscountStart() <= now && now < discount_.getDiscountEnd()) {
        discountStatus_ = 1;
        bonusFactor_ = static_cast<float>(discount_.getDiscountPercentage()) / 100.0f;
    } else {
        discountStatus_ = 0;
        bonusFactor_ = 0;
    }
    // Starts after the monthly card and starter pack, whose extra chips stay untouched. With a
    // percentage of 50 the factor is 0.5, so a product of 20000 chips gets 10000 extra; with
    // status 0 the extra is reset to 0.
    for (size_t i = FIRST_SHOP_ITEM; i < items_.size(); ++i) {
        ShopItemData& item = items_[i];
        item.setExtraChips(static_cast<int64_t>(static_cast<float>(item.getChips()) * bonusFactor_));
    }
}

void ShopManager::setChipDiscount(const JSONNode& r) {
    // A short or malformed reply leaves the previous discount, clock and poster queue as they are.
    if (!r.is_array() || r.size() < 6) return;
    DiscountData d;
    d.setDiscountPercentage(JSONHelper::optInt(r, 0));
    d.setDiscountStart(JSONHelper::optInt(r, 1));
    d.setDiscountEnd(JSONHelper::optInt(r, 2));
    discount_ = d;
    RequestController::getInstance()->setServerTime(JSONHelper::optInt(r, 4));
    links().addPoster(JSONHelper::optString(r, 3), kPosterIntervalMs, kPosterStyleDiscount, JSONHelper::optInt(r, 5));
}

void ShopManager::setDailyOfferInfo(const std::string& id, int price, int chips, const std::string& url) {
    dailyOfferId_ = id;
    dailyOfferPrice_ = price;
    dailyOfferChips_ = chips;
    dailyOfferUrl_ = url;
    dailyOfferEnable_ = true;
    if (layer_) layer_->refreshAll();
}

void ShopManager::setDailyOfferFromLogin(const std::string& id, int price, int chips, const std::string& url) {
    setDailyOfferInfo(id, price, chips, url);
    if (!HallManager::getInstance()->getFirstTimeLogin())
        HallLinks::get().addAutoShowTask(HallManager::AUTO_SHOW_DAILY_OFFER);
}

void ShopManager::setDailyOfferFromReply(const JSONNode& o, bool fromLogin) {
    if (!o.is_array() || o.size() < 5) return;
    const std::string id = JSONHelper::optString(o, 0);
    if (id.empty()) return;
    if (fromLogin)
        setDailyOfferFromLogin(id, JSONHelper::optInt(o, 1), JSONHelper::optInt(o, 2), JSONHelper::optString(o, 3));
    else
        setDailyOfferInfo(id, JSONHelper::optInt(o, 1), JSONHelper::optInt(o, 2), JSONHelper::optString(o, 3));
}

void ShopManager::clearShopItemData() {
    packPurchased_ = false;
    monthlyBtnEnable_ = true;
    monthlyTimeLeft_ = 0;
    monthlyReceivedTime_ = 0;
    dailyOfferEnable_ = false;
    dailyOfferId_.clear();
    dailyOfferPrice_ = 0;
    dailyOfferChips_ = 0;
    dailyOfferUrl_.clear();
    discount_ = DiscountData();
}

std::string ShopManager::chargeIdFor(int index) const {
    const size_t at = static_cast<size_t>(index) + FIRST_SHOP_ITEM;
    // The sign check is needed: -1 plus 2 wraps to 1, which could pass the size check and pick the
    // starter pack.
    if (index < 0 || at >= items_.size()) return {};
    const ShopItemData& item = items_[at];
    switch (discountStatus_) {
        case 1: return item.getExtraId();
        case 2: return item.getSpecialId();
        default: return item.getNormalId();
    }
}

void ShopManager::buy(const std::string& id, int price) {
    User* user = UserModel::getInstance()->getUser();
    if (!user || user->getUserID() <= 0 || id.empty()) return;
    if (layer_) layer_->showLoading();
    BuyUtil::buyItemInMainThread(id, std::to_string(user->getUserID()), serverTime(), price);
}

void ShopManager::buyShopItem(int index) {
    const std::string id = chargeIdFor(index);
    if (id.empty()) return;
    buy(id, items_[static_cast<size_t>(index) + FIRST_SHOP_ITEM].getPrice());
}

namespace {
bool signedIn() {
    User* user = UserModel::getInstance()->getUser();
    return user && user->getUserID() > 0;
}
}  // namespace

void ShopManager::buyMonthlyCard() {
    // Checked here as well as in buy, so that a signed-out user or an unloaded list leaves the
    // button enabled.
    if (!signedIn() || items_.size() <= MONTHLY_CARD) return;
    setMonthlyBtnDisable();
    buy(items_[MONTHLY_CARD].getNormalId(), items_[MONTHLY_CARD].getPrice());
    HallManager::getInstance()->requestNewPromotionFromCustom(1);
}

void ShopManager::buyPack() {
    if (!signedIn() || items_.size() <= STARTER_PACK) return;
    // Set before the refresh so the redrawn shop already sees the pack as bought.
    packPurchased_ = true;
    if (layer_) layer_->refreshAll();
    buy(items_[STARTER_PACK].getNormalId(), items_[STARTER_PACK].getPrice());
    HallManager::getInstance()->requestNewPromotionFromCustom(2);
}

void ShopManager::buyDailyOffer() {
    if (!signedIn() || dailyOfferId_.empty()) return;
    buy(dailyOfferId_, dailyOfferPrice_);
    HallManager::getInstance()->requestNewPromotionFromCustom(3);
}

void ShopManager::buyLotteryItem(int index) {
    const auto& coins = LotteryManager::getInstance()->getLotteryItemData();
    if (!signedIn() || index < 0 || static_cast<size_t>(index) >= coins.size()) return;
    const LotteryItemData& pack = *coins[static_cast<size_t>(index)];
    buy(pack.getItemID(), pack.getPrice());
}
