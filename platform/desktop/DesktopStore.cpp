/*
 * Answers catalogue lookups from a copy loaded once at construction; nothing changes it
 * afterwards, so lookups take no lock. A purchase is checked on the caller's thread, then posted
 * to the worker, which asks the account platform for a receipt and hands it to the client through
 * purchaseSuccess. The count of receipts awaiting finishTransaction is touched by both the worker
 * and callers, so mutex_ guards it. Posted tasks capture this, so the store must stay alive until
 * the worker has run or dropped them.
 */
#include "platform/desktop/DesktopStore.h"

#include <charconv>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace desktop {

namespace {

constexpr const char* kTag = "DESKTOP";

// A match on one of the three ids is enough, and an id that is absent or not a string is passed
// over. The keys are compared literally, so the spelling "speicalId" is part of the file format.
bool hasId(const nlohmann::json& product, const std::string& id) {
    for (const char* key : {"chargeId", "extraId", "speicalId"}) {
        auto it = product.find(key);
        if (it != product.end() && it->is_string() && it->get<std::string>() == id) {
            return true;
        }
    }
    return false;
}

// Only a positive integer counts: 5000 gives 5000, while 0, -1, 2.5 and the string "5000" give
// nullopt.
std::optional<int64_t> chipOf(const nlohmann::json& product) {
    auto it = product.find("chip");
    if (it != product.end() && it->is_number_integer() && it->get<int64_t>() > 0) {
        return it->get<int64_t>();
    }
    return std::nullopt;
}

bool isTrue(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() && it->get<bool>();
}

// Takes a JSON integer or a string that is a decimal number from end to end: "42" gives 42, while
// "42x", " 42" and 42.0 give nullopt. A number too large for 64 bits in a string is refused
// through ec.
std::optional<int64_t> integerOf(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end()) {
        return std::nullopt;
    }
    if (it->is_number_integer()) {
        return it->get<int64_t>();
    }
    if (it->is_string()) {
        const std::string s = it->get<std::string>();
        int64_t v = 0;
        auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec == std::errc() && ptr == s.data() + s.size()) {
            return v;
        }
    }
    return std::nullopt;
}

}  // namespace

DesktopStore::DesktopStore(std::string cataloguePath, std::shared_ptr<ClientCallbacks> callbacks,
                           const AccountPlatformClient& platform, Worker& worker)
    : catalogue_(nlohmann::json::object()),
      callbacks_(std::move(callbacks)),
      platform_(platform),
      worker_(worker) {
    const auto bytes = engine::FileUtils::getInstance()->readFile(cataloguePath);
    if (!bytes) {
        ENGINE_LOG_WARN(kTag, "no charge catalogue at %s", cataloguePath.c_str());
        return;
    }
    // With exceptions off, a syntax error yields a discarded value instead of a throw. Parsing
    // into a local keeps catalogue_ an empty object until the text has proved to be an object, so
    // after a failure lookups simply find nothing.
    nlohmann::json parsed = nlohmann::json::parse(*bytes, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        ENGINE_LOG_WARN(kTag, "charge catalogue %s is damaged", cataloguePath.c_str());
        return;
    }
    catalogue_ = std::move(parsed);
}

std::string DesktopStore::getChargeIdData() const {
    return catalogue_.empty() ? std::string() : catalogue_.dump();
}

// The two single products come before the shop list, and the first product carrying the id
// decides. If its chip value is unusable the answer is nullopt, even if a later product has the
// same id.
std::optional<int64_t> DesktopStore::chipsFor(const std::string& chargeId) const {
    for (const char* single : {"monthData", "packitemData"}) {
        auto it = catalogue_.find(single);
        if (it != catalogue_.end() && it->is_object() && hasId(*it, chargeId)) {
            return chipOf(*it);
        }
    }
    auto shop = catalogue_.find("shopItemData");
    if (shop != catalogue_.end() && shop->is_array()) {
        for (const auto& product : *shop) {
            if (product.is_object() && hasId(product, chargeId)) {
                return chipOf(product);
            }
        }
    }
    return std::nullopt;
}

