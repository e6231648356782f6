/*
 * Runs the lobby from the moment its layer is built until the player leaves it. getLayer builds
 * the view and hallDataInit fills it and schedules update(), which then turns queued notices, chip
 * totals and flags into visible changes frame by frame; leaveHall stops that loop and empties both
 * queues. State lives here rather than in the layer, so much of the code also runs with no layer
 * present. Joining a table goes from showBuyInDialog, which records the chosen stake, to joinDesk,
 * which checks and clamps the buy-in before handing over to GameModel.
 */
#include "lobby/HallManager.h"

#include "account/CoverManager.h"
#include "account/User.h"
#include "account/UserModel.h"
#include "app/AudioManager.h"
#include "app/GameLayerManager.h"
#include "app/LayerSwitchData.h"
#include "app/NotificationDialog.h"
#include "app/SoundConstants.h"
#include "engine/Log.h"
#include "lobby/BuyInDialog.h"
#include "lobby/ChipCounter.h"
#include "lobby/DeskConfigManager.h"
#include "lobby/DeskList.h"
#include "lobby/HallLayer.h"
#include "lobby/HallLinks.h"
#include "lobby/SelectCasinoDialog.h"
#include "net/table/RequestResponseManager.h"
#include "storage/LocalDataManager.h"
#include "table/GameModel.h"
#include "table/MainGameManager.h"

namespace {
constexpr const char* kTag = "LOBBY";
}  // namespace

HallManager* HallManager::getInstance() {
    // The static pointer is set once, on the first call, and nothing here releases the object, so
    // callers may keep the pointer.
    static HallManager* instance = engine::adoptRef(new HallManager()).leak();
    return instance;
}

// --- layer life -------------------------------------------------------------------

engine::Layer* HallManager::getLayer() {
    if (!layer_) {
        // layer_ has to be assigned before hallDataInit runs, because that method fills the view
        // only when layer_ is set.
        layer_ = HallLayer::create();
        HallLinks::get().registerAutoShowDialogs();
        hallDataInit();
    }
    return layer_.get();
}

void HallManager::cleanLayer() {
    HallLinks& links = HallLinks::get();
    links.clearSlotDialog();
    links.clearLotteryDialog();
    // Dropping the reference makes the next getLayer build a fresh layer and run hallDataInit
    // again.
    layer_ = nullptr;
}

void HallManager::hallDataInit() {
    ENGINE_LOG_INFO(kTag, "hall init");
    // Pairs with unscheduleUpdate in leaveHall; without it the queues and flags would not be
    // worked off during a visit.
    scheduleUpdate();
    resume();

    HallLinks& links = HallLinks::get();
    // Only the view setup depends on the layer; the refreshes after this block run either way.
    if (layer_) {
        const User* user = UserModel::getInstance()->getUser();
        layer_->initUserInfo();
        layer_->setChipNum(user ? user->getUserMoney() : 0);
        layer_->initDetails();
        layer_->getSelectCasinoDialog()->initDesks();
        layer_->getSelectCasinoDialog()->updateDesksEnable();
        layer_->getDeskList()->updateDeskList();
        layer_->adaptToLoginType(LocalDataManager::getInstance()->readLoginType());
        links.applySettings();
        // The type is kept in the manager, so a newly built layer shows the button for a type that
        // was set while there was no layer.
        layer_->showPromotionButton(promotionType_);
        layer_->showShopButtons(links.specialOfferRunning());
    }
    initSNGNum();
    links.refreshSocialLists();
    links.markMessagesForUpdate();
    links.refreshMissions();
    // Both marks are read afresh on entry, replacing what was left from before; updateSocialButton
    // turns them into glows in a later frame.
    newMsgFlag_ = links.hasNewMsg();
    newGiftFlag_ = links.hasNewGift();
}

void HallManager::leaveHall() {
    ENGINE_LOG_INFO(kTag, "leave hall");
    unscheduleUpdate();
    // Pending notices and chip totals belong to this visit; left in place, they would play when
    // the lobby is next opened.
    notifications_.clear();
    chipChanges_.clear();
    HallLinks::get().autoShowLeaveHall();
}

void HallManager::slideToHall(GameLayerSwitchObserver* from, int animationType) {
    GameLayerManager::getInstance()->slideToLayer(from, this, animationType);
}

void HallManager::initSNGNum() {
    // Counts configurations upward from type 12001 and stops at the first gap: with 12001, 12002
    // and 12004 present the result is 2. The cap makes 12500 the last type looked up.
    sngDeskCount_ = 0;
    DeskConfigManager* desks = DeskConfigManager::getInstance();
    while (sngDeskCount_ < MAX_SNG_DESKS && desks->getDeskConfig(FIRST_SNG_TYPE + sngDeskCount_)) ++sngDeskCount_;
}

