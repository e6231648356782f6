#include "platform/desktop/DesktopStore.h"

#include <charconv>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace desktop {

namespace {

constexpr const char* kTag = "DESKTOP";

bool hasId(const nlohmann::json& product, const std::string& id) {
    for (const char* key : {"chargeId", "extraId", "speicalId"}) {
        auto it = product.find(key);
        if (it != product.end() && it->is_string() && it->get<std::string>() == id) {
            return true;
        }
    }
    return false;
}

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
    const int64_t price = integerOf(j, "price").value_or(0);
    const auto chips = chipsFor(itemId);
    if (!userId || *userId <= 0 || !sessionId) {
        ENGINE_LOG_WARN(kTag, "buyItem %s: no signed-in user", itemId.c_str());
        return;
    }
    if (!chips) {
        ENGINE_LOG_WARN(kTag, "buyItem %s: not a chip product of the catalogue", itemId.c_str());
        return;
    }
    ENGINE_LOG_INFO(kTag, "sandbox purchase of %s (%lld chips) for user %lld", itemId.c_str(),
                    static_cast<long long>(*chips), static_cast<long long>(*userId));
    nlohmann::json body{{"userId", *userId},
                        {"sessionId", *sessionId},
                        {"chargeId", itemId},
                        {"chips", *chips}};
    worker_.post([this, body = std::move(body), itemId, price] {
        const auto reply = platform_.post("/sandbox/purchase", body);
        if (!reply || !isTrue(*reply, "ok")) {
            ENGINE_LOG_WARN(kTag, "sandbox purchase of %s failed", itemId.c_str());
            return;
        }
        const auto order = reply->find("orderId");
        const std::string orderId = order != reply->end() && order->is_string()
                                        ? order->get<std::string>()
                                        : std::string();
        callbacks_->purchaseSuccess(static_cast<float>(price), orderId);
    });
}

}  // namespace desktop
