/*
 * Pairs a seat with two cards. The inherited desk and hand check runs before the handler, so cards
 * queued for an earlier hand are not applied to the current one.
 */
#pragma once
// 30001: two hole cards of the player at a seat. Desk message.
#include <cstdint>
#include <string>

#include "net/table/AbstractDeskAuthResponse.h"
#include "table/Poker.h"

class ServerHoleCardResponse : public AbstractDeskAuthResponse {
public:
    static constexpr int32_t kType = 30001;

    void read(int length, mina::IOBuffer* buffer) override;
    std::string toString() override;
    void dealInGLThreadAfterAuth() override;

    int32_t getSeat() const { return seat_; }
    const Poker& getCard1() const { return card1_; }
    const Poker& getCard2() const { return card2_; }

private:
    int32_t seat_ = 0;
    Poker card1_;
    Poker card2_;
};