void HallManager::setPromotionType(int type) {
    promotionType_ = type;
    if (layer_) layer_->showPromotionButton(type);
}

void HallManager::clearGameData() {
    HallLinks::get().clearGameData();
    clearPosters();
    resetAccountState();
}

// --- navigation -----------------------------------------------------------------------

void HallManager::slideAway(NamedLink<void(GameLayerSwitchObserver*)>& slide) {
    // An unwired screen only logs: the lobby stays live, so it is not left.
    if (slide.isWired()) leaveHall();
    // Comes after leaveHall, so the lobby's update is already unscheduled when the next screen
    // takes over.
    slide(this);
}

void HallManager::hallToMain() {
    // Unconditional, unlike in slideAway, because the main game is called directly and not through
    // a link that may be unwired.
    leaveHall();
    MainGameManager::getInstance()->startMainGame(this);
}

void HallManager::hallToChampionship() { slideAway(HallLinks::get().slideToChampionship); }
void HallManager::hallToPrivate() { slideAway(HallLinks::get().slideToPrivate); }
void HallManager::hallToShop() { slideAway(HallLinks::get().slideToShop); }

void HallManager::hallToCover() {
    leaveHall();
    CoverManager::getInstance()->slideToCover(this, LayerSwitchData::SLIDE_BACK);
}

// --- joining ------------------------------------------------------------------------------

int64_t HallManager::chips() const {
    const User* user = UserModel::getInstance()->getUser();
    // With no user the balance counts as 0, so the join paths answer with the not-enough-money
    // notice when the desk has a positive minimum.
    return user ? user->getUserMoney() : 0;
}

int32_t HallManager::lobbyDeskType(int stakeIndex, bool nineSeats, bool normalSpeed) {
    // Stake index 2 with five seats at fast speed gives 10001 + 2 + 100 + 200 = 10303. The index
    // is not checked here; showBuyInDialog keeps the stored one within 0 to 5.
    return SMALLEST_STAKE + stakeIndex + (nineSeats ? 0 : FIVE_SEATS_OFFSET) + (normalSpeed ? 0 : FAST_OFFSET);
}

int64_t HallManager::getDeskMinBuyin(int32_t deskType) const {
    const DeskConfig* c = DeskConfigManager::getInstance()->getDeskConfig(deskType);
    return c ? c->getMinBuyIn() : 0;
}

int64_t HallManager::getDeskMaxBuyin(int32_t deskType) const {
    const DeskConfig* c = DeskConfigManager::getInstance()->getDeskConfig(deskType);
    const int64_t have = chips();
    const int64_t max = c ? c->getMaxBuyIn() : 0;
    // With 5000 chips, a maximum of 20000 gives 5000, a maximum of 2000 gives 2000, and a maximum
    // of 0 gives 5000. The result can lie below the desk's minimum when the player is short of
    // chips, so callers compare the balance with the minimum themselves.
    return max <= 0 || max > have ? have : max;
}

int64_t HallManager::getBuyInChipByPercent(double p) const {
    // The range is that of the nine-seat, normal-speed desk, the same one showBuyInDialog passes
    // to the dialog, whatever variant is joined later. With min 1000, max 5000 and p 0.25 the
    // result is 2000.
    const int32_t type = SMALLEST_STAKE + selectedStakeIndex_;
    const int64_t min = getDeskMinBuyin(type);
    const int64_t max = getDeskMaxBuyin(type);
    return static_cast<int64_t>(static_cast<double>(min) + static_cast<double>(max - min) * p);
}

bool HallManager::isMoneyEnough() const {
    const DeskConfig* c = DeskConfigManager::getInstance()->getDeskConfig(SMALLEST_STAKE);
    // Without the smallest stake's configuration nobody can tell: not bankrupt.
    return !c || chips() >= c->getMinBuyIn();
}

void HallManager::quickSeat() {
    AudioManager::getInstance()->playSound(SoundConstants::NORMAL_CLICK);
    const DeskConfig* c = DeskConfigManager::getInstance()->getDeskConfig(SMALLEST_STAKE);
    // Without this configuration there is no minimum to compare the chips with, so the request
    // stops here.
    if (!c) {
        ENGINE_LOG_WARN(kTag, "no configuration of desk type %d", SMALLEST_STAKE);
        addNotification(NOTIFY_NETWORK_ERROR);
        return;
    }
    if (chips() < c->getMinBuyIn()) {
        addNotification(NOTIFY_MONEY_NOT_ENOUGH);
        return;
    }
    showLoading();
    // Zero for both desk type and buy-in names no particular desk.
    GameModel::getInstance()->joinDesk(0, 0);
}

