#pragma once
// Any frame whose type code is not known: reads nothing, does nothing.
#include <cstdint>
#include <string>

#include "net/table/BaseResponse.h"

class DefaultResponse : public BaseResponse {
public:
    explicit DefaultResponse(int32_t type) : type_(type) {}
    void read(int, mina::IOBuffer*) override {}
    std::string toString() override { return "DefaultResponse [type" + std::to_string(type_) + "]"; }
    int32_t getType() const { return type_; }

private:
    int32_t type_;
};
