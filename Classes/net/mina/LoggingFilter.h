#pragma once
// Passes every event on unchanged; the place where traffic tracing would go.
#include "net/mina/IOFilter.h"

namespace mina {

class LoggingFilter final : public IOFilter {
public:
    void beforeAdd(NextFilter* next, IOSession* session) override { next->beforeAdd(session); }
    void sendMessage(NextFilter* next, IOSession* session, void* message) override {
        next->sendMessage(session, message);
    }
    void receiveMessage(NextFilter* next, IOSession* session, void* message) override {
        next->receiveMessage(session, message);
    }
    void idleSession(NextFilter* next, IOSession* session) override { next->idleSession(session); }
};

}  // namespace mina
