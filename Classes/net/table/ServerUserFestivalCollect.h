#pragma once
// 29002: a festival item dropped for the local player. Desk message.
#include <cstdint>
#include <string>

#include "net/table/AbstractDeskAuthResponse.h"

class ServerUserFestivalCollect : public AbstractDeskAuthResponse {
public:
    static constexpr int32_t kType = 29002;

    void read(int length, mina::IOBuffer* buffer) override;
    std::string toString() override;
    void dealInGLThreadAfterAuth() override;

    int32_t getItemID() const { return itemID_; }

private:
    int32_t itemID_ = 0;
};
