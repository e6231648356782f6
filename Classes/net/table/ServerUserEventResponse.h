/*
 * Carries one integer from the server to model_bridge::processFlag on the game thread.
 */
#pragma once
// 25001: a change flag for the local user.
#include <cstdint>
#include <string>

#include "net/table/BaseResponse.h"

class ServerUserEventResponse : public BaseResponse {
public:
    static constexpr int32_t kType = 25001;

    void read(int length, mina::IOBuffer* buffer) override;
    std::string toString() override;
    void dealInGLThread() override;

    int32_t getEvent() const { return event_; }

private:
    int32_t event_ = 0;
};
