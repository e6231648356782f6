/*
 * Holds a snapshot of one desk: its positions, betting values, community cards and a list of
 * player records. Because it derives straight from BaseResponse, its own dealInGLThread() is the
 * entry point on the game thread.
 */
#pragma once
// 40002: the full state of a desk, sent at the start of every hand and to a
// player who joins or returns. It carries its own desk number (no desk
// prefix) and is applied without the desk-and-hand check.
#include <cstdint>
#include <string>
#include <vector>

#include "net/table/BaseResponse.h"
#include "table/Poker.h"

class ServerDeskInfoResponse : public BaseResponse {
public:
    static constexpr int32_t kType = 40002;
    // Not interchangeable with sizeof(PlayerData): the fields of that struct add up to 8 + 4 + 8 +
    // 4 + 8 = 32 bytes before padding.
    static constexpr int kPlayerRecordSize = 34;

    struct PlayerData {
        int64_t uid = 0;
        int32_t seat = 0;
        int64_t handChip = 0;
        int32_t state = 0;
        int64_t roundChip = 0;
    };

    void read(int length, mina::IOBuffer* buffer) override;
    std::string toString() override;
    void dealInGLThread() override;

    int32_t getNeedDealing() const { return needDealing_; }
    int32_t getDeskNum() const { return deskNum_; }
    int32_t getHand() const { return hand_; }
    int32_t getDeskState() const { return deskState_; }
    int64_t getMinRaise() const { return minRaise_; }
    int32_t getDealerPosition() const { return dealerPosition_; }
    int32_t getSmallBlindPosition() const { return smallBlindPosition_; }
    int32_t getBigBlindPosition() const { return bigBlindPosition_; }
    int32_t getSmallBlind() const { return smallBlind_; }
    int32_t getCurrentRound() const { return currentRound_; }
    int64_t getCurrentRoundChip() const { return currentRoundChip_; }
    int32_t getNextPosition() const { return nextPosition_; }
    int32_t getCanRaise() const { return canRaise_; }
    int32_t getCountDownTime() const { return countDownTime_; }
    int64_t getCurrentTotalChip() const { return currentTotalChip_; }
    const std::vector<Poker>& getCommunityCards() const { return communityCards_; }
    // Refers to the response's own vector, so the records must be copied by whoever needs them
    // after the handler.
    const std::vector<PlayerData>& getPlayerDatas() const { return playerDatas_; }

private:
    int32_t needDealing_ = 0;
    int32_t deskNum_ = 0;
    int32_t hand_ = 0;
    int32_t deskState_ = 0;
    int64_t minRaise_ = 0;
    int32_t dealerPosition_ = 0;
    int32_t smallBlindPosition_ = 0;
    int32_t bigBlindPosition_ = 0;
    // Only 32 bits wide, unlike the chip amounts around it. Widen it before multiplying: 20000000
    // * 200 is 4000000000, which does not fit in an int32_t.
    int32_t smallBlind_ = 0;
    int32_t currentRound_ = 0;
    int64_t currentRoundChip_ = 0;
    int32_t nextPosition_ = 0;
    int32_t canRaise_ = 0;
    int32_t countDownTime_ = 0;
    int64_t currentTotalChip_ = 0;
    std::vector<Poker> communityCards_;
    std::vector<PlayerData> playerDatas_;
};
