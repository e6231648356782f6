#pragma once
// Thrown by the tail filter when a frame cannot be sent; caught inside the
// session's write thread, which then closes the session.
#include <cstdint>
#include <string>
#include <utility>

namespace mina {

class MinaException {
public:
    MinaException(int32_t errorNumber, std::string message)
        : errorNumber_(errorNumber), message_(std::move(message)) {}

    int32_t getErrorNumber() const { return errorNumber_; }
    const std::string& getMessage() const { return message_; }

private:
    int32_t errorNumber_;
    std::string message_;
};

}  // namespace mina
