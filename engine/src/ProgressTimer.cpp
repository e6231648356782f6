/*
 * Holds the state of a progress display: how much is shown, in which way, and the sprite it is
 * shown with. Nothing is drawn here; the setters store a value and call markDirty, most of them
 * only when it really changed.
 */
#include "engine/ProgressTimer.h"

#include <algorithm>

namespace engine {

RefPtr<ProgressTimer> ProgressTimer::create(const RefPtr<Sprite>& sprite) {
    auto p = adoptRef(new ProgressTimer());
    p->init();
    p->setSprite(sprite);
    return p;
}

ProgressTimer::ProgressTimer() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

void ProgressTimer::setType(Type t) {
    if (t == type_) return;
    type_ = t;
    markDirty();
}

void ProgressTimer::setPercentage(float percent) {
    percent = std::clamp(percent, 0.0f, 100.0f);
    if (percent == percentage_) return;
    percentage_ = percent;
    markDirty();
}

void ProgressTimer::setSprite(const RefPtr<Sprite>& sprite) {
    sprite_ = sprite;
    // The size is taken once, at this call; a null sprite gives a default Size.
    setContentSize(sprite_ ? sprite_->getContentSize() : Size());
    markDirty();
}

void ProgressTimer::setReverseDirection(bool r) {
    if (r == reverse_) return;
    reverse_ = r;
    markDirty();
}

void ProgressTimer::setMidpoint(Vec2 p) {
    p = Vec2(std::clamp(p.x, 0.0f, 1.0f), std::clamp(p.y, 0.0f, 1.0f));
    if (p == midpoint_) return;
    midpoint_ = p;
    markDirty();
}

void ProgressTimer::setBarChangeRate(Vec2 r) {
    if (r == barChangeRate_) return;
    barChangeRate_ = r;
    markDirty();
}

// Reaches only the sprite held right now; setSprite does not hand an earlier colour to a new one.
void ProgressTimer::setColor(const Color3B& c) {
    Node::setColor(c);
    if (sprite_) sprite_->setColor(c);
}

void ProgressTimer::setOpacity(uint8_t o) {
    Node::setOpacity(o);
    if (sprite_) sprite_->setOpacity(o);
}

}  // namespace engine
