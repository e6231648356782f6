#pragma once
// The lobby's controller: builds and tears down the lobby layer, keeps the
// lobby's state between visits, runs the lobby's per-frame update, queues
// its notifications and chip animations, navigates to the other screens and
// starts the hand-over to a table (GameModel::joinDesk).
//
// Desk types of a lobby join: 10001 + stake index, + 100 for five seats,
// + 200 for fast speed. Casino i is stake index i. The smallest stake, 10001,
// decides whether the player can play at all.
//
// A configuration the sign-in reply did not carry is never read: its casino
// is disabled with an empty label, and choosing it (or quick seat without
// 10001) shows the network-error notice.
// Game thread only.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/GameLayerSwitchObserver.h"
#include "common/NamedLink.h"
#include "engine/Node.h"
#include "lobby/PosterData.h"

class HallLayer;

class HallDialog;
class NotificationDialog;

class HallManager : public engine::Node, public GameLayerSwitchObserver {
public:
    static constexpr int32_t SMALLEST_STAKE = 10001;
    static constexpr int32_t FIVE_SEATS_OFFSET = 100;
    static constexpr int32_t FAST_OFFSET = 200;
    static constexpr int32_t FIRST_SNG_TYPE = 12001;
    static constexpr int MAX_SNG_DESKS = 500;
    static constexpr int STAKE_COUNT = 6;
    // Lobby notification ids.
    static constexpr int NOTIFY_MONEY_NOT_ENOUGH = 1;
    static constexpr int NOTIFY_SUGGEST_UPDATE = 2;
    static constexpr int NOTIFY_NETWORK_ERROR = 6;
    // Auto-shown dialog of a bankrupt player.
    static constexpr int AUTO_SHOW_BANKRUPTCY = 5;

    static HallManager* getInstance();

    // --- accessors, in slot order ----------------------------------------
    virtual int getSNGDeskCount() const { return sngDeskCount_; }
    virtual void setSNGDeskCount(int v) { sngDeskCount_ = v; }
    virtual int64_t getSNGCost() const { return sngCost_; }
    virtual void setSNGCost(int64_t v) { sngCost_ = v; }
    virtual int getPreviousEmailDialogTab() const { return previousEmailDialogTab_; }
    virtual void setPreviousEmailDialogTab(int v) { previousEmailDialogTab_ = v; }
    virtual int getLoginReward() const { return loginReward_; }
    virtual void setLoginReward(int v) { loginReward_ = v; }
    virtual int getLoginDayCount() const { return loginDayCount_; }
    virtual void setLoginDayCount(int v) { loginDayCount_ = v; }
    virtual int getLoginStyle() const { return loginStyle_; }
    virtual void setLoginStyle(int v) { loginStyle_ = v; }
    virtual int getLoginRewardType() const { return loginRewardType_; }
    virtual void setLoginRewardType(int v) { loginRewardType_ = v; }
    virtual const std::vector<int>& getRewardsVec() const { return rewardsVec_; }
    virtual void setRewardsVec(const std::vector<int>& v) { rewardsVec_ = v; }
    virtual bool getFirstTimeLogin() const { return firstTimeLogin_; }
    virtual void setFirstTimeLogin(bool v) { firstTimeLogin_ = v; }
    virtual int64_t getRefreshPromotionMin() const { return refreshPromotionMin_; }
    virtual void setRefreshPromotionMin(int64_t v) { refreshPromotionMin_ = v; }
    virtual int64_t getRefreshPromotionMax() const { return refreshPromotionMax_; }
    virtual void setRefreshPromotionMax(int64_t v) { refreshPromotionMax_ = v; }
    virtual int getBankRuptcyLeft() const { return bankRuptcyLeft_; }
    virtual void setBankRuptcyLeft(int v) { bankRuptcyLeft_ = v; }
    virtual int getBankRuptcyChip() const { return bankRuptcyChip_; }
    virtual void setBankRuptcyChip(int v) { bankRuptcyChip_ = v; }
    virtual bool getZrcoinBankruptcyEnable() const { return zrcoinBankruptcyEnable_; }
    virtual void setZrcoinBankruptcyEnable(bool v) { zrcoinBankruptcyEnable_ = v; }
    virtual bool getQuitMoneyLoaded() const { return quitMoneyLoaded_; }
    virtual void setQuitMoneyLoaded(bool v) { quitMoneyLoaded_ = v; }
    virtual const std::string& getMyReferralCode() const { return myReferralCode_; }
    virtual void setMyReferralCode(const std::string& v) { myReferralCode_ = v; }
    virtual const std::string& getFriendReferralCode() const { return friendReferralCode_; }
    virtual void setFriendReferralCode(const std::string& v) { friendReferralCode_ = v; }
    virtual int getShareMissionType() const { return shareMissionType_; }
    virtual void setShareMissionType(int v) { shareMissionType_ = v; }
    virtual int getShareMissionId() const { return shareMissionId_; }
    virtual void setShareMissionId(int v) { shareMissionId_ = v; }
    virtual const std::string& getShareMissionGameLink() const { return shareMissionGameLink_; }
    virtual void setShareMissionGameLink(const std::string& v) { shareMissionGameLink_ = v; }
    virtual const std::string& getShareMissionPicLink() const { return shareMissionPicLink_; }
    virtual void setShareMissionPicLink(const std::string& v) { shareMissionPicLink_ = v; }
    virtual const std::string& getWebLink() const { return webLink_; }
    virtual void setWebLink(const std::string& v) { webLink_ = v; }
    virtual bool getIsBuyinDialogVisible() const { return isBuyinDialogVisible_; }
    virtual void setIsBuyinDialogVisible(bool v) { isBuyinDialogVisible_ = v; }
    virtual bool getIsPrivateMsgDialogVisible() const { return isPrivateMsgDialogVisible_; }
    virtual void setIsPrivateMsgDialogVisible(bool v) { isPrivateMsgDialogVisible_ = v; }

