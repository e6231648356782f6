/*
 * Names the desk and the hand being left.
 */
#pragma once
// 50000: leaves the desk.
#include "net/table/BaseRequest.h"

class ClientUserQuitDeskRequest : public BaseRequest {
public:
    ClientUserQuitDeskRequest(int32_t deskNum, int32_t hand) : deskNum_(deskNum), hand_(hand) {}
    int32_t type() override { return 50000; }
    void writeData(mina::IOBuffer* buffer) override;
    // Two int32 fields add 8 bytes to the 16 of the header, 24 in all.
    int32_t dataLength() override { return BaseRequest::dataLength() + 8; }
    std::string toString() override;

private:
    int32_t deskNum_;
    int32_t hand_;
};
