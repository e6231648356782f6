/*
 * Changes the type behind the void* message in each direction, so its neighbours must match:
 * requests come from the head side and receive buffers from the tail side. A null result from
 * either codec object ends the event here, while beforeAdd and idle events pass straight through.
 */
#include "net/mina/ProtocolCodecFilter.h"

#include "net/mina/IOBuffer.h"
#include "net/mina/IOSession.h"
#include "net/mina/ProtocolDecoder.h"
#include "net/mina/ProtocolEncoder.h"

namespace mina {

ProtocolCodecFilter::ProtocolCodecFilter(ProtocolDecoder* decoder, ProtocolEncoder* encoder)
    : decoder_(decoder), encoder_(encoder) {}

// Defined here because unique_ptr needs the complete codec types to delete them.
ProtocolCodecFilter::~ProtocolCodecFilter() = default;

void ProtocolCodecFilter::beforeAdd(NextFilter* next, IOSession* session) {
    next->beforeAdd(session);
}

void ProtocolCodecFilter::sendMessage(NextFilter* next, IOSession* session, void* message) {
    IOBuffer* frame = encoder_->doEncode(session, static_cast<IRequest*>(message));
    if (frame != nullptr) next->sendMessage(session, frame);
}

void ProtocolCodecFilter::receiveMessage(NextFilter* next, IOSession* session, void* message) {
    IResponse* response = decoder_->doDecode(session, static_cast<IOBuffer*>(message));
    if (response != nullptr) next->receiveMessage(session, response);
}

void ProtocolCodecFilter::idleSession(NextFilter* next, IOSession* session) {
    next->idleSession(session);
}

}  // namespace mina
