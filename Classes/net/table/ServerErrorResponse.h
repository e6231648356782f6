/*
 * Carries a single integer code, which the handler gives to the game manager on the game thread.
 */
#pragma once
// 990001: the table server refused something.
#include <cstdint>
#include <string>

#include "net/table/BaseResponse.h"

class ServerErrorResponse : public BaseResponse {
public:
    static constexpr int32_t kType = 990001;

    void read(int length, mina::IOBuffer* buffer) override;
    std::string toString() override;
    void dealInGLThread() override;

    int32_t getErrorCode() const { return errorCode_; }

private:
    int32_t errorCode_ = 0;
};