void HallManager::showBuyInDialog(int stakeIndex) {
    if (stakeIndex < 0 || stakeIndex >= STAKE_COUNT) return;
    const int32_t type = SMALLEST_STAKE + stakeIndex;
    if (!DeskConfigManager::getInstance()->getDeskConfig(type)) {
        ENGINE_LOG_WARN(kTag, "no configuration of desk type %d", type);
        addNotification(NOTIFY_NETWORK_ERROR);
        return;
    }
    // Stored before the money check, so the choice stays even when no dialog opens; joinDesk and
    // getBuyInChipByPercent read it later.
    selectedStakeIndex_ = stakeIndex;
    const int64_t min = getDeskMinBuyin(type);
    const int64_t max = getDeskMaxBuyin(type);
    const int64_t have = chips();
    // Must precede initBuyIn: max is capped at the player's chips, so a poorer player would give
    // the dialog a range whose top is below its bottom.
    if (have < min) {
        addNotification(NOTIFY_MONEY_NOT_ENOUGH);
        return;
    }
    if (!layer_) return;
    BuyInDialog* dialog = layer_->getBuyInDialog();
    dialog->initBuyIn(min, max, have);
    dialog->show();
    setIsBuyinDialogVisible(true);
}

void HallManager::joinDesk(bool nineSeats, bool normalSpeed, float percent) {
    // Combines the stake stored by showBuyInDialog with the seat and speed choices, so the desk
    // joined can differ from the one whose range the dialog showed.
    const int32_t type = lobbyDeskType(selectedStakeIndex_, nineSeats, normalSpeed);
    const DeskConfig* joined = DeskConfigManager::getInstance()->getDeskConfig(type);
    if (!joined) {
        ENGINE_LOG_WARN(kTag, "no configuration of desk type %d", type);
        addNotification(NOTIFY_NETWORK_ERROR);
        return;
    }
    // The chips may have changed since the dialog opened, and the desk joined
    // (fast, say) has its own limits: never ask for a seat the player cannot pay.
    const int64_t have = chips();
    if (have < joined->getMinBuyIn()) {
        addNotification(NOTIFY_MONEY_NOT_ENOUGH);
        return;
    }
    int64_t buyIn = getBuyInChipByPercent(percent);
    const int64_t top = getDeskMaxBuyin(type);
    if (buyIn > top) buyIn = top;
    // The raise to the minimum comes last and stays affordable, because the balance was checked
    // against it above. If the selected range is 1000 to 5000 and percent is 0.5, buyIn starts at
    // 3000; a joined desk with a maximum of 2000 lowers it to 2000, one with a minimum of 4000
    // raises it to 4000, given enough chips.
    if (buyIn < joined->getMinBuyIn()) buyIn = joined->getMinBuyIn();
    GameModel::getInstance()->joinDesk(type, buyIn);
    showLoading();
}

void HallManager::joinSNG(int index) { HallLinks::get().joinSNG(index); }

void HallManager::showSelectCasino() {
    AudioManager::getInstance()->playSound(SoundConstants::NORMAL_CLICK);
    if (!layer_) return;
    SelectCasinoDialog* dialog = layer_->getSelectCasinoDialog();
    // Refreshed just before showing, so the casinos offered match the current state.
    dialog->updateDesksEnable();
    dialog->show();
}

void HallManager::showSNGBuyinDialog() { HallLinks::get().showSNGBuyinDialog(); }

// --- feedback ---------------------------------------------------------------------------

void HallManager::addNotification(int id) { notifications_.push_back(id); }

void HallManager::showLoading() {
    if (layer_) layer_->showLoading();
}

void HallManager::hideLoading() {
    if (layer_) layer_->hideLoading();
}

bool HallManager::hallNotificationDialogVisible() const { return layer_ && layer_->isNotificationLoadingVisible(); }

void HallManager::addChipChangeAnim(int64_t total) { chipChanges_.push_back(total); }

void HallManager::checkMoney() {
    // While this holds, the bankruptcy dialog is neither hidden nor queued.
    if (RequestResponseManager::getInstance()->needKeepAlive()) return;
    HallLinks& links = HallLinks::get();
    if (isMoneyEnough()) {
        links.hideBankruptcyDialog();
    } else if (quitMoneyLoaded_ && bankRuptcyLeft_ > 0) {
        links.addAutoShowTask(AUTO_SHOW_BANKRUPTCY);
        // Clearing the flag queues the dialog once; further money updates add no second task until
        // setQuitMoneyLoaded sets it again.
        quitMoneyLoaded_ = false;
    }
}

// --- per frame ----------------------------------------------------------------------------

