#pragma once
// 27000: asks a player at the same desk to become a friend.
#include "net/table/BaseRequest.h"

class ClientUserAddFriendRequest : public BaseRequest {
public:
    ClientUserAddFriendRequest(int32_t deskID, int64_t toUid) : deskID_(deskID), toUid_(toUid) {}
    int32_t type() override { return 27000; }
    void writeData(mina::IOBuffer* buffer) override;
    int32_t dataLength() override { return BaseRequest::dataLength() + 12; }
    std::string toString() override;

private:
    int32_t deskID_;
    int64_t toUid_;
};
