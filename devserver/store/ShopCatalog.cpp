/*
 * Builds the fixed product list once and looks products up in it by any of their ids. The list
 * never changes afterwards, so the pointers handed out stay good.
 */
#include "devserver/store/ShopCatalog.h"

namespace devserver {

const std::vector<ShopProduct>& shopCatalog() {
    using K = ShopProduct::Kind;
    static const std::vector<ShopProduct> products = [] {
        std::vector<ShopProduct> p;
        p.push_back({K::MonthlyCard, "vp.month.card", "", "", 99, 300000, 3000000});
        p.push_back({K::StarterPack, "vp.starter.pack", "", "", 35, 200000, 0});
        const int32_t prices[] = {35, 99, 199, 499, 999, 1999};
        const int64_t chips[] = {100000, 320000, 700000, 1900000, 4200000, 9000000};
        // Prices and chips pair up by index: i = 0 gives "vp.chips.1" at 35 for 100000 chips.
        for (int i = 0; i < 6; ++i) {
            const std::string id = "vp.chips." + std::to_string(i + 1);
            p.push_back({K::Chips, id, id + ".extra", id + ".special", prices[i], chips[i], 0});
        }
        p.push_back({K::Coins, "vp.coins.1", "", "", 35, 10, 0});
        p.push_back({K::Coins, "vp.coins.2", "", "", 99, 30, 3});
        p.push_back({K::Coins, "vp.coins.3", "", "", 199, 65, 10});
        return p;
    }();
    return products;
}

const ShopProduct* findProduct(const std::string& chargeId, ChargeVariant* variant) {
    // Products without extra and special ids hold empty strings there, so an empty id would match
    // the monthly card as Extra.
    if (chargeId.empty()) return nullptr;
    for (const ShopProduct& p : shopCatalog()) {
        ChargeVariant v;
        if (chargeId == p.chargeId) {
            v = ChargeVariant::Normal;
        } else if (chargeId == p.extraId) {
            v = ChargeVariant::Extra;
        } else if (chargeId == p.specialId) {
            v = ChargeVariant::Special;
        } else {
            continue;
        }
        // Written only on a match; an unknown id leaves the caller's variant alone.
        if (variant) *variant = v;
        return &p;
    }
    return nullptr;
}

}  // namespace devserver
