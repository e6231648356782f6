#pragma once
// The process-wide owner of the table-server connection.
//
// Game code hands it requests (addRequest) and names the server (setServer).
// Its connecting thread keeps at most one session open to that server, proves
// each new connection with a ping (whose reply reaches the game thread), sends
// every queued request, closes the session while the application is paused,
// and reports a connection it could not make or keep as one error code -1 to
// the game thread (SocketResponseManager).
//
// Threads. The game thread calls the public operations; the connecting thread
// does every open, close and send under the session lock; the response handler
// reads from the session it was handed. What the game thread reads back
// (isConnected, getNetworkDelay) are copies the connecting thread publishes, so
// those calls never block and never touch a session. The server to use, the
// user's (id, session id) for the ping, and the reconnect and server-change
// requests form one pending record under its own mutex: a server change and its
// reconnect are always seen together.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "net/mina/BlockingQueue.h"
#include "net/mina/IOConnector.h"
#include "net/table/ConnectingThread.h"
#include "net/table/ResponseHandlerThread.h"

namespace mina {
class IOSession;
class IRequest;
}  // namespace mina

class RequestResponseManager {
public:
    static constexpr int64_t kNoDelay = 65535;

    static RequestResponseManager* getInstance();

    // Any thread. The manager owns the request from then on.
    void addRequest(mina::IRequest* request);

    // Game thread. Turns keep-alive on and has the connecting thread switch to
    // host:port; the ping of the new connection carries the local user's id and
    // session id as they are now (copied here, on the game thread).
    void setServer(const std::string& host, uint16_t port);
    void setServer(const std::string& host, uint16_t port, int64_t userId, int64_t sessionId);
    void reconnectFromUser();
    void changeServer();
    void setAutoReconnect(bool autoReconnect);

    void onPause();
    void onResume();
    // Forgets the server, drops requests and the session, turns keep-alive off.
    void reset();

    bool isConnected() const { return connected_.load(); }
    // The keep-alive round trip in ms while connected (-1 before the first
    // measurement), 65535 otherwise.
    long long getNetworkDelay() const { return networkDelay_.load(); }

    void startKeepAlive() { keepAlive_.store(true); }
    void stopKeepAlive() { keepAlive_.store(false); }
    bool needKeepAlive() const { return keepAlive_.load(); }

    void clearRequest();
    std::size_t getRequestCount() const { return requestQueue_.size(); }
    // The waiting requests; whoever takes one owns it.
    mina::BlockingQueue<mina::IRequest*>& getRequestQueue() { return requestQueue_; }
    // While held, the connecting thread leaves queued requests alone, so tests
    // of the code that builds requests can read them back from the queue.
    void holdRequests(bool hold) {
        requestQueue_.setHeld(hold);
        holdRequests_.store(hold);
    }

    void setConnectRetryCount(int count) { connectRetryCount_.store(count); }
    // Milliseconds: the ping wait of the handshake; /1000 the connect timeout.
    void setConnectTimeout(int64_t ms);

    // The current session, for a caller holding the session lock.
    mina::IOSession* getSession();
    // The current session, kept alive for as long as the caller holds it.
    std::shared_ptr<mina::IOSession> getSessionRef() const;
    // Waits up to `ms` for a session to be published; the current one (or null).
    std::shared_ptr<mina::IOSession> waitForSession(int64_t ms) const;
    mina::IOConnector* getIOConnector() { return &connector_; }
    void lockSession() { sessionLock_.lock(); }
    void unlockSession() { sessionLock_.unlock(); }

    // Kept for callers of the original interface; the threads run from
    // construction to exit.
    void startResponseHandlerThread() {}
    void stopResponseHandlerThread() {}
    void releaseConnector() {}

    ~RequestResponseManager();
    RequestResponseManager(const RequestResponseManager&) = delete;
    RequestResponseManager& operator=(const RequestResponseManager&) = delete;

private:
    friend class ConnectingThread;
    friend class ResponseHandlerThread;

    struct ServerTarget {
        std::string host;
        uint16_t port = 0;
        int64_t userId = 0;
        int64_t sessionId = 0;
    };

    RequestResponseManager();

    // One pass of the connecting thread.
    void connectingPass();
    void closeSession(bool asPause, bool silent);
    // True when the handshake of a new session succeeded.
    bool reconnectSession(int count, const ServerTarget& target);
    bool connectSession(int count, const ServerTarget& target);
    void reconnectFail();
    void sendRequest(mina::IRequest* request);
    void publishSession(std::shared_ptr<mina::IOSession> session);
    void refreshPublished();
    bool serverChangePending() const;
    bool shouldReportBreak(bool asPause, bool silent) const;
    // Hands what a finished session still holds to the game thread.
    void deliverLeftovers(mina::IOSession& session);

    mina::BlockingQueue<mina::IRequest*> requestQueue_;
    std::atomic<int> connectRetryCount_{1};
    std::atomic<int64_t> connectTimeout_{8000};
    std::atomic<bool> keepAlive_{false};
    std::atomic<bool> paused_{false};
    std::atomic<bool> resumeReconnect_{false};
    std::atomic<bool> connected_{false};
    std::atomic<bool> holdRequests_{false};
    std::atomic<long long> networkDelay_{kNoDelay};

    mutable std::mutex pendingMutex_;
    ServerTarget target_;
    bool reconnectRequested_ = false;
    bool serverChanged_ = false;
    bool autoReconnect_ = false;

    std::recursive_mutex sessionLock_;
    // Guards session_ itself; held only to copy or replace the pointer.
    mutable std::mutex sessionRefMutex_;
    mutable std::condition_variable sessionPublished_;
    std::shared_ptr<mina::IOSession> session_;
    // Held by the response handler while it reads and dispatches one response,
    // so leftovers of a closed session follow it in order.
    std::mutex dispatchMutex_;

    std::mutex wakeMutex_;
    std::condition_variable wake_;

    mina::IOConnector connector_;
    ConnectingThread connectingThread_;
    ResponseHandlerThread responseHandlerThread_;
};

// The keep-alive filter's two collaborators: a UserSyncResponse of type 2 is a
// keep-alive reply; a UserSyncRequest is made while keep-alive is on.
bool isResponse(mina::IOSession* session, void* message);
mina::IRequest* getRequest(mina::IOSession* session);
