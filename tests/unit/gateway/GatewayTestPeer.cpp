/*
 * Runs an HTTP server on a background thread and lets a test steer it from its own thread. Each
 * POST is recorded under one mutex, waits on a condition variable while the peer is held, and is
 * then answered with the reply installed at that moment. The same variable wakes a test that waits
 * for a request count, so both sides share one lock and one signal.
 */
#include "GatewayTestPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

GatewayTestPeer::GatewayTestPeer() {
    server_.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
        RecordedRequest r;
        r.path = req.path;
        r.body = req.body;
        r.contentType = req.get_header_value("Content-Type");
        r.acceptEncoding = req.get_header_value("Accept-Encoding");
        r.hasExpect = req.has_header("Expect");
        Reply reply;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            requests_.push_back(r);
            cond_.notify_all();
            // The wait gives up the mutex, so a test can call setReply() or release() meanwhile.
            // stopping_ ends it too; otherwise the destructor's join would wait behind a held
            // reply.
            cond_.wait(lock, [this] { return !held_ || stopping_; });
            // Copied under the lock but run after it, so a slow script does not block the other
            // methods.
            reply = reply_;
        }
        res.set_content(reply ? reply(r) : envelope("[0,[],0,0]"), "application/json");
        // No keep-alive: the peer must stop at once when a test ends.
        res.set_header("Connection", "close");
    });
    // Binding comes before the thread starts, so url() has its port once the constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
}

GatewayTestPeer::~GatewayTestPeer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    cond_.notify_all();
    server_.stop();
    thread_.join();
}

std::string GatewayTestPeer::url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/json/gateway2.php"; }

void GatewayTestPeer::setReply(Reply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    reply_ = std::move(reply);
}

void GatewayTestPeer::hold() {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = true;
}

void GatewayTestPeer::release() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = false;
    }
    cond_.notify_all();
}

bool GatewayTestPeer::waitForRequests(size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return cond_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

std::vector<RecordedRequest> GatewayTestPeer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::string GatewayTestPeer::envelope(const std::string& resultJson) {
    return "{\"errorcode\":0,\"result\":" + resultJson + "}";
}

int closedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; getsockname then reads the choice.
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}
