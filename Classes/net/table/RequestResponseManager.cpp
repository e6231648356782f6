/*
 * Runs the connection as repeated passes of a connecting thread, while a second thread reads
 * responses from the session those passes publish. Public calls mostly queue a request or set a
 * flag; a later pass picks both up, closes a broken session, reconnects if asked or if a request
 * finds no connection, then sends the batch in order. A pass opens, closes and sends under
 * sessionLock_, which is recursive. The plain mutexes are taken after it when both are needed, and
 * a method that locks one must not be called with that one held.
 */
#include "net/table/RequestResponseManager.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "account/UserModel.h"
#include "engine/Log.h"
#include "net/mina/IOFilterChain.h"
#include "net/mina/IOSession.h"
#include "net/mina/KeepAliveFilter.h"
#include "net/mina/LoggingFilter.h"
#include "net/mina/ProtocolCodecFilter.h"
#include "net/table/RequestEncoder.h"
#include "net/table/ResponseDecoder.h"
#include "net/table/SocketResponseManager.h"
#include "net/table/UserPingRequest.h"
#include "net/table/UserPingResponse.h"
#include "net/table/UserSyncRequest.h"
#include "net/table/UserSyncResponse.h"

namespace {

constexpr int32_t kKeepAliveInterval = 5000;
constexpr int32_t kKeepAliveTimeout = 100000;
// Longest wait for a request in one pass. Setting a reconnect flag wakes nobody, so an idle
// connecting thread can take this long to notice it.
constexpr int64_t kRequestPollMillis = 150;
// While paused the thread looks again this often; onResume and the destructor wake it sooner.
constexpr int64_t kPausedCheckMillis = 250;
// Slice of the handshake's wait, so a peer that hangs up ends it early.
constexpr int64_t kHandshakeSliceMillis = 50;

// Empties the whole vector but deletes only from index `from` on. With three requests and from =
// 1, the first was already handed to a session and must not be deleted here.
void deleteAll(std::vector<mina::IRequest*>& requests, std::size_t from = 0) {
    for (std::size_t i = from; i < requests.size(); ++i) delete requests[i];
    requests.clear();
}

}  // namespace

// The void pointer must have been made from a mina::IResponse*, since the static_cast back cannot
// check it. Other response classes, and sync responses of another type, give false.
bool isResponse(mina::IOSession*, void* message) {
    auto* sync = dynamic_cast<UserSyncResponse*>(static_cast<mina::IResponse*>(message));
    return sync != nullptr && sync->getType() == 2;
}

mina::IRequest* getRequest(mina::IOSession*) {
    if (!RequestResponseManager::getInstance()->needKeepAlive()) return nullptr;
    return new UserSyncRequest();
}

RequestResponseManager* RequestResponseManager::getInstance() {
    static RequestResponseManager instance;
    return &instance;
}

RequestResponseManager::RequestResponseManager() {
    // Constructed first, so it is destroyed after this manager's threads stopped.
    SocketResponseManager::getInstance();

    mina::IOFilterChain* chain = connector_.getFilterChain();
    chain->addLast("logging", new mina::LoggingFilter());
    chain->addLast("keepAlive", new mina::KeepAliveFilter(kKeepAliveInterval, kKeepAliveTimeout, &isResponse,
                                                          &getRequest));
    chain->addLast("codec", new mina::ProtocolCodecFilter(new ResponseDecoder(), new RequestEncoder()));
    // The value is kept in milliseconds and divided for the connector: the default 8000 becomes 8.
    connector_.setConnectTimeout(static_cast<long>(connectTimeout_.load() / 1000));

    connectingThread_.init(this);
    responseHandlerThread_.init(this);
    // run() leaves its loop once isRunning() is false, so the toggle has to come after init, which
    // clears the flag, and before start.
    responseHandlerThread_.toggle(true);
    responseHandlerThread_.start();
    connectingThread_.start();
}