// A chip product must also have a positive chip value to count as sold, because chipsFor judges
// it; a coin product needs only a matching id.
bool DesktopStore::sells(const std::string& chargeId) const {
    if (chipsFor(chargeId)) return true;
    auto coins = catalogue_.find("lotteryData");
    if (coins != catalogue_.end() && coins->is_array()) {
        for (const auto& product : *coins) {
            if (product.is_object() && hasId(product, chargeId)) return true;
        }
    }
    return false;
}

void DesktopStore::buyItem(std::string_view arg) {
    const nlohmann::json j = nlohmann::json::parse(arg, nullptr, /*allow_exceptions=*/false);
    if (!j.is_object()) {
        ENGINE_LOG_WARN(kTag, "buyItem: argument is not a JSON object");
        return;
    }
    const auto item = j.find("itemId");
    const std::string itemId = item != j.end() && item->is_string() ? item->get<std::string>() : "";
    const auto userId = integerOf(j, "uid");
    const auto sessionId = integerOf(j, "sessionId");
    // The price goes only to the client callback, not into the request, so a missing or unreadable
    // one becomes 0 instead of stopping the purchase.
    const int64_t price = integerOf(j, "price").value_or(0);
    if (!userId || *userId <= 0 || !sessionId) {
        ENGINE_LOG_WARN(kTag, "buyItem %s: no signed-in user", itemId.c_str());
        return;
    }
    if (!sells(itemId)) {
        ENGINE_LOG_WARN(kTag, "buyItem %s: not a product of the catalogue", itemId.c_str());
        return;
    }
    ENGINE_LOG_INFO(kTag, "sandbox purchase of %s for user %lld", itemId.c_str(), static_cast<long long>(*userId));
    // The store only hands out a signed receipt; the game server credits it.
    nlohmann::json body{{"userId", *userId}, {"sessionId", *sessionId}, {"chargeId", itemId}};
    // The task owns its copies, because arg and the locals are gone by the time the worker runs
    // it.
    worker_.post([this, body = std::move(body), itemId, price] {
        const auto reply = platform_.post("/sandbox/purchase", body);
        if (!reply || !isTrue(*reply, "ok")) {
            ENGINE_LOG_WARN(kTag, "sandbox purchase of %s failed", itemId.c_str());
            return;
        }
        const auto receipt = reply->find("receipt");
        const auto signature = reply->find("signature");
        if (receipt == reply->end() || !receipt->is_string() || signature == reply->end() ||
            !signature->is_string()) {
            ENGINE_LOG_WARN(kTag, "sandbox purchase of %s came without a receipt", itemId.c_str());
            return;
        }
        {
            // The count rises before the callback, so a finishTransaction made from inside
            // purchaseSuccess already finds its receipt counted. The lock ends with this block
            // because finishTransaction takes the same mutex, which is not recursive.
            std::lock_guard<std::mutex> lock(mutex_);
            ++unfinished_;
        }
        callbacks_->purchaseSuccess(
            static_cast<float>(price),
            nlohmann::json{{"receipt", receipt->get<std::string>()}, {"signature", signature->get<std::string>()}}
                .dump());
    });
}

void DesktopStore::finishTransaction(std::string_view arg) {
    const nlohmann::json j = nlohmann::json::parse(arg, nullptr, /*allow_exceptions=*/false);
    const auto id = j.is_object() ? j.find("transactionId") : j.end();
    if (!j.is_object() || id == j.end() || !id->is_string()) {
        ENGINE_LOG_WARN(kTag, "finishTransaction: no transaction id");
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // The id serves only the log; the count is what changes, and this test keeps it from going
    // below zero when nothing is outstanding.
    if (unfinished_ > 0) --unfinished_;
    ENGINE_LOG_INFO(kTag, "transaction %s finished", id->get<std::string>().c_str());
}

int DesktopStore::unfinishedTransactions() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return unfinished_;
}

}  // namespace desktop
