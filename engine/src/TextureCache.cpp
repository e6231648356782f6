/*
 * Answers size questions about named textures, from recorded sizes first and then from a provider,
 * and drops a texture's data on request.
 */
#include "engine/TextureCache.h"

#include "engine/SpriteFrameCache.h"

namespace engine {

TextureCache* TextureCache::getInstance() {
    // Never deleted, so it remains usable while other statics are destroyed.
    static TextureCache* instance = new TextureCache();
    return instance;
}

void TextureCache::setSizeProvider(SizeProvider provider) { provider_ = std::move(provider); }

void TextureCache::setSize(const std::string& name, Size size) { sizes_[name] = size; }

std::optional<Size> TextureCache::sizeOf(const std::string& name) const {
    if (name.empty()) return std::nullopt;
    if (auto it = sizes_.find(name); it != sizes_.end()) return it->second;
    // The provider's answer is not stored, so it is asked again next time.
    if (provider_) return provider_(name);
    return std::nullopt;
}

void TextureCache::removeTextureForKey(const std::string& name) {
    if (name.empty()) return;
    sizes_.erase(name);
    SpriteFrameCache::getInstance()->removeSpriteFramesFromTexture(name);
    // The listener runs last, when the size entry and sprite frames are gone.
    if (dropListener_) dropListener_(name);
}

void TextureCache::setDropListener(DropListener listener) { dropListener_ = std::move(listener); }

void TextureCache::reset() {
    provider_ = nullptr;
    dropListener_ = nullptr;
    sizes_.clear();
}

}  // namespace engine
