/*
 * Describes one action by seat, with the chip figures that go with it. The inherited desk and hand
 * check comes first, before the round is considered.
 */
#pragma once
// 20002: a player's action. Applied only when oldRound is the table's current round. Desk message.
#include <cstdint>
#include <string>

#include "net/table/AbstractDeskAuthResponse.h"

class ServerUserChipResponse : public AbstractDeskAuthResponse {
public:
    static constexpr int32_t kType = 20002;

    void read(int length, mina::IOBuffer* buffer) override;
    std::string toString() override;
    void dealInGLThreadAfterAuth() override;

    int32_t getCurrentRound() const { return currentRound_; }
    int32_t getOldRound() const { return oldRound_; }
    int32_t getSeat() const { return seat_; }
    int32_t getAction() const { return action_; }
    int64_t getCurrentRoundChip() const { return currentRoundChip_; }
    int64_t getCurrentHandChip() const { return currentHandChip_; }

private:
    // Two rounds travel in one message; the rule above tests oldRound_, so the two must not be
    // swapped.
    int32_t currentRound_ = 0;
    int32_t oldRound_ = 0;
    int32_t seat_ = 0;
    int32_t action_ = 0;
    int64_t currentRoundChip_ = 0;
    int64_t currentHandChip_ = 0;
};
