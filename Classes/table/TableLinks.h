#pragma once
// The hand flow's calls into the screens and models of other areas (lobby,
// championship, shop, chat block list, festival, special offers, hand
// records, desk configuration, joining, usage reports). Each operation is
// named after the owner's operation it stands for; the defaults do nothing
// (or answer "none") until the owner is wired in, and tests replace the
// whole set with a recording one.
#include <cstdint>
#include <optional>

class GameLayerSwitchObserver;

class TableLinks {
public:
    struct DeskConfigValues {
        int64_t minBuyIn = 0;
        int64_t maxBuyIn = 0;
    };

    virtual ~TableLinks() = default;

    // Screens. The default slide goes through GameLayerManager.
    virtual void slideToLayer(GameLayerSwitchObserver* from, GameLayerSwitchObserver* to, int animationType);
    virtual void slideToHall(GameLayerSwitchObserver* /*from*/, int /*animationType*/) {}          // HallManager
    virtual void slideToChampionship(GameLayerSwitchObserver* /*from*/, int /*animationType*/) {}  // ChampionshipManager
    virtual void slideToShop(GameLayerSwitchObserver* /*from*/, int /*animationType*/) {}          // ShopManager

    // Lobby and championship notices and the money reload after leaving.
    virtual void setQuitMoneyLoaded(bool /*loaded*/) {}        // HallManager::setQuitMoneyLoaded
    virtual void addHallNotification(int /*id*/) {}            // HallManager::addNotification
    virtual void addChampionshipNotification(int /*id*/) {}    // ChampionshipManager::addNotification
    virtual int32_t getChampionshipScore(int32_t /*rank*/) { return 0; }
    virtual void loadUserInfoAfterGame() {}                    // UserModel::loadUserInfoAfterGame

    // Desk configuration by desk type (DeskConfigManager), none when unknown.
    virtual std::optional<DeskConfigValues> getDeskConfig(int32_t /*deskType*/) { return std::nullopt; }

    // Joining (GameModel::joinDesk, addJoinDeskRequest and the private-join flag).
    // The defaults go through GameModel.
    virtual void joinDesk(int32_t deskType, int64_t buyIn);
    virtual void addJoinDeskRequest();
    virtual bool isPrivateJoin() const;
    virtual void setPrivateJoin(bool on);

    // Chat, gifts and festival drops at the table.
    virtual void readChatBlocksFromLocal() {}   // BlacklistManager
    virtual void saveChatBlocks() {}            // BlacklistManager
    virtual bool isFestivalRunning() { return false; }  // MissionManager end time vs server time
    virtual void showPendingFestivalItem() {}
    virtual void stopChatAndGifts() {}          // chat controller quit, gift and festival flights stopped

    // Hand records.
    virtual void addHandResultToRecords() {}    // RecordManager
    virtual bool getNeedUpdateRecord() { return false; }
    virtual void setNeedUpdateRecord(bool /*need*/) {}
    virtual void clearRecords() {}

    virtual void randomSpecialOffer() {}        // SpecialOfferManager

    // Usage reports of the local player's hand result.
    virtual void reportGain(int64_t /*chips*/) {}
    virtual void reportCost(int64_t /*chips*/) {}
};
