/*
 * Keeps the championship's data and drives its screen from it. Setters store what comes in, and
 * those that affect the visible state call updateChampionshipStatue, which computes a View from
 * the server time and the chips and applies it to the layer. The per-frame update handles what has
 * to wait its turn: table points, rewards, queued notices and rank rows. The layer may be absent
 * while data arrives, so code that touches it checks layer_ first, and a new layer is filled from
 * the stored data. The ticket's time left is only meaningful together with infoReceivedTime_, so
 * the two are written as a pair.
 */
#include "tournaments/ChampionshipManager.h"

#include <algorithm>

#include "account/User.h"
#include "account/UserModel.h"
#include "app/GameLayerManager.h"
#include "app/LayerSwitchData.h"
#include "app/NotificationDialog.h"
#include "app/R.h"
#include "app/RUtils.h"
#include "common/PokerUtil.h"
#include "engine/Log.h"
#include "lobby/HallManager.h"
#include "net/gateway/RequestController.h"
#include "table/GameModel.h"
#include "table/MainGameManager.h"
#include "tournaments/ChampionShipLayer.h"

namespace {
constexpr const char* kTag = "TOUR";

int32_t serverTime() { return RequestController::getInstance()->getServerTime(); }
std::string text(int id) { return RUtils::getInstance()->getString(id); }
}  // namespace

ChampionshipManager::Links& ChampionshipManager::links() {
    static Links l;
    return l;
}

ChampionshipManager* ChampionshipManager::getInstance() {
    // Never released: the engine node outlives every screen.
    static ChampionshipManager* instance = engine::adoptRef(new ChampionshipManager()).leak();
    return instance;
}

// --- layer life ---------------------------------------------------------------

engine::Layer* ChampionshipManager::getLayer() {
    // layer_ has to be set before championshipInit runs, since that fills in the name, chips and
    // result only when a layer exists.
    if (!layer_) {
        layer_ = ChampionShipLayer::create();
        championshipInit();
    }
    return layer_.get();
}

// Only the screen goes; the championship data stays and fills the next layer that getLayer
// creates.
void ChampionshipManager::cleanLayer() { layer_ = nullptr; }

void ChampionshipManager::championshipInit() {
    ENGINE_LOG_INFO(kTag, "championship screen init");
    // The manager is itself the node that gets the per-frame update; leaveChampionship unschedules
    // it again.
    scheduleUpdate();
    resume();
    // A result is requested at the end of this method, so the periodic reload starts counting a
    // full interval from here.
    reloadTimer_ = 0;
    if (layer_) {
        const User* user = UserModel::getInstance()->getUser();
        layer_->getInfoTab()->setUserName(user ? user->getUserName() : "");
        layer_->getInfoTab()->setChips(chips());
        layer_->getInfoTab()->setResult(userRank_, userScore_);
    }
    // The view is first drawn from the data already held, and only then is a newer result
    // requested.
    updateChampionshipStatue();
    UserModel::getInstance()->loadChampionshipResult();
}

void ChampionshipManager::slideToChampionship(GameLayerSwitchObserver* from, int animationType) {
    GameLayerManager::getInstance()->slideToLayer(from, this, animationType);
}

void ChampionshipManager::championshipToHall() {
    leaveChampionship();
    HallManager::getInstance()->slideToHall(this, LayerSwitchData::SLIDE_BACK);
}

void ChampionshipManager::championshipToMain() {
    leaveChampionship();
    MainGameManager::getInstance()->startMainGame(this);
}

// Clearing the queue keeps notices from this visit from popping up on the next one. The layer
// itself is left alone.
void ChampionshipManager::leaveChampionship() {
    notifications_.clear();
    unscheduleUpdate();
}

// --- data in --------------------------------------------------------------------

void ChampionshipManager::setChampionshipStartInfo(int start, int end) {
    startT_ = start;
    endT_ = end;
    updateChampionshipStatue();
}

// No view refresh is needed: computeView does not use these values, and startTourGame reads them
// at the moment of play.
void ChampionshipManager::setChampionshipDeskInfo(int deskType, int buyin, int fee) {
    deskType_ = deskType;
    buyin_ = buyin;
    fee_ = fee;
}

void ChampionshipManager::setChampionshipTicketInfo(int expire, int price, int countMax) {
    ticketExpire_ = expire;
    ticketPrice_ = price;
    ticketCountMax_ = countMax;
    updateChampionshipStatue();
}

