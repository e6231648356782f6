/*
 * Makes sprites, frames and digit labels by name, looking in the shared SpriteFrameCache before
 * turning to a picture file. createFrame() adds what it reads to that cache, so later calls for
 * the same name, createSprite() included, find the frame there.
 */
#include "net/transfer/ResourceManager.h"

#include "engine/FileUtils.h"
#include "engine/PictureCheck.h"

ResourceManager* ResourceManager::getInstance() {
    static ResourceManager* instance = new ResourceManager();
    return instance;
}

engine::RefPtr<engine::Sprite> ResourceManager::createSprite(engine::Node*, const std::string& name, bool) {
    if (engine::SpriteFrameCache::getInstance()->hasSpriteFrame(name))
        return engine::Sprite::createWithSpriteFrameName(name);
    return engine::Sprite::create(name);
}

std::optional<engine::SpriteFrame> ResourceManager::createFrame(engine::Node*, const std::string& name, bool) {
    auto* frames = engine::SpriteFrameCache::getInstance();
    if (auto frame = frames->getSpriteFrame(name)) return frame;
    const auto dims = engine::wholePictureFileSize(engine::FileUtils::getInstance()->fullPathForFilename(name));
    // Nothing is cached on failure, so the next call for this name tries the file again.
    if (!dims) return std::nullopt;
    // The frame spans the whole picture: a file of 200 by 100 pixels gives Rect(0, 0, 200, 100).
    engine::SpriteFrame frame{name, engine::Rect(0, 0, static_cast<float>(dims->width), static_cast<float>(dims->height))};
    frames->addSpriteFrame(name, frame);
    return frame;
}

engine::RefPtr<engine::LabelAtlas> ResourceManager::createDigitLabel(engine::Node*, const std::string& text,
                                                                     const std::string& charMap, int itemWidth,
                                                                     int itemHeight, char firstChar, bool) {
    return engine::LabelAtlas::create(text, charMap, itemWidth, itemHeight, firstChar);
}
