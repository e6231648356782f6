#pragma once
// The lobby's calls into the areas that open from it: championship, private
// rooms, shop, sit-and-go, slot machine, lottery, friends, messages,
// missions, the auto-shown dialogs and posters, the special offer, the reward
// dialogs the chip display waits for, and the account actions (avatar, name,
// settings, exchange code, promotion, e-mail sign-in from the lobby, avatar
// upload). Each is named after the owner's operation; an unset one logs
// "not wired: <name>" once and answers false / 0. The owners set theirs in
// ClientWiring; tests replace the whole set with recording ones.
// Game thread only.
#include <cstdint>
#include <string>

#include "common/NamedLink.h"

class GameLayerSwitchObserver;

// The front private-room invitation of the social lists (valid false: none).
struct PrivateInvitation {
    bool valid = false;
    std::string host;
    int port = 0;
    int32_t deskId = 0;
    std::string password;
};

struct HallLinks {
    // --- screens: each slides its screen in, the lobby being left -------------
    NamedLink<void(GameLayerSwitchObserver* from)> slideToChampionship{"ChampionshipManager::slideToChampionship"};
    NamedLink<void(GameLayerSwitchObserver* from)> slideToPrivate{"PrivateRoomManager::slideToPrivate"};
    NamedLink<void(GameLayerSwitchObserver* from)> slideToShop{"ShopManager::slideToShop"};

    // --- championship ------------------------------------------------------
    NamedLink<bool()> showChampionshipBtn{"ChampionshipManager::getShowChampionshipBtn"};
    // Start and end of the current championship, server time in seconds.
    NamedLink<int64_t()> championshipStart{"ChampionshipManager::getStartTime"};
    NamedLink<int64_t()> championshipEnd{"ChampionshipManager::getEndTime"};

    // --- sit and go -----------------------------------------------------------
    NamedLink<void()> showSNGBuyinDialog{"SNGBuyinDialog::show"};
    NamedLink<void(int index)> joinSNG{"HallManager::joinSNG"};
    NamedLink<void(int32_t rank, int32_t bonus)> showSNGResultDialog{"SNGResultDialog::show"};

    // --- slot machine and lottery ---------------------------------------------
    NamedLink<void()> showSlotDialog{"SlotManager::showSlotDialog"};
    NamedLink<bool()> slotDialogVisible{"SlotManager::isSlotDialogVisible"};
    NamedLink<void()> clearSlotDialog{"SlotManager::clearDialog"};
    NamedLink<bool()> slotHasFree{"SlotManager::getHasFree"};
    NamedLink<void()> showLotteryDialog{"LotteryManager::showDialog"};
    NamedLink<bool()> lotteryDialogVisible{"LotteryManager::isDialogVisible"};
    NamedLink<void()> clearLotteryDialog{"LotteryManager::clearDialog"};
    // The coin store over the lobby (the coin poster).
    NamedLink<void()> showLotteryStoreDialog{"LotteryManager::showLotteryStoreDialog"};

    // --- friends and messages -------------------------------------------------
    NamedLink<void()> refreshSocialLists{"SocialManager::refresh"};
    NamedLink<bool()> hasNewGift{"SocialManager::hasNewGift"};
    NamedLink<void()> markMessagesForUpdate{"MessageManager::setNeedUpdate"};
    NamedLink<bool()> hasNewMsg{"MessageManager::hasNewMsg"};
    NamedLink<void()> showSocialDialog{"SocialDialog::show"};
    NamedLink<bool()> socialDialogVisible{"SocialDialog::isVisible"};
    // Whether the social dialog shows its message tab, or its gift tab.
    NamedLink<bool()> socialShowsMessageTab{"SocialDialog::showsMessageTab"};
    NamedLink<bool()> socialShowsGiftTab{"SocialDialog::showsGiftTab"};
    NamedLink<void()> refreshSocialDialog{"SocialDialog::refreshIfMarked"};
    NamedLink<bool()> hasFriendRequest{"SocialManager::hasFrontFriendRequest"};
    NamedLink<bool()> addFriendDialogVisible{"AddFriendDialog::isVisible"};
    NamedLink<void()> showAddFriendDialog{"AddFriendDialog::showFrontRequest"};
    NamedLink<bool()> hasPrivateInvitation{"SocialManager::hasFrontInvitation"};
    NamedLink<bool()> inviteDialogVisible{"PrivateInviteDialog::isVisible"};
    NamedLink<void()> showInviteDialog{"PrivateInviteDialog::showFrontInvitation"};
    NamedLink<PrivateInvitation()> frontInvitation{"SocialManager::getFrontInvite"};
    NamedLink<void()> frontInviteProceed{"SocialManager::frontInviteProceed"};
    // The invitation dialog's answers (HallManager::acceptInvite / refuseInvite).
    NamedLink<void()> acceptInvite{"HallManager::acceptInvite"};
    NamedLink<void()> refuseInvite{"HallManager::refuseInvite"};

