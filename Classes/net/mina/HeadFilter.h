#pragma once
// First filter of every chain: passes outgoing events on and puts each decoded
// response into the session's response queue.
#include "net/mina/IOFilter.h"

namespace mina {

class HeadFilter final : public IOFilter {
public:
    void beforeAdd(NextFilter* next, IOSession* session) override;
    void sendMessage(NextFilter* next, IOSession* session, void* message) override;
    void receiveMessage(NextFilter* next, IOSession* session, void* message) override;
    void idleSession(NextFilter* next, IOSession* session) override;
};

}  // namespace mina