void ChampionshipManager::setChampionshipScoreList(std::vector<int> scores) { scores_ = std::move(scores); }

void ChampionshipManager::setChampionshipRewardList(std::vector<std::unique_ptr<TourRewardInfo>> rewards) {
    rewards_ = std::move(rewards);
    updateChampionshipStatue();
}

// Only marks the list as changed. update rebuilds the rows once the rank tab is showing.
void ChampionshipManager::setChampionshipRankList(std::vector<std::unique_ptr<TourRankedPlayerData>> ranks) {
    ranks_ = std::move(ranks);
    rankUpdated_ = true;
}

void ChampionshipManager::setChampionshipUserInfo(int rank, int score, int64_t reward, int ticketsLeft,
                                                  int ticketTimeLeft) {
    // The rank counts from 0, with -1 for none, unlike the places shown to the player. A positive
    // reward is just stored here; update opens its dialog.
    userRank_ = rank;
    userScore_ = score;
    userReward_ = reward;
    ticketCountLeft_ = ticketsLeft;
    ticketTimeLeft_ = ticketTimeLeft;
    infoReceivedTime_ = serverTime();
    if (layer_) layer_->getInfoTab()->setResult(userRank_, userScore_);
    updateChampionshipStatue();
}

void ChampionshipManager::ticketTimeFromBatch(int64_t seconds) {
    // The 64-bit value is clamped before the cast, so an oversized one becomes the nearest int
    // limit and not an unrelated number.
    ticketTimeLeft_ = static_cast<int>(std::clamp<int64_t>(seconds, INT32_MIN, INT32_MAX));
    infoReceivedTime_ = serverTime();
}

// --- queries ----------------------------------------------------------------------

int ChampionshipManager::getCurTicketTimeRemain() const {
    // The remainder is counted down from the moment it was received: 600 seconds received at
    // server time 1000 leave 360 at 1240, and -1 at 1601. A result below 1 therefore means no
    // valid ticket. Widening the first operand makes the whole sum 64-bit, so it cannot overflow.
    const int64_t r = int64_t{ticketTimeLeft_} + infoReceivedTime_ - serverTime();
    return static_cast<int>(std::clamp<int64_t>(r, INT32_MIN, INT32_MAX));
}

int ChampionshipManager::getChampionshipScore(int place) const {
    // Places count from 1. With scores 10 and 6, place 2 gives 6, while places 0 and 3 give 0.
    if (place < 1 || place > static_cast<int>(scores_.size())) return 0;
    return scores_[static_cast<size_t>(place - 1)];
}

int ChampionshipManager::getChampionshipRankMax() const {
    int most = 0;
    for (const auto& r : rewards_) most = std::max(most, r->getRankMax());
    return most;
}

int ChampionshipManager::getChampionshipRewardMax() const {
    int most = 0;
    for (const auto& r : rewards_) most = std::max(most, r->getRewardNum());
    return most;
}

// The pointers are borrowed: they stay valid only until the next setChampionshipRewardList or
// reset destroys the entries. The rank list below follows the same rule with its own setter.
std::vector<TourRewardInfo*> ChampionshipManager::getChampionshipRewardList() const {
    std::vector<TourRewardInfo*> out;
    for (const auto& r : rewards_) out.push_back(r.get());
    return out;
}

std::vector<TourRankedPlayerData*> ChampionshipManager::getChampionshipRankList() const {
    std::vector<TourRankedPlayerData*> out;
    for (const auto& r : ranks_) out.push_back(r.get());
    return out;
}

ChampionshipManager::Status ChampionshipManager::statusAt(int now, int start, int end) {
    // Both ends belong to the championship: from 100 to 200, the time 99 is not started, 100 and
    // 200 are in progress, and 201 is over. With both times at 0, as after reset, a positive time
    // counts as over.
    if (now < start) return Status::NotStarted;
    if (now > end) return Status::Over;
    return Status::InProgress;
}

std::string ChampionshipManager::endCountdownText(int64_t d) {
    // Negative time reads 00:00. For 61 seconds the sum 120 / 60 gives 2, so 00:02; 90000 seconds
    // read 25:00.
    if (d < 1) d = 0;
    // Whole minutes rounded up, so the last minute reads 00:01 and an exact
    // hour reads 01:00; hours are not wrapped.
    const int64_t minutes = (d + 59) / 60;
    return PokerUtil::getTimeWithZero(minutes / 60) + ":" + PokerUtil::getTimeWithZero(minutes % 60);
}

