/*
 * Broadcasts named notifications to registered callbacks. Removal just flags an observer, and
 * sweep erases flagged entries once no post is in progress. This lets callbacks add, remove or
 * post again while a notification is being delivered.
 */
#include "engine/NotificationCenter.h"

#include <algorithm>

#include "engine/Ref.h"

namespace engine {

struct NotificationCenter::Observer {
    const void* target = nullptr;
    std::string name;
    Callback callback;
    // Null accepts any sender; otherwise just posts carrying this very object match.
    Ref* filter = nullptr;
    bool removed = false;
};

NotificationCenter* NotificationCenter::getInstance() {
    // Never destroyed: observers may be removed from destructors at exit.
    static NotificationCenter* instance = new NotificationCenter();
    return instance;
}

void NotificationCenter::addObserver(const void* target, Callback callback, const std::string& name,
                                     Ref* objectFilter) {
    // One live observer per target and name: a second registration is ignored, even with another
    // callback or filter. Flagged entries do not count, so removing and adding again works within
    // a callback.
    if (hasObserver(target, name)) return;
    auto o = std::make_shared<Observer>();
    o->target = target;
    o->name = name;
    o->callback = std::move(callback);
    o->filter = objectFilter;
    observers_.push_back(std::move(o));
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    for (auto& o : observers_)
        if (o->target == target && o->name == name) o->removed = true;
    if (!posting_) sweep();
}

int NotificationCenter::removeAllObservers(const void* target) {
    int n = 0;
    for (auto& o : observers_) {
        // Entries already flagged during a running post are not counted twice.
        if (o->removed || o->target != target) continue;
        o->removed = true;
        ++n;
    }
    if (!posting_) sweep();
    return n;
}

void NotificationCenter::removeAll() {
    for (auto& o : observers_) o->removed = true;
    if (!posting_) sweep();
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // Delivery works on this snapshot: observers added by a callback miss the current
    // notification, and shared ownership keeps the entries valid.
    std::vector<std::shared_ptr<Observer>> matching;
    for (const auto& o : observers_)
        if (!o->removed && o->name == name && (!o->filter || o->filter == object)) matching.push_back(o);
    ++posting_;
    for (const auto& o : matching) {
        // An earlier callback in this loop may have removed it.
        if (o->removed) continue;
        auto fn = o->callback;  // the observer may remove itself while running
        fn(object);
    }
    // A counter instead of a flag, because posts can nest; the outermost one sweeps.
    --posting_;
    if (!posting_) sweep();
}

bool NotificationCenter::hasObserver(const void* target, const std::string& name) const {
    return std::any_of(observers_.begin(), observers_.end(),
                       [&](const auto& o) { return !o->removed && o->target == target && o->name == name; });
}

size_t NotificationCenter::observerCount(const std::string& name) const {
    return static_cast<size_t>(std::count_if(observers_.begin(), observers_.end(),
                                             [&](const auto& o) { return !o->removed && o->name == name; }));
}

void NotificationCenter::sweep() {
    std::erase_if(observers_, [](const auto& o) { return o->removed; });
}

}  // namespace engine
