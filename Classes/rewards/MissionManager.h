#pragma once
// The missions of the five tabs (1 daily, 2 event, 3 common, 4 invite,
// 5 festival exchange), the festival bag, and the per-tab "updated" flags
// the mission dialog polls. Also the daily refresh: when the refresh time
// has passed the manager reloads, once until the answer; a failed reload,
// or an answer whose refresh time is already past, clears the marker and
// waits before the next try (30 s, doubling up to 10 min).
// Game thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/JSONHelper.h"
#include "rewards/MissionData.h"

class MissionManager {
public:
    static constexpr int DAILY = 1, EVENT = 2, COMMON = 3, INVITE = 4, FESTIVAL = 5;
    static constexpr int STATE_IN_PROGRESS = 1, STATE_FINISHED = 2, STATE_REWARDED = 4;
    static constexpr int64_t FIRST_BACKOFF_MS = 30'000;
    static constexpr int64_t MAX_BACKOFF_MS = 600'000;
    static constexpr int TRADE_ITEMS_MISSING = 12003;

    static MissionManager* getInstance();

    virtual int getDailyExpireTime() const { return dailyExpireTime_; }
    virtual void setDailyExpireTime(int v) { dailyExpireTime_ = v; }
    virtual bool getDailyRefreshing() const { return dailyRefreshing_; }
    virtual void setDailyRefreshing(bool v) { dailyRefreshing_ = v; }
    virtual bool getNewMissionFlag() const { return newMissionFlag_; }
    virtual void setNewMissionFlag(bool v) { newMissionFlag_ = v; }
    virtual bool getMissionFinishedFlag() const { return missionFinishedFlag_; }
    virtual void setMissionFinishedFlag(bool v) { missionFinishedFlag_ = v; }
    virtual int getFestivalMissionEndTime() const { return festivalEndTime_; }
    virtual void setFestivalMissionEndTime(int v) { festivalEndTime_ = v; }
    virtual const std::string& getFestivalMissionTitleimage() const { return festivalTitleImage_; }
    virtual void setFestivalMissionTitleimage(const std::string& v) { festivalTitleImage_ = v; }
    virtual const std::vector<MissionFestivalItem>& getMyItem() const { return bag_; }
    virtual void setMyItem(std::vector<MissionFestivalItem> v) { bag_ = std::move(v); }

    // --- lists -------------------------------------------------------------------
    const std::vector<std::unique_ptr<MissionData>>& getMissions(int type);
    MissionData* getMissionData(int id, int type);
    void setMissions(int type, std::vector<std::unique_ptr<MissionData>> list);
    void changeMissionState(int type, int id, int state);
    void removeMission(int type, int id);
    bool getMissionUpdate(int type) const;
    void setMissionUpdate(int type, bool flag);
    // The lists reply (at least 7 elements): refresh time, the four lists, the share links.
    void setMissionLists(const JSONNode& reply);
    // The lobby's badges: true once, clearing what they report.
    bool takeFinished();
    bool takeNew();
    void clearMissionLists();

    // --- refresh -------------------------------------------------------------------
    // Entering the lobby: reload and mark every tab.
    void refreshMissions();
    // The lobby's periodic update.
    void update();
    void refreshFailed();
    int64_t getBackoffMillis() const { return backoffMs_; }

    // --- festival -----------------------------------------------------------------
    // The collection state (at least 4 elements): end, title image, bag, exchanges.
    void setCollectInfo(const JSONNode& reply);
    bool isFestivalRunning() const;
    void addMyItem(int itemId);
    bool isItemEnough(const MissionFestivalItem& item) const;
    bool isExchangeEnough(int exchangeId);
    void reduceMyItem(int exchangeId);
    std::vector<MissionFestivalItem> getExchangeNeedItem(int exchangeId);
    // The picture of a collection item's configured icon (the placeholder
    // item when the icon is not a usable name); empty without a configuration.
    std::string getItemIcon(int itemId) const;
    // 0 takes the items; -1 the network notice; 12003 the missing-items notice;
    // then the exchange goes unless `keep`.
    void collectionExchangeResult(int exchangeId, int code, bool keep);

private:
    MissionManager() = default;
    void sendLoad();

    std::map<int, std::vector<std::unique_ptr<MissionData>>> lists_;
    std::map<int, bool> updated_;
    int dailyExpireTime_ = 0;
    bool dailyRefreshing_ = false;
    bool newMissionFlag_ = false;
    bool missionFinishedFlag_ = false;
    int festivalEndTime_ = 0;
    std::string festivalTitleImage_;
    std::vector<MissionFestivalItem> bag_;
    int64_t backoffMs_ = 0;
    int64_t nextTryAt_ = 0;
};
