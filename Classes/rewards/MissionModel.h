#pragma once
// The mission and collection commands: loading the lists, claiming a
// reward (id, type; sent as [id, type]), the share reward, loading the
// festival and trading an exchange. Rewards arriving at a table leave the
// chip figure to the table. Game thread only.
#include <functional>
#include <string>

#include "net/gateway/BaseModel.h"

class MissionModel : public BaseModel {
public:
    static MissionModel* getInstance();

    void loadMissions();
    void getReward(int id, int type);
    void getFBShare(int id, int type);
    void loadCollectInfo();
    void tradeItem(int exchangeId);

    // The lobby's mission dialog hears of claims and trades (HallManager forwarders).
    struct Listener {
        std::function<void(int type, int id)> rewardSuccess;
        std::function<void(int type, int id)> rewardFailed;
        std::function<void(int result)> tradeFinished;
    };
    Listener& listener() { return listener_; }

    void requestFailed(Command* command) override;
    void processResult(const std::string& method, const JSONNode& result, Command* command) override;

private:
    MissionModel() = default;
    Listener listener_;
};

// The festival half of the same server commands, by its own name.
using CollectModel = MissionModel;
