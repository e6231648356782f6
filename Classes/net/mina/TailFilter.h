#pragma once
// Last filter of every chain: writes each encoded frame to the socket and frees
// it; a failed send throws MinaException("Send Message Failed!"). Receive
// buffers pass on towards the head; beforeAdd and idle events end here.
#include "net/mina/IOFilter.h"

namespace mina {

class TailFilter final : public IOFilter {
public:
    void beforeAdd(NextFilter* next, IOSession* session) override;
    void sendMessage(NextFilter* next, IOSession* session, void* message) override;
    void receiveMessage(NextFilter* next, IOSession* session, void* message) override;
    void idleSession(NextFilter* next, IOSession* session) override;
};

}  // namespace mina
