#pragma once
// What sign-in and the user record hand to screens and models of other areas:
// the lobby, the table scene, configuration and flags, the championship, the
// shop, the rewards, the social lists and the mini-games. Each link names the
// operation it stands for; an unset link is skipped, as if that feature were
// idle. The app wires the ones that exist; tests wire recording fakes.
// Game thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "common/JSONHelper.h"

class GameLayerSwitchObserver;

struct AccountLinks {
    // --- screens ---------------------------------------------------------
    // The lobby's screen owner (HallManager; the placeholder lobby until then).
    std::function<GameLayerSwitchObserver*()> hallScreen;
    // MainGameManager::startMainGame(from): builds the table and slides it in.
    std::function<void(GameLayerSwitchObserver* from)> startMainGame;
    // HallManager::leaveHall and the lobby's game data (desk configurations
    // excepted, which DeskConfigManager owns): social lists, missions,
    // messages, special offer, championship state, posters.
    std::function<void()> leaveHall;
    std::function<void()> clearHallGameData;
    // MainGameManager's leave and clearData (restart with the cover).
    std::function<void()> leaveMainGame;
    // Cached layers dropped by a restart: shop, private rooms, championship.
    std::function<void()> dropCachedLayers;
    // Special offer and championship state back to their start.
    std::function<void()> resetSpecialOffer;
    std::function<void()> resetChampionship;

    // --- login reply -----------------------------------------------------
    // ChargeIdsConfig::getClientType (0 when unknown).
    std::function<int32_t()> clientType;
    // Lobby: the first-login flag (automatic dialogs 1 and 2 unless Facebook).
    std::function<void(bool firstLogin, int32_t loginType)> firstLoginFlag;
    // Lobby: suggest-update notice (text 169) and a poster (type 2, one day).
    std::function<void()> suggestUpdate;
    std::function<void(const std::string& text)> updatePoster;

    // --- models loaded after login (LoginManager::loadModels) ------------
    // ConfigModel: init, local configuration, request.
    std::function<void()> loadConfigs;
    // ChampionshipManager's configuration request.
    std::function<void()> loadChampionshipCfg;
    // FlagModel's poll on or off.
    std::function<void(bool on)> setFlagPolling;

    // --- batch load owners, in the order their elements are processed ----
    std::function<void(const JSONNode&)> sysMessages;        // 25, MessageManager::setSysMessages
    std::function<void(const JSONNode&)> slotConfig;         // 23, SlotManager
    std::function<void(const JSONNode&)> lotteryConfig;      // 28, LotteryManager
    std::function<void(const JSONNode&)> coinPoster;         // 30, PosterManager
    std::function<void(const JSONNode&)> webLinkPoster;      // 31, PosterManager
    std::function<void(const JSONNode&)> jackpot;            // 24, SlotManager
    std::function<void(const JSONNode&)> dailyReward;        // 20, DailyRewardManager
    std::function<void(const JSONNode&)> dailyOffer;         // 1, ShopManager
    std::function<void(const JSONNode&)> chipDiscount;       // 2, ShopManager
    std::function<void(const JSONNode&)> referral;           // 7, ReferralManager
    std::function<void(const JSONNode&)> promotionPacks;     // 22, ShopManager
    // 16 with 5 (type 4, one day) and 14 with 15 (type 0, seconds, 5000).
    std::function<void(const std::string& text, int64_t value)> dayPoster;
    std::function<void(const std::string& text, int64_t seconds)> timedPoster;
    std::function<void(int64_t start, int64_t second)> specialOffer;  // 13, 12
    std::function<void(int64_t seconds)> ticketTimeLeft;     // 6, ChampionshipManager
    std::function<void(int32_t count)> ticketCountLeft;      // 18
    std::function<void(const JSONNode&)> missions;           // 17, MissionManager
    std::function<void(const JSONNode&)> collections;        // 26
    std::function<void(const JSONNode&)> friends;            // 4, FriendManager
    std::function<void(int32_t chances, int64_t chips)> bankruptcy;  // 8, 9
    std::function<void(bool enabled)> coinBankruptcy;        // 29
    std::function<void(bool purchased, int64_t value)> shopInfo;     // 10, 11
    std::function<void()> sortPosters;                       // PosterManager::sortPoster
    std::function<void()> loadGifts;                         // GiftManager's request
    std::function<void()> readStoredMessages;                // MessageManager::readMsgFromLocal
    // 19: the desk the player still sits at. Reconnects and starts the table.
    std::function<void(const std::string& host, int port, int32_t gameMode)> backToDesk;

    // --- user record -----------------------------------------------------
    // Lobby: quit money loaded, rate notice, promotion refresh.
    std::function<void()> quitMoneyLoaded;
    std::function<void()> showRateNotice;
    std::function<void(int64_t before, int64_t now)> refreshPromotion;
    // The after-desk reply's missions (MissionManager).
    std::function<void(const JSONNode&)> afterDeskMissions;
    // Pre-download of the seasonal pictures (DownLoadManager).
    std::function<void(const std::string& url)> preDownload;
    // The local file of a pre-downloaded picture, empty while it is not there.
    std::function<std::string(const std::string& url)> predownloadedPath;
    // The lobby's avatar choice (0 to 6 built-in, 7 the picked photo); the
    // host's photo picker reaches it with 7.
    std::function<void(int index)> avatarSelected;

    static AccountLinks& get();
};
