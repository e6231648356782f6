#pragma once
// Walks a node tree and paints each node by its kind (internal to Renderer).
#include <cairo.h>

#include "engine/Geometry.h"
#include "engine/render/ArtProvider.h"
#include "engine/render/Image.h"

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

class NodePainter {
public:
    explicit NodePainter(cairo_t* cr) : cr_(cr) {}

    void paintTree(engine::Node& root, const cairo_matrix_t& base);

    // What a node inherits from its ancestors.
    struct Inherited {
        double opacity = 1.0;          // 0..1, multiplied down the tree
        engine::Color3B colour;        // cascading ancestors' colour
        PictureEffect effect = PictureEffect::None;
    };

private:
    void visit(engine::Node& node, const cairo_matrix_t& parent, const Inherited& in);
    void paintSelf(engine::Node& node, const Inherited& own);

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
    const Inherited* parentIn_ = nullptr;  // of the node being painted
};

}  // namespace engine::render
