/*
 * Loops while the session is connected, and each pass either handles one request or runs the idle
 * check.
 */
#include "net/mina/WriteThread.h"

#include "engine/Clock.h"
#include "engine/Log.h"
#include "net/mina/IOFilterChain.h"
#include "net/mina/IOSession.h"
#include "net/mina/IRequest.h"
#include "net/mina/MinaException.h"

namespace mina {

WriteThread::~WriteThread() {
    // Joined here because the base destructor runs after this class's part, run() included, is
    // gone.
    join();
}

void WriteThread::run() {
    IOSession* session = session_;
    IOFilterChain* chain = session->getFilterChain();
    int64_t wait = 50;
    while (session->isConnected()) {
        IRequest* request = session->getRequestQueue().poll(wait);
        const int64_t t = engine::clock().monotonicMillis();
        if (request != nullptr) {
            try {
                chain->fireSendMessage(session, request);
            } catch (const MinaException& e) {
                ENGINE_LOG_WARN("MINA", "session %ld: %s (errno %d)", session->getId(), e.getMessage().c_str(),
                                e.getErrorNumber());
                session->markClosing();
            }
            // Reached after a failed send too, because the catch above stays in the loop.
            delete request;
        } else if (session->checkAndSetIdle(engine::clock().monotonicMillis())) {
            chain->fireIdleSession(session);
        }
        // If handling took 30 ms, the next wait is 70 ms.
        wait = t + 100 - engine::clock().monotonicMillis();
    }
}

}  // namespace mina
