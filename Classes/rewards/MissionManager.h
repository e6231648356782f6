#pragma once
// Missions and festival collections. For now it holds the festival part the
// table needs: the festival's end time and title picture, and the bag of
// collected items (item id, count). Game thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "common/JSONHelper.h"

class MissionFestivalItem {
public:
    MissionFestivalItem() = default;
    MissionFestivalItem(int32_t itemId, int32_t count) : itemID_(itemId), count_(count) {}
    virtual ~MissionFestivalItem() = default;
    virtual int32_t getItemID() const { return itemID_; }
    virtual void setItemID(int32_t value) { itemID_ = value; }
    virtual int32_t getCount() const { return count_; }
    virtual void setCount(int32_t value) { count_ = value; }

private:
    int32_t itemID_ = 0;
    int32_t count_ = 0;
};

class MissionManager {
public:
    static constexpr int32_t TYPE_FESTIVAL = 5;

    static MissionManager* getInstance();
    virtual ~MissionManager() = default;

    virtual int32_t getFestivalMissionEndTime() const { return festivalEndTime_; }
    virtual void setFestivalMissionEndTime(int32_t value) { festivalEndTime_ = value; }
    virtual std::string getFestivalMissionTitleimage() const { return festivalTitleImage_; }
    virtual void setFestivalMissionTitleimage(const std::string& value) { festivalTitleImage_ = value; }
    virtual const std::vector<MissionFestivalItem>& getMyItem() const { return myItems_; }
    virtual void setMyItem(const std::vector<MissionFestivalItem>& items) { myItems_ = items; }

    // The collection state ([end time, title image, flat bag list, ...]),
    // read only with at least 4 elements: batch element 26 and its reload.
    void setCollectionState(const JSONNode& state);
    // One more of the item in the bag; the festival tab is marked updated.
    void addMyItem(int32_t itemId);
    bool getMissionUpdate(int32_t type) const { return type == TYPE_FESTIVAL && festivalUpdated_; }
    void setMissionUpdate(int32_t type, bool flag) {
        if (type == TYPE_FESTIVAL) festivalUpdated_ = flag;
    }

protected:
    MissionManager() = default;

private:
    int32_t festivalEndTime_ = 0;
    std::string festivalTitleImage_;
    std::vector<MissionFestivalItem> myItems_;
    bool festivalUpdated_ = false;
};
