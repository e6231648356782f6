#pragma once
// The host classes BuyUtils and ChargeIdConfig on a desktop: the charge
// catalogue comes from the file shipped with the host, and a purchase is a
// sandbox purchase: the reference web server's store hands out a signed
// receipt, which purchaseSuccess passes to the client as {"receipt",
// "signature"}; the client has the game server check and credit it, then
// confirms the transaction (finishTransaction {"transactionId"}).
// What a product credits is the game server's business.
#include <cstdint>
#include <memory>
#include <mutex>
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
    void finishTransaction(std::string_view arg);
    // Receipts handed to the client and not yet confirmed.
    int unfinishedTransactions() const;
    // Whether any id of a product of the catalogue (chips or coins) is this one.
    bool sells(const std::string& chargeId) const;

    // The chips of the chip product with this id, if the catalogue has one.
    std::optional<int64_t> chipsFor(const std::string& chargeId) const;

private:
    nlohmann::json catalogue_;  // an object, empty when unreadable
    std::shared_ptr<ClientCallbacks> callbacks_;
    const AccountPlatformClient& platform_;
    Worker& worker_;
    mutable std::mutex mutex_;
    int unfinished_ = 0;
};

}  // namespace desktop
