/*
 * Pairs a chat text with its desk number.
 */
#pragma once
// 14000: a chat line to the desk.
#include <string>

#include "net/table/BaseRequest.h"

class ClientUserMsgRequest : public BaseRequest {
public:
    // The text is taken by value and moved in, so the request owns its copy.
    ClientUserMsgRequest(int32_t deskNum, std::string msg) : deskNum_(deskNum), msg_(std::move(msg)) {}
    int32_t type() override { return 14000; }
    void writeData(mina::IOBuffer* buffer) override;
    int32_t dataLength() override;
    std::string toString() override;

private:
    int32_t deskNum_;
    std::string msg_;
};
