// The lobby's reward state and promotion operations.
#include <cstdio>

#include "account/User.h"
#include "account/UserModel.h"
#include "app/R.h"
#include "app/RUtils.h"
#include "host/HostCalls.h"
#include "lobby/HallLinks.h"
#include "lobby/HallManager.h"
#include "rewards/RewardDialogs.h"
#include "rewards/MissionModel.h"
#include "rewards/RewardModel.h"

// A reward below 1, or a first login, still updates the stored values but queues no automatic
// login reward dialog.
void HallManager::setLoginInfo(int reward, const std::vector<int>& rewards, int dayCount, int style, int rewardType) {
    loginReward_ = reward;
    rewardsVec_ = rewards;
    loginDayCount_ = dayCount;
    loginStyle_ = style;
    loginRewardType_ = rewardType;
    if (reward >= 1 && !firstTimeLogin_) HallLinks::get().addAutoShowTask(AUTO_SHOW_LOGIN_REWARD);
}

void HallManager::setBankruptInfo(int left, int chips) {
    bankRuptcyLeft_ = left;
    bankRuptcyChip_ = chips;
}

void HallManager::reduceBankruptTime() { --bankRuptcyLeft_; }

void HallManager::setReferralCodes(const std::string& own, const std::string& friendCode) {
    myReferralCode_ = own;
    friendReferralCode_ = friendCode;
}

// The bounds are stored before the type is handed on, so setPromotionType already runs with the
// new pair. A type equal to the current one is not set again.
void HallManager::setPromotionInfo(int64_t min, int64_t max, int type) {
    refreshPromotionMin_ = min;
    refreshPromotionMax_ = max;
    if (type != promotionType_) setPromotionType(type);
}

// Reacts to crossing a bound, not to being beyond it, so one crossing makes one request. With min
// 100 and max 1000, a change from 150 to 100 asks for a promotion and so does 900 to 1000, while
// 90 to 80 asks for nothing.
void HallManager::refreshPromotion(int64_t before, int64_t after) {
    const bool fellToMin = before > refreshPromotionMin_ && after <= refreshPromotionMin_;
    const bool roseToMax = before < refreshPromotionMax_ && after >= refreshPromotionMax_;
    if (fellToMin || roseToMax) requestNewPromotionFromCurrent();
}

void HallManager::requestNewPromotionFromCurrent() { requestNewPromotionFromCustom(promotionType_); }

// The type arrives by value, so the load gets the one held at the call, ahead of the -1 that goes
// to setPromotionType.
void HallManager::requestNewPromotionFromCustom(int type) {
    RewardModel::getInstance()->loadPromotionInfo(type);
    setPromotionType(-1);
}

void HallManager::shareMyPromoCode() {
    const std::string& format = RUtils::getInstance()->getString(R::string::share_text);
    const std::string app = OSUtils::getAppName(), device = OSUtils::getDeviceStr(), link = OSUtils::getShareLink();
    std::string text;
    // Four %s in order: application, device, own code, link.
    const std::string values[] = {app, device, myReferralCode_, link};
    size_t next = 0;
    // Fills the placeholders by hand, so the translated text is not used as a printf format.
    // Inserted values are not scanned again, a fifth %s stays as written, and a lone % is copied
    // like other characters.
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && next < 4) {
            text += values[next++];
            // Steps over the 's'; the loop's own increment steps over the '%'.
            ++i;
        } else {
            text += format[i];
        }
    }
    OSUtils::share(text);
}

void HallManager::setFriendReferralSuccess() { RewardDialogs::getInstance()->referralAnswered(true); }

void HallManager::setFriendReferralFailed(int code) {
    // Negative codes count as network trouble; zero and above show notice 9. Without a lobby layer
    // there is no notice, but the dialog still gets its answer.
    if (layer_) addNotification(code < 0 ? NOTIFY_NETWORK_ERROR : 9);
    RewardDialogs::getInstance()->referralAnswered(false);
}

void HallManager::exchangeGiftCodeSuccess() { RewardDialogs::getInstance()->exchangeAnswered(0); }
void HallManager::exchangeGiftCodeUnavailable() { RewardDialogs::getInstance()->exchangeAnswered(1201); }
void HallManager::exchangeGiftCodeUsed() { RewardDialogs::getInstance()->exchangeAnswered(1202); }

void HallManager::exchangeGiftCodeFailed() {
    RewardDialogs::getInstance()->exchangeAnswered(-1);
    if (layer_) addNotification(NOTIFY_NETWORK_ERROR);
}

// The arguments swap places here: callers pass type then id, while MissionModel takes id then
// type.
void HallManager::getMissionReward(int type, int id) { MissionModel::getInstance()->getReward(id, type); }
