#pragma once
// What sign-in and the user record hand to screens and models of other areas:
// the lobby, the table scene, configuration and flags, the championship, the
// shop, the rewards, the social lists and the mini-games. Each link names the
// operation it stands for; an unset link logs "not wired: <name>" once and
// answers nothing. The app wires the ones that exist (ClientWiring); tests
// wire recording fakes.
// Game thread only.
#include <cstdint>
#include <string>

#include "common/JSONHelper.h"
#include "common/NamedLink.h"

class GameLayerSwitchObserver;

struct AccountLinks {
    // --- screens ---------------------------------------------------------
    // The lobby's screen owner (HallManager; the placeholder lobby until then).
    NamedLink<GameLayerSwitchObserver*()> hallScreen{"HallManager::getInstance"};
    // MainGameManager::startMainGame(from): builds the table and slides it in.
    NamedLink<void(GameLayerSwitchObserver* from)> startMainGame{"MainGameManager::startMainGame"};
    // HallManager::leaveHall and the lobby's game data (desk configurations
    // excepted, which DeskConfigManager owns): social lists, missions,
    // messages, special offer, championship state, posters.
    NamedLink<void()> leaveHall{"HallManager::leaveHall"};
    NamedLink<void()> clearHallGameData{"HallManager::clearGameData"};
    // MainGameManager's leave and clearData (restart with the cover).
    NamedLink<void()> leaveMainGame{"MainGameManager::clearData"};
    // Cached layers dropped by a restart: shop, private rooms, championship.
    NamedLink<void()> dropCachedLayers{"CachedLayers::drop"};
    // Sign-out: the same, but the screen on stage (being slid away) stays.
    NamedLink<void()> dropIdleLayers{"CachedLayers::dropIdle"};
    // Special offer and championship state back to their start.
    NamedLink<void()> resetSpecialOffer{"SpecialOfferManager::reset"};
    NamedLink<void()> resetChampionship{"ChampionshipManager::reset"};

    // --- login reply -----------------------------------------------------
    // ChargeIdsConfig::getClientType (0 when unknown).
    NamedLink<int32_t()> clientType{"ChargeIdsConfig::getClientType"};
    // Lobby: the first-login flag (automatic dialogs 1 and 2 unless Facebook).
    NamedLink<void(bool firstLogin, int32_t loginType)> firstLoginFlag{"HallManager::setFirstLoginFlag"};
    // Lobby: suggest-update notice (text 169) and a poster (type 2, one day).
    NamedLink<void()> suggestUpdate{"HallManager::suggestUpdate"};
    NamedLink<void(const std::string& text)> updatePoster{"PosterManager::addUpdatePoster"};

    // --- models loaded after login (LoginManager::loadModels) ------------
    // ConfigModel: init, local configuration, request.
    NamedLink<void()> loadConfigs{"ConfigModel::load"};
    // ChampionshipManager's configuration request.
    NamedLink<void()> loadChampionshipCfg{"ChampionshipManager::loadConfig"};
    // FlagModel's poll on or off.
    NamedLink<void(bool on)> setFlagPolling{"FlagModel::setPolling"};

