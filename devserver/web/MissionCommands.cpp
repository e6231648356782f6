// Missions and festival collections: the lists with their progress, the
// claims, the share reward, the festival bag and its exchanges.
#include <cstdint>
#include <string>

#include "devserver/store/AccountStore.h"
#include "devserver/store/MissionStore.h"
#include "devserver/store/RewardStore.h"
#include "devserver/web/CommandRegistry.h"
#include "devserver/web/WebServer.h"
#include "devserver/web/WebText.h"
#include "engine/Clock.h"

namespace devserver {

namespace {

constexpr const char* kShareLink = "https://velmoria.example/play";
constexpr const char* kSharePicture = "https://velmoria.example/share.png";

// Returns -1 for a missing or unreadable argument. Callers refuse or normalise every negative id,
// so a sent negative number needs no separate case.
int64_t idArg(const Json& args, size_t i) {
    int64_t v = -1;
    if (!args.is_array() || args.size() <= i || !readInt64(args[i], v)) return -1;
    return v;
}

// Events use a different layout from the other types: eleven elements instead of eight, with the
// expiry inserted at index 1. The state is therefore at index 4 for an event and at index 3
// otherwise, and a new field must be placed in both layouts with care.
Json entry(const MissionStore::Progress& p) {
    const auto& d = p.def;
    if (d.type == MissionStore::kEvent)
        return Json::array({d.id, d.expireAt, d.description, d.reward, p.state, p.current, d.total, d.imageUrl, 1,
                            d.shareReward, d.rewardType});
    return Json::array({d.id, d.description, d.reward, p.state, p.current, d.total, d.shareReward, d.rewardType});
}

}  // namespace

Json missionListsJson(CommandContext& ctx) {
    MissionStore missions(ctx.store);
    // Counted once and passed to the store for each of the four types.
    const int64_t referrals = RewardStore(ctx.store).referralsOf(ctx.userId);
    const int64_t now = engine::clock().wallMillis() / 1000;
    // The reply opens with the next UTC midnight in seconds: 100000 / 86400 is 1, so 172800 is
    // sent. Exactly at midnight the result is the following midnight, never the current moment.
    Json reply = Json::array({(now / 86400 + 1) * 86400});
    // The order of this list is the reply's layout: daily, event, common and invite lists land at
    // indexes 1 to 4, even when empty, and the share link and picture follow at 5 and 6.
    for (int32_t type : {MissionStore::kDaily, MissionStore::kEvent, MissionStore::kCommon, MissionStore::kInvite}) {
        Json list = Json::array();
        for (const auto& p : missions.missions(ctx.userId, type, referrals)) list.push_back(entry(p));
        reply.push_back(list);
    }
    reply.push_back(kShareLink);
    reply.push_back(kSharePicture);
    return reply;
}

Json collectInfoJson(CommandContext& ctx) {
    MissionStore missions(ctx.store);
    Json bag = Json::array();
    // Items and counts are flattened into one array: two of item 3 and one of item 5 become [3, 2,
    // 5, 1]. The needs of each exchange below use the same form.
    for (const auto& [item, count] : missions.bag(ctx.userId)) {
        bag.push_back(item);
        bag.push_back(count);
    }
    Json exchanges = Json::array();
    for (const auto& e : missions.exchanges()) {
        Json need = Json::array();
        for (const auto& [item, count] : e.need) {
            need.push_back(item);
            need.push_back(count);
        }
        exchanges.push_back(Json::array({e.id, e.chips, need, e.imageUrl}));
    }
    return Json::array({missions.festivalEnd(), missions.festivalTitle(), bag, exchanges});
}

void registerMissionCommands(CommandRegistry& r) {
    r.add("Mission.php", "loadUserMission", [](CommandContext& ctx, const Json&) { return missionListsJson(ctx); });
    // [id, type] -> [0, chips, coins], or [1] unless the mission is finished.
    r.add("Mission.php", "getReward", [](CommandContext& ctx, const Json& args) {
        const int64_t id = idArg(args, 0), type = idArg(args, 1);
        // A missing type arrives as -1 and fails this range test too, so the cast of the type
        // below loses nothing.
        if (id < 0 || type < 1 || type > 4) return Json::array({1});
        // The claim receives a fresh referral count from the same source as the lists, so both
        // judge an invite mission by the same kind of figure.
        const auto c = MissionStore(ctx.store).claim(ctx.userId, static_cast<int32_t>(id), static_cast<int32_t>(type),
                                                     RewardStore(ctx.store).referralsOf(ctx.userId));
        if (c.code != 0) return Json::array({c.code});
        return Json::array({0, c.chips, c.coins});
    });
    // [id, type] -> [0, chips], or the failure code alone. Unlike getReward it passes no referral
    // count and reports no coins.
    r.add("Mission.php", "getRewardShare", [](CommandContext& ctx, const Json& args) {
        const int64_t id = idArg(args, 0), type = idArg(args, 1);
        if (id < 0 || type < 1 || type > 4) return Json::array({1});
        const auto c = MissionStore(ctx.store).claimShare(ctx.userId, static_cast<int32_t>(id), static_cast<int32_t>(type));
        if (c.code != 0) return Json::array({c.code});
        return Json::array({0, c.chips});
    });
    r.add("Collect.php", "loadCollectInfos", [](CommandContext& ctx, const Json&) { return collectInfoJson(ctx); });
    // [exchange id] -> [code, chips, keep, coins]
    r.add("Collect.php", "tradeCollectItem", [](CommandContext& ctx, const Json& args) {
        const int64_t id = idArg(args, 0);
        // A missing or negative id is not refused here but passed on as -1, so the store picks the
        // code and the reply keeps its four elements on failure too.
        const auto t = MissionStore(ctx.store).trade(ctx.userId, static_cast<int32_t>(id < 0 ? -1 : id));
        return Json::array({t.code, t.chips, t.keep ? 1 : 0, t.coins});
    });
}

}  // namespace devserver
