/*
 * Sends the account commands and turns their replies into changes of the player's record, the
 * mini-game managers, the players at the table and the stored settings. The command methods go
 * through send(), which passes this object along; processResult and requestFailed then choose what
 * to do by the command's method name. Features outside the model are reached through the links of
 * AccountLinks. The batch load closes the sign-in: its reply is handed out element by element and
 * ends either in a return to a desk or in LOGIN_SUCCESS.
 */
#include "account/UserModel.h"

#include "account/AccountLinks.h"
#include "common/CurrentTimeMillis.h"
#include "common/Messages.h"
#include "common/ServerInterfaces.h"
#include "engine/Log.h"
#include "host/HostCalls.h"
#include "lobby/HallManager.h"
#include "minigames/lottery/LotteryManager.h"
#include "minigames/slot/SlotManager.h"
#include "net/gateway/Command.h"
#include "net/gateway/RequestController.h"
#include "social/FriendModel.h"
#include "storage/LocalDataManager.h"
#include "table/GameModel.h"
#include "table/MainGameManager.h"
#include "table/PlayerManager.h"

namespace {

constexpr const char* kTag = "USER";
namespace F = ServerInterfaces::Functions;

// Lets links with different parameter lists share one way of being called. Inside this template F
// is the link's type and hides the namespace alias F.
template <typename F, typename... Args>
void call(const F& link, Args&&... args) {
    link(std::forward<Args>(args)...);  // an unwired link logs it
}

// The chip replies ask this first, because during a game the record's chip figure must not be
// overwritten from here.
bool atTable() { return MainGameManager::getInstance()->getInGame(); }

// Builds the positional argument list of a command; a single value still becomes a list, so
// argList({4}) gives [4].
JSONNode argList(std::initializer_list<JSONNode> values) {
    JSONNode a = JSONNode::array();
    for (const JSONNode& v : values) a.push_back(v);
    return a;
}

}  // namespace

// Built on the first call, which is also when the generator takes its seed from the clock.
UserModel* UserModel::getInstance() {
    static UserModel instance;
    return &instance;
}

// The generator keeps only 48 bits of its seed, so masking the millisecond clock to 48 bits loses
// nothing.
UserModel::UserModel() : random_(CurrentTimeMillis::get() & ((int64_t{1} << 48) - 1)) {}

std::string UserModel::getDeviceID() {
    LocalDataManager* local = LocalDataManager::getInstance();
    std::string id = local->readDeviceID();
    if (!id.empty()) return id;
    // The number may be negative: a host id "abc" and -5 give "abc__-5". Each call of nextLong
    // moves the generator on, so the id must be saved before it is returned, or the next call
    // would make a different one.
    id = OSUtils::getDeviceId() + "__" + std::to_string(random_.nextLong());
    local->saveDeviceID(id);
    return id;
}

// All commands of this file leave through here with the same server class; only the function name
// and the arguments differ.
void UserModel::send(const char* function, const JSONNode& args) {
    RequestController::getInstance()->addCommand(this, ServerInterfaces::Classes::PHP_USER, function, args);
}

// Does not write the new name into the record. A caller that does so must call this first, or the
// name kept for a refusal would already be the new one.
void UserModel::changeName(const std::string& name) {
    // The name the record goes back to if the server refuses this one.
    if (user_) nameBeforeChange_ = user_->getUserName();
    send(F::FUNCTION_CHANGE_NAME, argList({name}));
}

void UserModel::responseChangeName(const JSONNode& result) {
    // A missing code reads as -1, so a reply without one counts as a refusal and restores the old
    // name.
    if (JSONHelper::optInt(result, 0, -1) == 0) return;
    ENGINE_LOG_INFO(kTag, "new name refused by the server, the old one restored");
    if (user_) user_->setUserName(nameBeforeChange_);
    call(AccountLinks::get().nameChangeRefused);
}

void UserModel::changeIcon(int index) { send(F::FUNCTION_CHANGE_ICON, argList({index})); }

void UserModel::loadUserChip() { send(F::FUNCTION_GETUSERCOIN, JSONNode::array()); }

void UserModel::loadUserInfoAfterGame() { send(F::FUNCTION_SYNC_AFTERDESK, argList({4})); }

