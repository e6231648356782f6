/*
 * Turns a purchase request into a signed receipt and later tells whether a presented receipt is
 * genuine. A request passes the field, session and catalogue checks in that order before the
 * signer writes the JSON text and signs it. Verification runs the other way: signature first, then
 * parsing, then the fields. Both sides share the one key pair of the process. The signer keeps no
 * list of receipts, so the same one verifies again and again, and crediting it once is up to the
 * caller.
 */
#include "devserver/web/SandboxStore.h"

#include <sodium.h>

#include "devserver/store/AccountStore.h"
#include "devserver/store/ShopCatalog.h"
#include "devserver/web/WebText.h"
#include "engine/Clock.h"
#include "engine/Log.h"

namespace devserver {

namespace {

constexpr const char* kTag = "WEB";
constexpr size_t kMaxReceiptBytes = 1024;

// Each inner pair starts with a text, which makes the JSON library build an object and not an
// array of arrays.
Json refuse(const char* why) { return Json{{"ok", false}, {"error", why}}; }

std::string hexOf(const unsigned char* data, size_t n) {
    // sodium_bin2hex also writes a closing zero byte, so the buffer needs one extra place, cut off
    // afterwards: 12 bytes use 25 places and leave 24 digits.
    std::string hex(n * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), data, n);
    hex.resize(n * 2);
    return hex;
}

}  // namespace

ReceiptSigner& ReceiptSigner::instance() {
    static ReceiptSigner signer;
    return signer;
}

ReceiptSigner::ReceiptSigner() {
    // sodium_init returns 1 when the library is already running, so only a negative result is a
    // failure. It has to come before the key pair is made.
    if (sodium_init() < 0) ENGINE_LOG_ERROR(kTag, "libsodium could not start");
    crypto_sign_keypair(publicKey_, secretKey_);
}

std::pair<std::string, std::string> ReceiptSigner::issue(int64_t userId, const std::string& chargeId) const {
    unsigned char raw[12];
    randombytes_buf(raw, sizeof raw);
    const nlohmann::json r{{"transactionId", "sbx" + hexOf(raw, sizeof raw)},
                           {"userId", userId},
                           {"chargeId", chargeId},
                           {"issuedAt", engine::clock().wallMillis() / 1000}};
    // The signature covers these exact bytes. Parsing and writing the receipt again on the way
    // back could change them and make it fail.
    const std::string text = r.dump();
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(text.data()), text.size(), secretKey_);
    return {text, hexOf(sig, sizeof sig)};
}

std::optional<SandboxReceipt> ReceiptSigner::verify(const std::string& receipt, const std::string& signature) const {
    if (receipt.empty() || receipt.size() > kMaxReceiptBytes || signature.size() != crypto_sign_BYTES * 2)
        return std::nullopt;
    unsigned char sig[crypto_sign_BYTES];
    size_t len = 0;
    // No characters to skip are given, so a blank or any other non-hexadecimal character refuses
    // the signature.
    if (sodium_hex2bin(sig, sizeof sig, signature.data(), signature.size(), nullptr, &len, nullptr) != 0 ||
        len != sizeof sig)
        return std::nullopt;
    if (crypto_sign_verify_detached(sig, reinterpret_cast<const unsigned char*>(receipt.data()), receipt.size(),
                                    publicKey_) != 0)
        return std::nullopt;
    // With exceptions off, bad JSON yields a discarded value, which the object test then rejects.
    const nlohmann::json r = nlohmann::json::parse(receipt, nullptr, false);
    if (!r.is_object()) return std::nullopt;
    SandboxReceipt out;
    const auto t = r.find("transactionId");
    const auto u = r.find("userId");
    const auto c = r.find("chargeId");
    if (t == r.end() || !t->is_string() || u == r.end() || !u->is_number_integer() || c == r.end() ||
        !c->is_string())
        return std::nullopt;
    out.transactionId = t->get<std::string>();
    out.userId = u->get<int64_t>();
    out.chargeId = c->get<std::string>();
    out.issuedAt = r.value("issuedAt", int64_t{0});
    return out;
}

Json answerSandboxPurchase(AccountStore& store, const std::string& body) {
    const nlohmann::ordered_json in = nlohmann::ordered_json::parse(body, nullptr, false);
    int64_t userId = 0, sessionId = 0;
    // The order matters: the const [] operator must not be used on a missing key, so each contains
    // comes before its read.
    if (!in.is_object() || !in.contains("userId") || !in.contains("sessionId") || !readInt64(in["userId"], userId) ||
        !readInt64(in["sessionId"], sessionId) || !in.contains("chargeId") || !in["chargeId"].is_string()) {
        ENGINE_LOG_WARN(kTag, "malformed purchase request (%zu bytes)", body.size());
        return refuse("invalid");
    }
    const std::string chargeId = in["chargeId"].get<std::string>();
    // Asked before the catalogue, so a request without a valid session gets the same answer
    // whether or not the product exists.
    if (!store.checkSession(userId, sessionId)) return refuse("session");
    if (!findProduct(chargeId)) {
        ENGINE_LOG_WARN(kTag, "purchase of unknown product %s", loggable(chargeId).c_str());
        return refuse("invalid");
    }
    const auto [receipt, signature] = ReceiptSigner::instance().issue(userId, chargeId);
    ENGINE_LOG_INFO(kTag, "sandbox receipt for %s issued to user %lld", loggable(chargeId).c_str(),
                    static_cast<long long>(userId));
    return Json{{"ok", true}, {"receipt", receipt}, {"signature", signature}};
}

}  // namespace devserver
