#include "NodePainter.h"

#include <algorithm>
#include <cmath>

#include "engine/EditBox.h"
#include "engine/Label.h"
#include "engine/LabelAtlas.h"
#include "engine/LayerColor.h"
#include "engine/Node.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/render/TextRenderer.h"

namespace engine::render {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Nodes with a name the art does not know and no size still show a box.
constexpr double kUnsizedPlaceholder = 64.0;

cairo_matrix_t toCairo(const engine::AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

PictureEffect toEffect(engine::DrawEffect e) {
    switch (e) {
        case engine::DrawEffect::Grey: return PictureEffect::Grey;
        case engine::DrawEffect::Dim: return PictureEffect::Dim;
        case engine::DrawEffect::Highlight: return PictureEffect::Highlight;
        case engine::DrawEffect::None: break;
    }
    return PictureEffect::None;
}

Rgba tintOf(engine::Color3B c) { return {c.r, c.g, c.b, 255}; }

engine::Color3B multiply(engine::Color3B a, engine::Color3B b) {
    return {static_cast<uint8_t>(a.r * b.r / 255), static_cast<uint8_t>(a.g * b.g / 255),
            static_cast<uint8_t>(a.b * b.b / 255)};
}

// Local space y down over a w x h box (the node's content rectangle).
void flipToBox(cairo_t* cr, double h) {
    cairo_translate(cr, 0, h);
    cairo_scale(cr, 1, -1);
}

// Scales so scaled pictures are drawn at a handful of sizes only, not at
// every step of a scale animation.
double quantiseScale(double s) { return std::clamp(std::ceil(s * 4.0) / 4.0, 0.25, 8.0); }

}  // namespace

void NodePainter::paintTree(engine::Node& root, const cairo_matrix_t& base) {
    Inherited in;
    visit(root, base, in);
}

double NodePainter::pixelScale() const {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    return std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx));
}

void NodePainter::visit(engine::Node& node, const cairo_matrix_t& parent, const Inherited& in) {
    if (!node.isVisible()) return;

    cairo_matrix_t local = toCairo(node.getNodeToParentTransform());
    cairo_matrix_t m;
    cairo_matrix_multiply(&m, &local, &parent);  // local first, then the parent's

    Inherited own;
    own.opacity = in.opacity * node.getOpacity() / 255.0;
    own.colour = multiply(in.colour, node.getColor());
    own.effect = node.getDrawEffect() != engine::DrawEffect::None ? toEffect(node.getDrawEffect()) : in.effect;

    Inherited forChildren = own;
    if (!node.isCascadeColorEnabled()) forChildren.colour = in.colour;
    if (dynamic_cast<engine::LayerColor*>(&node) != nullptr && !node.isCascadeOpacityEnabled())
        forChildren.opacity = in.opacity;
    if (own.opacity <= 0.0 && forChildren.opacity <= 0.0) return;

    const bool clip = node.clipsToBounds();
    if (clip) {
        const engine::Size cs = node.getContentSize();
        cairo_save(cr_);
        cairo_set_matrix(cr_, &m);
        cairo_new_path(cr_);
        cairo_rectangle(cr_, 0, 0, cs.width, cs.height);
        cairo_clip(cr_);
    }

    const auto& children = node.getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) visit(*children[i], m, forChildren);
    if (own.opacity > 0.0) {
        cairo_save(cr_);
        cairo_set_matrix(cr_, &m);
        parentIn_ = &in;
        paintSelf(node, own);
        cairo_restore(cr_);
    }
    for (; i < children.size(); ++i) visit(*children[i], m, forChildren);

    if (clip) cairo_restore(cr_);
}

void NodePainter::paintSelf(engine::Node& node, const Inherited& own) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(&node)) {
        const engine::Size cs = sprite->getContentSize();
        return paintSprite(*sprite, own, cs.width, cs.height);
    }
    if (auto* label = dynamic_cast<engine::Label*>(&node)) return paintLabel(*label, own);
    if (auto* atlas = dynamic_cast<engine::LabelAtlas*>(&node)) return paintAtlas(*atlas, own);
    if (auto* layer = dynamic_cast<engine::LayerColor*>(&node)) return paintLayerColor(*layer, own);
    if (auto* timer = dynamic_cast<engine::ProgressTimer*>(&node)) return paintProgress(*timer, own);
    if (auto* box = dynamic_cast<engine::EditBox*>(&node)) return paintEditBox(*box, own);
}

