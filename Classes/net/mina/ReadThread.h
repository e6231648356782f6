#pragma once
// A session's receiving side. It waits for the socket to become readable for
// at most 100 ms at a time (so idle checks keep their cadence), takes whatever
// the socket holds, and decodes every complete frame in the buffer, in order,
// before waiting again: a burst of frames reaches the response queue together.
//
// A frame whose length field is below 4 or above the receive limit, a receive
// error or the peer closing sets the session CLOSING, which ends the thread.
#include <cstdint>

#include "net/mina/ProtocolDecoder.h"
#include "net/mina/Thread.h"

namespace mina {

class IOSession;
class IOBuffer;

class ReadThread final : public Thread {
public:
    // Longest frame (the length field's value) a session accepts; the buffer
    // therefore never holds more than one unfinished frame of at most this.
    static constexpr int32_t kReceiveLimit = ProtocolDecoder::kMaxFrameLength;
    // Longest wait for readability before the idle check runs again.
    static constexpr int64_t kPollMillis = 100;

    ~ReadThread() override;
    void init(IOSession* session) { session_ = session; }
    void run() override;

private:
    // Decodes every complete frame; false when the stream broke the frame rules.
    bool decodeFrames(IOBuffer& buffer);
    void compact(IOBuffer& buffer);

    IOSession* session_ = nullptr;
};

}  // namespace mina
