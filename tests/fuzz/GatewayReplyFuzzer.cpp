// Arbitrary HTTP reply bodies from the web server, to a sign-in and to the
// batches after it: through the gateway's HTTP thread (its transport answers
// from the input instead of a socket), the reply splitting and the delivery
// to the models on the game thread, with a fresh client state per input.
// Nothing may crash or hang, and the sign-in must end: the waiting screen is
// left by a success, a failure, a time-out or a broken session, never kept up
// for ever.
//
// Input: reply bodies separated by "\n#\n": the first answers the login, each
// further one the next batch (first the sign-in's own loads, then the
// commands the other models queued). A body "FAIL" is a failed transfer;
// exchanges left without a body fail as a transfer would.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "account/AccountLinks.h"
#include "account/LoginManager.h"
#include "account/UserModel.h"
#include "common/Messages.h"
#include "engine/FileUtils.h"
#include "engine/Settings.h"
#include "host/HostBridge.h"
#include "host/HostPlatform.h"
#include "lobby/DeskConfigManager.h"
#include "net/gateway/RequestController.h"
#include "net/mina/IRequest.h"
#include "table/CommunityCardManager.h"
#include "table/GameModel.h"
#include "table/MainGameManager.h"
#include "table/PlayerManager.h"

namespace {

class FuzzHost : public HostPlatform {
public:
    std::optional<std::string> invoke(std::string_view, std::string_view method, std::string_view) override {
        if (method == "getDeviceId") return std::string("fuzz-device");
        return std::string();
    }
};

// What the HTTP thread answers next (nothing: a failed transfer).
std::mutex replyMutex;
std::optional<std::string> nextReply;

// The sign-in is over once one of these is posted.
const std::set<std::string> kSignInEnds = {
    Messages::LOGIN_SUCCESS,   Messages::LOGIN_FAILED,   Messages::LOGIN_TIMEOUT,   Messages::SESSION_INVALID,
    Messages::SERVER_INVALID,  Messages::FORCE_UPGRADE,  Messages::REQUEST_TIMEOUT,
};
bool waiting = false;

void freshClient() {
    RequestController* rc = RequestController::getInstance();
    rc->clear();
    GatewayLinks links = GatewayLinks::defaults();
    links.postNotification = [](const std::string& name, std::optional<int32_t>) {
        // VP_FUZZ_TRACE=1 shows what an input led to.
        static const bool trace = std::getenv("VP_FUZZ_TRACE") != nullptr;
        if (trace) std::fprintf(stderr, "posted %s\n", name.c_str());
        if (kSignInEnds.count(name)) waiting = false;
    };
    rc->setLinks(links);
    AccountLinks::get() = AccountLinks{};
    AccountLinks::get().backToDesk = [](const std::string&, int, int32_t) { waiting = false; };
    GameModel::links() = GameModel::Links{};
    GameModel::links().sendRequest = [](mina::IRequest* request) { delete request; };
    GameModel::links().setServer = [](const std::string&, uint16_t) {};
    LoginManager* login = LoginManager::getInstance();
    login->setFacebookId("");
    login->setRegistrationId("");
    UserModel::getInstance()->initUser();
    DeskConfigManager::getInstance()->clearConfigs();
    MainGameManager* game = MainGameManager::getInstance();
    game->clearData();
    game->clearGameInfo();
    PlayerManager::getInstance()->initPlayers();
    CommunityCardManager::getInstance()->initCards();
}

// One exchange answered with `reply` and delivered on this (the game) thread.
void deliver(std::optional<std::string> reply) {
    {
        std::lock_guard<std::mutex> lock(replyMutex);
        nextReply = std::move(reply);
    }
    RequestController* rc = RequestController::getInstance();
    if (!rc->waitForResults(1, std::chrono::seconds(10))) {
        std::fprintf(stderr, "the gateway's HTTP thread never answered\n");
        std::abort();
    }
    rc->handleResponsesInGLThread();
}

std::optional<std::string> replyFor(std::string_view part) {
    if (part == "FAIL") return std::nullopt;
    return std::string(part);
}

// Commands of the other models, so their reply handlers see the input too
// (in the order capture_corpus sends them, so its replies fit).
void queueOtherCommands() {
    UserModel* user = UserModel::getInstance();
    GameModel* game = GameModel::getInstance();
    user->loadUserChip();
    user->loadPlayerData({"9002", "9003"});
    user->changeName("fuzz");
    game->joinDesk(0, 2000);
    game->createPrivateDesk(40, "1234", true, 3000, {});
    game->buyTourTicket();
    user->loadUserInfoAfterGame();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::silenceLogs();
    engine::FileUtils::getInstance()->setWritablePath(fuzzsupport::scratchDir("vp-fuzz-gateway") + "/");
    engine::Settings::getInstance()->reload();
    HostBridge::setHost(std::make_shared<FuzzHost>());
    RequestController* rc = RequestController::getInstance();
    rc->setServerUrl("http://127.0.0.1:1/json/gateway2.php");
    rc->setTransport([](const std::string&, const std::string&, std::string& reply) {
        std::lock_guard<std::mutex> lock(replyMutex);
        if (!nextReply) return false;
        reply = *nextReply;
        return true;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    freshClient();
    const std::vector<std::string_view> parts = fuzzsupport::split(data, size);
    RequestController* rc = RequestController::getInstance();

    waiting = true;
    LoginManager::getInstance()->bindService("", "", "", 1);
    deliver(replyFor(parts[0]));

    // The client's own batch first (the sign-in's loads), then the other
    // models' commands, as they go out in a real session.
    size_t next = 1;
    bool othersQueued = false;
    // Every batch takes at least one command, so this ends; the bound only
    // guards against a model that queues a new command for every reply.
    for (int round = 0; round < 64; ++round) {
        if (rc->queuedCommands() == 0 && !othersQueued) {
            queueOtherCommands();
            othersQueued = true;
        }
        if (rc->queuedCommands() == 0) break;
        rc->sendCommandsAsync();
        deliver(next < parts.size() ? replyFor(parts[next]) : std::nullopt);
        ++next;
    }
    if (rc->queuedCommands() > 0) {
        std::fprintf(stderr, "commands keep coming: %zu still queued\n", rc->queuedCommands());
        std::abort();
    }
    if (waiting) {
        std::fprintf(stderr, "the sign-in never ended: the waiting screen stays up\n");
        std::abort();
    }
    return 0;
}
