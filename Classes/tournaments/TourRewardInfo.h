#pragma once
// One line of the championship's reward table: ranks RankMin to RankMax
// (counted from 1) each receive RewardNum chips. The server sends 0-based
// pairs; fromServer converts them.
#include <cstdint>

class TourRewardInfo {
public:
    TourRewardInfo() = default;
    static TourRewardInfo fromServer(int a, int b, int reward) {
        TourRewardInfo info;
        info.setRankMin(a + 1);
        info.setRankMax(b + 1);
        info.setRewardNum(reward);
        return info;
    }
    virtual ~TourRewardInfo() = default;

    virtual int getRankMin() const { return rankMin_; }
    virtual void setRankMin(int v) { rankMin_ = v; }
    virtual int getRankMax() const { return rankMax_; }
    virtual void setRankMax(int v) { rankMax_ = v; }
    virtual int getRewardNum() const { return rewardNum_; }
    virtual void setRewardNum(int v) { rewardNum_ = v; }

private:
    int rankMin_ = 0;
    int rankMax_ = 0;
    int rewardNum_ = 0;
};
