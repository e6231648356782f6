/*
 * Runs per-frame callbacks and keyed timers, both registered per target. One update() pass calls
 * the per-frame entries in priority order and then advances the timers in whole microseconds. It
 * walks copies of the lists, because callbacks may add or remove entries; removal only marks an
 * entry dead, and the erasing waits until the outermost pass has ended. Pausing is kept per target
 * in a separate set, so it covers both kinds and outlasts the entries.
 */
#include "engine/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/Ref.h"

namespace engine {

// Held by shared_ptr, so the list copies in update() see a change to dead, interval or callback at
// once. keepAlive is a raw pointer that call() wraps in a RefPtr just for the length of a
// callback.
struct Scheduler::Entry {
    const void* target = nullptr;
    Ref* keepAlive = nullptr;
    Callback callback;
    std::string key;
    int priority = 0;
    uint64_t seq = 0;
    int64_t interval = 0;
    int64_t delay = 0;
    // Runs after the first one: 0 fires once, 2 fires three times.
    unsigned repeat = 0;
    unsigned timesRun = 0;
    int64_t elapsed = 0;
    bool dead = false;
};

namespace {

void call(Scheduler::Callback& cb, Ref* keepAlive, float dt) {
    RefPtr<Ref> guard(keepAlive);
    // A copy, so a callback that reschedules its own key cannot destroy the
    // function it is running in.
    auto fn = cb;
    fn(dt);
}

}  // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// If the target already has a live entry with this priority, that entry stays and the new
// arguments are ignored. Another priority retires the old entry and adds a new one.
void Scheduler::scheduleUpdate(Callback callback, const void* target, int priority, bool paused, Ref* keepAlive) {
    for (auto& e : updates_) {
        if (e->dead || e->target != target) continue;
        if (e->priority == priority) return;
        e->dead = true;
    }
    auto e = std::make_shared<Entry>();
    e->target = target;
    e->keepAlive = keepAlive;
    e->callback = std::move(callback);
    e->priority = priority;
    e->seq = nextSeq_++;
    // Sorted by rising priority, then by age. The new entry has the highest seq, so it lands
    // behind those of equal priority.
    auto at = std::upper_bound(updates_.begin(), updates_.end(), e, [](const auto& a, const auto& b) {
        return a->priority < b->priority || (a->priority == b->priority && a->seq < b->seq);
    });
    updates_.insert(at, std::move(e));
    if (paused) pauseTarget(target);
    if (!updating_) sweep();
}

void Scheduler::unscheduleUpdate(const void* target) {
    for (auto& e : updates_)
        if (e->target == target) e->dead = true;
    if (!updating_) sweep();
}

// A live timer with the same target and key is changed in place: its elapsed time, run count and
// keepAlive stay as they were. Negative times become 0.
void Scheduler::schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key, Ref* keepAlive) {
    const int64_t intervalUs = std::max<int64_t>(0, secondsToMicros(interval));
    const int64_t delayUs = std::max<int64_t>(0, secondsToMicros(delay));
    for (auto& e : timers_) {
        if (e->dead || e->target != target || e->key != key) continue;
        e->interval = intervalUs;
        e->delay = delayUs;
        e->repeat = repeat;
        e->callback = std::move(callback);
        if (paused) pauseTarget(target);
        return;
    }
    auto e = std::make_shared<Entry>();
    e->target = target;
    e->keepAlive = keepAlive;
    e->callback = std::move(callback);
    e->key = key;
    e->seq = nextSeq_++;
    e->interval = intervalUs;
    e->delay = delayUs;
    e->repeat = repeat;
    timers_.push_back(std::move(e));
    if (paused) pauseTarget(target);
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    for (auto& e : timers_)
        if (e->target == target && e->key == key) e->dead = true;
    if (!updating_) sweep();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const auto& e) { return !e->dead && e->target == target && e->key == key; });
}

bool Scheduler::isUpdateScheduled(const void* target) const {
    return std::any_of(updates_.begin(), updates_.end(),
                       [&](const auto& e) { return !e->dead && e->target == target; });
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (auto& e : updates_)
        if (e->target == target) e->dead = true;
    for (auto& e : timers_)
        if (e->target == target) e->dead = true;
    if (!updating_) sweep();
}

// Drops the pause mark too; otherwise a new object at the same address would start out paused.
void Scheduler::removeTarget(const void* target) {
    unscheduleAllForTarget(target);
    paused_.erase(target);
}

void Scheduler::unscheduleAll() {
    for (auto& e : updates_) e->dead = true;
    for (auto& e : timers_) e->dead = true;
    if (!updating_) sweep();
}

void Scheduler::pauseTarget(const void* target) { paused_.insert(target); }
void Scheduler::resumeTarget(const void* target) { paused_.erase(target); }
bool Scheduler::isTargetPaused(const void* target) const { return paused_.count(target) != 0; }

void Scheduler::update(int64_t dtMicros) {
    // A depth count rather than a flag, so a nested update() does not sweep while an outer one is
    // still running.
    ++updating_;
    const float dt = static_cast<float>(dtMicros) / 1e6f;

    const auto updates = updates_;
    for (const auto& e : updates) {
        // Tested just before each call, as an earlier callback in this pass may have removed or
        // paused the target.
        if (e->dead || isTargetPaused(e->target)) continue;
        call(e->callback, e->keepAlive, dt);
    }

    const auto timers = timers_;
    for (const auto& e : timers) {
        if (e->dead || isTargetPaused(e->target)) continue;
        e->elapsed += dtMicros;
        bool firedThisFrame = false;
        // Catches up after a long frame: with an interval of 100000 and 250000 elapsed, the timer
        // fires twice and keeps 50000 for the next frame.
        while (!e->dead && !isTargetPaused(e->target)) {
            const bool first = e->timesRun == 0;
            // A delay replaces the interval for the first run and is not added to it: delay 0.5
            // and interval 0.1 fire at 0.5, 0.6, 0.7.
            const int64_t threshold = (first && e->delay > 0) ? e->delay : e->interval;
            if (threshold == 0) {
                // Every frame that advances time, once.
                if (firedThisFrame || dtMicros == 0) break;
                e->elapsed = 0;
                firedThisFrame = true;
                ++e->timesRun;
                // Marked dead before the call, so a last run that schedules its own key again gets
                // a new entry instead of reviving this one.
                if (e->repeat != kRepeatForever && e->timesRun > e->repeat) e->dead = true;
                call(e->callback, e->keepAlive, dt);
                continue;
            }
            if (e->elapsed < threshold) break;
            e->elapsed -= threshold;
            firedThisFrame = true;
            ++e->timesRun;
            if (e->repeat != kRepeatForever && e->timesRun > e->repeat) e->dead = true;
            call(e->callback, e->keepAlive, static_cast<float>(threshold) / 1e6f);
        }
    }

    --updating_;
    if (!updating_) sweep();
}

// Gives 0 for a timer that is already due and kNever when no timer is live and unpaused. Per-frame
// updates are not counted.
int64_t Scheduler::microsUntilNextTimer() const {
    int64_t soonest = kNever;
    for (const auto& e : timers_) {
        if (e->dead || isTargetPaused(e->target)) continue;
        const int64_t threshold = (e->timesRun == 0 && e->delay > 0) ? e->delay : e->interval;
        soonest = std::min(soonest, std::max<int64_t>(0, threshold - e->elapsed));
    }
    return soonest;
}

void Scheduler::sweep() {
    std::erase_if(updates_, [](const auto& e) { return e->dead; });
    std::erase_if(timers_, [](const auto& e) { return e->dead; });
}

}  // namespace engine
