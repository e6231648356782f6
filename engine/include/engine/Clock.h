#pragma once
// The one injectable clock behind every reader of time outside the frame loop:
// the wall clock (Unix milliseconds, for timestamps and server-time offsets) and
// a monotonic clock (microseconds, for waits, idle checks and keep-alive), so a
// wall clock set back or forward never stalls or kills anything.
//
// Production code reads engine::clock(); tests install a ManualClock with
// ScopedClock and move it by hand.
#include <atomic>
#include <cstdint>

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t wallMillis() const = 0;
    virtual int64_t monotonicMicros() const = 0;
    int64_t monotonicMillis() const { return monotonicMicros() / 1000; }
};

class SystemClock final : public Clock {
public:
    int64_t wallMillis() const override;
    int64_t monotonicMicros() const override;
};

// A clock that moves only when told. Safe to read from any thread.
class ManualClock final : public Clock {
public:
    explicit ManualClock(int64_t wallMillis = 1'700'000'000'000, int64_t monotonicMicros = 0)
        : wall_(wallMillis), mono_(monotonicMicros) {}

    int64_t wallMillis() const override { return wall_.load(); }
    int64_t monotonicMicros() const override { return mono_.load(); }

    void setWallMillis(int64_t ms) { wall_.store(ms); }
    // Moves both clocks forward together, as real time does.
    void advanceMillis(int64_t ms) {
        wall_.fetch_add(ms);
        mono_.fetch_add(ms * 1000);
    }
    void advanceMonotonicMicros(int64_t us) { mono_.fetch_add(us); }

private:
    std::atomic<int64_t> wall_;
    std::atomic<int64_t> mono_;
};

// The clock in use (the system clock unless a test installed another).
const Clock& clock();

// Installs `c` (not owned) for the scope's lifetime and restores the previous one.
class ScopedClock {
public:
    explicit ScopedClock(const Clock& c);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    const Clock* previous_;
};

}  // namespace engine
