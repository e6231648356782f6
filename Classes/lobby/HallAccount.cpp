// The lobby's account actions: first sign-in, sign-out, avatar and name, the
// rate prompt, the e-mail binding from the lobby and the mission forwarders.
#include <cstdlib>

#include "account/LoginManager.h"
#include "account/User.h"
#include "account/UserModel.h"
#include "app/NotificationDialog.h"
#include "app/R.h"
#include "app/RUtils.h"
#include "engine/Log.h"
#include "host/HostCalls.h"
#include "lobby/AvatarUpload.h"
#include "lobby/HallAutoShowManager.h"
#include "lobby/HallLayer.h"
#include "lobby/HallLinks.h"
#include "lobby/HallManager.h"
#include "lobby/LobbyDialogs.h"
#include "net/gateway/RequestController.h"
#include "rewards/MissionDialog.h"
#include "rewards/RewardDialogs.h"
#include "common/PokerUtil.h"
#include "storage/LocalDataManager.h"
#include "table/GameModel.h"

namespace {
constexpr const char* kTag = "LOBBY";
constexpr int kFacebook = 3;
constexpr int64_t kRatePause = 259'200;  // three days, seconds

// Accepts null, since callers pass a dialog that may not have been made yet.
void hideIfShown(HallDialog* d) {
    if (d && d->isShown()) d->hide();
}
}  // namespace

void HallManager::setFirstTimeLogin(int v) {
    firstTimeLogin_ = v == 1;
    // Only the value 1 counts as a first sign-in. Facebook accounts are not asked for an avatar or
    // a name.
    if (!firstTimeLogin_ || LocalDataManager::getInstance()->readLoginType() == kFacebook) return;
    // The queue is first in, first out, so the avatar dialog opens before the name dialog.
    HallLinks::get().addAutoShowTask(HallAutoShowManager::AVATAR);
    HallLinks::get().addAutoShowTask(HallAutoShowManager::NAME);
}

// --- sign-out --------------------------------------------------------------------------

void HallManager::showLogoutNotification() {
    if (!layer_) return;
    layer_->getNotification()->setStyleLogout([this] { logout(); });
    layer_->getNotification()->show();
}

void HallManager::logout() {
    // Facebook signs out at the host first; its answer ends it (logoutSucceed).
    if (LocalDataManager::getInstance()->readLoginType() == kFacebook) showLoading();
    LoginManager::getInstance()->logout();
}

void HallManager::logoutSucceed() { LoginManager::getInstance()->finishLogout(); }

void HallManager::logoutFailed() {
    // Takes down the loading display that logout puts up for a Facebook account.
    hideLoading();
    addNotification(NOTIFY_NETWORK_ERROR);
}

// --- avatar and name ---------------------------------------------------------------------

void HallManager::avatarSelected(int n) {
    User* user = UserModel::getInstance()->getUser();
    if (!user) return;
    const std::string icon = user->getIcon();
    const int kind = PokerUtil::getAvatarType(icon);
    // None, or a picture address (a Facebook account's own): nothing at all.
    if (kind != 0 && kind != 1) return;
    AvatarDialog* dialog = LobbyDialogs::getInstance()->avatarIfMade();
    // For a built-in avatar the icon text is its number, so "3" gives 3. For kind 1 the value is
    // -1, which no choice from 0 to 6 equals, so any built-in pick counts as a change.
    const int current = kind == 0 ? std::atoi(icon.c_str()) : -1;
    if (n >= 0 && n <= 6 && n != current) {
        UserModel::getInstance()->changeIcon(n);
        user->setIcon(std::to_string(n));
        // Runs after setIcon so that the lobby is drawn from the updated User.
        if (layer_) layer_->initUserInfo();
        hideIfShown(dialog);
        return;
    }
    if (n == AvatarUpload::CUSTOM_PICTURE) {
        // The upload takes over from here, and this method leaves the dialog as it is.
        AvatarUpload::avatarSelected(n);
        return;
    }
    // Reached when the current avatar is picked again or the number is out of range: the dialog
    // closes and nothing is changed.
    hideIfShown(dialog);
}

