#pragma once
// A session's sending side: takes requests from the session's request queue
// (at once when one is waiting, otherwise after at most about 100 ms), sends
// each through the filter chain and destroys it. With nothing to send it runs
// the idle check. A failed send (MinaException) sets the session CLOSING.
#include "net/mina/Thread.h"

namespace mina {

class IOSession;

class WriteThread final : public Thread {
public:
    ~WriteThread() override;
    void init(IOSession* session) { session_ = session; }
    void run() override;

private:
    IOSession* session_ = nullptr;
};

}  // namespace mina
