/*
 * Carries two integers, an event and a bonus, which the handler passes together to the game
 * manager.
 */
#pragma once
// 26002: the local player's sit-and-go place and prize.
#include <cstdint>
#include <string>

#include "net/table/BaseResponse.h"

class ServerSNGResultResponse : public BaseResponse {
public:
    static constexpr int32_t kType = 26002;

    void read(int length, mina::IOBuffer* buffer) override;
    std::string toString() override;
    void dealInGLThread() override;

    int32_t getEvent() const { return event_; }
    int32_t getBonus() const { return bonus_; }

private:
    int32_t event_ = 0;
    int32_t bonus_ = 0;
};