void UserModel::loadUIChange() { send(F::FUNCTION_LOAD_COVERSHOW, JSONNode::array()); }

// The id travels as decimal text, not as a number.
void UserModel::report(int64_t userId) { send(F::FUNCTION_REPORT, argList({std::to_string(userId)})); }

void UserModel::searchUser(const std::string& text) { send(F::FUNCTION_SEARCH_USER, argList({text})); }

void UserModel::loadPlayerData(const std::vector<std::string>& uids) {
    // With nobody to ask about, no command is sent.
    if (uids.empty()) return;
    JSONNode args = JSONNode::array();
    for (const std::string& uid : uids) args.push_back(uid);
    send(F::FUNCTION_LOADPLAYERDATA, args);
}

void UserModel::batchLoad() { send(F::FUNCTION_BATCH_LOAD, argList({1, 4})); }

// Uses the same function name as batchLoad, so both replies reach responseBatchLoad and both
// failures post LOGIN_TIMEOUT; only the argument list differs.
void UserModel::batchLoadFirst() { send(F::FUNCTION_BATCH_LOAD, argList({4})); }

void UserModel::slot(int32_t type) { send(F::FUNCTION_SLOT, argList({type})); }

void UserModel::refreshJackpot() { send(F::FUNCTION_REFRESH_JACKPOT, JSONNode::array()); }

void UserModel::lottery(int32_t type) { send(F::FUNCTION_LOTTERY, argList({type})); }

void UserModel::parseSlotCfg(const JSONNode& result) {
    // A reply with fewer than three machines changes nothing; from a longer one the first three
    // are read.
    if (!result.is_array() || result.size() < 3) return;
    std::vector<std::unique_ptr<SlotJackpotData>> cfgs;
    for (int i = 0; i < 3; ++i) {
        const JSONNode entry = JSONHelper::optJSONArray(result, i);
        std::vector<int32_t> table;
        const JSONNode pay = JSONHelper::optJSONArray(entry, 2);
        // A pay table that is not an array leaves the table empty, but the machine is still added,
        // so the list has three entries.
        if (pay.is_array())
            for (size_t k = 0; k < pay.size(); ++k) table.push_back(JSONHelper::optInt(pay, static_cast<int>(k)));
        cfgs.push_back(std::make_unique<SlotJackpotData>(JSONHelper::optInt(entry, 0), JSONHelper::optInt(entry, 1),
                                                         std::move(table)));
    }
    // The finished list is handed over in one move, so the manager never gets a half-read
    // configuration.
    SlotManager::getInstance()->setSlotCfgs(std::move(cfgs));
}

void UserModel::responseRefreshJackpot(const JSONNode& result) {
    // All or nothing by count: with fewer than three entries no machine is refreshed.
    if (!result.is_array() || result.size() < 3) return;
    SlotManager* slots = SlotManager::getInstance();
    for (int i = 0; i < 3; ++i) {
        const JSONNode entry = JSONHelper::optJSONArray(result, i);
        const JSONNode w = JSONHelper::optJSONArray(entry, 3);
        // Stays null when the entry has no winner array of at least four elements; the machine's
        // other figures are refreshed all the same.
        std::unique_ptr<SlotLastWinnerInfo> winner;
        if (w.is_array() && w.size() >= 4)
            winner = std::make_unique<SlotLastWinnerInfo>(JSONHelper::optString(w, 1), JSONHelper::optString(w, 2),
                                                          JSONHelper::optInt64(w, 0), JSONHelper::optString(w, 3));
        slots->refreshSlotData(JSONHelper::optInt(entry, 0), JSONHelper::optInt64(entry, 1),
                               JSONHelper::optInt(entry, 2) == 1, std::move(winner));
    }
    // Called once, after all three machines have their new figures.
    slots->refreshSlotDataInfo();
}

