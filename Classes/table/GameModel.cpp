/*
 * Builds the table requests and carries the player from desk to desk. A join has two stages: first
 * a server address, stored or taken from a gateway reply, goes to connect; later
 * addJoinDeskRequest builds the join or create request from the fields the first stage left
 * behind. Buy-in, password and create flag must therefore be set before that second stage runs.
 * Screens and other models are reached through links(). An accepted invitation quits the current
 * desk first and goes on in a delayed callback, which checks its conditions again.
 */
#include "table/GameModel.h"

#include "account/User.h"
#include "account/UserModel.h"
#include "common/Messages.h"
#include "common/ServerInterfaces.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "lobby/DeskConfigManager.h"
#include "net/gateway/Command.h"
#include "net/gateway/RequestController.h"
#include "net/table/ClientUserCreateDeskRequest.h"
#include "net/table/ClientUserJoinDeskRequest.h"
#include "net/table/ClientUserJoinSpDeskRequest.h"
#include "table/ChipMath.h"
#include "table/Player.h"
#include "table/PlayerManager.h"

#include "net/table/ClientUserBuyinRequest.h"
#include "net/table/ClientUserChipRequest.h"
#include "net/table/ClientUserForceChipRequest.h"
#include "net/table/ClientUserAddFriendRequest.h"
#include "net/table/ClientUserGiftRequest.h"
#include "net/table/ClientUserLogoutRequest.h"
#include "net/table/ClientUserMsgRequest.h"
#include "net/table/ClientUserQuitDeskRequest.h"
#include "net/table/RequestResponseManager.h"
#include "table/MainGameManager.h"

namespace {

constexpr const char* kTag = "JOIN";
constexpr int32_t kPrivateDeskType = 11001;
constexpr int32_t kPrivateGameMode = 6;
// Must be exceeded, not just reached: a total of 10 is refused, while 11 passes and gives a buy-in
// of 11 / 2 = 5.
constexpr int64_t kInviteMinimumTotal = 10;
constexpr const char* kInviteKey = "game_model_invite_join";

namespace F = ServerInterfaces::Functions;

void send(mina::IRequest* request);

template <typename Fn, typename... Args>
void call(const Fn& link, Args&&... args) {
    link(std::forward<Args>(args)...);  // an unwired link logs it
}

// Both ends are included, so kPrivateDeskType (11001) lies just outside the range.
bool isCashDesk(int32_t deskType) { return deskType >= 10001 && deskType <= 11000; }

}  // namespace

// Built on first use, so links can be wired before the model itself is first asked for.
GameModel::Links& GameModel::links() {
    static Links links;
    return links;
}

namespace {
// The request goes to exactly one receiver, because that receiver takes ownership of the raw
// pointer. A wired link replaces the connection manager completely.
void send(mina::IRequest* request) {
    if (GameModel::links().sendRequest.isWired())
        GameModel::links().sendRequest(request);
    else
        RequestResponseManager::getInstance()->addRequest(request);
}
}  // namespace

void GameModel::connect(const std::string& host, uint16_t port) {
    if (links().setServer.isWired())
        links().setServer(host, port);
    else
        RequestResponseManager::getInstance()->setServer(host, port);
}

GameModel* GameModel::getInstance() {
    static GameModel instance;
    return &instance;
}

// Desk, hand and round are read at the moment of the call, so the request carries the state the
// game manager holds right then.
void GameModel::bet(int32_t type, int64_t chip) {
    MainGameManager* game = MainGameManager::getInstance();
    send(new ClientUserChipRequest(game->getDeskNum(), game->getCurHand(), game->getCurRound(), type, chip));
}

void GameModel::buyIn(int64_t chip) { send(new ClientUserBuyinRequest(chip)); }

void GameModel::sendGiftTo(int64_t toUid, int32_t giftId) { send(new ClientUserGiftRequest(toUid, giftId)); }

