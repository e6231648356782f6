#pragma once
// 24003: every player's profile after a hand, 52 bytes per record. The
// records are kept as temporary seat records (setDataAfterGame).
#include <cstdint>
#include <string>
#include <vector>

#include "net/table/BaseResponse.h"
#include "table/Player.h"

class ServerUserDataRefreshResponse : public BaseResponse {
public:
    static constexpr int32_t kType = 24003;
    static constexpr int kRecordSize = 52;

    void read(int length, mina::IOBuffer* buffer) override;
    std::string toString() override { return "ServerUserDataRefreshResponse"; }
    void dealInGLThread() override;

    const std::vector<Player>& getPlayerDatas() const { return playerDatas_; }

private:
    std::vector<Player> playerDatas_;
};
