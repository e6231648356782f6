#pragma once
// The store receipt check. The host's purchaseSuccess hands over the
// store's {"receipt", "signature"}; this sends them to the game server
// (verifyPurchaseTHIOS), which alone credits the purchase. Its answer
// reloads the chips (not at a table), sets the coins, confirms the
// transaction with the host's store and hides the waiting veil; a failed
// command only hides the veil. Game thread only.
#include <string>

#include "net/gateway/BaseModel.h"

class PurchaseModel : public BaseModel {
public:
    static PurchaseModel* getInstance();

    // The host's purchase callback: reports to analytics, then checks the receipt.
    void purchaseSuccess(float price, const std::string& data);
    void veryfyPurchaseIOS(const std::string& receipt, const std::string& signature);

    void requestFailed(Command* command) override;
    void processResult(const std::string& method, const JSONNode& result, Command* command) override;

private:
    PurchaseModel() = default;
    void hideWaiting();
};
