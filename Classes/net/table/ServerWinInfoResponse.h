#pragma once
// 60002: the result of a hand, one record per winner or shown hand. Desk
// message. A record carries its card-used mask only when its hand type is
// above 1 (28 bytes, else 27 and the mask is 0). The records are kept as
// temporary seat records (seat and win fields).
#include <cstdint>
#include <string>
#include <vector>

#include "net/table/AbstractDeskAuthResponse.h"
#include "table/Player.h"

class ServerWinInfoResponse : public AbstractDeskAuthResponse {
public:
    static constexpr int32_t kType = 60002;

    void read(int length, mina::IOBuffer* buffer) override;
    std::string toString() override;
    void dealInGLThreadAfterAuth() override;

    int32_t getCount() const { return count_; }
    const std::vector<Player>& getWinInfos() const { return winInfos_; }

private:
    int32_t count_ = 0;
    std::vector<Player> winInfos_;
};
