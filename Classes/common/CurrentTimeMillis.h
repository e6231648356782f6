#pragma once
#include <cstdint>

// The local wall clock in Unix milliseconds, read through the engine's
// injectable clock so tests can move it.
class CurrentTimeMillis {
public:
    static int64_t get();
};