void GameModel::sendGiftToAll(int32_t giftId) {
    send(new ClientUserGiftRequest(ClientUserGiftRequest::kEveryone, giftId));
}

void GameModel::sendChatMsg(const std::string& text) {
    send(new ClientUserMsgRequest(MainGameManager::getInstance()->getDeskNum(), text));
}

void GameModel::sendAddFriend(int64_t toUid) {
    send(new ClientUserAddFriendRequest(MainGameManager::getInstance()->getDeskNum(), toUid));
}

void GameModel::quit() {
    MainGameManager* game = MainGameManager::getInstance();
    send(new ClientUserQuitDeskRequest(game->getDeskNum(), game->getCurHand()));
}

void GameModel::forceCheckChip() { send(new ClientUserForceChipRequest()); }

void GameModel::logout() {
    if (RequestResponseManager::getInstance()->isConnected()) send(new ClientUserLogoutRequest());
    // While the type is -1, isCashDesk is false, so joinDesk with type 0 asks the web server
    // instead of reusing the stored address.
    MainGameManager::getInstance()->setDeskType(-1);
}

// Records the balance as it stands before the buy-in; with no user loaded it does nothing.
void GameModel::initMoneyBeforeJoin() {
    if (User* user = UserModel::getInstance()->getUser()) user->setMoneyBeforeJoin(user->getUserMoney());
}

void GameModel::joinDesk(int32_t deskType, int64_t buyIn) {
    initMoneyBeforeJoin();
    buyIn_ = buyIn;
    createFlag_ = false;
    const int32_t cur = MainGameManager::getInstance()->getDeskType();
    const DeskConfig* config = DeskConfigManager::getInstance()->getDeskConfig(cur);
    // A maximum of 0 or less means no upper limit.
    const bool inLimits = config && buyIn >= config->getMinBuyIn() &&
                          (config->getMaxBuyIn() <= 0 || buyIn <= config->getMaxBuyIn());
    // Reuse needs a known address and a buy-in the current desk accepts. From desk type 10005, a
    // request for type 0 or 10005 reconnects at once; from 11001, type 0 goes to the web server
    // because that is no cash desk. An unknown current type has no config, so inLimits is false
    // and the server is asked as well.
    if (inLimits && !host_.empty() && port_ > 0 && ((deskType == 0 && isCashDesk(cur)) || deskType == cur)) {
        ENGINE_LOG_INFO(kTag, "reusing the table server of desk type %d", cur);
        connect(host_, port_);
        return;
    }
    JSONNode args = JSONNode::array();
    args.push_back(std::to_string(deskType));
    RequestController::getInstance()->addCommand(this, ServerInterfaces::Classes::PHP_GAME, F::CHOSE_GAMESERVER, args);
}

// The caller already knows the address, so no gateway command is needed. Desk id, password and
// buy-in wait in the fields until addJoinDeskRequest sends them.
void GameModel::joinPrivateDesk(const std::string& host, uint16_t port, int32_t deskId, int64_t buyIn,
                                const std::string& password) {
    MainGameManager::getInstance()->checkGameMode(kPrivateDeskType);
    buyIn_ = buyIn;
    privateDeskId_ = deskId;
    password_ = password;
    // A flag left over from createPrivateDesk would make addJoinDeskRequest create a new desk
    // instead of joining this one.
    createFlag_ = false;
    host_ = host;
    port_ = port;
    connect(host, port);
}

// Only the desk type goes to the gateway. The blind, password, flag, buy-in and friends stay in
// the fields: responseCreateDesk supplies the server address, and addJoinDeskRequest then sends
// them to that server.
void GameModel::createPrivateDesk(int32_t bigBlind, const std::string& password, bool flag, int64_t buyIn,
                                  const std::vector<int64_t>& invitedFriends) {
    privateBigBlind_ = bigBlind;
    password_ = password;
    privateFlag_ = flag;
    buyIn_ = buyIn;
    invitedFriends_ = invitedFriends;
    createFlag_ = true;
    JSONNode args = JSONNode::array();
    args.push_back(kPrivateDeskType);
    RequestController::getInstance()->addCommand(this, ServerInterfaces::Classes::PHP_GAME, F::FUNCTION_CREATE_DESK,
                                                 args);
}

