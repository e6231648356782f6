#pragma once
// The shop: owner of the product list (monthly card, starter pack, then the
// shop products in catalogue order), the discount and monthly-card state,
// the daily offer, and the shop screen. Buying hands one product id to the
// host's store; the chips arrive after the game server has checked the
// store's receipt (PurchaseModel). Game thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "app/GameLayerSwitchObserver.h"
#include "common/JSONHelper.h"
#include "common/NamedLink.h"
#include "engine/Node.h"
#include "rewards/ShopData.h"

class ShopLayer;

class ShopManager : public GameLayerSwitchObserver {
public:
    static constexpr int MONTHLY_CARD = 0;
    static constexpr int STARTER_PACK = 1;
    static constexpr int FIRST_SHOP_ITEM = 2;

    static ShopManager* getInstance();

    // Price text: whole numbers as they are; otherwise ":" units ";" two-digit cents.
    static std::string getPriceText(int32_t price, bool wholeNumbers);
    // The daily offer dialog's price: "N THB", or "$" and price / 100.
    static std::string getOfferPriceText(int32_t price, bool wholeNumbers);

    engine::Layer* getLayer() override;
    void cleanLayer() override;
    ShopLayer* getShopLayer() const { return layer_.get(); }

    virtual int getDiscountStatue() const { return discountStatus_; }
    virtual void setDiscountStatue(int v) { discountStatus_ = v; }
    virtual const std::vector<ShopItemData>& getItemData() const { return items_; }
    virtual void setItemData(std::vector<ShopItemData> items) { items_ = std::move(items); }
    virtual bool getPackItemPurchased() const { return packPurchased_; }
    virtual void setPackItemPurchased(bool v) { packPurchased_ = v; }
    virtual bool getMonthlyBtnEnable() const { return monthlyBtnEnable_; }
    virtual void setMonthlyBtnEnable(bool v) { monthlyBtnEnable_ = v; }
    virtual int getMonthlyCardTimeLeft() const { return monthlyTimeLeft_; }
    virtual void setMonthlyCardTimeLeft(int v) { monthlyTimeLeft_ = v; }
    virtual int getMonthlyInfoReceivedTime() const { return monthlyReceivedTime_; }
    virtual void setMonthlyInfoReceivedTime(int v) { monthlyReceivedTime_ = v; }
    virtual bool getDailyOfferEnable() const { return dailyOfferEnable_; }
    virtual void setDailyOfferEnable(bool v) { dailyOfferEnable_ = v; }
    virtual const std::string& getDailyOfferID() const { return dailyOfferId_; }
    virtual void setDailyOfferID(const std::string& v) { dailyOfferId_ = v; }
    virtual int getDailyOfferPrice() const { return dailyOfferPrice_; }
    virtual void setDailyOfferPrice(int v) { dailyOfferPrice_ = v; }
    virtual int getDailyOfferChipNum() const { return dailyOfferChips_; }
    virtual void setDailyOfferChipNum(int v) { dailyOfferChips_ = v; }
    virtual const std::string& getDailyOfferImgUrl() const { return dailyOfferUrl_; }
    virtual void setDailyOfferImgUrl(const std::string& v) { dailyOfferUrl_ = v; }
    virtual const DiscountData& getDiscountData() const { return discount_; }
    virtual void setDiscountData(const DiscountData& v) { discount_ = v; }

    // --- screens -------------------------------------------------------------
    void slideToShop(GameLayerSwitchObserver* from, int type);
    void shopToHall();

    // --- state from the sign-in and the server ---------------------------------
    // Batch elements 10 and 11: stores both, the server time as the received
    // time, and enables the monthly button.
    void setShopItemInfo(bool packPurchased, int monthlyTimeLeft);
    // (received time + time left - server time) / 86400, toward zero.
    int getMonthlyDayLeft() const;
    // Discount state: 2 while the special offer runs (factor 1), 1 inside the
    // discount window (percentage / 100), else 0; sets every product's extra chips.
    void initDiscount();
    float getBonusFactor() const { return bonusFactor_; }
    // Batch element 2: [percentage, start, end, poster text, server time, poster value].
    void setChipDiscount(const JSONNode& reply);
    void setDailyOfferInfo(const std::string& id, int price, int chips, const std::string& url);
    // Batch element 1: also queues the daily offer dialog unless this is the first sign-in.
    void setDailyOfferFromLogin(const std::string& id, int price, int chips, const std::string& url);
    // [id, price, chips, URL, ...] of the sign-in or a loadPackShow reply.
    void setDailyOfferFromReply(const JSONNode& offer, bool fromLogin = false);
    void setMonthlyBtnDisable() { monthlyBtnEnable_ = false; }
    void clearShopItemData();

    // --- buying ------------------------------------------------------------------
    // Shop product i (0-based among the shop products): normal, extra or
    // special id by the discount state.
    void buyShopItem(int index);
    void buyMonthlyCard();
    void buyPack();
    void buyDailyOffer();
    // Coin pack `index` of the lottery store (LotteryManager's list).
    void buyLotteryItem(int index);
    // The product id a shop button buys now (empty when there is none).
    std::string chargeIdFor(int index) const;

    struct Links {
        // The lobby's poster queue (style 1: open the shop).
        NamedLink<void(const std::string& text, int64_t intervalMs, int style, int priority)> addPoster{
            "HallManager::addPosterInfo"};
    };
    static Links& links();

private:
    ShopManager() = default;
    void buy(const std::string& id, int price);

    engine::RefPtr<ShopLayer> layer_;
    int discountStatus_ = 0;
    float bonusFactor_ = 0;
    std::vector<ShopItemData> items_;
    bool packPurchased_ = false;
    bool monthlyBtnEnable_ = true;
    int monthlyTimeLeft_ = 0;
    int monthlyReceivedTime_ = 0;
    bool dailyOfferEnable_ = false;
    std::string dailyOfferId_;
    int dailyOfferPrice_ = 0;
    int dailyOfferChips_ = 0;
    std::string dailyOfferUrl_;
    DiscountData discount_;
};