void NodePainter::paintSprite(engine::Sprite& sprite, const Inherited& own, double w, double h) {
    if (sprite.hasTextureRect() && paintTextureRect(sprite, own, w, h)) return;
    paintPicture(sprite.getTextureName(), w, h, sprite.isFlippedX(), sprite.isFlippedY(), own, true,
                 sprite.hasArtCaption());
}

void NodePainter::paintPicture(const std::string& name, double w, double h, bool flipX, bool flipY,
                               const Inherited& own, bool placeholderIfEmpty, bool caption) {
    if (name.empty()) return;
    auto& art = ArtProvider::getInstance();
    const Rgba tint = tintOf(own.colour);
    const ArtInfo info = art.classify(name);
    if (w <= 0 || h <= 0) {
        if (!placeholderIfEmpty || info.kind != ArtKind::Placeholder) return;
        // A name nobody knows on a node with no size: a box around the anchor.
        cairo_translate(cr_, -kUnsizedPlaceholder / 2, -kUnsizedPlaceholder / 2);
        w = h = kUnsizedPlaceholder;
    }

    flipToBox(cr_, h);
    if (flipX) {
        cairo_translate(cr_, w, 0);
        cairo_scale(cr_, -1, 1);
    }
    if (flipY) {
        cairo_translate(cr_, 0, h);
        cairo_scale(cr_, 1, -1);
    }

    Image pic;
    double pw, ph;
    if (info.kind == ArtKind::File) {
        pic = art.picture(name, 0, 0, 1.f, tint, own.effect);
        if (pic.empty()) return;
        pw = pic.width();
        ph = pic.height();
    } else {
        const double s = quantiseScale(pixelScale());
        pic = art.picture(name, static_cast<float>(w), static_cast<float>(h), static_cast<float>(s), tint,
                          own.effect, caption);
        if (pic.empty()) return;
        pw = pic.width();
        ph = pic.height();
    }
    cairo_rectangle(cr_, 0, 0, w, h);
    cairo_clip(cr_);
    cairo_scale(cr_, w / pw, h / ph);
    cairo_set_source_surface(cr_, pic.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
    // Scaled up, the edge pixels stay solid instead of fading into nothing.
    cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(cr_, own.opacity);
}

// A sprite showing part of a picture file (a sprite frame, a fitted square):
// that rectangle of the file's pixels covers the sprite's box. False for a
// name that is no file, which is then drawn whole.
bool NodePainter::paintTextureRect(engine::Sprite& sprite, const Inherited& own, double w, double h) {
    auto& art = ArtProvider::getInstance();
    const std::string& name = sprite.getTextureName();
    if (name.empty() || art.classify(name).kind != ArtKind::File) return false;
    const engine::Rect r = sprite.getTextureRect();
    if (w <= 0 || h <= 0 || r.size.width <= 0 || r.size.height <= 0) return true;
    const Image pic = art.picture(name, 0, 0, 1.f, tintOf(own.colour), own.effect);
    if (pic.empty()) return true;
    flipToBox(cr_, h);
    if (sprite.isFlippedX()) {
        cairo_translate(cr_, w, 0);
        cairo_scale(cr_, -1, 1);
    }
    if (sprite.isFlippedY()) {
        cairo_translate(cr_, 0, h);
        cairo_scale(cr_, 1, -1);
    }
    cairo_rectangle(cr_, 0, 0, w, h);
    cairo_clip(cr_);
    cairo_scale(cr_, w / r.size.width, h / r.size.height);
    cairo_set_source_surface(cr_, pic.surface(), -r.origin.x, -r.origin.y);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(cr_, own.opacity);
    return true;
}

void NodePainter::paintLabel(engine::Label& label, const Inherited& own) {
    const std::string& text = label.getString();
    if (text.empty()) return;
    const engine::Size cs = label.getContentSize();
    const engine::Size dims = label.getDimensions();
    TextStyle st;
    st.fontName = label.getFontName();
    st.fontSize = label.getDrawnFontSize();
    // The box is the content size: the dimensions, or the measured text.
    st.width = dims.width > 0 ? dims.width : 0.f;
    st.height = cs.height;
    st.hAlign = label.getHorizontalAlignment() == engine::TextHAlignment::Center  ? HAlign::Center
                : label.getHorizontalAlignment() == engine::TextHAlignment::Right ? HAlign::Right
                                                                                 : HAlign::Left;
    st.vAlign = label.getVerticalAlignment() == engine::TextVAlignment::Center   ? VAlign::Center
                : label.getVerticalAlignment() == engine::TextVAlignment::Bottom ? VAlign::Bottom
                                                                                 : VAlign::Top;
    st.colour = effectColour({255, 255, 255, 255}, tintOf(own.colour), own.effect);
    flipToBox(cr_, cs.height);
    cairo_rectangle(cr_, 0, 0, cs.width, cs.height);
    cairo_clip(cr_);
    TextRenderer::forThisThread().draw(cr_, text, st, own.opacity);
}

void NodePainter::paintAtlas(engine::LabelAtlas& atlas, const Inherited& own) {
    const std::string& text = atlas.getString();
    const double iw = atlas.getItemWidth(), ih = atlas.getItemHeight();
    if (text.empty() || iw <= 0 || ih <= 0) return;
    auto& art = ArtProvider::getInstance();
    const std::string& map = atlas.getCharMapName();
    flipToBox(cr_, ih);

    const ArtInfo info = art.classify(map);
    if (info.kind == ArtKind::File) {
        // A real char map: cut the cells out of the picture.
        const Image pic =
            art.picture(map, 0, 0, 1.f, tintOf(own.colour), own.effect);
        if (pic.empty()) return;
        const int cols = std::max(1, static_cast<int>(pic.width() / iw));
        for (size_t i = 0; i < text.size(); ++i) {
            const int g = atlas.glyphIndexAt(i);
            if (g < 0) continue;
            const double sx = (g % cols) * iw, sy = (g / cols) * ih;
            if (sy + ih > pic.height()) continue;
            cairo_save(cr_);
            cairo_rectangle(cr_, i * iw, 0, iw, ih);
            cairo_clip(cr_);
            cairo_set_source_surface(cr_, pic.surface(), i * iw - sx, -sy);
            cairo_paint_with_alpha(cr_, own.opacity);
            cairo_restore(cr_);
        }
        return;
    }

    // No picture: each cell is its glyph, drawn by the art (cached per glyph).
    const float scale = static_cast<float>(quantiseScale(pixelScale()));
    for (size_t i = 0; i < text.size(); ++i) {
        if (atlas.glyphIndexAt(i) < 0) continue;
        const Image cell = art.glyphPicture(map, text[i], static_cast<float>(iw), static_cast<float>(ih), scale,
                                            tintOf(own.colour), own.effect);
        if (cell.empty()) continue;
        cairo_save(cr_);
        cairo_translate(cr_, i * iw, 0);
        cairo_rectangle(cr_, 0, 0, iw, ih);
        cairo_clip(cr_);
        cairo_scale(cr_, iw / cell.width(), ih / cell.height());
        cairo_set_source_surface(cr_, cell.surface(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
        cairo_paint_with_alpha(cr_, own.opacity);
        cairo_restore(cr_);
    }
}

void NodePainter::paintLayerColor(engine::LayerColor& layer, const Inherited& own) {
    const engine::Size cs = layer.getContentSize();
    // The node colour is the fill itself; `own.colour` already includes it.
    const Rgba c = effectColour({255, 255, 255, 255}, tintOf(own.colour), own.effect);
    cairo_rectangle(cr_, 0, 0, cs.width, cs.height);
    cairo_set_source_rgba(cr_, c.r / 255.0, c.g / 255.0, c.b / 255.0, own.opacity);
    cairo_fill(cr_);
}

void NodePainter::paintProgress(engine::ProgressTimer& timer, const Inherited& own) {
    engine::Sprite* sprite = timer.getSprite();
    if (sprite == nullptr) return;
    const double p = std::clamp(timer.getPercentage(), 0.f, 100.f) / 100.0;
    if (p <= 0.0) return;
    const engine::Size cs = timer.getContentSize();
    const double w = cs.width, h = cs.height;
    if (w <= 0 || h <= 0) return;
    const engine::Vec2 mid = timer.getMidpoint();

    cairo_new_path(cr_);
    if (timer.getType() == engine::ProgressTimer::Type::Radial) {
        if (p < 1.0) {
            const double cx = mid.x * w, cy = mid.y * h;
            const double r = std::hypot(w, h) * 2;
            const double top = kPi / 2;  // 12 o'clock, y up
            const double sweep = p * 2 * kPi;
            cairo_move_to(cr_, cx, cy);
            // y up: clockwise on screen is towards smaller angles.
            if (timer.isReverseDirection()) cairo_arc(cr_, cx, cy, r, top, top + sweep);
            else cairo_arc_negative(cr_, cx, cy, r, top, top - sweep);
            cairo_close_path(cr_);
            cairo_clip(cr_);
        }
    } else {
        const engine::Vec2 rate = timer.getBarChangeRate();
        const double ax = (1 - rate.x) + rate.x * p, ay = (1 - rate.y) + rate.y * p;
        const double x0 = (mid.x - mid.x * ax) * w, x1 = (mid.x + (1 - mid.x) * ax) * w;
        const double y0 = (mid.y - mid.y * ay) * h, y1 = (mid.y + (1 - mid.y) * ay) * h;
        cairo_rectangle(cr_, x0, y0, x1 - x0, y1 - y0);
        cairo_clip(cr_);
    }
    // The timer hands its colour and opacity to its sprite: draw the sprite's
    // look with what the timer inherits, so neither is applied twice.
    Inherited look = own;
    look.colour = multiply(parentIn_->colour, sprite->getColor());
    look.opacity = parentIn_->opacity * sprite->getOpacity() / 255.0;
    paintPicture(sprite->getTextureName(), w, h, sprite->isFlippedX(), sprite->isFlippedY(), look, false);
}

void NodePainter::paintEditBox(engine::EditBox& box, const Inherited& own) {
    const engine::Size cs = box.getContentSize();
    if (cs.width <= 0 || cs.height <= 0) return;
    if (!box.getBackgroundName().empty()) {
        cairo_save(cr_);
        paintPicture(box.getBackgroundName(), cs.width, cs.height, false, false, own, false);
        cairo_restore(cr_);
    }
    // Password boxes draw only their dots; the text itself never reaches here.
    const std::string shown = box.getText().empty() ? box.getPlaceHolder() : box.getDisplayText();
    if (shown.empty()) return;
    const engine::Color3B ink = box.getText().empty() ? box.getPlaceholderFontColor() : box.getFontColor();
    const double pad = std::min(6.0, cs.width / 10.0);
    TextStyle st;
    st.fontName = box.getFontName();
    st.fontSize = box.getFontSize();
    st.height = cs.height;
    st.vAlign = VAlign::Center;
    st.colour = effectColour({ink.r, ink.g, ink.b, 255}, tintOf(own.colour), own.effect);
    flipToBox(cr_, cs.height);
    cairo_rectangle(cr_, pad, 0, cs.width - 2 * pad, cs.height);
    cairo_clip(cr_);
    TextRenderer& tr = TextRenderer::forThisThread();
    // Keep the end of a long text (where the caret is) in view.
    const TextSize ts = tr.measure(shown, st);
    const double overflow = std::max(0.0, ts.width - (cs.width - 2 * pad));
    cairo_translate(cr_, pad - overflow, 0);
    tr.draw(cr_, shown, st, own.opacity);
}

}  // namespace engine::render
