// Commands of the user record, the flags and the table hand-over.
#include "devserver/store/AccountStore.h"
#include "devserver/store/TextRules.h"
#include "devserver/store/DeskCatalog.h"
#include "devserver/web/CommandRegistry.h"
#include "devserver/web/MinigameCommands.h"
#include "devserver/web/SocialCommands.h"
#include "devserver/web/WebServer.h"
#include "devserver/web/WebText.h"
#include "engine/Log.h"

namespace devserver {

namespace {

constexpr const char* kTag = "WEB";

// choseGameServer result codes.
constexpr int kJoinNoMoney = 1;
constexpr int kJoinUnknownDesk = 2;
constexpr int kJoinNoTableServer = 3;

constexpr size_t kMaxNameBytes = 64;
// A table has nine seats; a longer list is not a table's.
constexpr size_t kMaxProfiles = 16;

// The client's name rule: 1 to 16 characters (code points of valid UTF-8)
// after trimming ASCII white space, none of them a control character. The
// trimmed name, or empty when refused.
std::string acceptableName(const std::string& raw) {
    const std::string name = trimBlanks(raw);
    if (!isValidUtf8(name)) return {};
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F) return {};
        if (c == 0xC2 && static_cast<unsigned char>(name[i + 1]) < 0xA0) return {};  // C1 controls
    }
    const size_t characters = utf8Characters(name);
    return characters >= 1 && characters <= 16 ? name : std::string();
}

AccountStore::User requireUser(CommandContext& ctx) {
    auto u = ctx.store.user(ctx.userId);
    if (!u) throw std::runtime_error("user vanished");
    return *u;
}

// Quick seat: the biggest normal nine-seat stake the player can buy into.
const DeskSpec* quickSeatDesk(int64_t money) {
    const DeskSpec* best = nullptr;
    for (int level = 1; level <= kStakeLevels; ++level) {
        const DeskSpec* d = findDesk(10000 + level);
        if (d && d->minBuyIn + d->fee <= money) best = d;
    }
    return best;
}

Json choseGameServer(CommandContext& ctx, const Json& args) {
    int64_t type = 0;
    if (!args.is_array() || args.empty() || !readInt64(args[0], type) || type < 0 || type > INT32_MAX) {
        ENGINE_LOG_WARN(kTag, "choseGameServer of user %lld without a usable desk type",
                        static_cast<long long>(ctx.userId));
        return Json::array({kJoinUnknownDesk});
    }
    const auto [host, port] = ctx.server.tableServer();
    if (host.empty() || port <= 0) return Json::array({kJoinNoTableServer});
    if (auto champ = championshipChoice(ctx, static_cast<int32_t>(type), host, port)) return *champ;
    const int64_t money = ctx.store.money(ctx.userId);
    if (type == 0) {
        const DeskSpec* d = quickSeatDesk(money);
        if (!d) return Json::array({kJoinNoMoney});
        int64_t buyIn = d->maxBuyIn > 0 ? std::min(money, d->maxBuyIn) : money;
        ctx.server.announceJoin(ctx.userId, d->deskType);
        return Json::array({0, d->deskType, host, port, buyIn});
    }
    const DeskSpec* d = findDesk(static_cast<int32_t>(type));
    if (!d) {
        ENGINE_LOG_WARN(kTag, "choseGameServer of user %lld for unknown desk type %lld",
                        static_cast<long long>(ctx.userId), static_cast<long long>(type));
        return Json::array({kJoinUnknownDesk});
    }
    if (money < d->minBuyIn + d->fee) return Json::array({kJoinNoMoney});
    ctx.server.announceJoin(ctx.userId, d->deskType);
    // Buy-in 0: the client keeps the amount the player chose.
    return Json::array({0, d->deskType, host, port, 0});
}

}  // namespace

void registerBuiltInCommands(CommandRegistry& r) {
    r.add("User.php", "getFlag", [](CommandContext& ctx, const Json&) {
        ctx.flagsDelivered = true;
        return Json::array({ctx.store.takeFlags(ctx.userId)});
    });

    r.add("User.php", "getUserCoin", [](CommandContext& ctx, const Json&) {
        const auto u = requireUser(ctx);
        return Json::array({u.money, u.coins});
    });

    r.add("User.php", "syncAfterDesk", [](CommandContext& ctx, const Json&) {
        // Sent right after leaving a table: the stack must be back first.
        ctx.server.leaveDesk(ctx.userId);
        const auto u = requireUser(ctx);
        return Json::array({Json::array({u.money}), missionListsJson(ctx), Json::array({u.level, u.curExp, u.totalExp})});
    });

    r.add("User.php", "changeUserName", [](CommandContext& ctx, const Json& args) {
        const std::string raw = textAt(args, 0);
        const std::string name = raw.size() > kMaxNameBytes ? std::string() : acceptableName(raw);
        if (name.empty()) return Json::array({1});
        return Json::array({ctx.store.setName(ctx.userId, name) ? 0 : 1});
    });

    // Profiles of the players at the table, one entry per known uid:
    // [uid, name, icon, Facebook id, tournament rank, honour, wins, losses,
    //  level, biggest win, current and total experience, best hand].
    r.add("User.php", "loadPlayerData", [](CommandContext& ctx, const Json& args) {
        Json out = Json::array();
        if (!args.is_array()) return out;
        for (size_t i = 0; i < args.size() && i < kMaxProfiles; ++i) {
            int64_t uid = 0;
            if (!readInt64(args[i], uid) || uid <= 0) continue;
            const auto u = ctx.store.user(uid);
            if (!u) continue;
            out.push_back(Json::array({u->id, u->name, u->avatar, u->loginType == 3 ? u->accountId : std::string(),
                                       u->tournamentRank, u->honor, u->winNum, u->loseNum, u->level, u->biggestWin,
                                       u->curExp, u->totalExp, bestHandJson(u->bestHand)}));
        }
        return out;
    });

    r.add("Game.php", "choseGameServer", choseGameServer);
    registerAccountCommands(r);
    registerMinigameCommands(r);
    registerConfigCommands(r);
    registerRewardCommands(r);
    registerSocialCommands(r);
    registerTournamentCommands(r);
}

}  // namespace devserver
