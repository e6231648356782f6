/*
 * Turns an address into a running session. connect() starts a non-blocking connect, waits a
 * bounded time for the socket, checks how it ended, then runs the filters, starts the threads and
 * files the session in the map. Until that last stage a unique_ptr holds the session, so each
 * early return frees it; the map itself owns nothing.
 */
#include "net/mina/IOConnector.h"

#include <cstring>

#include "engine/Log.h"
#include "net/mina/IOFilterChain.h"
#include "net/mina/IOSession.h"

namespace mina {

IOConnector::IOConnector() : chain_(std::make_unique<IOFilterChain>()) {}

IOConnector::~IOConnector() = default;

IOSession* IOConnector::connect(const std::string& host, uint16_t port) {
    // The id is used up even when the connect fails, so ids may have gaps.
    auto session = std::make_unique<IOSession>(nextSessionId_++, this, readBufferSize_);
    ODSocket& socket = session->getSocket();

    if (!socket.Create() || !socket.setNonblockingMode() || !socket.Connect(host, port)) {
        const int error = ODSocket::GetError();
        ENGINE_LOG_WARN("MINA", "connect %s:%u failed: %s", host.c_str(), static_cast<unsigned>(port),
                        std::strerror(error));
        socket.Close();
        session->setState(SessionState::CLOSED);
        return nullptr;
    }
    // Widened to 64 bits before the multiplication; the default of 8 seconds gives 8000.
    const ODSocket::WaitResult waited = socket.WaitWritable(static_cast<int64_t>(connectTimeout_.load()) * 1000);
    // Writable is not connected: a refused connect is writable too, with its
    // error pending on the socket.
    const int pending = waited == ODSocket::WAIT_READY ? socket.GetPendingError() : 0;
    if (waited != ODSocket::WAIT_READY || pending != 0) {
        ENGINE_LOG_WARN("MINA", "connect %s:%u failed: %s", host.c_str(), static_cast<unsigned>(port),
                        waited == ODSocket::WAIT_TIMEOUT ? "timed out" : std::strerror(pending));
        socket.Close();
        session->setState(SessionState::CLOSED);
        return nullptr;
    }

    session->setState(SessionState::CONNECTED);
    // The chain is called before either thread is started, so filters see the session ahead of its
    // reader and writer.
    chain_->fireBeforeAdd(session.get());

    if (!startThreads(*session)) {
        ENGINE_LOG_ERROR("MINA", "session %ld: could not start its threads", session->getId());
        // close() joins whichever thread did start before the session goes.
        session->close();
        return nullptr;
    }

    IOSession* opened = session.release();
    std::lock_guard<std::mutex> lock(sessionsMutex_);
    sessions_[opened->getId()] = opened;
    return opened;
}

// The && stops at the first refusal: if the read thread does not start, the write thread is not
// tried.
bool IOConnector::startThreads(IOSession& session) {
    auto start = [this](Thread& t) { return threadStarter_ ? threadStarter_(t) : t.start(); };
    return start(session.getReadThread()) && start(session.getWriteThread());
}

void IOConnector::removeSession(IOSession* session) {
    if (session == nullptr) return;
    std::lock_guard<std::mutex> lock(sessionsMutex_);
    // Reads the id from the session, which must therefore still be alive; the pointer comparison
    // then spares another session filed under the same id.
    auto it = sessions_.find(session->getId());
    if (it != sessions_.end() && it->second == session) sessions_.erase(it);
}

std::size_t IOConnector::getSessionCount() const {
    std::lock_guard<std::mutex> lock(sessionsMutex_);
    return sessions_.size();
}

}  // namespace mina
