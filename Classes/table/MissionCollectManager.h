#pragma once
// The festival's pieces on the table: the bag (top left, shown while the
// festival runs) and the dropped item's view (table centre, hidden). A drop
// fades in over 0.3 s while rising 20 points, waits 0.4 s, flies to the bag
// in 0.4 s, disappears, and the bag shines. Game thread only.
#include <cstdint>

#include "engine/Geometry.h"
#include "engine/Node.h"

namespace engine {
class Sprite;
}

class MissionCollectManager {
public:
    static constexpr float FADE_IN_SECONDS = 0.3f;
    static constexpr float RISE = 20;
    static constexpr float WAIT_SECONDS = 0.4f;
    static constexpr float FLY_SECONDS = 0.4f;
    static constexpr float SHINE_SECONDS = 0.6f;

    static MissionCollectManager* getInstance();

    void initCollect(engine::Node* layer);
    void setBagVisible(bool visible);
    void showItem(int32_t itemId);
    void quit();

    engine::Sprite* getBag() const { return bag_.get(); }
    engine::Sprite* getItemView() const { return item_.get(); }
    engine::Sprite* getShine() const { return shine_.get(); }
    engine::Vec2 getBagPosition() const { return bagAt_; }
    engine::Vec2 getItemPosition() const { return itemAt_; }

private:
    MissionCollectManager() = default;

    engine::RefPtr<engine::Sprite> bag_;
    engine::RefPtr<engine::Sprite> shine_;
    engine::RefPtr<engine::Sprite> item_;
    engine::Vec2 bagAt_;
    engine::Vec2 itemAt_;
};
