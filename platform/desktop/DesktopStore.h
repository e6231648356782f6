#pragma once
// The host classes BuyUtils and ChargeIdConfig on a desktop: the charge
// catalogue comes from the file shipped with the host, and a purchase is a
// sandbox purchase that the reference web server completes (it credits the
// chips and raises the money flag); success answers purchaseSuccess with the
// price and the server's order id.
//
// The chips credited are the catalogue's for the product id, whichever of
// its ids (normal, extra, special) was bought; the discount bonus is the
// server's business. Coin products of the lottery store are not sold here.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/desktop/AccountPlatformClient.h"
#include "platform/desktop/ClientCallbacks.h"
#include "platform/desktop/Worker.h"

namespace desktop {

class DesktopStore {
public:
    DesktopStore(std::string cataloguePath, std::shared_ptr<ClientCallbacks> callbacks,
                 const AccountPlatformClient& platform, Worker& worker);

    // The catalogue's JSON text; empty when the file is missing or damaged.
    std::string getChargeIdData() const;
    void buyItem(std::string_view arg);

    // The chips of the chip product with this id, if the catalogue has one.
    std::optional<int64_t> chipsFor(const std::string& chargeId) const;

private:
    nlohmann::json catalogue_;  // an object, empty when unreadable
    std::shared_ptr<ClientCallbacks> callbacks_;
    const AccountPlatformClient& platform_;
    Worker& worker_;
};

}  // namespace desktop
