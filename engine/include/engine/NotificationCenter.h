#pragma once
// Named notifications between screens and models, with an optional object.
//
// Observers are keyed by (target, name); a target is any pointer identity,
// usually the observing node. Adding the same (target, name) again is ignored.
// An observer with an object filter gets only posts of that object; one
// without gets every post of its name.
//
// Changes while posting (also from nested posts): the observers called by a
// post are those registered when it began; one removed during the post is not
// called afterwards in it; one added during the post is not called by it.
//
// Game thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Ref;

class NotificationCenter {
public:
    using Callback = std::function<void(Ref* object)>;

    static NotificationCenter* getInstance();

    void addObserver(const void* target, Callback callback, const std::string& name,
                     Ref* objectFilter = nullptr);
    void removeObserver(const void* target, const std::string& name);
    // Returns how many observers of the target were removed.
    int removeAllObservers(const void* target);
    void removeAll();

    void postNotification(const std::string& name, Ref* object = nullptr);

    bool hasObserver(const void* target, const std::string& name) const;
    size_t observerCount(const std::string& name) const;

private:
    struct Observer;
    NotificationCenter() = default;
    void sweep();

    std::vector<std::shared_ptr<Observer>> observers_;
    int posting_ = 0;
};

}  // namespace engine
