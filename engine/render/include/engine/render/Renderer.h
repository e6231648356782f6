#pragma once
// Draws a node tree into a Cairo image: the frame a window shows or a PNG.
//
// Every visible node is drawn with its transform (position, anchor, scale and
// rotation through the whole parent chain), its opacity multiplied down the
// tree, its colour tint, its draw effect (inherited by its subtree) and in
// z-order: children with a negative z before the node itself, the others
// after it, equal z in order of arrival. A node that clips to its bounds
// clips itself and its subtree to its content rectangle.
//
// A LayerColor's opacity is the alpha of its fill and passes to its children
// only when it cascades opacity, so a dialog shown on a dimming layer is not
// dimmed itself.
//
// Design space maps onto the output as the Director says (frame size, scale,
// viewport offset) unless a viewport is set here.
//
// Attached to the Director with setFrameRenderer, drawFrame redraws only when
// sceneRevision() moved, the scene changed or the output size changed, and
// then only the pixels of the nodes that changed (damage rectangles): the
// boxes a node covered and covers, when anything its painting reads moved.
// The result is the picture a full render() gives. Texts are rasterised once
// per node and reused until their text, font, box or scale changes; pictures
// that must be resampled (rotated, or scaled off the output's grid) are kept
// resampled once they stood still for two frames; both kinds of raster are
// dropped as soon as their node is no longer drawn.
//
// Game thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/FrameRenderer.h"
#include "engine/Geometry.h"
#include "engine/render/Image.h"
#include "engine/render/PixelRect.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace engine::render {

struct DrawRecord;
class RetainedText;
class RetainedPictures;

struct Viewport {
    int width = 800;      // output pixels
    int height = 480;
    float scaleX = 1.f;   // pixels per design point
    float scaleY = 1.f;
    float offsetX = 0.f;  // where design (0, 0) lands, pixels from the bottom left
    float offsetY = 0.f;
};

// Registers the art provider's sizes with the TextureCache and the Pango
// measurer with the labels. Sprites and labels take their size when their
// picture or text is set, so this must run before they are made (every
// Renderer and the front ends call it; calling it again does nothing).
void installEngineHooks();

class Renderer : public engine::FrameRenderer {
public:
    Renderer();
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Fixes the output instead of following the Director.
    void setViewport(const Viewport& viewport);
    void followDirector() { viewport_.reset(); }
    Viewport viewport() const;

    // A new colour repaints the whole next frame.
    void setClearColour(Rgba c) {
        if (!(c == clear_)) haveFrame_ = false;
        clear_ = c;
    }
    Rgba clearColour() const { return clear_; }

    // FrameRenderer: draws the scene when anything visible changed.
    void drawFrame(engine::Scene& scene) override;
    // Draws `root` now, whatever changed, and `overlay` over it.
    void render(engine::Node& root, engine::Node* overlay = nullptr);
    // Draws only what changed since the last frame drawn of the same root
    // (everything when the root or the output size changed).
    void renderChanges(engine::Node& root, engine::Node* overlay = nullptr);

    // The pixels changed since the last call (a window uploads just these).
    std::vector<PixelRect> takeDamage();
    // Pixels painted by the last frame drawn.
    long long lastPaintedArea() const { return lastPainted_; }
    // Texts held as rasters, and how many were ever rasterised.
    size_t retainedTextures() const;
    uint64_t textRasterisations() const;
    bool holdsTextFor(const engine::Node* node) const;
    // Resampled pictures (rotated, scaled) held in place, ready to copy, and
    // how many were ever resampled into one.
    size_t retainedPictures() const;
    uint64_t pictureRasterisations() const;

    const Image& frame() const { return frame_; }
    // How many times the frame was actually drawn.
    uint64_t framesDrawn() const { return drawn_; }
    // The pixel under a design point of the last frame.
    Rgba pixelAt(float designX, float designY) const;
    bool writePng(const std::string& path) const { return frame_.writePng(path); }

private:
    void paint(engine::Node& root, engine::Node* overlay, bool full);
    void paintInto(cairo_t* cr, engine::Node& root, engine::Node* overlay, const cairo_matrix_t& base,
                   const std::vector<PixelRect>* only);

    std::optional<Viewport> viewport_;
    Image frame_;
    std::unique_ptr<RetainedText> texts_;
    std::unique_ptr<RetainedPictures> pictures_;
    std::unordered_map<const engine::Node*, DrawRecord> records_;
    const engine::Node* recordedRoot_ = nullptr;
    std::vector<PixelRect> damage_;
    long long lastPainted_ = 0;
    Rgba clear_{0, 0, 0, 255};
    uint64_t drawn_ = 0;
    uint64_t lastRevision_ = 0;
    const engine::Scene* lastScene_ = nullptr;
    int lastW_ = 0, lastH_ = 0;
    bool haveFrame_ = false;
};

// Draws the Director's running scene (and its notification node) now into a
// PNG at the frame size.
// False (and a log line) without a running scene or when the file cannot be
// written.
bool takeScreenshot(const std::string& path);

}  // namespace engine::render