std::string ChampionshipManager::summaryText() const {
    return RUtils::fill(text(R::string::sit_and_go_fight), PokerUtil::getChipStr(getChampionshipRewardMax()));
}

// `now` decides only the phase; the ticket's remaining time is taken from the server clock by
// getCurTicketTimeRemain.
ChampionshipManager::View ChampionshipManager::computeView(int now, int64_t chipTotal) const {
    View v;
    v.status = statusAt(now, startT_, endT_);
    switch (v.status) {
        case Status::NotStarted:
            // Without rewards the summary would announce a top prize of 0, so a general text
            // stands in and the countdown stays hidden.
            if (!rewards_.empty()) {
                v.text = summaryText();
                v.startCountdown = true;
            } else {
                v.text = text(R::string::next_game_soon);
            }
            v.joinVisible = true;
            v.joinEnabled = false;
            v.helpVisible = true;
            v.rankListLive = false;
            break;
        case Status::InProgress: {
            v.text = summaryText();
            v.endCountdown = true;
            v.helpVisible = true;
            v.rankListLive = true;
            // Play and join exclude each other: a ticket with at least one second left shows play,
            // otherwise join appears with the ticket count.
            if (getCurTicketTimeRemain() >= 1) {
                v.playVisible = true;
                v.joinVisible = false;
            } else {
                v.joinVisible = true;
                v.ticketCountVisible = true;
                // Chips equal to the price are enough: at a price of 1000, a player with 1000
                // chips can join if a ticket is left, one with 999 cannot.
                v.joinEnabled = chipTotal >= ticketPrice_ && ticketCountLeft_ >= 1;
            }
            break;
        }
        case Status::Over:
            v.text = resultCounted_ ? text(R::string::next_game_soon) : text(R::string::final_results_collecting);
            v.joinVisible = true;
            v.joinEnabled = false;
            v.helpVisible = false;
            v.rankListLive = false;
            break;
    }
    // Has to follow the switch, because it may overrule the rankListLive chosen there: outside a
    // running championship, uncounted results turn it back on.
    if (v.status == Status::InProgress) {
        v.header = View::HEADER_LIVE;
    } else {
        v.header = resultCounted_ ? View::HEADER_COUNTED : View::HEADER_COUNTING;
        // Counting: the cells keep the live look until rewards are known.
        if (!resultCounted_) v.rankListLive = true;
    }
    return v;
}

int64_t ChampionshipManager::chips() const {
    const User* user = UserModel::getInstance()->getUser();
    return user ? user->getUserMoney() : 0;
}

// --- actions -------------------------------------------------------------------------

void ChampionshipManager::updateChampionshipStatue() {
    // Skipping without a layer loses nothing, as championshipInit applies a fresh view to each new
    // one.
    if (!layer_) return;
    layer_->applyView(computeView(serverTime(), chips()));
}

void ChampionshipManager::buyTicket() {
    // The loading veil goes up before the request; both outcomes in ticketBought take it down
    // through hideVeil.
    if (layer_) layer_->showLoading();
    GameModel::getInstance()->buyTourTicket();
}

void ChampionshipManager::ticketBought(int32_t code, const JSONNode& r) {
    // Code 0 starts a ticket with the full validity and takes the tickets left from index 2. Code
    // 1102 also ends as a success, but reads the time left from index 1 and keeps the ticket
    // count. Other codes return early, leaving the old ticket time and its stamp untouched.
    if (code == 0) {
        // GameModel has set the chip total from [1].
        ticketCountLeft_ = JSONHelper::optInt(r, 2);
        ticketTimeLeft_ = ticketExpire_;
    } else if (code == 1102) {
        ticketTimeLeft_ = JSONHelper::optInt(r, 1);
    } else {
        buyTicketFail(code);
        return;
    }
    // Must come before the view refresh in buyTicketSuccess. With a stamp one hour old, a new
    // ticket of 3600 seconds would compute as 0 left and the join button would stay.
    infoReceivedTime_ = serverTime();
    buyTicketSuccess();
}

void ChampionshipManager::hideVeil() {
    if (layer_) layer_->hideLoading();
}