void UserModel::parseLotteryCfg(const JSONNode& result) {
    // Unlike the slot configuration there is no minimum count: an empty array installs an empty
    // list of wheels.
    if (!result.is_array()) return;
    std::vector<std::unique_ptr<LotteryData>> cfgs;
    for (size_t i = 0; i < result.size(); ++i) {
        const JSONNode entry = JSONHelper::optJSONArray(result, static_cast<int>(i));
        std::vector<int64_t> prizes;
        const JSONNode p = JSONHelper::optJSONArray(entry, 2);
        if (p.is_array())
            for (size_t k = 0; k < p.size(); ++k) prizes.push_back(JSONHelper::optInt64(p, static_cast<int>(k)));
        cfgs.push_back(std::make_unique<LotteryData>(JSONHelper::optInt(entry, 0), JSONHelper::optInt(entry, 1),
                                                     std::move(prizes)));
    }
    LotteryManager::getInstance()->setLotteryCfgs(std::move(cfgs));
}

bool UserModel::isUIChangeActive() const {
    const LocalDataManager* local = LocalDataManager::getInstance();
    // The clock gives milliseconds and the stored limits are compared in seconds, hence the
    // division.
    const int64_t now = CurrentTimeMillis::get() / 1000;
    // Both ends are excluded: with a start of 100 and an end of 200 the look is on from 101 to
    // 199.
    return local->readUIChangeStartT() < now && now < local->readUIChangeEndT();
}

std::string UserModel::getSeasonalCoverPath() const {
    if (!isUIChangeActive()) return "";
    const AccountLinks& links = AccountLinks::get();
    return links.predownloadedPath(LocalDataManager::getInstance()->readCoverUrl());
}

// Failures matter here where someone is waiting: the sign-in screen, a mini-game or a search. The
// method name chosen in send() decides who is told.
void UserModel::requestFailed(Command* command) {
    const std::string& method = command->getMethod();
    if (method == F::FUNCTION_BATCH_LOAD) {
        RequestController::getInstance()->postNotification(Messages::LOGIN_TIMEOUT);
    } else if (method == F::FUNCTION_SYNC_AFTERDESK) {
        // At a table the failure stays silent, so a running game is not interrupted by the session
        // message.
        if (!atTable()) RequestController::getInstance()->postNotification(Messages::SESSION_INVALID);
    } else if (method == F::FUNCTION_SLOT) {
        SlotManager::getInstance()->slotRequestFailed();
    } else if (method == F::FUNCTION_LOTTERY) {
        LotteryManager::getInstance()->lotteryRequestFailed();
    } else if (method == F::FUNCTION_SEARCH_USER) {
        HallManager::getInstance()->searchUserFail();
    }
    // Other failures are ignored: a name or icon changed locally stays changed.
}

// Replies to functions without a branch here, such as changing the icon or reporting a player, are
// dropped.
void UserModel::processResult(const std::string& method, const JSONNode& result, Command*) {
    if (method == F::FUNCTION_BATCH_LOAD) responseBatchLoad(result);
    else if (method == F::FUNCTION_GETUSERCOIN) responseUserChip(result);
    else if (method == F::FUNCTION_SYNC_AFTERDESK) responseAfterDesk(result);
    else if (method == F::FUNCTION_LOAD_COVERSHOW) responseCoverShow(result);
    else if (method == F::FUNCTION_LOADPLAYERDATA) responsePlayerData(result);
    else if (method == F::FUNCTION_SLOT) SlotManager::getInstance()->slotReply(result);
    else if (method == F::FUNCTION_REFRESH_JACKPOT) responseRefreshJackpot(result);
    else if (method == F::FUNCTION_LOTTERY) LotteryManager::getInstance()->lotteryReply(result);
    else if (method == F::FUNCTION_CHANGE_NAME) responseChangeName(result);
    else if (method == F::FUNCTION_SEARCH_USER) FriendModel::readSearchResult(result);
    else if (method == F::FUNCTION_LOAD_TOURNAMENT_CFG) responseLoadChampionshipCfg(result);
    else if (method == F::FUNCTION_LOAD_TOURNAMENT_RESULT) responseLoadChampionshipResult(result);
}

