#pragma once
// Turns requests into frames on the way out and complete frames into
// responses on the way in. It owns the (stateless) encoder and decoder.
//
// receiveMessage is given the receive buffer with one whole frame starting at
// its read offset (the read thread checks the length first); a decoder that
// returns null (a frame it dropped) ends the event there.
#include <memory>

#include "net/mina/IOFilter.h"

namespace mina {

class ProtocolEncoder;
class ProtocolDecoder;

class ProtocolCodecFilter final : public IOFilter {
public:
    // Takes both.
    ProtocolCodecFilter(ProtocolDecoder* decoder, ProtocolEncoder* encoder);
    ~ProtocolCodecFilter() override;

    void beforeAdd(NextFilter* next, IOSession* session) override;
    void sendMessage(NextFilter* next, IOSession* session, void* message) override;
    void receiveMessage(NextFilter* next, IOSession* session, void* message) override;
    void idleSession(NextFilter* next, IOSession* session) override;

private:
    std::unique_ptr<ProtocolDecoder> decoder_;
    std::unique_ptr<ProtocolEncoder> encoder_;
};

}  // namespace mina
