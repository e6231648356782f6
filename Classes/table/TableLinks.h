#pragma once
// The hand flow's calls into the screens and models of other areas (lobby,
// championship, shop, chat block list, festival, special offers, hand
// records, desk configuration, joining, usage reports). Each operation is
// named after the owner's operation it stands for; until the owner is wired
// in, a default logs "not wired: <name>" once and does nothing (or answers
// "none"). Tests replace the whole set with a recording one.
#include <cstdint>
#include <optional>

#include "common/NamedLink.h"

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
    virtual void slideToHall(GameLayerSwitchObserver* /*from*/, int /*animationType*/) {
        notWired("HallManager::slideToHall");
    }
    virtual void slideToChampionship(GameLayerSwitchObserver* /*from*/, int /*animationType*/) {
        notWired("ChampionshipManager::slideToChampionship");
    }
    virtual void slideToShop(GameLayerSwitchObserver* /*from*/, int /*animationType*/) {
        notWired("ShopManager::slideToShop");
    }

    // Lobby and championship notices and the money reload after leaving.
    virtual void setQuitMoneyLoaded(bool /*loaded*/) { notWired("HallManager::setQuitMoneyLoaded"); }
    virtual void addHallNotification(int /*id*/) { notWired("HallManager::addNotification"); }
    virtual void addChampionshipNotification(int /*id*/) { notWired("ChampionshipManager::addNotification"); }
    virtual int32_t getChampionshipScore(int32_t /*rank*/) {
        notWired("ChampionshipManager::getScore");
        return 0;
    }
    virtual void loadUserInfoAfterGame() { notWired("UserModel::loadUserInfoAfterGame"); }

    // Desk configuration by desk type (DeskConfigManager), none when unknown.
    virtual std::optional<DeskConfigValues> getDeskConfig(int32_t /*deskType*/) {
        notWired("DeskConfigManager::getDeskConfig");
        return std::nullopt;
    }

    // Joining (GameModel::joinDesk, addJoinDeskRequest and the private-join flag).
    // The defaults go through GameModel.
    virtual void joinDesk(int32_t deskType, int64_t buyIn);
    virtual void addJoinDeskRequest();
    virtual bool isPrivateJoin() const;
    virtual void setPrivateJoin(bool on);

    // Chat, gifts and festival drops at the table.
    virtual void readChatBlocksFromLocal() { notWired("BlacklistManager::readChatBlocksFromLocal"); }
    virtual void saveChatBlocks() { notWired("BlacklistManager::saveChatBlocks"); }
    // MissionManager's festival end time against the server time.
    virtual bool isFestivalRunning() {
        notWired("MissionManager::isFestivalRunning");
        return false;
    }
    virtual void showPendingFestivalItem() { notWired("MissionCollectManager::showPendingItem"); }
    // Chat controller quit, gift and festival flights stopped.
    virtual void stopChatAndGifts() { notWired("ChatManager::quit"); }

    // Hand records.
    virtual void addHandResultToRecords() { notWired("RecordManager::addHandResult"); }
    virtual bool getNeedUpdateRecord() {
        notWired("RecordManager::getNeedUpdateRecord");
        return false;
    }
    virtual void setNeedUpdateRecord(bool /*need*/) { notWired("RecordManager::setNeedUpdateRecord"); }
    virtual void clearRecords() { notWired("RecordManager::clearRecords"); }

    virtual void randomSpecialOffer() { notWired("SpecialOfferManager::randomSpecialOffer"); }

    // Usage reports of the local player's hand result.
    virtual void reportGain(int64_t /*chips*/) { notWired("Analytics::reportGain"); }
    virtual void reportCost(int64_t /*chips*/) { notWired("Analytics::reportCost"); }

protected:
    static void notWired(const char* name) { named_link::reportNotWired(name); }
};
