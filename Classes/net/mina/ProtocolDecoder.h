#pragma once
// Turns the complete frame at the buffer's read position into a new response
// owned by the caller, or null when the frame is dropped. Either way the read
// position ends at the frame's end.
//
// Frame rules shared by the decoder and the frame assembler: the length field
// counts the type code and the payload, so it is at least 4; a session
// accepts at most kMaxFrameLength. Anything else is a protocol error and the
// session closes.
#include <cstdint>

namespace mina {

class IOBuffer;
class IOSession;
class IResponse;

class ProtocolDecoder {
public:
    static constexpr int32_t kMinFrameLength = 4;
    static constexpr int32_t kMaxFrameLength = 102400;
    static constexpr bool isValidFrameLength(int32_t length) {
        return length >= kMinFrameLength && length <= kMaxFrameLength;
    }

    virtual IResponse* doDecode(IOSession* session, IOBuffer* buffer) = 0;
    virtual ~ProtocolDecoder() = default;
};

}  // namespace mina
