#pragma once
// 10011: the answer to the ping of a new connection; isInDesk 1 when the
// server still has the user at a desk.
#include <cstdint>
#include <string>

#include "net/table/BaseResponse.h"

class UserPingResponse : public BaseResponse {
public:
    static constexpr int32_t kType = 10011;

    void read(int length, mina::IOBuffer* buffer) override;
    std::string toString() override;
    void dealInGLThread() override;

    int64_t getRequest_time() const { return request_time_; }
    int64_t getResponse_time() const { return response_time_; }
    int32_t getIsInDesk() const { return isInDesk_; }

private:
    int64_t request_time_ = 0;
    int64_t response_time_ = 0;
    int32_t isInDesk_ = 0;
};
