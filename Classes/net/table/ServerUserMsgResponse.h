/*
 * Carries the sender's uid and seat with the text, which the handler passes to the game manager's
 * message broadcast.
 */
#pragma once
// 14002: a chat line at the desk.
#include <cstdint>
#include <string>

#include "net/table/BaseResponse.h"

class ServerUserMsgResponse : public BaseResponse {
public:
    static constexpr int32_t kType = 14002;

    void read(int length, mina::IOBuffer* buffer) override;
    std::string toString() override;
    void dealInGLThread() override;

    int64_t getUid() const { return uid_; }
    int32_t getSeat() const { return seat_; }
    const std::string& getMsg() const { return msg_; }

private:
    int64_t uid_ = 0;
    int32_t seat_ = 0;
    std::string msg_;
};
