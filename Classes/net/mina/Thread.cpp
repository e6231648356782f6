/*
 * Wraps one std::thread, whose joinable state decides whether starting and joining act.
 */
#include "net/mina/Thread.h"

#include <system_error>

#include "engine/Log.h"

namespace mina {

Thread::~Thread() {
    join();
}

bool Thread::start() {
    // Assigning to a std::thread that is still joinable would terminate the process.
    if (thread_.joinable()) return false;
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error& e) {
        ENGINE_LOG_ERROR("MINA", "thread start failed: %s", e.what());
        return false;
    }
    return true;
}

void Thread::join() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

}  // namespace mina
