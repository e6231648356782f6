// The championship's commands (configuration, results, tickets), the
// tournament elements of the batch load and the championship's part in the
// game-server choice. Everything is read from the tournament store.
#include <cstdint>

#include "devserver/store/AccountStore.h"
#include "devserver/store/TournamentStore.h"
#include "devserver/web/CommandRegistry.h"
#include "devserver/web/WebServer.h"
#include "engine/Clock.h"
#include "engine/Log.h"

namespace devserver {

namespace {

constexpr const char* kTag = "WEB";
// choseGameServer codes of the championship (any non-zero code fails the join).
constexpr int kJoinNoMoney = 1;
constexpr int kJoinNoTicket = 50001;
constexpr size_t kRankListLength = 100;

int64_t nowSeconds() { return engine::clock().wallMillis() / 1000; }

Json rewardList(const ChampionshipTerms& t) {
    Json out = Json::array();
    for (const RewardBand& b : t.rewards) out.push_back(Json::array({b.first, b.last, b.chips}));
    return out;
}

// [shown, id, start, end, poster, [desk type, buy-in, fee], scores, 0,
//  poster time, ticket seconds, ticket price, tickets per player, rewards, poster priority]
Json loadTournamentCfg(CommandContext& ctx, const Json&) {
    TournamentStore tours(ctx.store);
    const auto t = tours.shownChampionship(nowSeconds());
    if (!t) return Json::array({0, 0, 0, 0, "", Json::array({0, 0, 0}), Json::array(), 0, 0, 0, 0, 0, Json::array(), 0});
    Json scores = Json::array();
    for (int32_t s : t->scores) scores.push_back(s);
    // No poster picture: a poster time at the end keeps the client from queueing one.
    const int64_t posterAt = t->poster.empty() ? t->end : t->posterAt;
    return Json::array({1, t->id, t->start, t->end, t->poster, Json::array({t->deskType, t->buyIn, t->fee}), scores, 0,
                        posterAt, t->ticketSeconds, t->ticketPrice, t->ticketMax, rewardList(*t), t->posterPriority});
}

// [rank, points, counted, [reward, chips], rank list, ticket seconds left, tickets left]
Json loadTournamentResult(CommandContext& ctx, const Json&) {
    TournamentStore tours(ctx.store);
    const int64_t now = nowSeconds();
    const auto t = tours.resultChampionship(now);
    if (!t) return Json::array({-1, 0, 0, Json::array({0, 0}), Json::array(), 0, 0});
    const auto mine = tours.takeUserResult(t->id, ctx.userId);
    Json list = Json::array();
    for (const auto& r : tours.ranking(t->id, kRankListLength))
        list.push_back(Json::array({r.userId, r.name, r.icon, r.rank, r.points, r.reward, r.facebookId}));
    return Json::array({mine.rank, mine.points, mine.counted ? 1 : 0, Json::array({mine.reward, mine.reward > 0 ? mine.money : 0}),
                        list, tours.ticketSecondsLeft(t->id, ctx.userId, now), tours.ticketsLeft(t->id, ctx.userId)});
}

// [0, money, tickets left] | [1102, seconds left] | [1103] | [30006] | [1] (too few chips)
Json buyTournamentTicket(CommandContext& ctx, const Json&) {
    TournamentStore tours(ctx.store);
    const auto r = tours.buyTicket(ctx.userId, nowSeconds());
    switch (r.code) {
    case TournamentStore::kOk:
        return Json::array({0, r.money, r.ticketsLeft});
    case TournamentStore::kTicketValid:
        return Json::array({r.code, r.secondsLeft});
    default:
        return Json::array({r.code});
    }
}

}  // namespace

void fillTournamentElements(CommandContext& ctx, Json& reply) {
    TournamentStore tours(ctx.store);
    const int64_t now = nowSeconds();
    const auto t = tours.shownChampionship(now);
    if (!t || reply.size() < 19) return;
    reply[6] = tours.ticketSecondsLeft(t->id, ctx.userId, now);
    reply[18] = tours.ticketsLeft(t->id, ctx.userId);
}

std::optional<Json> championshipChoice(CommandContext& ctx, int32_t deskType, const std::string& host, int port) {
    TournamentStore tours(ctx.store);
    const int64_t now = nowSeconds();
    auto t = tours.shownChampionship(now);
    if (!t || t->deskType != deskType) return std::nullopt;
    if (ctx.store.money(ctx.userId) < t->buyIn + t->fee) return Json::array({kJoinNoMoney});
    // Outside the window the table server answers the join with its wrong-time error.
    const bool open = t->start <= now && now < t->end;
    if (open && tours.ticketSecondsLeft(t->id, ctx.userId, now) <= 0) {
        ENGINE_LOG_INFO(kTag, "championship join of user %lld without a valid ticket", static_cast<long long>(ctx.userId));
        return Json::array({kJoinNoTicket});
    }
    ctx.server.announceJoin(ctx.userId, deskType);
    return Json::array({0, deskType, host, port, 0});
}

void registerTournamentCommands(CommandRegistry& r) {
    r.add("User.php", "loadTournamentCfg", loadTournamentCfg);
    r.add("User.php", "loadTournamentResult", loadTournamentResult);
    r.add("Game.php", "buyTournamentTicket3", buyTournamentTicket);
}

}  // namespace devserver