void HallManager::nameEdited(const std::string& raw) {
    User* user = UserModel::getInstance()->getUser();
    if (!user) return;
    NameDialog* dialog = LobbyDialogs::getInstance()->nameIfMade();
    // An empty result means the name was refused; otherwise the returned text, not the raw input,
    // is compared, sent and stored.
    const std::string name = acceptableUserName(raw);
    if (name.empty()) {
        // Nothing is sent and nothing changes.
        ENGINE_LOG_INFO(kTag, "name refused by the name rule");
        if (dialog) dialog->showRefused();
        return;
    }
    // Confirming the same name closes the dialog without a request or a redraw.
    const bool changed = name != user->getUserName();
    if (changed) {
        UserModel::getInstance()->changeName(name);
        user->setUserName(name);
    }
    hideIfShown(dialog);
    if (changed && layer_) layer_->initUserInfo();
}

void HallManager::nameChangeRefused() {
    if (!layer_) return;
    // nameEdited has already put the new name on the lobby without waiting for an answer, so the
    // user's details are drawn again before the notice appears.
    layer_->initUserInfo();
    layer_->getNotification()->setStyle(RUtils::getInstance()->getString(R::string::account_name_invalid), {}, true);
    layer_->getNotification()->show();
}

// --- rate prompt ----------------------------------------------------------------------------

void HallManager::showRateNotification() {
    LocalDataManager* local = LocalDataManager::getInstance();
    if (local->readHaveRated()) return;
    const int64_t now = RequestController::getInstance()->getServerTime();
    int64_t last = local->readRateShowTime();
    // A time after now came from another clock: never shown.
    if (last > now) last = 0;
    // The pause must be exceeded, not just reached: with the last prompt at 1,000,000, the time
    // 1,259,200 is still silent and 1,259,201 prompts. A last time of 0 lies so far back that the
    // prompt is due.
    if (now - last <= kRatePause) return;
    addNotification(4);
    // Saved as soon as the notice is queued, so the pause runs from then, whatever the player
    // answers.
    local->saveRateShowTime(now);
}

void HallManager::rate(NotificationDialog* dialog) {
    OSUtils::rate();
    // Recorded when the player chooses to rate, with no check that a rating was given;
    // showRateNotification stays silent from then on.
    LocalDataManager::getInstance()->saveHaveRated(true);
    if (dialog) dialog->hide();
}

// --- e-mail binding from the lobby --------------------------------------------------------------

void HallManager::emailLogin(const std::string& email, const std::string& password) {
    // Caught here, the error takes the same path as one from the sign-in, and nothing is saved or
    // sent.
    if (email.empty()) return emailLoginError(7003);
    LocalDataManager::getInstance()->saveEmail(email);
    LocalDataManager::getInstance()->savePassword(password);
    SSOUtil::loginAsHopmark(email, password);
}

void HallManager::emailSignUp(const std::string& email, const std::string& password, const std::string& confirmation) {
    if (email.empty()) return emailLoginError(7003);
    // The address is checked first, so an empty address with two different passwords reports 7003,
    // not 7777.
    if (password != confirmation) return emailLoginError(7777);
    LocalDataManager::getInstance()->saveEmail(email);
    LocalDataManager::getInstance()->savePassword(password);
    SSOUtil::signupByHopmark(email, password);
}

void HallManager::emailLoginError(int code) {
    ENGINE_LOG_INFO(kTag, "e-mail binding error %d", code);
    // An error never brings the dialog up: if none has been made, it is only logged.
    if (HallEmailDialog* d = LobbyDialogs::getInstance()->emailIfMade()) d->showError(code);
}

void HallManager::switchEmailDialogTab(int tab) {
    if (HallEmailDialog* d = LobbyDialogs::getInstance()->email()) d->show(tab);
}

void HallManager::retryEmailLogin() {
    if (HallEmailDialog* d = LobbyDialogs::getInstance()->emailIfMade()) d->retryPressed();
}

void HallManager::hideEmailLogin() {
    if (HallEmailDialog* d = LobbyDialogs::getInstance()->emailIfMade()) d->hide();
}

