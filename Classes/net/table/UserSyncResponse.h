#pragma once
// 11001: answer to the keep-alive probe; type 2 marks a keep-alive reply.
#include <cstdint>
#include <string>

#include "net/table/BaseResponse.h"

class UserSyncResponse : public BaseResponse {
public:
    static constexpr int32_t kType = 11001;

    void read(int length, mina::IOBuffer* buffer) override;
    std::string toString() override;
    void dealInGLThread() override;

    int32_t getType() const { return type_; }

private:
    int32_t type_ = 0;
};