// Stops the connecting thread first, because it is the one that publishes sessions and delivers
// leftovers; the response handler follows. Only with both joined is the last session closed and
// the queue emptied, so neither thread can be using them.
RequestResponseManager::~RequestResponseManager() {
    connectingThread_.stop();
    {
        // Locked and released with nothing inside: a thread that has just found its wait condition
        // false is then really waiting when notify_all comes, and cannot miss it.
        std::lock_guard<std::mutex> lock(wakeMutex_);
    }
    wake_.notify_all();
    requestQueue_.add(nullptr);  // ends a pending poll at once
    connectingThread_.join();

    responseHandlerThread_.toggle(false);
    {
        // Same handover as with wakeMutex_, here for a handler about to sleep in waitForSession.
        std::lock_guard<std::mutex> lock(sessionRefMutex_);
    }
    sessionPublished_.notify_all();
    responseHandlerThread_.join();

    std::shared_ptr<mina::IOSession> last;
    {
        std::lock_guard<std::mutex> lock(sessionRefMutex_);
        last = std::move(session_);
    }
    if (last) {
        last->close();
        connector_.removeSession(last.get());
    }
    clearRequest();
}

void RequestResponseManager::addRequest(mina::IRequest* request) {
    // Null is refused because a poll that returns null means "nothing queued", and the destructor
    // queues one to end a poll.
    if (request == nullptr) return;
    // Logged before queueing: once in the queue, the connecting thread may send or delete the
    // request at any moment.
    ENGINE_LOG_DEBUG("MINA", "Add Request: %s", request->toString().c_str());
    requestQueue_.add(request);
}

void RequestResponseManager::setServer(const std::string& host, uint16_t port) {
    User* user = UserModel::getInstance()->getUser();
    // Without a user both ids are sent as 0.
    setServer(host, port, user != nullptr ? user->getUserID() : 0, user != nullptr ? user->getSessionID() : 0);
}

void RequestResponseManager::setServer(const std::string& host, uint16_t port, int64_t userId,
                                       int64_t sessionId) {
    ENGINE_LOG_DEBUG("MINA", "setServer %s:%u", host.c_str(), static_cast<unsigned>(port));
    // Also switches break reports on, since shouldReportBreak stays false while keep-alive is off.
    startKeepAlive();
    ENGINE_LOG_DEBUG("MINA", "reconnectFromUser");
    ENGINE_LOG_DEBUG("MINA", "change Server");
    std::lock_guard<std::mutex> lock(pendingMutex_);
    target_ = ServerTarget{host, port, userId, sessionId};
    // One step: the connecting thread never sees the reconnect without the change.
    serverChanged_ = true;
    reconnectRequested_ = true;
}

// Keeps target_ as it is; the next pass that gets as far as the flags closes a live session
// silently and connects again.
void RequestResponseManager::reconnectFromUser() {
    ENGINE_LOG_DEBUG("MINA", "reconnectFromUser");
    std::lock_guard<std::mutex> lock(pendingMutex_);
    reconnectRequested_ = true;
}

// Reconnects to the stored target like reconnectFromUser, but a break of the old session found
// before that reconnect is not reported.
void RequestResponseManager::changeServer() {
    ENGINE_LOG_DEBUG("MINA", "change Server");
    std::lock_guard<std::mutex> lock(pendingMutex_);
    // A change is consumed by the reconnect it comes with, so it cannot linger
    // and silence a later, real break.
    serverChanged_ = true;
    reconnectRequested_ = true;
}

// Matters only when a pass finds an established session broken. A failed connect leaves no
// session, so it is not repeated on account of this flag.
void RequestResponseManager::setAutoReconnect(bool autoReconnect) {
    ENGINE_LOG_DEBUG("MINA", "setAutoReconnect: %s", autoReconnect ? "true" : "false");
    std::lock_guard<std::mutex> lock(pendingMutex_);
    autoReconnect_ = autoReconnect;
}

