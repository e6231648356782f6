/*
 * Turns slot, lottery and jackpot requests into calls on a MinigameStore and shapes its results as
 * positional JSON arrays. Each function builds its own MinigameStore over the shared account
 * store, so nothing is kept here between calls. A refused game answers with its code alone, a
 * played one with 0 followed by the outcome.
 */
#include "devserver/web/MinigameCommands.h"

#include "devserver/store/AccountStore.h"
#include "devserver/store/MinigameStore.h"
#include "devserver/web/WebText.h"
#include "engine/Log.h"

namespace devserver {

namespace {

constexpr const char* kTag = "WEB";

// The single type argument of slot and lottery, or nothing when it is not a
// number in the int32 range.
std::optional<int32_t> typeArgument(const Json& args) {
    int64_t type = 0;
    // Exactly one argument is accepted, so an extra one is refused as well. The range test comes
    // before the cast, which therefore cannot change the value.
    if (!args.is_array() || args.size() != 1 || !readInt64(args[0], type) || type < INT32_MIN || type > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(type);
}

Json slot(CommandContext& ctx, const Json& args) {
    const auto type = typeArgument(args);
    if (!type) {
        ENGINE_LOG_WARN(kTag, "slot of user %lld without a usable machine type", static_cast<long long>(ctx.userId));
        return Json::array({MinigameStore::kUnknownType});
    }
    MinigameStore games(ctx.store);
    const MinigameStore::Spin spin = games.spinSlot(ctx.userId, *type);
    if (spin.code != MinigameStore::kOk) return Json::array({spin.code});
    // The jackpot block is read after the spin has returned, in the same layout the "jackpot"
    // command sends, so the client needs no second request to refresh it.
    return Json::array({0, Json::array({spin.symbols[0], spin.symbols[1], spin.symbols[2]}), spin.row, spin.reward,
                        spin.money, jackpotJson(ctx.store, ctx.userId)});
}

Json lottery(CommandContext& ctx, const Json& args) {
    const auto type = typeArgument(args);
    if (!type) {
        ENGINE_LOG_WARN(kTag, "lottery of user %lld without a usable type", static_cast<long long>(ctx.userId));
        return Json::array({MinigameStore::kUnknownType});
    }
    MinigameStore games(ctx.store);
    const MinigameStore::Draw draw = games.drawLottery(ctx.userId, *type);
    // Any code but kOk ends the reply here, so the sector and balances are sent only for a draw
    // that took place.
    if (draw.code != MinigameStore::kOk) return Json::array({draw.code});
    return Json::array({0, draw.sector, draw.money, draw.coins});
}

}  // namespace

Json slotMachinesJson(AccountStore& store) {
    Json out = Json::array();
    for (const auto& m : MinigameStore(store).machines()) out.push_back(Json::array({m.type, m.cost, m.payTable}));
    return out;
}

Json jackpotJson(AccountStore& store, int64_t userId) {
    Json out = Json::array();
    for (const auto& j : MinigameStore(store).jackpots(userId)) {
        // The winner stays an empty array while no win is recorded, which keeps the entry at four
        // elements either way.
        Json winner = Json::array();
        if (j.lastWin) winner = Json::array({*j.lastWin, j.winnerName, j.winnerAvatar, j.winnerFacebookId});
        out.push_back(Json::array({j.type, j.pool, j.hasFree ? 1 : 0, winner}));
    }
    return out;
}

Json lotteryWheelsJson(AccountStore& store) {
    Json out = Json::array();
    for (const auto& w : MinigameStore(store).wheels()) out.push_back(Json::array({w.type, w.cost, w.prizes}));
    return out;
}

void registerMinigameCommands(CommandRegistry& r) {
    r.add("User.php", "slot", slot);
    r.add("User.php", "lottery", lottery);
    // The arguments are ignored; the user comes from the context.
    r.add("User.php", "jackpot", [](CommandContext& ctx, const Json&) { return jackpotJson(ctx.store, ctx.userId); });
}

}  // namespace devserver
