#pragma once
// One finger (or the mouse). Locations are in world space: design points,
// origin at the bottom-left of the screen, y up. The window front end converts
// its pixel coordinates (y down) with Director::convertToGL before delivering.
#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

class Touch : public Ref {
public:
    static RefPtr<Touch> create(int id, Vec2 location);

    int getID() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    // Moves the touch: the old location becomes the previous one.
    void moveTo(Vec2 location) {
        previous_ = location_;
        location_ = location;
    }

protected:
    Touch(int id, Vec2 location) : id_(id), location_(location), previous_(location), start_(location) {}

private:
    int id_;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
};

}  // namespace engine
