#include "net/mina/ReadThread.h"

#include <algorithm>
#include <vector>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "net/mina/IOBuffer.h"
#include "net/mina/IOFilterChain.h"
#include "net/mina/IOSession.h"
#include "net/mina/ProtocolDecoder.h"

namespace mina {

namespace {

// Receive calls per readable wake-up before the buffer is decoded, so one
// flooding peer still gets its frames decoded as they come.
constexpr int kMaxReceivesPerPass = 16;

}  // namespace

ReadThread::~ReadThread() {
    join();
}

void ReadThread::run() {
    IOSession* session = session_;
    IOFilterChain* chain = session->getFilterChain();
    ODSocket& socket = session->getSocket();

    IOBuffer buffer(std::max<int32_t>(session->getReadBufferSize(), 16));
    buffer.setAutoExpansion(true);
    std::vector<char> chunk(static_cast<size_t>(std::min<int32_t>(buffer.getCapacity(), 4096)));

    while (session->isConnected()) {
        const ODSocket::WaitResult waited = socket.WaitReadable(kPollMillis);
        if (waited == ODSocket::WAIT_ERROR) {
            ENGINE_LOG_WARN("MINA", "session %ld: wait for data failed", session->getId());
            session->markClosing();
            break;
        }
        bool broken = false;
        if (waited == ODSocket::WAIT_READY) {
            for (int i = 0; i < kMaxReceivesPerPass; ++i) {
                const int n = socket.Recv(chunk.data(), static_cast<int>(chunk.size()));
                if (n > 0) {
                    buffer.putRaw(chunk.data(), n);
                    if (n < static_cast<int>(chunk.size())) break;
                    continue;
                }
                if (n < 0 && ODSocket::IsWouldBlock(ODSocket::GetError())) break;
                // 0: the peer closed; anything else: the connection failed.
                broken = true;
                break;
            }
        }
        // Frames that arrived before a close are still delivered.
        if (!decodeFrames(buffer)) {
            session->markClosing();
            break;
        }
        compact(buffer);
        if (broken) {
            session->markClosing();
            break;
        }
        if (session->checkAndSetIdle(engine::clock().monotonicMillis())) chain->fireIdleSession(session);
    }
}

bool ReadThread::decodeFrames(IOBuffer& buffer) {
    IOFilterChain* chain = session_->getFilterChain();
    for (;;) {
        // Whatever the last decode left behind applies to its own frame only.
        buffer.clearReadLimit();
        buffer.clearReadError();
        const int32_t available = buffer.getSize() - buffer.getReadOffset();
        // The length is looked at only once a byte beyond it is present.
        if (available < 5) return true;
        const int32_t length = buffer.peekInt();
        if (!ProtocolDecoder::isValidFrameLength(length)) {
            ENGINE_LOG_WARN("MINA", "session %ld: frame length %d out of range, closing", session_->getId(),
                            length);
            return false;
        }
        if (available - 4 < length) return true;
        const int32_t frameEnd = buffer.getReadOffset() + 4 + length;
        // No decoder reads past its frame, however it is written.
        buffer.setReadLimit(frameEnd);
        chain->fireReceiveMessage(session_, &buffer);
        buffer.clearReadLimit();
        const int32_t offset = buffer.getReadOffset();
        if (offset < frameEnd) {
            buffer.discardReadBuffer(frameEnd - offset);
        } else if (offset > frameEnd) {
            ENGINE_LOG_ERROR("MINA", "session %ld: decoder read past its frame, closing", session_->getId());
            return false;
        }
    }
}

void ReadThread::compact(IOBuffer& buffer) {
    const int32_t remaining = buffer.getSize() - buffer.getReadOffset();
    if (remaining <= 0) {
        buffer.reset();
        return;
    }
    if (buffer.getReadOffset() == 0) return;
    // The start of the next frame moves to offset 0.
    const char* bytes = reinterpret_cast<const char*>(buffer.getCharBuffer()) + buffer.getReadOffset();
    std::vector<char> carry(bytes, bytes + remaining);
    buffer.reset();
    buffer.putRaw(carry.data(), remaining);
}

}  // namespace mina
