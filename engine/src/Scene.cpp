/*
 * Creates a scene node that takes the Director's window size once, during init, and ignores its
 * anchor when positioned.
 */
#include "engine/Scene.h"

#include "engine/Director.h"

namespace engine {

RefPtr<Scene> Scene::create() {
    auto s = adoptRef(new Scene());
    if (!s->init()) return nullptr;
    return s;
}

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
