#pragma once
// Delivers touches to targeted delegates; the window front end and tests feed
// it (directly, or through Director::injectTouch*, which queues into the next
// frame's input step).
//
// Began: offered to the delegates in ascending priority (equal priorities in
// the order they were added) until one claims it with a swallowing
// registration; a claim without swallowing lets the walk go on.
// Moved / ended / cancelled: to every delegate that claimed that touch id, in
// the order they claimed it; after ended or cancelled the claims are dropped.
//
// Delegates added or removed during a delivery: a removed delegate gets
// nothing more (not even in the delivery under way); an added one takes part
// from the next event. A delegate that is also a Ref is held by a reference
// while it is being called. Remove a delegate before destroying it.
//
// Game thread only.
#include <map>
#include <memory>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

class Touch;
class TouchDelegate;

struct TouchPoint {
    int id = 0;
    Vec2 location;  // world space, y up
};

class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // A delegate already added keeps its first registration.
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    void setPriority(int priority, TouchDelegate* delegate);
    bool hasDelegate(const TouchDelegate* delegate) const;

    // When off, touches are dropped.
    void setDispatchEvents(bool on) { dispatchEvents_ = on; }
    bool isDispatchEvents() const { return dispatchEvents_; }

    void touchesBegan(const std::vector<TouchPoint>& touches);
    void touchesMoved(const std::vector<TouchPoint>& touches);
    void touchesEnded(const std::vector<TouchPoint>& touches);
    void touchesCancelled(const std::vector<TouchPoint>& touches);

    void touchBegan(int id, Vec2 location) { touchesBegan({{id, location}}); }
    void touchMoved(int id, Vec2 location) { touchesMoved({{id, location}}); }
    void touchEnded(int id, Vec2 location) { touchesEnded({{id, location}}); }
    void touchCancelled(int id, Vec2 location) { touchesCancelled({{id, location}}); }

private:
    struct Handler;
    enum class Phase { Moved, Ended, Cancelled };
    void began(const TouchPoint& p);
    void follow(const TouchPoint& p, Phase phase);
    void sweep();

    std::vector<std::shared_ptr<Handler>> handlers_;
    std::map<int, RefPtr<Touch>> touches_;
    uint64_t nextSeq_ = 0;
    int dispatching_ = 0;
    bool dispatchEvents_ = true;
};

}  // namespace engine
