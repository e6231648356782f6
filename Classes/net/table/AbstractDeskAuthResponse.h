#pragma once
// A message about one hand at one desk: its payload starts with deskNum and
// hand (int32 each). Its handler runs only when both are the table's current
// desk and hand; otherwise the message has no effect.
#include <cstdint>

#include "net/table/BaseResponse.h"

class AbstractDeskAuthResponse : public BaseResponse {
public:
    // Reads the desk prefix; subclasses call it first, then read their fields.
    void read(int length, mina::IOBuffer* buffer) override;
    void dealInGLThread() override;
    virtual void dealInGLThreadAfterAuth() {}
    void reloadData() {}

    int32_t getDeskNum() const { return deskNum_; }
    int32_t getHand() const { return hand_; }

protected:
    int32_t deskNum_ = 0;
    int32_t hand_ = 0;
};
