#include "engine/Clock.h"

#include <chrono>

namespace engine {
namespace {

const SystemClock& systemClock() {
    static const SystemClock c;
    return c;
}

std::atomic<const Clock*>& installed() {
    static std::atomic<const Clock*> c{nullptr};
    return c;
}

}  // namespace

int64_t SystemClock::wallMillis() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t SystemClock::monotonicMicros() const {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

const Clock& clock() {
    const Clock* c = installed().load(std::memory_order_acquire);
    return c ? *c : systemClock();
}

ScopedClock::ScopedClock(const Clock& c) : previous_(installed().exchange(&c, std::memory_order_acq_rel)) {}

ScopedClock::~ScopedClock() { installed().store(previous_, std::memory_order_release); }

}  // namespace engine