void RequestResponseManager::onPause() {
    ENGINE_LOG_DEBUG("MINA", "onPause");
    paused_.store(true);
    // Decides what onResume does: a pause without a connection leads to no reconnect.
    resumeReconnect_.store(isConnected());
}

void RequestResponseManager::onResume() {
    ENGINE_LOG_DEBUG("MINA", "onResume");
    // Dropped before the connecting thread is woken: woken first, it could
    // take what was queued during the pause and send it.
    clearRequest();
    {
        std::lock_guard<std::mutex> lock(wakeMutex_);
        // Changed under wakeMutex_, so the paused thread cannot test the old value and then sleep
        // through the notification.
        paused_.store(false);
    }
    wake_.notify_all();
    // The exchange clears the mark, so one pause causes at most one reconnect.
    if (resumeReconnect_.exchange(false)) reconnectFromUser();
}

void RequestResponseManager::reset() {
    {
        std::lock_guard<std::mutex> lock(pendingMutex_);
        target_.host.clear();
        // Must come before closeSession below: with port 0 shouldReportBreak is false, so dropping
        // the session here reports no error.
        target_.port = 0;
        // A reconnect asked for before the reset would otherwise try port 0 and
        // report a failure nobody caused.
        reconnectRequested_ = false;
        serverChanged_ = false;
    }
    // Called outside the block above because it locks pendingMutex_ itself, and that mutex is not
    // recursive.
    setAutoReconnect(false);
    {
        // Waits for a pass that is connecting or sending to finish, so a session it opened with
        // the old target is closed here too.
        std::lock_guard<std::recursive_mutex> lock(sessionLock_);
        clearRequest();
        closeSession(false, false);
    }
    resumeReconnect_.store(false);
    keepAlive_.store(false);
    ENGINE_LOG_DEBUG("MINA", "mina reset");
}

// The drain is also what a pass detects through drainCount, so a request already taken but not yet
// sent is dropped as well.
void RequestResponseManager::clearRequest() {
    for (mina::IRequest* request : requestQueue_.drain()) delete request;
}

void RequestResponseManager::setConnectTimeout(int64_t ms) {
    connectTimeout_.store(ms);
    // Whole seconds, at least 1: 500 gives 0 and is raised to 1, 2500 gives 2. The handshake wait
    // still uses the exact milliseconds.
    connector_.setConnectTimeout(static_cast<long>(std::max<int64_t>(1, ms / 1000)));
}

mina::IOSession* RequestResponseManager::getSession() {
    std::lock_guard<std::mutex> lock(sessionRefMutex_);
    return session_.get();
}

std::shared_ptr<mina::IOSession> RequestResponseManager::getSessionRef() const {
    std::lock_guard<std::mutex> lock(sessionRefMutex_);
    return session_;
}

std::shared_ptr<mina::IOSession> RequestResponseManager::waitForSession(int64_t ms) const {
    std::unique_lock<std::mutex> lock(sessionRefMutex_);
    // The condition also ends when the response handler is toggled off, so shutdown does not sit
    // out the full wait.
    sessionPublished_.wait_for(lock, std::chrono::milliseconds(ms),
                               [this] { return session_ != nullptr || !responseHandlerThread_.isRunning(); });
    return session_;
}

// Null is allowed and means no session. refreshPublished runs after the lock is released because
// it takes sessionRefMutex_ again.
void RequestResponseManager::publishSession(std::shared_ptr<mina::IOSession> session) {
    {
        std::lock_guard<std::mutex> lock(sessionRefMutex_);
        session_ = std::move(session);
    }
    sessionPublished_.notify_all();
    refreshPublished();
}

void RequestResponseManager::refreshPublished() {
    std::shared_ptr<mina::IOSession> s = getSessionRef();
    if (s && s->isConnected()) {
        // Stored before connected_, so a reader that sees the flag turn true does not still find
        // kNoDelay.
        networkDelay_.store(s->getHeartbeatDelay());
        connected_.store(true);
    } else {
        connected_.store(false);
        networkDelay_.store(kNoDelay);
    }
}

