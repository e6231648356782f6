/*
 * Maps frame names to a texture and a rectangle in one shared instance, created on first use;
 * adding a known name replaces its frame.
 */
#include "engine/SpriteFrameCache.h"

namespace engine {

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache* instance = new SpriteFrameCache();
    return instance;
}

void SpriteFrameCache::addSpriteFrame(const std::string& name, SpriteFrame frame) { frames_[name] = std::move(frame); }

std::optional<SpriteFrame> SpriteFrameCache::getSpriteFrame(const std::string& name) const {
    auto it = frames_.find(name);
    if (it == frames_.end()) return std::nullopt;
    // Returns a copy, so it stays valid after the entry is removed.
    return it->second;
}

void SpriteFrameCache::removeSpriteFrame(const std::string& name) { frames_.erase(name); }

void SpriteFrameCache::removeSpriteFramesFromTexture(const std::string& texture) {
    // erase already returns the next iterator, so only kept entries advance it.
    for (auto it = frames_.begin(); it != frames_.end();)
        it = it->second.texture == texture ? frames_.erase(it) : std::next(it);
}

}  // namespace engine
