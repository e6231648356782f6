// Commands the client sends right after signing in and from its account
// screens: the batch load, the seasonal cover, avatar changes, push
// registration and private desks.
#include <cstdint>
#include <string>

#include "devserver/store/AccountStore.h"
#include "devserver/store/DeskCatalog.h"
#include "devserver/web/CommandRegistry.h"
#include "devserver/web/MinigameCommands.h"
#include "devserver/web/WebServer.h"
#include "devserver/web/WebText.h"

namespace devserver {

namespace {

constexpr size_t kBatchElements = 32;
constexpr int kBuiltInAvatars = 7;
constexpr int kNoTableServer = 3;

Json batchLoad(CommandContext& ctx, const Json&) {
    Json seat = Json::array({"", 0, 0});
    if (auto s = ctx.server.seatOf(ctx.userId); s && !s->host.empty() && s->port > 0)
        seat = Json::array({s->host, s->port, s->gameMode});
    Json reply = Json::array();
    for (size_t i = 0; i < kBatchElements; ++i) reply.push_back(0);
    reply[1] = Json::array();     // daily offer: none today
    reply[2] = Json::array();     // chip discount: none
    reply[4] = Json::array();     // friends
    reply[5] = 0;                 // poster value of the text in 16
    reply[6] = 0;                 // championship ticket time left
    reply[7] = Json::array();     // referral information
    reply[8] = 3;                 // bankruptcy chances left
    reply[9] = 2000;              // bankruptcy chips
    reply[10] = 0;                // pack purchased
    reply[11] = 0;                // monthly card seconds left
    reply[12] = 0;                // special offer (second argument)
    reply[13] = 0;                // special offer start
    reply[14] = "";               // poster text
    reply[15] = 0;                // its duration in seconds
    reply[16] = "";               // poster text
    reply[17] = Json::array({Json::array(), Json::array(), Json::array(), Json::array(), 0, 0, 0});  // missions
    reply[18] = 0;                // championship tickets left
    reply[19] = seat;             // the desk the player still sits at
    reply[20] = Json::array({0, 0, 0, 0, Json::array()});  // daily reward: nothing to collect
    reply[22] = Json::array();    // promotion packs
    reply[23] = slotMachinesJson(ctx.store);
    reply[24] = jackpotJson(ctx.store, ctx.userId);
    reply[25] = Json::array();    // system messages
    reply[28] = lotteryWheelsJson(ctx.store);
    reply[29] = 0;                // coin bankruptcy
    reply[30] = Json::array();    // coin poster: none
    reply[31] = Json::array();    // web-link poster: none
    fillRewardElements(ctx, reply);
    fillTournamentElements(ctx, reply);
    return reply;
}

Json loadCoverShow(CommandContext& ctx, const Json&) {
    const WebServer::CoverShow& show = ctx.server.coverShow();
    return Json::array({show.start, show.end, show.coverUrl, show.lotteryUrl});
}

Json changeUserIcon(CommandContext& ctx, const Json& args) {
    int64_t index = -1;
    if (!args.is_array() || args.empty() || !readInt64(args[0], index) || index < 0 || index >= kBuiltInAvatars)
        return Json::array({1});
    return Json::array({ctx.store.setAvatar(ctx.userId, std::to_string(index)) ? 0 : 1});
}

Json createDesk(CommandContext& ctx, const Json& args) {
    int64_t type = 0;
    if (!args.is_array() || args.empty() || !readInt64(args[0], type) || type != kPrivateDeskType)
        return Json::array({2});
    const auto [host, port] = ctx.server.tableServer();
    if (host.empty() || port <= 0) return Json::array({kNoTableServer});
    ctx.server.announceJoin(ctx.userId, kPrivateDeskType);
    return Json::array({0, host, port});
}

}  // namespace

void registerAccountCommands(CommandRegistry& r) {
    r.add("User.php", "batchLoad", batchLoad);
    r.add("User.php", "loadCoverShow", loadCoverShow);
    r.add("User.php", "changeUserIcon", changeUserIcon);
    r.add("User.php", "savejpushid", [](CommandContext&, const Json&) { return Json::array({0}); });
    r.add("Game.php", "createDesk", createDesk);
}

}  // namespace devserver
