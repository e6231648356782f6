/*
 * Routes touch points to delegates in order of priority, lowest number first and the earliest
 * registered first among equals. began offers a new touch to the handlers and notes in claimed
 * which ones accepted it; follow sends its moves and its end or cancel to those alone. Callbacks
 * may add or remove delegates: dispatch walks a snapshot, removal during it just sets a flag, and
 * sweep erases flagged handlers when the outermost dispatch is over.
 */
#include "engine/TouchDispatcher.h"

#include <algorithm>
#include <set>

#include "engine/Touch.h"
#include "engine/TouchDelegate.h"

namespace engine {

// Shared between handlers_ and the snapshots, so a flag or claim set during a callback is seen by
// both.
struct TouchDispatcher::Handler {
    TouchDelegate* delegate = nullptr;
    Ref* ref = nullptr;  // the delegate as a Ref, when it is one
    int priority = 0;
    bool swallows = true;
    // Registration number that decides between equal priorities.
    uint64_t seq = 0;
    bool removed = false;
    std::set<int> claimed;
};

TouchDispatcher::TouchDispatcher() = default;
TouchDispatcher::~TouchDispatcher() = default;

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) {
    // A delegate has at most one active entry. One removed during a dispatch can be added again at
    // once, because hasDelegate skips flagged entries.
    if (!delegate || hasDelegate(delegate)) return;
    auto h = std::make_shared<Handler>();
    h->delegate = delegate;
    h->ref = dynamic_cast<Ref*>(delegate);
    h->priority = priority;
    h->swallows = swallowsTouches;
    h->seq = nextSeq_++;
    auto at = std::upper_bound(handlers_.begin(), handlers_.end(), h, [](const auto& a, const auto& b) {
        return a->priority < b->priority || (a->priority == b->priority && a->seq < b->seq);
    });
    handlers_.insert(at, std::move(h));
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    for (auto& h : handlers_)
        if (h->delegate == delegate) h->removed = true;
    // During a dispatch the flagged entry stays in the list until the dispatch ends.
    if (!dispatching_) sweep();
}

void TouchDispatcher::removeAllDelegates() {
    for (auto& h : handlers_) h->removed = true;
    if (!dispatching_) sweep();
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate) {
    for (auto& h : handlers_) {
        if (h->removed || h->delegate != delegate) continue;
        h->priority = priority;
        // seq is kept, so among its new equals the delegate is placed by registration, not by when
        // its priority changed. A dispatch already running keeps its old order.
        std::stable_sort(handlers_.begin(), handlers_.end(), [](const auto& a, const auto& b) {
            return a->priority < b->priority || (a->priority == b->priority && a->seq < b->seq);
        });
        return;
    }
}

bool TouchDispatcher::hasDelegate(const TouchDelegate* delegate) const {
    return std::any_of(handlers_.begin(), handlers_.end(),
                       [&](const auto& h) { return !h->removed && h->delegate == delegate; });
}

void TouchDispatcher::touchesBegan(const std::vector<TouchPoint>& touches) {
    if (!dispatchEvents_) return;
    for (const auto& p : touches) began(p);
}

void TouchDispatcher::touchesMoved(const std::vector<TouchPoint>& touches) {
    if (!dispatchEvents_) return;
    for (const auto& p : touches) follow(p, Phase::Moved);
}

void TouchDispatcher::touchesEnded(const std::vector<TouchPoint>& touches) {
    if (!dispatchEvents_) return;
    for (const auto& p : touches) follow(p, Phase::Ended);
}

void TouchDispatcher::touchesCancelled(const std::vector<TouchPoint>& touches) {
    if (!dispatchEvents_) return;
    for (const auto& p : touches) follow(p, Phase::Cancelled);
}

void TouchDispatcher::began(const TouchPoint& p) {
    RefPtr<Touch> touch = Touch::create(p.id, p.location);
    // An id that begins again without having ended starts afresh.
    for (auto& h : handlers_) h->claimed.erase(p.id);
    touches_[p.id] = touch;
    // A counter rather than a flag, because a callback may start another dispatch.
    ++dispatching_;
    const auto snapshot = handlers_;
    for (const auto& h : snapshot) {
        if (h->removed) continue;
        // Keeps a delegate alive if its own callback releases the last other reference.
        RefPtr<Ref> guard(h->ref);
        const bool claimed = h->delegate->onTouchBegan(touch.get());
        // A delegate removed during its callback gets no claim, and the touch goes on to the next
        // handler.
        if (!claimed || h->removed) continue;
        h->claimed.insert(p.id);
        // Handlers after this one never see the touch, so follow skips them as well.
        if (h->swallows) break;
    }
    --dispatching_;
    if (!dispatching_) sweep();
}

void TouchDispatcher::follow(const TouchPoint& p, Phase phase) {
    auto it = touches_.find(p.id);
    if (it == touches_.end()) return;  // never began, or already ended
    RefPtr<Touch> touch = it->second;
    touch->moveTo(p.location);
    // Forgotten before the callbacks run, so the same id can begin again from inside one; the
    // local reference keeps the touch alive.
    if (phase != Phase::Moved) touches_.erase(it);
    ++dispatching_;
    const auto snapshot = handlers_;
    for (const auto& h : snapshot) {
        if (h->removed || h->claimed.count(p.id) == 0) continue;
        if (phase != Phase::Moved) h->claimed.erase(p.id);
        RefPtr<Ref> guard(h->ref);
        switch (phase) {
            case Phase::Moved: h->delegate->onTouchMoved(touch.get()); break;
            case Phase::Ended: h->delegate->onTouchEnded(touch.get()); break;
            case Phase::Cancelled: h->delegate->onTouchCancelled(touch.get()); break;
        }
    }
    --dispatching_;
    if (!dispatching_) sweep();
}

void TouchDispatcher::sweep() {
    std::erase_if(handlers_, [](const auto& h) { return h->removed; });
}

}  // namespace engine