    // --- missions ---------------------------------------------------------------
    NamedLink<void()> refreshMissions{"MissionManager::refresh"};
    NamedLink<void()> missionUpdate{"MissionManager::update"};
    // True once when a mission has finished (clears the finished and new marks).
    NamedLink<bool()> takeMissionFinished{"MissionManager::takeFinished"};
    // True once when there is a new mission (clears the new mark).
    NamedLink<bool()> takeNewMission{"MissionManager::takeNew"};
    NamedLink<void()> showMissionDialog{"MissionDialog::show"};
    NamedLink<bool()> missionDialogVisible{"MissionDialog::isVisible"};
    NamedLink<void()> refreshMissionDialog{"MissionDialog::refreshIfMarked"};

    // --- auto-shown dialogs and posters ---------------------------------------
    NamedLink<void()> autoShowUpdate{"HallAutoShowManager::update"};
    NamedLink<void()> autoShowLeaveHall{"HallAutoShowManager::leaveHall"};
    NamedLink<void(int task)> addAutoShowTask{"HallAutoShowManager::addTask"};
    NamedLink<void()> postersUpdate{"HallManager::updatePosters"};
    // The lobby layer, once made, registers the six auto-shown dialogs.
    NamedLink<void()> registerAutoShowDialogs{"HallAutoShowManager::registToAutoShow"};

    // --- special offer and the reward dialogs ----------------------------------
    NamedLink<bool()> specialOfferRunning{"SpecialOfferManager::isSpecialofferIng"};
    NamedLink<bool()> loginRewardDialogVisible{"LoginRewardDialog::isVisible"};
    NamedLink<bool()> dailyOfferDialogVisible{"DailyOfferDialog::isVisible"};
    NamedLink<bool()> bankruptcyDialogVisible{"BankruptcyDialog::isVisible"};
    NamedLink<void()> hideBankruptcyDialog{"BankruptcyDialog::hide"};

    // --- account actions ---------------------------------------------------------
    NamedLink<void()> showAvatarDialog{"AvatarDialog::show"};
    NamedLink<void()> showNameDialog{"NameDialog::show"};
    NamedLink<void()> showSettingsDialog{"SettingsDialog::show"};
    NamedLink<void()> showExchangeCodeDialog{"ExchangeCodeDialog::show"};
    NamedLink<void()> showPromotionDialog{"PromotionDialog::show"};
    // The promotion buttons' dialogs.
    NamedLink<void()> showMonthlyCardDialog{"MonthlyCardDialog::show"};
    NamedLink<void()> showGiftPackDialog{"GiftPackDialog::show"};
    NamedLink<void()> showDailyOfferDialog{"DailyOfferDialog::show"};
    NamedLink<void()> applySettings{"HallLayer::applySettings"};
    // E-mail sign-in from the lobby and the custom avatar's upload.
    NamedLink<void()> loginSuccess{"HallManager::loginSuccess"};
    NamedLink<void()> loginFailed{"HallManager::loginFailed"};
    NamedLink<void()> logoutFailed{"HallManager::logoutFailed"};
    NamedLink<void()> iconUploadSuccess{"HallManager::iconUploadSuccess"};
    NamedLink<void()> iconUploadFail{"HallManager::iconUploadFail"};
    // Sign-out: social, mission and message lists, special offer,
    // championship data and posters.
    NamedLink<void()> clearGameData{"HallManager::clearGameData (lists, offer, championship, posters)"};

    static HallLinks& get();
};
