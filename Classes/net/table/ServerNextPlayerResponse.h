/*
 * Carries the next position together with the round and betting values that go with it. The
 * inherited check drops it when its desk or hand is not the current one.
 */
#pragma once
// 17002: whose turn it is and what a raise must be. Desk message.
#include <cstdint>
#include <string>

#include "net/table/AbstractDeskAuthResponse.h"

class ServerNextPlayerResponse : public AbstractDeskAuthResponse {
public:
    static constexpr int32_t kType = 17002;

    void read(int length, mina::IOBuffer* buffer) override;
    std::string toString() override;
    void dealInGLThreadAfterAuth() override;

    int32_t getCurrentRound() const { return currentRound_; }
    int64_t getMinRaise() const { return minRaise_; }
    int64_t getCurrentRoundChip() const { return currentRoundChip_; }
    int32_t getNextPosition() const { return nextPosition_; }
    int32_t getCanRaise() const { return canRaise_; }

private:
    int32_t currentRound_ = 0;
    int64_t minRaise_ = 0;
    // Starts at zero like its neighbours, so a freshly created response holds defined values until
    // read() runs.
    int64_t currentRoundChip_ = 0;
    int32_t nextPosition_ = 0;
    int32_t canRaise_ = 0;
};