bool RequestResponseManager::serverChangePending() const {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    return serverChanged_;
}

// A lost session counts as a break only with keep-alive on, a server named and no change waiting.
// After setServer has named a new host, losing the old session stays silent. Locks pendingMutex_,
// so the caller must not hold it.
bool RequestResponseManager::shouldReportBreak(bool asPause, bool silent) const {
    if (asPause || silent || !keepAlive_.load()) return false;
    std::lock_guard<std::mutex> lock(pendingMutex_);
    return target_.port != 0 && !serverChanged_;
}

// First tidies the session (pause, break), then waits for a request without the session lock, then
// takes the lock again to reconnect and send. State may change during that wait, so pause, stop
// and clears are checked afresh afterwards.
void RequestResponseManager::connectingPass() {
    {
        std::unique_lock<std::recursive_mutex> lock(sessionLock_);
        if (paused_.load()) {
            if (getSessionRef()) closeSession(true, true);
            // Released before the wait, or reset() would block for up to 250 ms on a paused
            // thread.
            lock.unlock();
            std::unique_lock<std::mutex> wake(wakeMutex_);
            wake_.wait_for(wake, std::chrono::milliseconds(kPausedCheckMillis),
                           [this] { return connectingThread_.isStopping() || !paused_.load(); });
            return;
        }
        std::shared_ptr<mina::IOSession> s = getSessionRef();
        if (s && !s->isConnected()) {
            // Comes before pendingMutex_ is locked, as closeSession locks it through
            // shouldReportBreak. A reported break also clears the queue; the reconnect flag set
            // next is taken later in this same pass.
            closeSession(false, serverChangePending());
            std::lock_guard<std::mutex> pending(pendingMutex_);
            if (autoReconnect_) reconnectRequested_ = true;
        }
        refreshPublished();
    }

    std::vector<mina::IRequest*> batch;
    // Filled by poll with the drain count at the take. If it was 3 then and reads 4 once the
    // session lock is held, a clear came in between.
    uint64_t drainsAtTake = 0;
    if (holdRequests_.load()) {
        std::unique_lock<std::mutex> wake(wakeMutex_);
        wake_.wait_for(wake, std::chrono::milliseconds(kRequestPollMillis),
                       [this] { return connectingThread_.isStopping(); });
    } else if (mina::IRequest* first = requestQueue_.poll(kRequestPollMillis, drainsAtTake)) {
        batch.push_back(first);
    }

    // Held to the end of the pass, including connect and handshake, so a caller of lockSession or
    // reset may wait that long.
    std::lock_guard<std::recursive_mutex> lock(sessionLock_);
    // A clear (reset, a failed connect) while this thread waited for the lock
    // also drops the request it had already taken: a reset must not end in a
    // connect attempt to no server and a false error.
    if (!batch.empty() && requestQueue_.drainCount() != drainsAtTake) {
        ENGINE_LOG_DEBUG("MINA", "request dropped by a clear: %s", batch.front()->toString().c_str());
        deleteAll(batch);
    }
    // Everything queued by now goes in this pass, also what came while this
    // thread waited for the lock.
    while (!holdRequests_.load()) {
        // A timeout of 0 takes what is there without waiting.
        mina::IRequest* more = requestQueue_.poll(0);
        if (more == nullptr) break;
        batch.push_back(more);
    }
    if (connectingThread_.isStopping() || paused_.load()) {
        // A pause drops what was queued anyway (onResume).
        deleteAll(batch);
        return;
    }

    bool reconnect = false;
    ServerTarget target;
    {
        std::lock_guard<std::mutex> pending(pendingMutex_);
        // Flags and target are read in one step and the flags cleared, so pendingMutex_ is free
        // during the connect. A setServer arriving meanwhile sets them again for a later pass.
        reconnect = reconnectRequested_;
        target = target_;
        if (reconnect) {
            reconnectRequested_ = false;
            serverChanged_ = false;
        }
    }
    auto connected = [this] {
        std::shared_ptr<mina::IOSession> s = getSessionRef();
        return s && s->isConnected();
    };

    // What counts is whether the handshake succeeded: a session that breaks
    // right after it is a break (reported by the next pass as such), not a
    // failed connect.
    if (reconnect) {
        // Closing for a reconnect that was asked for is not a break.
        if (connected()) closeSession(false, true);
        // On failure deleteAll leaves the batch empty, so the loop below does not try the same
        // server again in this pass.
        if (!reconnectSession(connectRetryCount_.load(), target)) {
            reconnectFail();
            deleteAll(batch);
        }
    }
    // The connection is checked before each request, and a missing one is opened on demand. If
    // three are waiting and it fails at the second, the first is already sent and the other two
    // are deleted.
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (!connected() && !reconnectSession(connectRetryCount_.load(), target)) {
            reconnectFail();
            deleteAll(batch, i);
            break;
        }
        sendRequest(batch[i]);
    }
    batch.clear();
    refreshPublished();
}

