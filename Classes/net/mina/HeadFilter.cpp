/*
 * Forwards three of the four events to the next filter and ends the fourth, receiving, at the
 * session's queue.
 */
#include "net/mina/HeadFilter.h"

#include "net/mina/IOSession.h"

namespace mina {

void HeadFilter::beforeAdd(NextFilter* next, IOSession* session) {
    next->beforeAdd(session);
}

void HeadFilter::sendMessage(NextFilter* next, IOSession* session, void* message) {
    next->sendMessage(session, message);
}

void HeadFilter::receiveMessage(NextFilter*, IOSession* session, void* message) {
    // static_cast checks nothing, so message must have started out as an IResponse pointer.
    session->getResponseQueue().add(static_cast<IResponse*>(message));
}

void HeadFilter::idleSession(NextFilter* next, IOSession* session) {
    next->idleSession(session);
}

}  // namespace mina
