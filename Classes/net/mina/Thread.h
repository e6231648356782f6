#pragma once
// A thread object whose body is the subclass's run(). A subclass must make
// run() return and join() before its own members go away; the base destructor
// only joins as a last resort.
#include <thread>

namespace mina {

class Thread {
public:
    Thread() = default;
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    virtual void run() = 0;

    // Starts a thread running run(); false when the system refused one.
    // A started thread must be joined before start() is called again.
    bool start();
    // Waits for run() to return; does nothing when not started or already joined.
    void join();
    bool joinable() const { return thread_.joinable(); }

private:
    std::thread thread_;
};

}  // namespace mina
