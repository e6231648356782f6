#pragma once
// A picture drawn by name. The name is a texture name or a sprite-frame name;
// the renderer resolves both through its art. The content size comes from
// TextureCache::sizeOf(name) when the name is set; for a name it does not know
// it is the fallback size given at creation, else 0 x 0. Anchor (0.5, 0.5).
#include <string>

#include "engine/Node.h"

namespace engine {

class Sprite : public Node {
public:
    static RefPtr<Sprite> create();
    static RefPtr<Sprite> create(const std::string& textureOrFrameName);
    // `fallback` is the content size while the name is unknown to the cache.
    static RefPtr<Sprite> create(const std::string& textureOrFrameName, Size fallback);
    static RefPtr<Sprite> createWithSpriteFrameName(const std::string& frameName);

    void setTexture(const std::string& name);
    void setSpriteFrame(const std::string& frameName);
    // The name the renderer draws (set by either call above).
    const std::string& getTextureName() const { return imageName_; }
    // Non-empty when the current picture was set as a sprite frame.
    const std::string& getSpriteFrameName() const { return frameName_; }
    bool isFrameDisplayed(const std::string& frameName) const { return frameName_ == frameName; }

    // The part of the texture shown, in its pixels from the top-left corner;
    // the content size becomes the rectangle's size. Cleared by setTexture;
    // setSpriteFrame takes the frame's rectangle from the SpriteFrameCache.
    void setTextureRect(const Rect& rect);
    bool hasTextureRect() const { return hasRect_; }
    const Rect& getTextureRect() const { return rect_; }

    void setFallbackSize(Size s) { fallback_ = s; }
    Size getFallbackSize() const { return fallback_; }

    void setFlippedX(bool f);
    void setFlippedY(bool f);
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    // Whether stand-in art may write its own caption into the picture (a
    // button drawn from its name shows the name's words). Off for a picture
    // whose owner draws the caption, so the words are not shown twice.
    void setArtCaption(bool on);
    bool hasArtCaption() const { return artCaption_; }

protected:
    Sprite();

private:
    void applyImage(const std::string& image, const std::string& frame);

    std::string imageName_;
    std::string frameName_;
    Size fallback_;
    Rect rect_;
    bool hasRect_ = false;
    bool flippedX_ = false;
    bool flippedY_ = false;
    bool artCaption_ = true;
};

}  // namespace engine
