#pragma once
// The sandbox store: it sells nothing by itself. /sandbox/purchase hands the
// signed-in player a receipt signed with the sandbox's Ed25519 key; only the
// receipt check (Security.php verifyPurchaseTHIOS) credits anything, once per
// transaction id, with the amounts of the server's own catalogue.
#include <cstdint>
#include <optional>
#include <string>

#include "devserver/web/CommandRegistry.h"

namespace devserver {

class AccountStore;

struct SandboxReceipt {
    std::string transactionId;
    int64_t userId = 0;
    std::string chargeId;
    int64_t issuedAt = 0;
};

// The sandbox's signing key: made from a cryptographic source once per
// process and never written anywhere. Any thread.
class ReceiptSigner {
public:
    static ReceiptSigner& instance();
    // The receipt text and its detached signature in hexadecimal.
    std::pair<std::string, std::string> issue(int64_t userId, const std::string& chargeId) const;
    // The receipt when `signature` is this key's signature of exactly `receipt`.
    std::optional<SandboxReceipt> verify(const std::string& receipt, const std::string& signature) const;

private:
    ReceiptSigner();
    unsigned char publicKey_[32];
    unsigned char secretKey_[64];
};

// POST /sandbox/purchase {userId, sessionId, chargeId}: {"ok", "receipt",
// "signature"} for a signed-in user and a product of the catalogue, else
// {"ok": false, "error"}. Any other field (a "chips" amount) is ignored.
Json answerSandboxPurchase(AccountStore& store, const std::string& body);

}  // namespace devserver