    // --- layer life ----------------------------------------------------------
    // Creates the lobby layer (and runs hallDataInit) when there is none.
    engine::Layer* getLayer() override;
    // After the lobby was switched away: the slot and lottery dialogs go, the layer is forgotten.
    void cleanLayer() override;
    void hallDataInit();
    void leaveHall();
    void slideToHall(GameLayerSwitchObserver* from, int animationType);
    void initManager() {}
    HallLayer* getHallLayer() const { return layer_.get(); }

    // --- navigation: each leaves the lobby first (not when the screen is not built) ---
    void hallToMain();
    void hallToChampionship();
    void hallToPrivate();
    void hallToShop();
    void hallToCover();

    // --- joining ---------------------------------------------------------------
    // Play now: the smallest stake's minimum decides; the server picks the desk.
    void quickSeat();
    void joinDesk(bool nineSeats, bool normalSpeed, float percent);
    // The configuration's minimum (0 when there is none).
    int64_t getDeskMinBuyin(int32_t deskType) const;
    // The configuration's maximum, or the player's chips when there is no
    // maximum or it is above them.
    int64_t getDeskMaxBuyin(int32_t deskType) const;
    // min + (max - min) * p of the selected casino, truncated toward zero.
    int64_t getBuyInChipByPercent(double p) const;
    void showBuyInDialog(int stakeIndex);
    // Chips >= the smallest stake's minimum (true when that configuration is missing).
    bool isMoneyEnough() const;
    void joinSNG(int index);
    void showSelectCasino();
    void showSNGBuyinDialog();
    int getSelectedStakeIndex() const { return selectedStakeIndex_; }
    static int32_t lobbyDeskType(int stakeIndex, bool nineSeats, bool normalSpeed);

    // --- feedback ----------------------------------------------------------------
    void addNotification(int id);
    void showLoading();
    void hideLoading();
    // The lobby's notification or loading veil is up (false without a lobby layer).
    bool hallNotificationDialogVisible() const;
    // Queues a new chip total for the chip counter to count up to.
    void addChipChangeAnim(int64_t total);
    void checkMoney();
    void initSNGNum();
    // New-message and new-gift marks the social button's glows follow.
    void setNewMsgFlag(bool on) { newMsgFlag_ = on; }
    void setNewGiftFlag(bool on) { newGiftFlag_ = on; }
    bool getNewMsgFlag() const { return newMsgFlag_; }
    bool getNewGiftFlag() const { return newGiftFlag_; }
    int getPromotionType() const { return promotionType_; }
    void setPromotionType(int type);
    // Sign-out: the lobby's game data (desk configurations excepted).
    void clearGameData();

    // --- rewards and promotions (defined in rewards/HallRewards.cpp) ------------
    static constexpr int AUTO_SHOW_LOGIN_REWARD = 0;
    static constexpr int AUTO_SHOW_DAILY_OFFER = 3;
    // Stores the login reward; a reward of at least 1 after a sign-in that is
    // not the first queues the login reward dialog.
    void setLoginInfo(int reward, const std::vector<int>& rewards, int dayCount, int style, int rewardType);
    void setBankruptInfo(int left, int chips);
    void reduceBankruptTime();
    void setReferralCodes(const std::string& own, const std::string& friendCode);
    void setPromotionInfo(int64_t min, int64_t max, int type);
    // After a table: a crossing of either threshold asks for a new pack.
    void refreshPromotion(int64_t before, int64_t after);
    void requestNewPromotionFromCurrent();
    void requestNewPromotionFromCustom(int type);
    void shareMyPromoCode();
    void setFriendReferralSuccess();
    // code < 0: the command failed (notice 6); otherwise notice 9.
    void setFriendReferralFailed(int code);
    void exchangeGiftCodeSuccess();
    void exchangeGiftCodeUnavailable();
    void exchangeGiftCodeUsed();
    // Any other answer, or a failed command: the network-error notice.
    void exchangeGiftCodeFailed();
    // The mission dialog's claim: MissionModel::getReward(id, type).
    void getMissionReward(int type, int id);

