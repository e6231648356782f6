#pragma once
// An integer carried as a notification's object (for example the result code
// posted with "login_failed").
#include <cstdint>

#include "engine/Ref.h"

class IntegerObject : public engine::Ref {
public:
    explicit IntegerObject(int32_t value) : value_(value) {}
    int32_t getValue() const { return value_; }

private:
    int32_t value_;
};
