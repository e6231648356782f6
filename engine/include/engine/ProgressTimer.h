#pragma once
// Shows part of a sprite by a percentage (0 to 100): radial (a clock hand
// sweeping clockwise from 12 o'clock, or anticlockwise when reversed) or bar
// (growing from the midpoint along the bar change rate's axes). The renderer
// draws the sprite clipped accordingly. Content size is the sprite's.
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace engine {

class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    static RefPtr<ProgressTimer> create(const RefPtr<Sprite>& sprite);

    void setType(Type t);
    Type getType() const { return type_; }
    // Clamped to [0, 100].
    void setPercentage(float percent);
    float getPercentage() const { return percentage_; }
    void setSprite(const RefPtr<Sprite>& sprite);
    Sprite* getSprite() const { return sprite_.get(); }
    void setReverseDirection(bool r);
    bool isReverseDirection() const { return reverse_; }
    // Bar: where the bar grows from (0..1 in each axis); radial: the centre.
    void setMidpoint(Vec2 p);
    Vec2 getMidpoint() const { return midpoint_; }
    // Bar: which axes grow ((1, 0) horizontal, (0, 1) vertical).
    void setBarChangeRate(Vec2 r);
    Vec2 getBarChangeRate() const { return barChangeRate_; }

    void setColor(const Color3B& c) override;
    void setOpacity(uint8_t o) override;

protected:
    ProgressTimer();

private:
    RefPtr<Sprite> sprite_;
    Type type_ = Type::Radial;
    float percentage_ = 0;
    bool reverse_ = false;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 1};
};

}  // namespace engine
