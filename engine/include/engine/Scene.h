#pragma once
// The root of a node tree shown by the director. Its content size is the
// design size and its position is its bottom-left corner.
#include "engine/Node.h"

namespace engine {

class Scene : public Node {
public:
    static RefPtr<Scene> create();
    bool init() override;

protected:
    Scene() = default;
};

}  // namespace engine
