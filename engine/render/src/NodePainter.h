#pragma once
// Walks a node tree and paints each node by its kind (internal to Renderer).
#include <cairo.h>
#include <pixman.h>

#include <string>
#include <vector>

#include "Damage.h"
#include "engine/Geometry.h"
#include "engine/render/ArtProvider.h"
#include "engine/render/Image.h"
#include "engine/render/TextRenderer.h"

namespace engine {
class Node;
class Sprite;
class Label;
class LabelAtlas;
class LayerColor;
class ProgressTimer;
class EditBox;
}  // namespace engine

namespace engine::render {

class RetainedText;
class RetainedPictures;

class NodePainter {
public:
    // `texts` keeps rasterised texts between frames; without it texts are
    // shaped and drawn each time.
    // `pictures` keeps resampled pictures in place the same way.
    explicit NodePainter(cairo_t* cr, RetainedText* texts = nullptr, RetainedPictures* pictures = nullptr)
        : cr_(cr), texts_(texts), pictures_(pictures) {}

    // Paints the tree; with `only` set, just the nodes whose box meets one
    // of those rectangles (the caller clips to them).
    void paintTree(engine::Node& root, const cairo_matrix_t& base, const std::vector<PixelRect>* only = nullptr);
    // The target is filled with `c` before the first thing is painted on it
    // (except where an opaque picture covers it first).
    void clearFirst(Rgba c) {
        clearPending_ = true;
        clearColour_ = c;
    }
    // Paints nothing: appends a record for every node that would paint,
    // clipped to `frame`. Needs no Cairo context.
    void surveyTree(engine::Node& root, const cairo_matrix_t& base, PixelRect frame, std::vector<DrawRecord>& out);

    // What a node inherits from its ancestors.
    struct Inherited {
        double opacity = 1.0;          // 0..1, multiplied down the tree
        engine::Color3B colour;        // cascading ancestors' colour
        PictureEffect effect = PictureEffect::None;
    };

private:
    void visit(engine::Node& node, const cairo_matrix_t& parent, const Inherited& in);
    void paintSelf(engine::Node& node, const Inherited& own);
    // Everything paintSelf reads of the node, hashed, and the node's own
    // change count (markDirty), so a property a node type adds later is
    // seen as long as its setter marks the node dirty.
    uint64_t signatureOf(engine::Node& node, const cairo_matrix_t& m, const Inherited& own,
                         const Inherited& parent) const;
    // The pixels the node's own painting can touch.
    PixelRect boxOf(engine::Node& node, const cairo_matrix_t& m) const;
    bool wanted(const PixelRect& box) const;
    // Pictures and texts at the output's own pixel size are copied, not
    // resampled: true when that was done.
    bool blitAligned(cairo_surface_t* pic, double w, double h, int pw, int ph, double opacity,
                     const Rgba* maskColour);
    // Draws `src` clipped to the local rectangle (cx, cy, cw, ch), scaled by
    // (kx, ky) with its origin at (px, py) in the scaled units, filtered and
    // extended as given, at `opacity`; with `maskColour` the source is the
    // coverage of that colour. Through the kept raster when there is one.
    void paintResampled(cairo_surface_t* src, double cx, double cy, double cw, double ch, double kx, double ky,
                        double px, double py, cairo_filter_t filter, cairo_extend_t extend, double opacity,
                        const Rgba* maskColour);
    // Copies a picture at whole pixels (x, y) of the target.
    void composeAt(cairo_surface_t* pic, int x, int y, double opacity, const Rgba* maskColour);
    // The pending clear, now, leaving out `keep`.
    void clearNow(const PixelRect* keep = nullptr);
    void beginDirect();
    void endDirect();
    void paintRetainedText(const std::string& text, const TextStyle& st, double w, double h, double opacity);
    // The scale pictures are drawn at for the current matrix.
    double pictureScale() const;

    bool paintTextureRect(engine::Sprite& sprite, const Inherited& own, double w, double h);
    void paintSprite(engine::Sprite& sprite, const Inherited& own, double w, double h);
    void paintPicture(const std::string& name, double w, double h, bool flipX, bool flipY, const Inherited& own,
                      bool placeholderIfEmpty, bool caption = true);
    void paintLabel(engine::Label& label, const Inherited& own);
    void paintAtlas(engine::LabelAtlas& atlas, const Inherited& own);
    void paintLayerColor(engine::LayerColor& layer, const Inherited& own);
    void paintProgress(engine::ProgressTimer& timer, const Inherited& own);
    void paintEditBox(engine::EditBox& box, const Inherited& own);

    // The scale from local units to output pixels under the current matrix.
    double pixelScale() const;

    cairo_t* cr_;
    RetainedText* texts_;
    RetainedPictures* pictures_;
    size_t resampled_ = 0;                 // resampled draws of the node being painted
    // The target as pixman sees it, while painting; clips in force.
    pixman_image_t* target_ = nullptr;
    int clipDepth_ = 0;
    bool clearPending_ = false;
    Rgba clearColour_;
    const Inherited* parentIn_ = nullptr;  // of the node being painted
    double baseScale_ = 1.0;               // the output's pixels per design point
    engine::Node* current_ = nullptr;      // the node being painted
    const std::vector<PixelRect>* only_ = nullptr;
    // Survey mode.
    std::vector<DrawRecord>* records_ = nullptr;
    PixelRect clipBox_;
    const engine::Node* previous_ = nullptr;  // the record before, in paint order
};

}  // namespace engine::render
