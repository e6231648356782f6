#pragma once
// Creation helpers through which views make sprites, frames and digit labels.
// The owner and the global flag are kept for the callers' sake; neither
// changes the result. Game thread only.
#include <optional>
#include <string>

#include "engine/LabelAtlas.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

class ResourceManager {
public:
    static ResourceManager* getInstance();

    // A sprite of the cached frame of that name, else of the picture of that name.
    engine::RefPtr<engine::Sprite> createSprite(engine::Node* owner, const std::string& name, bool global = false);
    // The cached frame of that name; else the picture file is read and a
    // frame covering all of it is cached under the name. None when the file
    // is no whole PNG or JPEG.
    std::optional<engine::SpriteFrame> createFrame(engine::Node* owner, const std::string& name, bool global = false);
    engine::RefPtr<engine::LabelAtlas> createDigitLabel(engine::Node* owner, const std::string& text,
                                                        const std::string& charMap, int itemWidth, int itemHeight,
                                                        char firstChar, bool global = false);

private:
    ResourceManager() = default;
};
