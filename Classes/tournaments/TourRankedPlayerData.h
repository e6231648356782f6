/*
 * Holds one player's line as plain values behind virtual getters and setters, with no checks: what
 * a setter is given is what its getter returns.
 */
#pragma once
// One player of the championship's rank list. Rank counts from 0 (first).
#include <cstdint>
#include <string>

class TourRankedPlayerData {
public:
    virtual ~TourRankedPlayerData() = default;

    virtual int64_t getUid() const { return uid_; }
    virtual void setUid(int64_t v) { uid_ = v; }
    // The reference points at the member itself, so it lives no longer than this object and
    // changes with setName.
    virtual const std::string& getName() const { return name_; }
    virtual void setName(const std::string& v) { name_ = v; }
    virtual int getScore() const { return score_; }
    virtual void setScore(int v) { score_ = v; }
    virtual int getRank() const { return rank_; }
    virtual void setRank(int v) { rank_ = v; }
    virtual const std::string& getIcon() const { return icon_; }
    virtual void setIcon(const std::string& v) { icon_ = v; }
    virtual int getReward() const { return reward_; }
    virtual void setReward(int v) { reward_ = v; }
    virtual const std::string& getFacebookID() const { return facebookId_; }
    virtual void setFacebookID(const std::string& v) { facebookId_ = v; }

private:
    int64_t uid_ = 0;
    std::string name_;
    int score_ = 0;
    // Until setRank runs, a record reads the same as first place, since 0 is a real rank.
    int rank_ = 0;
    std::string icon_;
    int reward_ = 0;
    std::string facebookId_;
};
