#pragma once
// The products the reference store sells, as the server credits them. The
// desktop host ships the same catalogue to the client (a test checks the two
// agree); the server never takes an amount from the client or the host.
#include <cstdint>
#include <string>
#include <vector>

namespace devserver {

struct ShopProduct {
    enum class Kind { MonthlyCard, StarterPack, Chips, Coins };
    Kind kind = Kind::Chips;
    std::string chargeId;   // the normal id
    std::string extraId;    // bought while a chip discount runs (chip products)
    std::string specialId;  // bought while the account's double-chips offer runs
    int32_t price = 0;      // whole baht
    int64_t chips = 0;      // chips, or coins for coin products
    int64_t extra = 0;      // monthly card: chips over its 30 days; coins: extra coins
};

// Which of a product's ids was bought.
enum class ChargeVariant { Normal, Extra, Special };

const std::vector<ShopProduct>& shopCatalog();
// The product one of whose ids is `chargeId`, or nullptr.
const ShopProduct* findProduct(const std::string& chargeId, ChargeVariant* variant = nullptr);

// Days a monthly card lasts and the share of its extra chips paid per day.
constexpr int64_t kMonthlyCardDays = 30;

}  // namespace devserver