    // --- batch load owners, in the order their elements are processed ----
    NamedLink<void(const JSONNode&)> sysMessages{"MessageManager::setSysMessages"};        // 25, MessageManager::setSysMessages
    NamedLink<void(const JSONNode&)> slotConfig{"SlotManager::setConfig"};         // 23, SlotManager
    NamedLink<void(const JSONNode&)> lotteryConfig{"LotteryManager::setConfig"};      // 28, LotteryManager
    NamedLink<void(const JSONNode&)> coinPoster{"PosterManager::setCoinPoster"};         // 30, PosterManager
    NamedLink<void(const JSONNode&)> webLinkPoster{"PosterManager::setWebLinkPoster"};      // 31, PosterManager
    NamedLink<void(const JSONNode&)> jackpot{"SlotManager::setJackpot"};            // 24, SlotManager
    NamedLink<void(const JSONNode&)> dailyReward{"DailyRewardManager::setData"};        // 20, DailyRewardManager
    NamedLink<void(const JSONNode&)> dailyOffer{"ShopManager::setDailyOffer"};         // 1, ShopManager
    NamedLink<void(const JSONNode&)> chipDiscount{"ShopManager::setChipDiscount"};       // 2, ShopManager
    NamedLink<void(const JSONNode&)> referral{"ReferralManager::setData"};           // 7, ReferralManager
    NamedLink<void(const JSONNode&)> promotionPacks{"ShopManager::setPromotionPacks"};     // 22, ShopManager
    // 16 with 5 (type 4, one day) and 14 with 15 (type 0, seconds, 5000).
    NamedLink<void(const std::string& text, int64_t value)> dayPoster{"PosterManager::addDayPoster"};
    NamedLink<void(const std::string& text, int64_t seconds)> timedPoster{"PosterManager::addTimedPoster"};
    NamedLink<void(int64_t start, int64_t second)> specialOffer{"SpecialOfferManager::setOffer"};  // 13, 12
    NamedLink<void(int64_t seconds)> ticketTimeLeft{"ChampionshipManager::setTicketTimeLeft"};     // 6, ChampionshipManager
    NamedLink<void(int32_t count)> ticketCountLeft{"ChampionshipManager::setTicketCountLeft"};      // 18
    NamedLink<void(const JSONNode&)> missions{"MissionManager::setMissions"};           // 17, MissionManager
    NamedLink<void(const JSONNode&)> collections{"MissionManager::setCollections"};        // 26
    NamedLink<void(const JSONNode&)> friends{"FriendManager::setFriends"};            // 4, FriendManager
    NamedLink<void(int32_t chances, int64_t chips)> bankruptcy{"BankruptcyManager::setData"};  // 8, 9
    NamedLink<void(bool enabled)> coinBankruptcy{"BankruptcyManager::setCoinEnabled"};        // 29
    NamedLink<void(bool purchased, int64_t value)> shopInfo{"ShopManager::setShopInfo"};     // 10, 11
    NamedLink<void()> sortPosters{"PosterManager::sortPoster"};                       // PosterManager::sortPoster
    NamedLink<void()> loadGifts{"GiftManager::loadGifts"};                         // GiftManager's request
    NamedLink<void()> readStoredMessages{"MessageManager::readMsgFromLocal"};                // MessageManager::readMsgFromLocal
    // 19: the desk the player still sits at. Reconnects and starts the table.
    NamedLink<void(const std::string& host, int port, int32_t gameMode)> backToDesk{"GameModel::backToDesk"};

    // --- user record -----------------------------------------------------
    // Lobby: quit money loaded, rate notice, promotion refresh.
    NamedLink<void()> quitMoneyLoaded{"HallManager::setQuitMoneyLoaded"};
    NamedLink<void()> showRateNotice{"HallManager::showRateNotice"};
    NamedLink<void(int64_t before, int64_t now)> refreshPromotion{"HallManager::refreshPromotion"};
    // The after-desk reply's missions (MissionManager).
    NamedLink<void(const JSONNode&)> afterDeskMissions{"MissionManager::setAfterDeskMissions"};
    // Pre-download of the seasonal pictures (DownLoadManager).
    NamedLink<void(const std::string& url)> preDownload{"DownLoadManager::preDownload"};
    // The local file of a pre-downloaded picture, empty while it is not there.
    NamedLink<std::string(const std::string& url)> predownloadedPath{"DownLoadManager::predownloadedPath"};
    // The lobby's avatar choice (0 to 6 built-in, 7 the picked photo); the
    // host's photo picker reaches it with 7.
    NamedLink<void(int index)> avatarSelected{"HallManager::avatarSelected"};
    // The server refused a new name (the old one is back in the record).
    NamedLink<void()> nameChangeRefused{"HallManager::nameChangeRefused"};

    static AccountLinks& get();
};