void UserModel::responsePlayerData(const JSONNode& result) {
    if (!result.is_array()) return;
    // Profiles for a table that was left meanwhile have no records to land on.
    if (!MainGameManager::getInstance()->hasTableScene()) return;
    constexpr size_t kEntrySize = 13;
    for (const JSONNode& entry : result) {
        // Index 12 is the highest one read below, so thirteen elements are the least an entry
        // needs. A bad entry does not stop the ones after it.
        if (!entry.is_array() || entry.size() < kEntrySize) continue;  // short entries are ignored whole
        std::vector<Poker> bestHand;
        const JSONNode cards = JSONHelper::optJSONArray(entry, 12);
        // The hand is five pairs laid flat, type before number: i = 0 takes elements 0 and 1, i =
        // 8 takes 8 and 9. With any other length the hand stays empty and the rest of the profile
        // is still applied.
        if (cards.is_array() && cards.size() == 10)
            for (int i = 0; i < 10; i += 2)
                bestHand.emplace_back(JSONHelper::optInt(cards, i, -1), JSONHelper::optInt(cards, i + 1, -1));
        PlayerProfile profile;
        profile.uid = JSONHelper::optInt64(entry, 0, -1);
        profile.name = JSONHelper::optString(entry, 1);
        profile.avatar = JSONHelper::optString(entry, 2);
        profile.facebookId = JSONHelper::optString(entry, 3);
        profile.tournamentRank = JSONHelper::optInt(entry, 4);
        profile.honor = JSONHelper::optInt(entry, 5);
        profile.wins = JSONHelper::optInt(entry, 6);
        profile.losses = JSONHelper::optInt(entry, 7);
        profile.level = JSONHelper::optInt(entry, 8);
        profile.biggestWin = JSONHelper::optInt64(entry, 9);
        profile.curExp = JSONHelper::optInt(entry, 10);
        profile.totalExp = JSONHelper::optInt(entry, 11);
        profile.bestHand = std::move(bestHand);
        // A missing uid reads as -1 and is stopped here together with 0, so no seat is searched
        // for without a real id.
        if (profile.uid > 0) PlayerManager::getInstance()->applyProfile(profile);
    }
}

void UserModel::responseUserChip(const JSONNode& result) {
    // Without a record, that is before the first login, there is nowhere to put the figures.
    if (!result.is_array() || result.size() < 2 || !user_) return;
    if (atTable()) return;  // the table owns the chip figure
    // Runs before the record is written, so whatever is wired here still finds the old chip figure
    // in it.
    call(AccountLinks::get().quitMoneyLoaded);
    user_->setUserMoney(JSONHelper::optInt64(result, 0));
    user_->setZrCoin(JSONHelper::optInt(result, 1));
}

// The reply is [chips, missions, level]. The chips are applied only away from a table; missions
// and level are handled in either case.
void UserModel::responseAfterDesk(const JSONNode& result) {
    if (!result.is_array() || result.size() < 3 || !user_) return;
    const AccountLinks& links = AccountLinks::get();
    const JSONNode chips = JSONHelper::optJSONArray(result, 0);
    if (!atTable() && chips.is_array() && !chips.empty()) {
        const int64_t money = JSONHelper::optInt64(chips, 0);
        const int32_t clientType = links.clientType();
        // Asks for a rating only after a win: with 1000 chips before joining, 1500 now qualifies
        // and 1000 does not. Only client types 5 and 6 are asked.
        if (money > user_->getMoneyBeforeJoin() && (clientType == 5 || clientType == 6)) call(links.showRateNotice);
        call(links.refreshPromotion, user_->getMoneyBeforeJoin(), money);
        call(links.quitMoneyLoaded);
        // Written after the links above have run, so they see the old figure in the record and get
        // the new one only as an argument.
        user_->setUserMoney(money);
    }
    call(links.afterDeskMissions, JSONHelper::opt(result, 1));
    const JSONNode level = JSONHelper::optJSONArray(result, 2);
    // An incomplete level array leaves level and experience as they were, rather than mixing old
    // and new values.
    if (level.is_array() && level.size() >= 3)
        user_->setUserLevelInfo(JSONHelper::optInt(level, 0), JSONHelper::optInt(level, 1),
                                JSONHelper::optInt(level, 2));
}

