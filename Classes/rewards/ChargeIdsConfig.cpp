/*
 * Loads the charge catalogue from JSON and hands its goods to the shop and the lottery.
 * initChargeIdData() fetches the text and has parse() read it, repeats both when the text is
 * unusable, and empties the two managers if every attempt fails. parse() builds one list of shop
 * items and one of lottery packs and moves each to its manager. Fields that are missing or of the
 * wrong type become -1 or an empty string instead of failing the load.
 */
#include "rewards/ChargeIdsConfig.h"

#include <algorithm>
#include <memory>

#include "common/JSONHelper.h"
#include "engine/Log.h"
#include "host/HostCalls.h"
#include "minigames/lottery/LotteryManager.h"
#include "rewards/ShopManager.h"

namespace {

constexpr const char* kTag = "SHOP";
constexpr size_t kMinMembers = 7;

// Only JSON integers count: 5 is read, while 5.0, "5" or a missing key gives -1.
int32_t intOf(const nlohmann::json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_number_integer() ? it->get<int32_t>() : -1;
}
int64_t int64Of(const nlohmann::json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_number_integer() ? it->get<int64_t>() : -1;
}
std::string textOf(const nlohmann::json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

ChargeIdsConfig* ChargeIdsConfig::getInstance() {
    static ChargeIdsConfig instance;
    return &instance;
}

void ChargeIdsConfig::initChargeIdData() {
    // The first try is not a retry, so there are up to MAX_RETRIES + 1 attempts, each fetching the
    // text anew.
    for (int attempt = 0; attempt <= MAX_RETRIES; ++attempt) {
        if (parse(ChargeIdUtil::getChargeIdData())) return;
        ENGINE_LOG_WARN(kTag, "charge catalogue incomplete (attempt %d)", attempt + 1);
    }
    ShopManager::getInstance()->setItemData({});
    LotteryManager::getInstance()->clearLotteryItemData();
}

bool ChargeIdsConfig::parse(const std::string& text) {
    // With exceptions switched off, broken text yields a discarded value, which is not an object
    // and so returns false below.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object() || j.size() < kMinMembers) return false;
    clientType_ = intOf(j, "clientType");
    currencyType_ = intOf(j, "priceType") == 1;
    const int32_t scale = intOf(j, "itemScale");
    const float itemScale = static_cast<float>(scale) / 100.0f;

    // The month item comes first, then the pack, then the shop entries; a missing section leaves
    // no gap, so later items move up.
    std::vector<ShopItemData> items;
    auto month = j.find("monthData");
    if (month != j.end() && month->is_object()) {
        ShopItemData d;
        d.setNormalId(textOf(*month, "chargeId"));
        d.setPrice(intOf(*month, "price"));
        d.setChips(int64Of(*month, "chip"));
        d.setExtraChips(int64Of(*month, "extarChip"));
        items.push_back(d);
    }
    auto pack = j.find("packitemData");
    if (pack != j.end() && pack->is_object()) {
        ShopItemData d;
        d.setNormalId(textOf(*pack, "chargeId"));
        d.setPrice(intOf(*pack, "price"));
        d.setChips(int64Of(*pack, "chip"));
        items.push_back(d);
    }
    auto shop = j.find("shopItemData");
    if (shop != j.end() && shop->is_array()) {
        for (const auto& p : *shop) {
            if (!p.is_object()) continue;
            ShopItemData d;
            d.setNormalId(textOf(p, "chargeId"));
            d.setExtraId(textOf(p, "extraId"));
            d.setSpecialId(textOf(p, "speicalId"));
            d.setPrice(intOf(p, "price"));
            d.setChips(int64Of(p, "chip"));
            d.setItemScale(itemScale);
            items.push_back(d);
        }
    }
    ShopManager::getInstance()->setItemData(std::move(items));

    std::vector<std::unique_ptr<LotteryItemData>> packs;
    auto coins = j.find("lotteryData");
    if (coins != j.end() && coins->is_array()) {
        for (const auto& p : *coins) {
            if (!p.is_object()) continue;
            // A missing extra amount is read as -1 and raised to 0, so it counts as no extra
            // chips.
            packs.push_back(std::make_unique<LotteryItemData>(textOf(p, "chargeId"), intOf(p, "chip"),
                                                              std::max(0, intOf(p, "extarChip")), intOf(p, "price")));
        }
    }
    LotteryManager::getInstance()->setLotteryItemData(std::move(packs));
    // Missing sections do not fail the load: the managers then get shorter or empty lists, without
    // a retry.
    return true;
}