void HallManager::update(float) {
    HallLinks& links = HallLinks::get();
    // Runs before the other steps, so they see the dialog visibility it leaves behind in this
    // frame.
    links.autoShowUpdate();
    links.missionUpdate();
    updateChipDisplay();
    if (User* user = UserModel::getInstance()->getUser(); user && user->getUserDetailChanged()) {
        // Cleared even without a layer; nothing is lost, since hallDataInit calls initDetails on a
        // new one.
        user->setUserDetailChanged(false);
        if (layer_) layer_->initDetails();
    }
    updateNotifications();
    links.postersUpdate();
    updateSocialButton();
    updateMissionButton();
    updateFriendRequests();
    links.refreshSocialDialog();
    links.refreshMissionDialog();
    updateSNGResult();
    updateSlotButton();
}

void HallManager::updateChipDisplay() {
    HallLinks& links = HallLinks::get();
    // A queued total waits until the previous count has finished and none of these five dialogs is
    // visible.
    if (!chipChanges_.empty() && layer_ && layer_->getChipCounter()->reachedTarget() &&
        !links.loginRewardDialogVisible() && !links.dailyOfferDialogVisible() && !links.socialDialogVisible() &&
        !links.missionDialogVisible() && !links.bankruptcyDialogVisible()) {
        // Entries are totals, not differences: 1500 followed by 1800 counts to 1500 first and to
        // 1800 in a later frame.
        layer_->getChipCounter()->countTo(chipChanges_.front());
        chipChanges_.pop_front();
        // Skips the direct setChipNum below for this frame, which would otherwise compete with the
        // count just started.
        return;
    }
    User* user = UserModel::getInstance()->getUser();
    if (!user || !user->userMoneyUpdated()) return;
    if (layer_) {
        layer_->setChipNum(user->getUserMoney());
        layer_->getSelectCasinoDialog()->updateDesksEnable();
    }
    // Outside the layer check, so a money change is tested for bankruptcy even when no view
    // exists.
    checkMoney();
}

void HallManager::updateNotifications() {
    // Without a layer the ids stay queued instead of being dropped.
    if (!layer_ || notifications_.empty()) return;
    NotificationDialog* dialog = layer_->getNotification();
    // One message at a time: a later id waits until the shown one is closed.
    if (!dialog || dialog->isVisible()) return;
    dialog->setStyleByType(notifications_.front());
    dialog->show();
    notifications_.pop_front();
}

void HallManager::updateSocialButton() {
    if (!layer_) return;
    HallLinks& links = HallLinks::get();
    if (newMsgFlag_) {
        // The player is already looking at the messages, so the glow goes off. The gift mark is
        // left alone here and handled in the next frame.
        if (links.socialDialogVisible() && links.socialShowsMessageTab()) {
            newMsgFlag_ = false;
            layer_->setGlow(HallLayer::Glow::Message, false);
        } else {
            layer_->setGlow(HallLayer::Glow::Message, true);
            newMsgFlag_ = false;
            // A message glow takes precedence and uses up both marks: if both were set, only the
            // message glow is switched on.
            newGiftFlag_ = false;
        }
    } else if (newGiftFlag_) {
        if (links.socialDialogVisible() && links.socialShowsGiftTab()) {
            newGiftFlag_ = false;
            layer_->setGlow(HallLayer::Glow::Gift, false);
        } else {
            layer_->setGlow(HallLayer::Glow::Gift, true);
            newMsgFlag_ = false;
            newGiftFlag_ = false;
        }
    }
}

void HallManager::updateMissionButton() {
    if (!layer_) return;
    HallLinks& links = HallLinks::get();
    if (links.takeMissionFinished())
        layer_->setGlow(HallLayer::Glow::MissionReward, true);
    else if (links.takeNewMission())
        layer_->setGlow(HallLayer::Glow::NewMission, true);
}

void HallManager::updateFriendRequests() {
    if (!layer_) return;
    HallLinks& links = HallLinks::get();
    // An open friend request dialog holds back further requests and invitations alike; when both
    // are waiting, the request goes first.
    if (links.addFriendDialogVisible()) return;
    if (links.hasFriendRequest())
        links.showAddFriendDialog();
    else if (links.hasPrivateInvitation() && !links.inviteDialogVisible())
        links.showInviteDialog();
}

void HallManager::updateSNGResult() {
    MainGameManager* game = MainGameManager::getInstance();
    if (!game->getSNGResReceived()) return;
    // Reset before the dialog is shown, so one received result opens one dialog instead of one per
    // frame.
    game->setSNGResReceived(false);
    HallLinks::get().showSNGResultDialog(game->getSNGRank(), game->getSNGBonus());
}

void HallManager::updateSlotButton() {
    // Read from the layer: a new lobby layer starts without the glow.
    const bool free = HallLinks::get().slotHasFree();
    // Comparing with the layer's own state means setGlow is called on a change, not in every
    // frame.
    if (!layer_ || free == layer_->isGlowing(HallLayer::Glow::Slot)) return;
    layer_->setGlow(HallLayer::Glow::Slot, free);
}
