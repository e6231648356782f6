#pragma once
// A thin wrapper of one IPv4 TCP socket descriptor. The game socket is
// non-blocking, has TCP_NODELAY set (small frames leave at once instead of
// waiting for the peer's delayed acknowledgement) and sends with MSG_NOSIGNAL
// so a broken connection is an error value, never a process signal.
// Addresses are dotted IPv4 text; no name lookup is made.
#include <cstdint>
#include <string>

namespace mina {

class ODSocket {
public:
    // What a wait reports.
    enum WaitResult { WAIT_READY = 1, WAIT_TIMEOUT = 0, WAIT_ERROR = -1 };

    ODSocket() = default;
    ~ODSocket();
    ODSocket(const ODSocket&) = delete;
    ODSocket& operator=(const ODSocket&) = delete;

    // IPv4 stream socket with TCP_NODELAY set.
    bool Create();
    bool setNonblockingMode();
    // Starts connecting; true when connected at once or the connect is in progress.
    bool Connect(const std::string& ip, uint16_t port);
    // Waits on the monotonic clock until writable (WAIT_READY), `timeoutMs` passed
    // or the wait failed.
    WaitResult WaitWritable(int64_t timeoutMs);
    // Same for readable; a peer that closed or reset also counts as readable, so
    // the following Recv reports it.
    WaitResult WaitReadable(int64_t timeoutMs);
    // The socket's pending error (SO_ERROR); 0 when the connect succeeded.
    int GetPendingError() const;
    // Sends all `len` bytes (waiting for room when the kernel buffer is full);
    // the byte count, or -1 when a send fails or the peer stops taking data.
    int Send(const char* data, int len);
    // One receive call: the byte count, 0 when the peer closed, -1 on error
    // (GetError() tells would-block apart).
    int Recv(char* buf, int len);
    // Wakes any thread waiting on this socket by shutting both directions down.
    void Shutdown();
    void Close();
    // errno of the last failed call on this thread.
    static int GetError();
    static bool IsWouldBlock(int error);

    int getDescriptor() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace mina