// Needs sessionLock_ while the threads run. With no session it does nothing and reports nothing.
void RequestResponseManager::closeSession(bool asPause, bool silent) {
    std::shared_ptr<mina::IOSession> s;
    {
        std::lock_guard<std::mutex> lock(sessionRefMutex_);
        // Taken out first, so other threads find no session and isConnected() is false before the
        // close begins.
        s = std::move(session_);
    }
    refreshPublished();
    if (!s) return;
    const mina::SessionState::EnumSessionState state = s->getState();
    if (state == mina::SessionState::CREATED || state == mina::SessionState::CONNECTED ||
        state == mina::SessionState::CLOSING) {
        s->close();
    }
    connector_.removeSession(s.get());
    // Done before the break is reported, so responses that had already arrived are processed ahead
    // of the error.
    deliverLeftovers(*s);
    s.reset();
    if (shouldReportBreak(asPause, silent)) reconnectFail();
    ENGINE_LOG_DEBUG("MINA", "close session");
}

void RequestResponseManager::deliverLeftovers(mina::IOSession& session) {
    // Waits until the response handler has finished the response it is on; otherwise later ones
    // could overtake it.
    std::lock_guard<std::mutex> lock(dispatchMutex_);
    for (mina::IResponse* response : session.getResponseQueue().drain()) {
        ENGINE_LOG_DEBUG("MINA", "Response Got: %s", response->toString().c_str());
        response->doProcess(&session);
    }
}

// Drops the old session without reporting a break; a false result leaves the report to the caller,
// connectingPass.
bool RequestResponseManager::reconnectSession(int count, const ServerTarget& target) {
    std::shared_ptr<mina::IOSession> old;
    {
        std::lock_guard<std::mutex> lock(sessionRefMutex_);
        old = std::move(session_);
    }
    refreshPublished();
    if (old) {
        old->close();
        connector_.removeSession(old.get());
        deliverLeftovers(*old);
        old.reset();
    }
    return connectSession(count, target);
}