void ChampionshipManager::buyTicketSuccess() {
    hideVeil();
    if (layer_) {
        layer_->getNotification()->setStyle(text(R::string::joined_successfully), {}, true);
        layer_->getNotification()->show();
    }
    updateChampionshipStatue();
}

void ChampionshipManager::buyTicketFail(int32_t code) {
    ENGINE_LOG_INFO(kTag, "ticket purchase failed: %d", code);
    hideVeil();
    if (!layer_) return;
    NotificationDialog* notice = layer_->getNotification();
    if (code == 1103)
        notice->setStyle(text(R::string::purchase_limit_reached), {}, true);
    else if (code == 30006)
        notice->setStyle(text(R::string::not_game_time), {}, true);
    else
        notice->setStyleNetworkError();
    notice->show();
}

void ChampionshipManager::startTourGame() {
    // Widened before adding, so buy-in plus fee cannot overflow an int. Too few chips end the call
    // before anything is stored or sent.
    const int64_t cost = int64_t{buyin_} + fee_;
    if (chips() < cost) return;
    // The table hand-over takes this off the chips when the table accepts the
    // player; a value left by an earlier sit-and-go would be wrong.
    HallManager::getInstance()->setSNGCost(cost);
    if (layer_) layer_->showLoading();
    GameModel::getInstance()->joinDesk(deskType_, cost);
}

void ChampionshipManager::showChampionshipHelp() {
    if (layer_) layer_->showHelp();
}

void ChampionshipManager::addNotification(int id) { notifications_.push_back(id); }

void ChampionshipManager::reset() {
    // Stops the per-frame update before the data is wiped. The rank returns to -1 because 0 would
    // mean first place.
    leaveChampionship();
    showBtn_ = false;
    startT_ = endT_ = 0;
    deskType_ = buyin_ = fee_ = 0;
    ticketExpire_ = ticketPrice_ = ticketCountMax_ = 0;
    userReward_ = 0;
    userScore_ = 0;
    infoReceivedTime_ = 0;
    ticketTimeLeft_ = 0;
    ticketCountLeft_ = 0;
    reloadTimer_ = 0;
    userRank_ = -1;
    resultCounted_ = false;
    rankUpdated_ = false;
    notifications_.clear();
    ranks_.clear();
    rewards_.clear();
    scores_.clear();
}

void ChampionshipManager::update(float dt) {
    if (!layer_) return;
    // 1. Chips.
    if (User* user = UserModel::getInstance()->getUser(); user && user->userMoneyUpdated()) {
        layer_->getInfoTab()->setChips(user->getUserMoney());
        updateChampionshipStatue();
    }
    // 2. A table's result: its points.
    MainGameManager* game = MainGameManager::getInstance();
    // The flag is cleared before the dialog opens, so one result is shown once. This place is used
    // as it is, while userRank_ below needs 1 added.
    if (game->getSNGResReceived()) {
        game->setSNGResReceived(false);
        const int place = game->getSNGRank();
        layer_->showScore(place, getChampionshipScore(place));
    }
    // 3. The reward, once.
    if (userReward_ > 0) {
        layer_->showReward(userRank_ + 1, userReward_);
        // Zeroed so that the next frame does not open the dialog again; a later
        // setChampionshipUserInfo with a positive reward will.
        userReward_ = 0;
    }
    // 4. Notifications.
    NotificationDialog* notice = layer_->getNotification();
    // One notice at a time: the next waits until the current one is hidden. The id is removed
    // before its style is looked up, so one that setStyleByType rejects is dropped and cannot
    // block the queue.
    if (!notice->isVisible() && !notifications_.empty()) {
        const int id = notifications_.front();
        notifications_.pop_front();
        if (notice->setStyleByType(id)) notice->show();
    }
    // 5. Reload.
    reloadTimer_ += dt;
    if (reloadTimer_ > TOURINFO_REFRESH_INTERVAL) {
        reloadTimer_ = 0;
        UserModel::getInstance()->loadChampionshipResult();
    }
    // 6. Rank list, only while its tab shows.
    if (layer_->isRankTabShown() && rankUpdated_) {
        rankUpdated_ = false;
        layer_->getRankTab()->rebuild(getChampionshipRankList());
        updateChampionshipStatue();
    }
    // Countdowns (after the steps: a status change above is already applied).
    layer_->getInfoTab()->tick(serverTime());
}
