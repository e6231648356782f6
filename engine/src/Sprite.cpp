/*
 * Records what a sprite shows: an image name, an optional frame name and rectangle, and flips.
 * Image changes run through applyImage, which also sizes the node from TextureCache; the setters
 * mark the node dirty.
 */
#include "engine/Sprite.h"

#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace engine {

RefPtr<Sprite> Sprite::create() {
    auto s = adoptRef(new Sprite());
    s->init();
    return s;
}

RefPtr<Sprite> Sprite::create(const std::string& name) {
    auto s = create();
    s->setTexture(name);
    return s;
}

RefPtr<Sprite> Sprite::create(const std::string& name, Size fallback) {
    auto s = create();
    // Must precede setTexture, because applyImage reads the fallback size at once when the image's
    // size is unknown.
    s->fallback_ = fallback;
    s->setTexture(name);
    return s;
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName) {
    auto s = create();
    s->setSpriteFrame(frameName);
    return s;
}

Sprite::Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

void Sprite::setTexture(const std::string& name) { applyImage(name, {}); }

void Sprite::setSpriteFrame(const std::string& frameName) {
    if (auto frame = SpriteFrameCache::getInstance()->getSpriteFrame(frameName)) {
        applyImage(frame->texture, frameName);
        // Comes after applyImage, which clears the rectangle and sets the size of the full image.
        setTextureRect(frame->rect);
        return;
    }
    // An unknown frame name is tried as an image name.
    applyImage(frameName, frameName);
}

void Sprite::applyImage(const std::string& image, const std::string& frame) {
    // hasRect_ is tested too, so setting the same image again still removes an earlier rectangle.
    if (image != imageName_ || frame != frameName_ || hasRect_) {
        imageName_ = image;
        frameName_ = frame;
        hasRect_ = false;
        markDirty();
    }
    setContentSize(TextureCache::getInstance()->sizeOf(image).value_or(fallback_));
}

void Sprite::setTextureRect(const Rect& rect) {
    hasRect_ = true;
    rect_ = rect;
    markDirty();
    setContentSize(rect.size);
}

void Sprite::setArtCaption(bool on) {
    if (artCaption_ == on) return;
    artCaption_ = on;
    markDirty();
}

void Sprite::setFlippedX(bool f) {
    if (flippedX_ == f) return;
    flippedX_ = f;
    markDirty();
}

void Sprite::setFlippedY(bool f) {
    if (flippedY_ == f) return;
    flippedY_ = f;
    markDirty();
}

}  // namespace engine