// Each attempt connects, sends a ping and waits for its reply. The session is published only after
// that, so the response handler cannot take the reply first. With a count of 0 or less there is no
// attempt and the result is false.
bool RequestResponseManager::connectSession(int count, const ServerTarget& target) {
    for (int attempt = 0; attempt < count && !connectingThread_.isStopping(); ++attempt) {
        mina::IOSession* raw = connector_.connect(target.host, target.port);
        if (raw == nullptr) continue;
        std::shared_ptr<mina::IOSession> s(raw);
        s->write(new UserPingRequest(target.userId, target.sessionId));

        mina::IResponse* response = nullptr;
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::milliseconds(std::max<int64_t>(1, connectTimeout_.load()));
        while (response == nullptr && !connectingThread_.isStopping()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0) break;
            // Reads in slices of at most 50 ms: with 8000 ms to wait that is about 160 rounds, and
            // with 30 ms left the last read waits only 30. Stopping is noticed between slices.
            response = s->read(std::min<int64_t>(left, kHandshakeSliceMillis));
            // The queue is checked too, so a reply that arrived just before the peer hung up is
            // still read.
            if (response == nullptr && !s->isConnected() && s->getResponseQueue().empty()) break;
        }
        // A null response, after a timeout or hang-up, also fails this cast and ends the attempt.
        if (auto* ping = dynamic_cast<UserPingResponse*>(response)) {
            ENGINE_LOG_DEBUG("MINA", "Response Got: %s", ping->toString().c_str());
            // Connected before the ping's handler can ask; the handler thread
            // starts on the session only after the ping was queued, so the ping
            // stays first.
            networkDelay_.store(s->getHeartbeatDelay());
            connected_.store(true);
            ping->doProcess(s.get());
            publishSession(std::move(s));
            return true;
        }
        if (response != nullptr) {
            ENGINE_LOG_WARN("MINA", "handshake answered by %s, not a ping", response->toString().c_str());
            // Never reached doProcess, so it is deleted here.
            delete response;
        }
        s->close();
        // `s` still holds the session at this point, so `raw` remains valid for the call.
        connector_.removeSession(raw);
    }
    // Reached when no attempt succeeded; it also refreshes the connected flag and delay that the
    // game thread reads.
    publishSession(nullptr);
    return false;
}

// Clears only the queue. Requests already moved into a pass's batch are not in it, so
// connectingPass deletes those itself.
void RequestResponseManager::reconnectFail() {
    ENGINE_LOG_DEBUG("MINA", "reconnect fail");
    clearRequest();
    SocketResponseManager::getInstance()->onConnectionFailed();
}

void RequestResponseManager::sendRequest(mina::IRequest* request) {
    std::shared_ptr<mina::IOSession> s = getSessionRef();
    // The request was taken from the queue already, so with no session it has to be deleted here.
    if (!s) {
        delete request;
        return;
    }
    const long long delay = s->getHeartbeatDelay();
    networkDelay_.store(delay);
    ENGINE_LOG_DEBUG("MINA", "Mina Delay: %lld", delay);
    // Logged before write; the request is not touched after it has been handed over.
    ENGINE_LOG_DEBUG("MINA", "Request Sent: %s", request->toString().c_str());
    s->write(request);
}

// ---------------------------------------------------------------------------

ConnectingThread::~ConnectingThread() {
    // run() works through this object, so the thread must have ended before its members are
    // destroyed.
    join();
}

void ConnectingThread::init(RequestResponseManager* manager) {
    // Has to be set before start, as run() uses it without a check.
    manager_ = manager;
    stopping_.store(false);
}

void ConnectingThread::run() {
    while (!isStopping()) manager_->connectingPass();
}

ResponseHandlerThread::~ResponseHandlerThread() {
    join();
}

void ResponseHandlerThread::init(RequestResponseManager* manager) {
    manager_ = manager;
    running_.store(false);
}

// Fetches the session anew each round and so moves to a new one by itself. Its own reference keeps
// a session alive that the connecting thread closes meanwhile.
void ResponseHandlerThread::run() {
    while (isRunning()) {
        std::shared_ptr<mina::IOSession> session = manager_->getSessionRef();
        if (!session) {
            manager_->waitForSession(kNoSessionMillis);
            continue;
        }
        // Covers both the read and the processing. Locked for the processing alone, leftovers of a
        // closing session could slip in between and be handled ahead of the response just read.
        std::lock_guard<std::mutex> dispatch(manager_->dispatchMutex_);
        mina::IResponse* response = session->read(kReadMillis);
        if (response != nullptr) {
            ENGINE_LOG_DEBUG("MINA", "Response Got: %s", response->toString().c_str());
            response->doProcess(session.get());
        }
    }
}