    // --- posters and account actions (lobby/HallPosters.cpp, lobby/HallAccount.cpp) ---
    // Takes ownership; discarded when its address is too short or its kind
    // was shown within its interval (server clock).
    void addPosterInfo(PosterData* poster);
    // Lowest priority first; equal priorities keep their order.
    void sortPoster();
    PosterData* getFrontPoster() const;
    void frontPosterProceed();
    // One poster per sign-in: the front one goes to the poster dialog.
    void updatePoster();
    void clearPosters();
    // Every accessor back to its start (promotion type -1), the notification,
    // chip and auto-show queues emptied: nothing of an account survives it.
    void resetAccountState();
    size_t getPosterQueueSize() const { return posters_.size(); }
    bool getPosterShown() const { return posterShown_; }
    void setFirstTimeLogin(int v);
    void logout();
    void logoutSucceed();
    void showLogoutNotification();
    void avatarSelected(int index);
    void nameEdited(const std::string& name);
    void showRateNotification();
    void rate(NotificationDialog* dialog);
    // The server kept the old name: the name shown again and text 78.
    void nameChangeRefused();
    // The lobby's answers to the e-mail binding and to sign-out.
    void loginSuccess();
    void loginFailed();
    void logoutFailed();
    void acceptInvite();
    void refuseInvite();
    void getMissionRewardSuccess(int type, int id);
    void getFestivalTradeRes(int result);
    void getMissionRewardFailed();
    void emailLogin(const std::string& email, const std::string& password);
    void emailSignUp(const std::string& email, const std::string& password, const std::string& confirmation);
    void emailLoginError(int code);
    void switchEmailDialogTab(int tab);
    void retryEmailLogin();
    void hideEmailLogin();
    // --- friends, gifts, messages, invitations (defined in social/HallSocial.cpp) ---
    void sendGift(int64_t uid);
    void sendback(int64_t uid);
    void openGift(int64_t uid);
    void giftSendSuccess(int64_t uid);
    void giftOpenSuccess(int64_t uid);
    void giftSendFailed(int64_t uid);
    void giftOpenFailed(int64_t uid);
    void searchUser(const std::string& name);
    void searchUserFail();
    void addFriend(int64_t uid);
    void addFriendSuccess(int64_t uid);
    void addFriendFail(int64_t uid);
    void delFriend(int64_t uid);
    void delFriendSuccess(int64_t uid);
    void acceptAddFriend();
    void refuseAddFriend();
    void sendPrivateMessage(int64_t uid, const std::string& text);
    void msgSendSuccess(int64_t uid, const std::string& text);
    void msgSendFailed(int64_t uid);
    void msgReceived(int64_t uid);
    void delMsg(int64_t uid);
    void showMsgDialogByUID(int64_t uid);
    void showMsgDialogForSys();

    size_t getNotificationQueueSize() const { return notifications_.size(); }
    size_t getChipChangeQueueSize() const { return chipChanges_.size(); }

    void update(float dt) override;

private:
    HallManager() = default;
    void updateChipDisplay();
    void updateNotifications();
    void updateSocialButton();
    void updateMissionButton();
    void updateFriendRequests();
    void updateSNGResult();
    void updateSlotButton();
    void slideAway(NamedLink<void(GameLayerSwitchObserver*)>& slide);
    int64_t chips() const;

    engine::RefPtr<HallLayer> layer_;
    int selectedStakeIndex_ = 0;
    std::deque<int> notifications_;
    std::deque<int64_t> chipChanges_;
    int promotionType_ = -1;
    std::deque<std::unique_ptr<PosterData>> posters_;
    bool posterShown_ = false;
    bool newMsgFlag_ = false;
    bool newGiftFlag_ = false;

    int sngDeskCount_ = 0;
    int64_t sngCost_ = 0;
    int previousEmailDialogTab_ = 0;
    int loginReward_ = 0;
    int loginDayCount_ = 0;
    int loginStyle_ = 0;
    int loginRewardType_ = 0;
    std::vector<int> rewardsVec_;
    bool firstTimeLogin_ = false;
    int64_t refreshPromotionMin_ = 0;
    int64_t refreshPromotionMax_ = 0;
    int bankRuptcyLeft_ = 0;
    int bankRuptcyChip_ = 0;
    bool zrcoinBankruptcyEnable_ = false;
    bool quitMoneyLoaded_ = true;
    std::string myReferralCode_;
    std::string friendReferralCode_;
    int shareMissionType_ = 0;
    int shareMissionId_ = 0;
    std::string shareMissionGameLink_;
    std::string shareMissionPicLink_;
    std::string webLink_;
    bool isBuyinDialogVisible_ = false;
    bool isPrivateMsgDialogVisible_ = false;
};
