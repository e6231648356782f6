/*
 * Ends the sending path: what arrives as an untyped message is taken to be an encoded IOBuffer and
 * goes to the session's socket.
 */
#include "net/mina/TailFilter.h"

#include <memory>

#include "net/mina/IOBuffer.h"
#include "net/mina/IOSession.h"
#include "net/mina/MinaException.h"

namespace mina {

void TailFilter::beforeAdd(NextFilter*, IOSession*) {}

void TailFilter::sendMessage(NextFilter*, IOSession* session, void* message) {
    // Taking ownership at once frees the frame on every way out, the throw below included.
    std::unique_ptr<IOBuffer> frame(static_cast<IOBuffer*>(message));
    if (!frame) return;
    int n = session->getSocket().Send(reinterpret_cast<const char*>(frame->getCharBuffer()), frame->getSize());
    if (n == -1) throw MinaException(ODSocket::GetError(), "Send Message Failed!");
}

void TailFilter::receiveMessage(NextFilter* next, IOSession* session, void* message) {
    next->receiveMessage(session, message);
}

void TailFilter::idleSession(NextFilter*, IOSession*) {}

}  // namespace mina