void HallManager::loginSuccess() {
    if (HallEmailDialog* d = LobbyDialogs::getInstance()->emailIfMade()) d->hide();
    hideLoading();
    if (!layer_) return;
    // The login reply left the lobby (its update and auto-show forgotten).
    hallDataInit();
    // Must follow hallDataInit. Until dialogs are registered again, HallAutoShowManager::update
    // leaves its queue waiting.
    HallLinks::get().registerAutoShowDialogs();
}

void HallManager::loginFailed() {
    HallEmailDialog* d = LobbyDialogs::getInstance()->emailIfMade();
    if (d && d->isShown()) {
        d->showError(-1);
        return;
    }
    hideLoading();
    addNotification(NOTIFY_NETWORK_ERROR);
}

// --- mission forwarders ------------------------------------------------------------------------------

void HallManager::getMissionRewardSuccess(int, int) {
    RewardDialogs* d = RewardDialogs::getInstance();
    // Only a mission dialog that is on screen is refreshed, and only with a lobby present; the
    // reply's two values are not used.
    if (layer_ && d->isVisible(d->missions())) d->missions()->refreshIfMarked();
}

void HallManager::getFestivalTradeRes(int) {
    RewardDialogs* d = RewardDialogs::getInstance();
    if (layer_ && d->isVisible(d->missions())) d->missions()->refreshIfMarked();
}

void HallManager::getMissionRewardFailed() {
    if (layer_) addNotification(NOTIFY_NETWORK_ERROR);
}

// --- invitations ------------------------------------------------------------------------------------------

void HallManager::acceptInvite() {
    HallLinks& links = HallLinks::get();
    // Held by value, so the details stay intact whatever the calls below do to the invitation
    // queue.
    const PrivateInvitation invite = links.frontInvitation();
    const User* user = UserModel::getInstance()->getUser();
    // Returning here leaves the invitation at the front, so it can still be accepted later.
    if (!invite.valid || !user || !layer_) return;
    // The buy-in is half the player's money, rounded down: 5001 gives 2500, while 1 gives 0 and
    // cannot join.
    const int64_t half = user->getUserMoney() / 2;
    // The port is checked before it is narrowed to 16 bits, where 65536 would turn into 0.
    if (half > 0 && invite.port > 0 && invite.port <= 65535) {
        GameModel::getInstance()->joinPrivateDesk(invite.host, static_cast<uint16_t>(invite.port), invite.deskId, half,
                                                  invite.password);
        showLoading();
    } else {
        addNotification(NOTIFY_MONEY_NOT_ENOUGH);
    }
    // Whether the join was started or the notice shown, this invitation is used up and the next
    // one moves to the front.
    links.frontInviteProceed();
}

void HallManager::refuseInvite() {
    if (HallLinks::get().frontInvitation().valid) HallLinks::get().frontInviteProceed();
}

// --- sign-out: nothing of the account survives ------------------------------------------------------

void HallManager::resetAccountState() {
    // Each account value goes back to its empty state; a new account field in HallManager needs a
    // line here, or the next player to sign in inherits it.
    sngDeskCount_ = 0;
    sngCost_ = 0;
    previousEmailDialogTab_ = 0;
    loginReward_ = 0;
    loginDayCount_ = 0;
    loginStyle_ = 0;
    loginRewardType_ = 0;
    rewardsVec_.clear();
    firstTimeLogin_ = false;
    refreshPromotionMin_ = 0;
    refreshPromotionMax_ = 0;
    bankRuptcyLeft_ = 0;
    bankRuptcyChip_ = 0;
    zrcoinBankruptcyEnable_ = false;
    // The one flag here that resets to true rather than false.
    quitMoneyLoaded_ = true;
    myReferralCode_.clear();
    friendReferralCode_.clear();
    shareMissionType_ = 0;
    shareMissionId_ = 0;
    shareMissionGameLink_.clear();
    shareMissionPicLink_.clear();
    webLink_.clear();
    isBuyinDialogVisible_ = false;
    isPrivateMsgDialogVisible_ = false;
    selectedStakeIndex_ = 0;
    newMsgFlag_ = false;
    newGiftFlag_ = false;
    notifications_.clear();
    chipChanges_.clear();
    setPromotionType(-1);
    // Drops only the waiting tasks. The registered dialogs belong to the lobby and stay until
    // leaveHall.
    HallAutoShowManager::getInstance()->clearQueue();
}
