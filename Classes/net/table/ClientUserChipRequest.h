/*
 * Ties an action and its chips to the desk, hand and round it was made in.
 */
#pragma once
// 20000: the player's action (1 fold, 2 check, 3 call, 4 raise, 5 all in).
#include "net/table/BaseRequest.h"

class ClientUserChipRequest : public BaseRequest {
public:
    ClientUserChipRequest(int32_t deskNum, int32_t hand, int32_t curRound, int32_t actionType, int64_t chip)
        : deskNum_(deskNum), hand_(hand), curRound_(curRound), actionType_(actionType), chip_(chip) {}
    int32_t type() override { return 20000; }
    void writeData(mina::IOBuffer* buffer) override;
    // Four int32 fields take 16 bytes and chip_ takes 8, so with the header it is 40.
    int32_t dataLength() override { return BaseRequest::dataLength() + 24; }
    std::string toString() override;

private:
    int32_t deskNum_;
    int32_t hand_;
    int32_t curRound_;
    int32_t actionType_;
    int64_t chip_;
};
