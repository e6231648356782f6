#pragma once
// Per-frame updates and timed callbacks, advanced once per frame by the
// director in whole microseconds.
//
// Order within a frame: every per-frame update first, by ascending priority
// (equal priorities in the order they were scheduled), then the timed
// callbacks in the order they were scheduled.
//
// Changes from inside a callback:
//   - an entry unscheduled during a frame is not called again, even later in
//     the same frame (this covers a callback unscheduling itself or another);
//   - an entry scheduled while the scheduler runs its callbacks is first
//     called in the next frame;
//   - scheduling an existing (target, key) changes its interval, repeat and
//     delay, keeping the time already elapsed.
//
// Targets are identities only (any pointer). Scheduling with a `keepAlive`
// Ref holds a reference to it while one of its callbacks runs, so a node may
// drop its last reference from its own callback; the Ref must unschedule
// itself when destroyed (Node does).
//
// A paused target's entries neither run nor advance. Game thread only.
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

class Ref;

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned kRepeatForever = UINT_MAX;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // One per-frame update per target; a second call with another priority
    // moves it, with the same priority it is ignored. `dt` is the frame time.
    void scheduleUpdate(Callback callback, const void* target, int priority, bool paused,
                        Ref* keepAlive = nullptr);
    void unscheduleUpdate(const void* target);

    // Runs 1 + `repeat` times (kRepeatForever: until unscheduled): first when
    // `delay` seconds have passed, or `interval` when delay is 0; then every
    // `interval` seconds, catching up several times in a long frame. An
    // interval of 0 runs once in every frame that advances time. `dt` is the
    // interval (the delay for the first run after one; the frame time for an
    // interval of 0).
    void schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key, Ref* keepAlive = nullptr);
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    bool isUpdateScheduled(const void* target) const;

    void unscheduleAllForTarget(const void* target);
    // Everything the scheduler knows of a target that is going away,
    // including its paused state.
    void removeTarget(const void* target);
    void unscheduleAll();

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    void update(int64_t dtMicros);

    // How long until the next timed callback is due (0: in the next frame
    // that advances time), kNever without one. Paused targets' callbacks
    // are never due. Per-frame updates are not counted.
    static constexpr int64_t kNever = INT64_MAX;
    int64_t microsUntilNextTimer() const;

private:
    struct Entry;
    void sweep();

    std::vector<std::shared_ptr<Entry>> updates_;
    std::vector<std::shared_ptr<Entry>> timers_;
    std::unordered_set<const void*> paused_;
    uint64_t nextSeq_ = 0;
    int updating_ = 0;
};

}  // namespace engine
