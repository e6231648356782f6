/*
 * Describes one seated player by uid, seat, chips and state; the handler copies these into the
 * player record for that seat, after the inherited desk and hand check.
 */
#pragma once
// 10002: a player sat down at the desk. Desk message.
#include <cstdint>
#include <string>

#include "net/table/AbstractDeskAuthResponse.h"

class ServerNewPlayerResponse : public AbstractDeskAuthResponse {
public:
    static constexpr int32_t kType = 10002;

    void read(int length, mina::IOBuffer* buffer) override;
    std::string toString() override;
    void dealInGLThreadAfterAuth() override;

    int64_t getUid() const { return uid_; }
    int32_t getSeat() const { return seat_; }
    int64_t getHandchip() const { return handchip_; }
    int32_t getState() const { return state_; }

private:
    int64_t uid_ = 0;
    int32_t seat_ = 0;
    int64_t handchip_ = 0;
    int32_t state_ = 0;
};
