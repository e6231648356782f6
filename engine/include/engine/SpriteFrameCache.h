#pragma once
// Named sprite frames: a frame is a texture name and the rectangle of it that
// is shown (in the texture's pixels, origin at its top-left corner). Sprites
// set to a frame name draw that rectangle. Game thread only.
#include <map>
#include <optional>
#include <string>

#include "engine/Geometry.h"

namespace engine {

struct SpriteFrame {
    std::string texture;
    Rect rect;
};

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    void addSpriteFrame(const std::string& name, SpriteFrame frame);
    std::optional<SpriteFrame> getSpriteFrame(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }
    void removeSpriteFrame(const std::string& name);
    // Removes every frame cut from `texture`.
    void removeSpriteFramesFromTexture(const std::string& texture);
    size_t size() const { return frames_.size(); }
    void reset() { frames_.clear(); }

private:
    SpriteFrameCache() = default;
    std::map<std::string, SpriteFrame, std::less<>> frames_;
};

}  // namespace engine
