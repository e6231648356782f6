/*
 * Holds desk-wide betting values and the community cards, but no per-player records. The inherited
 * handler compares desk and hand first and calls dealInGLThreadAfterAuth() only on a match.
 */
#pragma once
// 70002: the desk after a betting round, with the board. Desk message;
// applied only when its round is the table's current round + 1.
#include <cstdint>
#include <string>
#include <vector>

#include "net/table/AbstractDeskAuthResponse.h"
#include "table/Poker.h"

class ServerDeskDeltaResponse : public AbstractDeskAuthResponse {
public:
    static constexpr int32_t kType = 70002;

    void read(int length, mina::IOBuffer* buffer) override;
    std::string toString() override;
    // Override this one, not dealInGLThread(), or the desk and hand check is bypassed.
    void dealInGLThreadAfterAuth() override;

    int32_t getRound() const { return round_; }
    int32_t getDeskState() const { return deskState_; }
    int64_t getMinRaise() const { return minRaise_; }
    int64_t getCurrentRoundChip() const { return currentRoundChip_; }
    int32_t getNextPosition() const { return nextPosition_; }
    int32_t getCanRaise() const { return canRaise_; }
    int64_t getTotalChip() const { return totalChip_; }
    // The reference lives only as long as the response, which is deleted right after its handler
    // returns; copy the cards to keep them.
    const std::vector<Poker>& getCommunityCards() const { return communityCards_; }

private:
    int32_t round_ = 0;
    int32_t deskState_ = 0;
    int64_t minRaise_ = 0;
    int64_t currentRoundChip_ = 0;
    int32_t nextPosition_ = 0;
    int32_t canRaise_ = 0;
    int64_t totalChip_ = 0;
    std::vector<Poker> communityCards_;
};
