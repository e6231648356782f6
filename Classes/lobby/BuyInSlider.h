#pragma once
// The buy-in slider both choosers draw: a bar, its fill up to the fraction p
// (0 to 1) and a thumb at p, placed in a dialog panel's coordinates. Touches
// are hit-tested and turned into a fraction here; what p means is the
// dialog's business.
#include "engine/Geometry.h"

namespace engine {
class Node;
class ProgressTimer;
class Sprite;
}  // namespace engine

class BuyInSlider {
public:
    static constexpr float THUMB_SIZE = 40;
    // The slider answers this far past each end of the bar.
    static constexpr float SLACK = 20;

    BuyInSlider(float left, float width, float y) : left_(left), width_(width), y_(y) {}

    // Adds bar, fill and thumb to `panel`.
    void build(engine::Node* panel);
    // The thumb and the fill at p.
    void show(float p);
    // The fraction at x: 0 left of the bar, 1 right of it.
    float fractionAt(float x) const;
    // On the bar or its slack, within the thumb's height.
    bool touched(engine::Vec2 p) const;
    void setPressed(bool pressed);
    engine::Sprite* thumb() const { return thumb_; }

private:
    float left_, width_, y_;
    engine::Sprite* thumb_ = nullptr;
    engine::ProgressTimer* fill_ = nullptr;
};
