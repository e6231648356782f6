#pragma once
// The web commands by [class, function]. Adding a command is one handler
// registered here (see registerBuiltInCommands) and its test.
//
// A handler reads its argument array and returns its reply exactly as the
// client's model reads it. It runs on one of the server's worker threads, so
// it may touch only the store (internally synchronised) and the context.
// Register every handler before the server starts.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace devserver {

class AccountStore;
class WebServer;

using Json = nlohmann::ordered_json;

struct CommandContext {
    AccountStore& store;
    const WebServer& server;
    int64_t userId = 0;
    int64_t sessionId = 0;
    // Set when a getFlag reply already carried the user's change flags, so the
    // envelope does not deliver them a second time.
    bool flagsDelivered = false;
};

using CommandHandler = std::function<Json(CommandContext& ctx, const Json& args)>;

class CommandRegistry {
public:
    // Reply of a command the server does not know, or whose handler failed.
    static constexpr int kUnknownCommand = -404;
    static constexpr int kHandlerFailed = -500;

    void add(const std::string& className, const std::string& function, CommandHandler handler);
    const CommandHandler* find(const std::string& className, const std::string& function) const;
    size_t size() const { return handlers_.size(); }

private:
    std::map<std::pair<std::string, std::string>, CommandHandler> handlers_;
};

// The commands this server answers today.
void registerBuiltInCommands(CommandRegistry& registry);
// The batch load, the seasonal cover, the avatar and report commands, the
// private desk and the championship ticket (AccountCommands.cpp).
void registerAccountCommands(CommandRegistry& registry);
// The global configuration and player reports (ConfigCommands.cpp).
void registerConfigCommands(CommandRegistry& registry);
// The store's receipt check and the reward commands (RewardCommands.cpp).
void registerRewardCommands(CommandRegistry& registry);
// The batch-load elements of the rewards and the shop (1, 2, 7-13, 17, 20, 22, 26, 29).
void fillRewardElements(CommandContext& ctx, Json& reply);
// Missions and collections (MissionCommands.cpp): the commands, and the
// lists and festival state the batch load and the after-desk sync carry.
void registerMissionCommands(CommandRegistry& registry);
Json missionListsJson(CommandContext& ctx);
Json collectInfoJson(CommandContext& ctx);
// The championship's configuration, results and tickets (TournamentCommands.cpp),
// the batch-load elements 6 and 18 (ticket seconds and tickets left of the
// championship shown), and the
// game-server choice of a championship desk type (none for other types).
void registerTournamentCommands(CommandRegistry& registry);
void fillTournamentElements(CommandContext& ctx, Json& reply);
std::optional<Json> championshipChoice(CommandContext& ctx, int32_t deskType, const std::string& host, int port);

}  // namespace devserver
