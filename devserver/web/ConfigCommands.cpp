// Commands of the global configuration and of reports against players.
#include "devserver/store/AccountStore.h"
#include "devserver/web/CommandRegistry.h"
#include "devserver/web/WebText.h"
#include "engine/Log.h"

namespace devserver {

namespace {

constexpr const char* kTag = "WEB";

// [collection items, gifts, (unused), quick phrases], as the client's cache holds it.
Json configuration(const AccountStore& store) {
    Json items = Json::array(), gifts = Json::array(), phrases = Json::array();
    for (const auto& i : store.collectItems()) items.push_back(Json::array({i.id, i.icon, i.state}));
    for (const auto& g : store.gifts()) gifts.push_back(Json::array({g.id, g.price, g.picture, g.state}));
    for (const auto& p : store.phrases()) phrases.push_back(Json::array({p.id, p.text, p.state}));
    return Json::array({std::move(items), std::move(gifts), Json::array(), std::move(phrases)});
}

// [version, [], configuration]; the configuration stays empty when the
// client already holds this version.
Json loadGlobalConfigsAll(CommandContext& ctx, const Json& args) {
    int64_t clientVersion = 0;
    if (args.is_array() && !args.empty()) readInt64(args[0], clientVersion);
    const int64_t version = ctx.store.configVersion();
    if (clientVersion >= version) return Json::array({version, Json::array(), Json::array()});
    return Json::array({version, Json::array(), configuration(ctx.store)});
}

Json report(CommandContext& ctx, const Json& args) {
    int64_t reported = 0;
    if (!args.is_array() || args.empty() || !readInt64(args[0], reported) || reported <= 0 ||
        reported == ctx.userId)
        return Json::array({1});
    if (ctx.store.storeReport(ctx.userId, reported))
        ENGINE_LOG_INFO(kTag, "user %lld reported user %lld", static_cast<long long>(ctx.userId),
                        static_cast<long long>(reported));
    return Json::array({0});
}

}  // namespace

void registerConfigCommands(CommandRegistry& r) {
    r.add("User.php", "loadGlobalConfigsAll", loadGlobalConfigsAll);
    r.add("User.php", "report", report);
}

}  // namespace devserver
