/*
 * Identifies the player who left by uid and seat. UserQuitDeskResponse (50003) is a separate
 * message with a reason code and no inherited desk check.
 */
#pragma once
// 50002: a player left the desk. Desk message.
#include <cstdint>
#include <string>

#include "net/table/AbstractDeskAuthResponse.h"

class ServerUserQuitDeskResponse : public AbstractDeskAuthResponse {
public:
    static constexpr int32_t kType = 50002;

    void read(int length, mina::IOBuffer* buffer) override;
    std::string toString() override;
    void dealInGLThreadAfterAuth() override;

    int64_t getUserID() const { return userID_; }
    int32_t getSeat() const { return seat_; }

private:
    int64_t userID_ = 0;
    int32_t seat_ = 0;
};