void GameModel::buyTourTicket() {
    RequestController::getInstance()->addCommand(this, ServerInterfaces::Classes::PHP_GAME, F::FUNCTION_BUY_TICKET,
                                                 JSONNode::array());
}

void GameModel::addJoinDeskRequest() {
    // The game mode picks the request, so it must be set before this runs. In mode 6 createFlag_
    // separates creating a desk from entering an existing one; other modes send only the buy-in.
    if (MainGameManager::getInstance()->getGameMode() == kPrivateGameMode) {
        if (createFlag_)
            send(new ClientUserCreateDeskRequest(buyIn_, privateBigBlind_, password_, invitedFriends_,
                                                 privateFlag_ ? 1 : 0));
        else
            send(new ClientUserJoinSpDeskRequest(buyIn_, privateDeskId_, password_));
        return;
    }
    send(new ClientUserJoinDeskRequest(buyIn_));
}

// The address is stored as well as used, so a later joinDesk can reuse it.
void GameModel::reconnectToDesk(const std::string& host, uint16_t port, int32_t gameMode) {
    MainGameManager::getInstance()->setGameMode(gameMode);
    host_ = host;
    port_ = port;
    connect(host, port);
}

// The three commands share this listener and are told apart by method name. A failed ticket
// purchase reports -1, the same code responseBuyTicket gives for a malformed reply.
void GameModel::requestFailed(Command* command) {
    const std::string& method = command->getMethod();
    if (method == F::CHOSE_GAMESERVER)
        RequestController::getInstance()->postNotification(Messages::JOIN_DESK_FAIL);
    else if (method == F::FUNCTION_CREATE_DESK)
        RequestController::getInstance()->postNotification(Messages::CREATE_DESK_FAIL);
    else if (method == F::FUNCTION_BUY_TICKET)
        call(links().buyTicketFail, -1);
}

void GameModel::processResult(const std::string& method, const JSONNode& result, Command*) {
    if (method == F::CHOSE_GAMESERVER) responseChoseGameServer(result);
    else if (method == F::FUNCTION_CREATE_DESK) responseCreateDesk(result);
    else if (method == F::FUNCTION_BUY_TICKET) responseBuyTicket(result);
}

// Reads the reply by position: 0 code, 1 desk type, 2 host, 3 port, 4 buy-in. A missing code
// counts as -1 and so as a failure.
void GameModel::responseChoseGameServer(const JSONNode& r) {
    const int32_t code = JSONHelper::optInt(r, 0, -1);
    const std::string host = JSONHelper::optString(r, 2);
    const int32_t port = JSONHelper::optInt(r, 3);
    // The port is checked while still 32 bits wide, since the later cast to uint16_t would wrap:
    // 70000 would become 4464.
    if (code != 0 || host.empty() || port <= 0 || port > 65535) {
        if (code == 0) ENGINE_LOG_WARN(kTag, "game server answer without a usable address");
        RequestController::getInstance()->postNotification(Messages::JOIN_DESK_FAIL);
        return;
    }
    const int64_t buyIn = JSONHelper::optInt64(r, 4);
    // A positive amount from the server overrides the one joinDesk stored; otherwise the player's
    // choice stands.
    if (buyIn > 0) buyIn_ = buyIn;
    host_ = host;
    port_ = static_cast<uint16_t>(port);
    connect(host_, port_);
    MainGameManager::getInstance()->checkGameMode(JSONHelper::optInt(r, 1));
}

