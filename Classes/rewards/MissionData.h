/*
 * Plain value holders passed from the reply parser to the dialog. The parser fills a fresh object
 * through the setters, the manager keeps it in a list of base class pointers, and the dialog reads
 * it when it builds rows. A festival exchange travels in the same lists and adds the items it
 * costs.
 */
#pragma once
// One mission as the server lists it, a festival exchange, and a bag item.
#include <cstdint>
#include <string>
#include <vector>

class MissionData {
public:
    // Lists own festival entries through MissionData pointers, so deletion needs a virtual
    // destructor. It also makes the dynamic_cast back to MissionFestivalData possible.
    virtual ~MissionData() = default;
    virtual int getMissionId() const { return id_; }
    virtual void setMissionId(int v) { id_ = v; }
    virtual int getMissionType() const { return type_; }
    virtual void setMissionType(int v) { type_ = v; }
    virtual int getExpireTime() const { return expireTime_; }
    virtual void setExpireTime(int v) { expireTime_ = v; }
    virtual int getRewardType() const { return rewardType_; }
    virtual void setRewardType(int v) { rewardType_ = v; }
    virtual int64_t getMissionReward() const { return reward_; }
    virtual void setMissionReward(int64_t v) { reward_ = v; }
    virtual int64_t getFBShareReward() const { return shareReward_; }
    virtual void setFBShareReward(int64_t v) { shareReward_ = v; }
    virtual int getMissionState() const { return state_; }
    virtual void setMissionState(int v) { state_ = v; }
    virtual int64_t getCurNum() const { return current_; }
    virtual void setCurNum(int64_t v) { current_ = v; }
    virtual int64_t getTotalNum() const { return total_; }
    virtual void setTotalNum(int64_t v) { total_ = v; }
    virtual bool getShowTime() const { return showTime_; }
    virtual void setShowTime(bool v) { showTime_ = v; }
    virtual const std::string& getImageUrl() const { return imageUrl_; }
    virtual void setImageUrl(const std::string& v) { imageUrl_ = v; }
    virtual const std::string& getDescription() const { return description_; }
    virtual void setDescription(const std::string& v) { description_ = v; }

private:
    int id_ = -1;
    int type_ = -1;
    // In seconds on the server's clock; the dialog subtracts the server time from it.
    int expireTime_ = 0;
    int rewardType_ = 1;
    int64_t reward_ = 0;
    int64_t shareReward_ = 0;
    // The -1 matches none of MissionManager's state constants.
    int state_ = -1;
    int64_t current_ = 0;
    int64_t total_ = 0;
    bool showTime_ = false;
    std::string imageUrl_;
    std::string description_;
};

struct MissionFestivalItem {
    int itemId = 0;
    int count = 0;
    bool operator==(const MissionFestivalItem&) const = default;
};

class MissionFestivalData : public MissionData {
public:
    const std::vector<MissionFestivalItem>& getItemNeed() const { return need_; }
    // Takes the vector by value and moves it in, so a temporary is not copied.
    void setItemNeed(std::vector<MissionFestivalItem> v) { need_ = std::move(v); }

private:
    std::vector<MissionFestivalItem> need_;
};