void UserModel::responseCoverShow(const JSONNode& result) {
    if (!result.is_array() || result.size() < 4) return;
    const std::string cover = JSONHelper::optString(result, 2);
    const std::string lottery = JSONHelper::optString(result, 3);
    // Saved before the downloads are asked for, and saved even when a URL is empty; an empty URL
    // only skips its download.
    LocalDataManager::getInstance()->saveUIChangeInfo(JSONHelper::optInt(result, 0), JSONHelper::optInt(result, 1),
                                                      cover, lottery);
    const AccountLinks& links = AccountLinks::get();
    if (!cover.empty()) call(links.preDownload, cover);
    if (!lottery.empty()) call(links.preDownload, lottery);
}

// Hands the elements to their links by fixed position, in an order chosen here and not that of the
// reply. The closing step, back to a desk or LOGIN_SUCCESS, comes last so that the data is handed
// out before the waiting screen is left.
void UserModel::responseBatchLoad(const JSONNode& r) {
    // The highest index read below is 31, so 32 elements are the least that covers them all.
    if (!r.is_array() || r.size() < BATCH_LOAD_SIZE) {
        // Nothing would ever take the player off the waiting screen.
        ENGINE_LOG_WARN(kTag, "batch load with %zu elements, sign-in failed", r.is_array() ? r.size() : size_t{0});
        RequestController::getInstance()->postNotification(Messages::LOGIN_FAILED);
        return;
    }
    const AccountLinks& l = AccountLinks::get();
    // Captures the reply by reference, so it must not be kept beyond this call.
    auto el = [&r](int i) { return JSONHelper::opt(r, i); };
    call(l.sysMessages, el(25));
    call(l.slotConfig, el(23));
    call(l.lotteryConfig, el(28));
    call(l.coinPoster, el(30));
    call(l.webLinkPoster, el(31));
    call(l.jackpot, el(24));
    call(l.dailyReward, el(20));
    call(l.dailyOffer, el(1));
    call(l.chipDiscount, el(2));
    call(l.referral, el(7));
    call(l.promotionPacks, el(22));
    call(l.dayPoster, JSONHelper::optString(r, 16), JSONHelper::optInt64(r, 5));
    call(l.timedPoster, JSONHelper::optString(r, 14), JSONHelper::optInt64(r, 15));
    // Element 13 is passed before element 12; swapping them would still compile, as both are
    // 64-bit numbers.
    call(l.specialOffer, JSONHelper::optInt64(r, 13), JSONHelper::optInt64(r, 12));
    call(l.ticketTimeLeft, JSONHelper::optInt64(r, 6));
    call(l.ticketCountLeft, JSONHelper::optInt(r, 18));
    call(l.missions, el(17));
    call(l.collections, el(26));
    call(l.friends, el(4));
    call(l.bankruptcy, JSONHelper::optInt(r, 8), JSONHelper::optInt64(r, 9));
    call(l.coinBankruptcy, JSONHelper::optInt(r, 29) == 1);
    call(l.shopInfo, JSONHelper::optInt(r, 10) == 1, JSONHelper::optInt64(r, 11));
    // Placed after the poster links above, so that sorting covers what they have added.
    call(l.sortPosters);
    call(l.setFlagPolling, true);
    call(l.loadGifts);
    call(l.readStoredMessages);

    const JSONNode desk = JSONHelper::optJSONArray(r, 19);
    const std::string host = JSONHelper::optString(desk, 0);
    const int32_t port = JSONHelper::optInt(desk, 1);
    // An empty host or an unusable port means there is no desk to return to. The range check also
    // keeps the cast to 16 bits below from cutting the port: 65536 would become 0.
    if (!host.empty() && port > 0 && port <= 65535) {
        ENGINE_LOG_INFO(kTag, "still seated at a desk, going back to it");
        // Asks isWired instead of using call(), because here an unwired link has a fallback: the
        // table model reconnects by itself.
        if (l.backToDesk.isWired())
            l.backToDesk(host, port, JSONHelper::optInt(desk, 2));
        else
            GameModel::getInstance()->reconnectToDesk(host, static_cast<uint16_t>(port), JSONHelper::optInt(desk, 2));
        // Leaves without LOGIN_SUCCESS, since the player goes to the desk instead.
        return;
    }
    RequestController::getInstance()->postNotification(Messages::LOGIN_SUCCESS);
}