void GameModel::responseCreateDesk(const JSONNode& r) {
    if (!r.is_array() || r.empty() || JSONHelper::optInt(r, 0, -1) != 0) return;
    // Host and port sit one place earlier than in responseChoseGameServer, as this reply has no
    // desk type in between; the type is fixed to kPrivateDeskType.
    const std::string host = JSONHelper::optString(r, 1);
    const int32_t port = JSONHelper::optInt(r, 2);
    if (host.empty() || port <= 0 || port > 65535) return;
    MainGameManager::getInstance()->checkGameMode(kPrivateDeskType);
    host_ = host;
    port_ = static_cast<uint16_t>(port);
    connect(host_, port_);
}

void GameModel::responseBuyTicket(const JSONNode& r) {
    const int32_t code = JSONHelper::optInt(r, 0, -1);
    // An empty reply, or a success without its fields, is a failed purchase
    // as far as the player can tell: the veil goes and the chips stay.
    const size_t size = r.is_array() ? r.size() : 0;
    if (size == 0 || (code == 0 && size < 3) || (code == 1102 && size < 2)) {
        ENGINE_LOG_WARN(kTag, "ticket reply with %zu elements", size);
        call(links().buyTicketFail, -1);
        return;
    }
    // Element 1 is the new balance and replaces the old one, it is not added to it. Code 1102 also
    // ends in ticketBought but leaves the money alone; any other code is a refusal passed on as it
    // came.
    if (code == 0) {
        if (User* user = UserModel::getInstance()->getUser()) user->setUserMoney(JSONHelper::optInt64(r, 1));
    } else if (code != 1102) {
        call(links().buyTicketFail, code);
        return;
    }
    call(links().ticketBought, code, r);
}

// Chips at the seat count because the player is about to leave it: 500 in money and 300 at the
// table give 800. Without a user the sum starts at 0.
int64_t GameModel::inviteTotal() const {
    const User* user = UserModel::getInstance()->getUser();
    int64_t total = user ? user->getUserMoney() : 0;
    if (const Player* me = PlayerManager::getInstance()->getPlayerData(PlayerManager::kLocalIndex)) {
        if (me->getPlayerHandChip() > 0) total = chips::add(total, me->getPlayerHandChip());
    }
    return total;
}

void GameModel::acceptInvite() {
    const Links& l = links();
    const bool layer = l.tableLayerExists();
    if (!invitation_.pending || !layer) return;
    if (inviteTotal() <= kInviteMinimumTotal) {
        // Checked before quitting: the player keeps the seat.
        call(l.showNotEnoughMoney);
        call(l.hideInvite);
        invitation_.pending = false;
        return;
    }
    call(l.showLoading);
    quit();
    // Runs once, after the quit has had INVITE_JOIN_DELAY to go out. The invitation stays pending
    // until then, so refuseInvite can still call the move off.
    engine::Director::getInstance()->getScheduler()->schedule([this](float) { joinInvitedDesk(); }, this, 0.f, 0,
                                                              INVITE_JOIN_DELAY, false, kInviteKey);
}

// Checks pending, table layer and money again, since each may have changed during the delay. If
// the layer is gone, only the loading veil is taken down.
void GameModel::joinInvitedDesk() {
    const Links& l = links();
    const bool layer = l.tableLayerExists();
    const int64_t total = inviteTotal();
    if (invitation_.pending && layer && total > kInviteMinimumTotal) {
        call(l.hideInvite);
        setJoinPrivateFlag(true);
        // Half of the total is brought to the friend's desk, rounded down: 801 gives 400.
        joinPrivateDesk(invitation_.host, invitation_.port, invitation_.deskId, total / 2, invitation_.password);
        invitation_.pending = false;
    } else if (layer) {
        // The quit went out but the move was called off meanwhile.
        ENGINE_LOG_INFO(kTag, "invitation abandoned after the quit, leaving the table");
        call(l.hideInvite);
        invitation_.pending = false;
        call(l.norExit);
    }
    // Needed on every path, because acceptInvite put the loading veil up before scheduling this
    // call.
    call(l.hideLoading);
}
