/*
 * Walks a node tree in drawing order and either paints it or lists what it would paint. paintTree
 * and surveyTree share visit, which combines matrices, colour, opacity and clips; when records_ is
 * set it collects signatures and boxes instead of drawing. Pictures and text rasters go through
 * blitAligned or paintResampled and reach the target in composeAt, unless they are drawn directly
 * through Cairo. visit sets current_, parentIn_ and resampled_ before a node paints itself, so the
 * painters rely on being called from there. The background is cleared late, by clearNow just
 * before pixels land.
 */
#include "NodePainter.h"

#include <algorithm>
#include <cmath>

#include <pixman.h>

#include "engine/EditBox.h"
#include "engine/Label.h"
#include "engine/LabelAtlas.h"
#include "engine/LayerColor.h"
#include "engine/Node.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "RetainedPictures.h"
#include "RetainedText.h"
#include "engine/render/TextRenderer.h"

namespace engine::render {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Nodes with a name the art does not know and no size still show a box.
constexpr double kUnsizedPlaceholder = 64.0;

// The fields map in order to Cairo's xx, yx, xy, yy, x0, y0, so x' = a x + c y + tx and y' = b x +
// d y + ty.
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

// Channel by channel with 255 as the neutral value; the division rounds down, so 128 times 128
// gives 64.
engine::Color3B multiply(engine::Color3B a, engine::Color3B b) {
    return {static_cast<uint8_t>(a.r * b.r / 255), static_cast<uint8_t>(a.g * b.g / 255),
            static_cast<uint8_t>(a.b * b.b / 255)};
}

// Local space y down over a w x h box (the node's content rectangle).
void flipToBox(cairo_t* cr, double h) {
    // The move must come first: the flip then turns about the top edge, and (0, 0) becomes the top
    // left corner of the box.
    cairo_translate(cr, 0, h);
    cairo_scale(cr, 1, -1);
}

// Scales so scaled pictures are drawn at a handful of sizes only, not at
// every step of a scale animation.
double quantiseScale(double s) { return std::clamp(std::ceil(s * 4.0) / 4.0, 0.25, 8.0); }

// The square root of the area factor, which rotation and mirroring leave unchanged. Uneven scales
// are averaged: 2 by 0.5 counts as 1.
double scaleOf(const cairo_matrix_t& m) { return std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx)); }

// The pixels a local rectangle covers under `m`, with a pixel of margin for
// antialiased edges.
PixelRect deviceBox(const cairo_matrix_t& m, double x0, double y0, double x1, double y1) {
    // All four corners are transformed because under rotation any of them can be the outermost.
    double xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    double lx = 1e18, ly = 1e18, hx = -1e18, hy = -1e18;
    for (int i = 0; i < 4; ++i) {
        cairo_matrix_transform_point(&m, &xs[i], &ys[i]);
        lx = std::min(lx, xs[i]);
        hx = std::max(hx, xs[i]);
        ly = std::min(ly, ys[i]);
        hy = std::max(hy, ys[i]);
    }
    // Clamped before the cast, since converting a double beyond the range of int is undefined.
    auto clampInt = [](double v) { return static_cast<int>(std::clamp(v, -1e8, 1e8)); };
    constexpr int kM = 2;
    // Rounds outwards first and then adds the margin of two pixels: 10.3 to 20.6 becomes 8 to 23.
    return {clampInt(std::floor(lx)) - kM, clampInt(std::floor(ly)) - kM, clampInt(std::ceil(hx)) + kM,
            clampInt(std::ceil(hy)) + kM};
}

// Lists the types that paintSelf has a branch for, and the two have to agree. A type missing here
// is neither painted nor recorded, though its children are still visited. A new type also needs
// its properties in signatureOf.
bool paints(engine::Node& node) {
    return dynamic_cast<engine::Sprite*>(&node) != nullptr || dynamic_cast<engine::Label*>(&node) != nullptr ||
           dynamic_cast<engine::LabelAtlas*>(&node) != nullptr ||
           dynamic_cast<engine::LayerColor*>(&node) != nullptr ||
           dynamic_cast<engine::ProgressTimer*>(&node) != nullptr ||
           dynamic_cast<engine::EditBox*>(&node) != nullptr;
}

void addPictureName(Signature& sig, const std::string& name) {
    sig.text(name);
    // An empty name paints no picture, so there is nothing to classify.
    if (name.empty()) return;
    // A file that arrives later (a download) changes the picture, not the name.
    const ArtInfo info = ArtProvider::getInstance().classify(name);
    sig.value(info.kind).text(info.path);
}

}  // namespace

// Paints everything when `only` is null, otherwise just the nodes whose box meets one of its
// rectangles. The list is borrowed for the length of the call. beginDirect has to run before
// visit, because composeAt and clearNow choose their way of drawing by target_.
void NodePainter::paintTree(engine::Node& root, const cairo_matrix_t& base, const std::vector<PixelRect>* only) {
    only_ = only;
    records_ = nullptr;
    baseScale_ = scaleOf(base);
    clipDepth_ = 0;
    beginDirect();
    Inherited in;
    visit(root, base, in);
    // Also does a clear that is still pending, so a tree that paints nothing still leaves the
    // background colour.
    endDirect();
    only_ = nullptr;
}

// Draws nothing and does not touch cr_. Records are appended to `out` in drawing order, and what
// lies outside `frame` is left out because the frame is the first clip box.
void NodePainter::surveyTree(engine::Node& root, const cairo_matrix_t& base, PixelRect frame,
                             std::vector<DrawRecord>& out) {
    records_ = &out;
    clipBox_ = frame;
    previous_ = nullptr;
    baseScale_ = scaleOf(base);
    Inherited in;
    visit(root, base, in);
    records_ = nullptr;
}

double NodePainter::pixelScale() const {
    // Read from the context, so the answer depends on the transforms in force at the moment of the
    // call.
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    return scaleOf(m);
}

double NodePainter::pictureScale() const {
    const double s = pixelScale();
    // Nodes at a scale the layout set (a whole hundredth: 1, 0.7, 0.86) get
    // their pictures at the exact output scale, so they are copied pixel for
    // pixel; scale animations pass through other values and are drawn at a
    // few steps only, so the cache does not fill with every step.
    const double hundredths = s / baseScale_ * 100.0;
    // With a base scale of 1.5, a node at 0.7 has s 1.05, which is 70 hundredths, and keeps 1.05.
    // A node passing through 0.7133 has s of about 1.07 and 71.33 hundredths, so it is drawn at
    // the next quarter, 1.25.
    if (s >= 0.25 && s <= 8.0 && std::abs(hundredths - std::round(hundredths)) < 1e-3) return s;
    return quantiseScale(s);
}

bool NodePainter::wanted(const PixelRect& box) const {
    // A null list means no restriction, whereas an empty list means nothing is wanted.
    if (only_ == nullptr) return true;
    for (const PixelRect& r : *only_)
        if (r.intersects(box)) return true;
    return false;
}

PixelRect NodePainter::boxOf(engine::Node& node, const cairo_matrix_t& m) const {
    const engine::Size cs = node.getContentSize();
    double w = cs.width, h = cs.height;
    if (auto* atlas = dynamic_cast<engine::LabelAtlas*>(&node)) {
        // The text may be longer than the content size, and paintAtlas draws one cell per byte of
        // it, so the box has to grow to the whole run of cells.
        w = std::max<double>(w, atlas->getItemWidth() * static_cast<double>(atlas->getString().size()));
        h = std::max<double>(h, atlas->getItemHeight());
    }
    if (w <= 0 || h <= 0) {
        // Only the unsized placeholder paints here: a box around the anchor.
        const double half = kUnsizedPlaceholder / 2;
        return deviceBox(m, -half, -half, half, half);
    }
    return deviceBox(m, 0, 0, w, h);
}

// Mixes in what decides the node's pixels: the matrix, the combined colour, opacity and effect,
// the size, and then the properties of its type. A painter that starts to read a new property
// needs it added here, or a change of it may leave the signature as it was.
uint64_t NodePainter::signatureOf(engine::Node& node, const cairo_matrix_t& m, const Inherited& own,
                                  const Inherited& parent) const {
    Signature sig;
    sig.value(m.xx).value(m.yx).value(m.xy).value(m.yy).value(m.x0).value(m.y0);
    sig.value(own.opacity).value(own.colour.r).value(own.colour.g).value(own.colour.b).value(own.effect);
    const engine::Size cs = node.getContentSize();
    sig.value(cs.width).value(cs.height).value(node.visualRevision());
    // LayerColor has no branch because its fill depends on nothing beyond the values mixed in
    // above.
    if (auto* sprite = dynamic_cast<engine::Sprite*>(&node)) {
        addPictureName(sig, sprite->getTextureName());
        sig.value(sprite->isFlippedX()).value(sprite->isFlippedY()).value(sprite->hasArtCaption());
    } else if (auto* label = dynamic_cast<engine::Label*>(&node)) {
        const engine::Size dims = label->getDimensions();
        sig.text(label->getString()).text(label->getFontName()).value(label->getFontSize());
        sig.value(dims.width).value(dims.height);
        sig.value(label->getHorizontalAlignment()).value(label->getVerticalAlignment());
    } else if (auto* atlas = dynamic_cast<engine::LabelAtlas*>(&node)) {
        sig.text(atlas->getString()).value(atlas->getItemWidth()).value(atlas->getItemHeight());
        addPictureName(sig, atlas->getCharMapName());
        // The glyph index decides which cell is drawn and whether it is drawn at all, so it counts
        // as well as the text.
        for (size_t i = 0; i < atlas->getString().size(); ++i) sig.value(atlas->glyphIndexAt(i));
    } else if (auto* timer = dynamic_cast<engine::ProgressTimer*>(&node)) {
        sig.value(timer->getPercentage()).value(timer->getType()).value(timer->isReverseDirection());
        const engine::Vec2 mid = timer->getMidpoint(), rate = timer->getBarChangeRate();
        sig.value(mid.x).value(mid.y).value(rate.x).value(rate.y);
        // paintProgress colours its sprite with what the timer inherits rather than with the
        // timer's own result, so the parent's values matter here too.
        sig.value(parent.opacity).value(parent.colour.r).value(parent.colour.g).value(parent.colour.b);
        if (engine::Sprite* sp = timer->getSprite()) {
            addPictureName(sig, sp->getTextureName());
            const engine::Color3B c = sp->getColor();
            sig.value(sp->isFlippedX()).value(sp->isFlippedY()).value(c.r).value(c.g).value(c.b);
            sig.value(sp->getOpacity());
        }
    } else if (auto* box = dynamic_cast<engine::EditBox*>(&node)) {
        addPictureName(sig, box->getBackgroundName());
        sig.text(box->getText()).text(box->getPlaceHolder()).text(box->getDisplayText());
        sig.text(box->getFontName()).value(box->getFontSize());
        const engine::Color3B a = box->getFontColor(), b = box->getPlaceholderFontColor();
        sig.value(a.r).value(a.g).value(a.b).value(b.r).value(b.g).value(b.b);
    }
    return sig.get();
}

bool NodePainter::blitAligned(cairo_surface_t* pic, double w, double h, int pw, int ph, double opacity,
                              const Rgba* maskColour) {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    if (std::abs(m.xy) > 1e-9 || std::abs(m.yx) > 1e-9 || m.xx <= 0 || m.yy <= 0) return false;
    if (std::abs(m.xx * w - pw) > 1.0 || std::abs(m.yy * h - ph) > 1.0) return false;
    // floor(v + 0.5), not round(): a piece drawn at an offset must land on
    // the same pixels as the whole frame.
    const double ix = std::floor(m.x0 + 0.5), iy = std::floor(m.y0 + 0.5);
    composeAt(pic, static_cast<int>(std::clamp(ix, -1e8, 1e8)), static_cast<int>(std::clamp(iy, -1e8, 1e8)),
              opacity, maskColour);
    return true;
}

namespace {

pixman_format_code_t pixmanFormat(cairo_surface_t* s) {
    // Zero stands for a surface whose pixels are not accessed directly: no image surface, or
    // another format.
    if (cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE) return static_cast<pixman_format_code_t>(0);
    switch (cairo_image_surface_get_format(s)) {
        case CAIRO_FORMAT_ARGB32: return PIXMAN_a8r8g8b8;
        case CAIRO_FORMAT_RGB24: return PIXMAN_x8r8g8b8;
        default: return static_cast<pixman_format_code_t>(0);
    }
}

// The result shares the surface's memory, so the surface has to outlive it, and releasing it does
// not free the pixels. The flush comes first so that drawing Cairo still holds back is in memory.
// Null for an unsupported surface.
pixman_image_t* wrapSurface(cairo_surface_t* s) {
    const pixman_format_code_t f = pixmanFormat(s);
    if (f == 0) return nullptr;
    cairo_surface_flush(s);
    return pixman_image_create_bits(f, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s),
                                    reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s)),
                                    cairo_image_surface_get_stride(s));
}

uint16_t toShort(double v) { return static_cast<uint16_t>(std::lround(std::clamp(v, 0.0, 1.0) * 65535.0)); }

// A colour as pixman takes it: premultiplied, 16 bits a channel.
pixman_color_t pixmanColour(Rgba c, double opacity) {
    // Opacity is folded into the alpha and the alpha into the colour: full red at opacity 0.5
    // gives 32768 for both red and alpha.
    const double a = c.a / 255.0 * opacity;
    return {toShort(c.r / 255.0 * a), toShort(c.g / 255.0 * a), toShort(c.b / 255.0 * a), toShort(a)};
}

}  // namespace

// Direct pixel access is used for ARGB32 targets alone. For any other target target_ stays null,
// and composeAt and clearNow fall back to Cairo.
void NodePainter::beginDirect() {
    cairo_surface_t* target = cairo_get_target(cr_);
    target_ = wrapSurface(target);
    if (target_ != nullptr && pixmanFormat(target) != PIXMAN_a8r8g8b8) {
        pixman_image_unref(target_);
        target_ = nullptr;
    }
}

void NodePainter::endDirect() {
    // Must come before the release, as the clear may fill through target_.
    clearNow();
    if (target_ != nullptr) pixman_image_unref(target_);
    target_ = nullptr;
}

// Fills the target with the background colour once; after the flag is down further calls return at
// once, so painters can call this freely before they draw.
void NodePainter::clearNow(const PixelRect* keep) {
    if (!clearPending_) return;
    clearPending_ = false;
    cairo_surface_t* target = cairo_get_target(cr_);
    const int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
    if (target_ == nullptr) {
        // This can run in the middle of a node, under its matrix and clip. Both are reset so that
        // the whole target is reached, and restored afterwards; the SOURCE operator replaces old
        // pixels, where the default would blend a translucent colour over them.
        cairo_save(cr_);
        cairo_identity_matrix(cr_);
        cairo_reset_clip(cr_);
        cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr_, clearColour_.r / 255.0, clearColour_.g / 255.0, clearColour_.b / 255.0,
                              clearColour_.a / 255.0);
        cairo_paint(cr_);
        cairo_restore(cr_);
        return;
    }
    // Everything but `keep` (which is about to be covered by opaque pixels).
    pixman_box32_t boxes[4];
    int n = 0;
    const PixelRect k = keep != nullptr ? keep->intersect(PixelRect{0, 0, w, h}) : PixelRect{};
    if (k.empty()) {
        boxes[n++] = {0, 0, w, h};
    } else {
        // Up to four strips around `keep`: full width above and below, then left and right within
        // its rows, so none overlap. In a 100 x 80 target, keeping x 20 to 60 and y 10 to 50 fills
        // rows 0 to 10 and 50 to 80, then columns 0 to 20 and 60 to 100.
        if (k.y0 > 0) boxes[n++] = {0, 0, w, k.y0};
        if (k.y1 < h) boxes[n++] = {0, k.y1, w, h};
        if (k.x0 > 0) boxes[n++] = {0, k.y0, k.x0, k.y1};
        if (k.x1 < w) boxes[n++] = {k.x1, k.y0, w, k.y1};
    }
    const pixman_color_t c = pixmanColour(clearColour_, 1.0);
    // No strip is left when `keep` covers the whole target, and then nothing is filled.
    if (n > 0) pixman_image_fill_boxes(PIXMAN_OP_SRC, target_, &c, n, boxes);
    // The pixels changed without Cairo's knowledge, so it has to be told before it draws here
    // again.
    cairo_surface_mark_dirty(target);
}

// Puts a picture at a whole-pixel position of the target, ignoring the current matrix. With a mask
// colour the picture gives only its coverage and the colour is the ink.
void NodePainter::composeAt(cairo_surface_t* pic, int x, int y, double opacity, const Rgba* maskColour) {
    const int pw = cairo_image_surface_get_width(pic), ph = cairo_image_surface_get_height(pic);
    // Straight to pixman when nothing clips: Cairo's state, clip and pattern
    // set-up cost more than copying a small picture.
    if (target_ != nullptr && clipDepth_ == 0 && opacity > 0.0) {
        pixman_image_t* src = wrapSurface(pic);
        if (src != nullptr) {
            // Such a picture replaces each pixel it covers, so the background beneath need not be
            // cleared first. A format with an alpha channel does not qualify, even if all its
            // pixels are solid.
            const bool opaque = maskColour == nullptr && opacity >= 1.0 && pixmanFormat(pic) == PIXMAN_x8r8g8b8;
            const PixelRect covered{x, y, x + pw, y + ph};
            clearNow(opaque ? &covered : nullptr);
            if (maskColour != nullptr) {
                const pixman_color_t c = pixmanColour(*maskColour, opacity);
                pixman_image_t* ink = pixman_image_create_solid_fill(&c);
                pixman_image_composite32(PIXMAN_OP_OVER, ink, src, target_, 0, 0, 0, 0, x, y, pw, ph);
                pixman_image_unref(ink);
            } else if (opacity < 1.0) {
                // Used as a mask, where the alpha alone counts, so the colour channels can stay
                // zero.
                const pixman_color_t c{0, 0, 0, toShort(opacity)};
                pixman_image_t* alpha = pixman_image_create_solid_fill(&c);
                pixman_image_composite32(PIXMAN_OP_OVER, src, alpha, target_, 0, 0, 0, 0, x, y, pw, ph);
                pixman_image_unref(alpha);
            } else {
                pixman_image_composite32(opaque ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, src, nullptr, target_, 0, 0, 0,
                                         0, x, y, pw, ph);
            }
            pixman_image_unref(src);
            cairo_surface_mark_dirty_rectangle(cairo_get_target(cr_), x, y, pw, ph);
            return;
        }
    }
    clearNow();
    cairo_save(cr_);
    // x and y are device pixels, so the node's matrix must not apply. The clip stays in force, and
    // the rectangle added below narrows it further.
    cairo_identity_matrix(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, x, y, pw, ph);
    cairo_clip(cr_);
    cairo_pattern_t* pat = cairo_pattern_create_for_surface(pic);
    cairo_matrix_t pm;
    // A pattern matrix maps from the target to the picture, hence the negative offset. As that
    // offset is whole pixels, NEAREST copies without blurring.
    cairo_matrix_init_translate(&pm, -x, -y);
    cairo_pattern_set_matrix(pat, &pm);
    cairo_pattern_set_filter(pat, CAIRO_FILTER_NEAREST);
    if (maskColour != nullptr) {
        const Rgba c = *maskColour;
        cairo_set_source_rgba(cr_, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0 * opacity);
        cairo_mask(cr_, pat);
    } else {
        cairo_set_source(cr_, pat);
        cairo_paint_with_alpha(cr_, opacity);
    }
    cairo_pattern_destroy(pat);
    cairo_restore(cr_);
}

namespace {

// Draws the source as paintResampled describes on `cr`, whose matrix is set.
void drawResampled(cairo_t* cr, cairo_surface_t* src, double cx, double cy, double cw, double ch, double kx,
                   double ky, double px, double py, cairo_filter_t filter, cairo_extend_t extend, double opacity,
                   const Rgba* maskColour) {
    // The rectangle cx, cy, cw, ch is in the units of the matrix on entry, so it is clipped before
    // the scale is applied. After that one unit is one source pixel, and px, py shift the source
    // in those pixels. A 100 pixel picture on a 50 unit box has kx 0.5.
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, cx, cy, cw, ch);
    cairo_clip(cr);
    cairo_scale(cr, kx, ky);
    cairo_pattern_t* pat = cairo_pattern_create_for_surface(src);
    cairo_matrix_t pm;
    cairo_matrix_init_translate(&pm, -px, -py);
    cairo_pattern_set_matrix(pat, &pm);
    cairo_pattern_set_filter(pat, filter);
    cairo_pattern_set_extend(pat, extend);
    if (maskColour != nullptr) {
        const Rgba c = *maskColour;
        cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0 * opacity);
        cairo_mask(cr, pat);
    } else {
        cairo_set_source(cr, pat);
        cairo_paint_with_alpha(cr, opacity);
    }
    cairo_pattern_destroy(pat);
    cairo_restore(cr);
}

// A translation split into whole pixels and a fraction in 1/64 pixel, so a
// node that moved by whole pixels (or is drawn into a damage piece) keeps its
// kept raster.
void splitTranslation(double v, int& whole, int& sixtyFourths) {
    // 10.5 splits into 10 and 32; -0.25 splits into -1 and 48, so the fraction is never negative.
    const double f = std::floor(std::clamp(v, -1e8, 1e8));
    whole = static_cast<int>(f);
    sixtyFourths = static_cast<int>(std::lround((v - f) * 64.0));
    // Rounding can reach a full pixel: 10.995 gives 64, which is carried over to 11 and 0 so that
    // one position has one key.
    if (sixtyFourths == 64) {
        ++whole;
        sixtyFourths = 0;
    }
}

}  // namespace

// Draws a scaled or turned picture, and keeps the finished pixels once the same drawing comes up
// twice. The first time the key is stored and the picture drawn directly; the second time a raster
// is made; from then on the raster is just composed. Something that changes on every paint
// therefore never pays for a raster. A null source or an empty box draws nothing.
void NodePainter::paintResampled(cairo_surface_t* src, double cx, double cy, double cw, double ch, double kx,
                                 double ky, double px, double py, cairo_filter_t filter, cairo_extend_t extend,
                                 double opacity, const Rgba* maskColour) {
    if (src == nullptr || cw <= 0 || ch <= 0) return;
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    int ix = 0, iy = 0;
    RetainedPictures::Key key;
    splitTranslation(m.x0, ix, key.fx);
    splitTranslation(m.y0, iy, key.fy);
    // Both ways of drawing use the snapped translation: the kept raster and
    // a direct draw give the same picture.
    cairo_matrix_t snapped = m;
    snapped.x0 = ix + key.fx / 64.0;
    snapped.y0 = iy + key.fy / 64.0;

    auto direct = [&] {
        clearNow();
        cairo_save(cr_);
        cairo_set_matrix(cr_, &snapped);
        drawResampled(cr_, src, cx, cy, cw, ch, kx, ky, px, py, filter, extend, opacity, maskColour);
        cairo_restore(cr_);
    };
    // Keeping needs both a store and a node to file the raster under.
    if (pictures_ == nullptr || current_ == nullptr) return direct();

    key.source = src;
    key.xx = m.xx;
    key.yx = m.yx;
    key.xy = m.xy;
    key.yy = m.yy;
    key.clipX = cx;
    key.clipY = cy;
    key.clipW = cw;
    key.clipH = ch;
    key.scaleX = kx;
    key.scaleY = ky;
    key.srcX = px;
    key.srcY = py;
    key.filter = static_cast<int>(filter);
    key.extend = static_cast<int>(extend);
    // The key notes that there is a mask, but neither its colour nor the opacity. Both are applied
    // when the raster is composed, so a fade or a colour change goes on using the same pixels.
    key.mask = maskColour != nullptr;
    // The slot is the node plus the running number of this call within its painting. An atlas thus
    // has one slot for each cell it resamples.
    RetainedPictures::Entry& e = pictures_->slot(current_, resampled_++);
    if (!(e.key == key)) {
        // New or changed: drawn directly; kept only if it stays like this.
        e.key = key;
        e.raster = Image();
        // The key compares the source by address. Holding a reference keeps that address from
        // being given to a different surface while the entry still names it.
        e.source = Image::adopt(cairo_surface_reference(src));
        return direct();
    }
    if (e.raster.empty()) {
        // Only the fraction of the position goes into the raster, so it can be reused wherever the
        // whole-pixel part moves.
        cairo_matrix_t local = m;
        local.x0 = key.fx / 64.0;
        local.y0 = key.fy / 64.0;
        const PixelRect box = deviceBox(local, cx, cy, cx + cw, cy + ch);
        // Computed in 64 bits, as the two sides multiplied could overflow an int.
        const long long area = static_cast<long long>(box.x1 - box.x0) * (box.y1 - box.y0);
        // Past this it is cheaper to keep drawing than to hold the pixels.
        constexpr long long kMaxArea = 4096LL * 4096LL;
        if (box.empty() || area > kMaxArea) return direct();
        Image raster(box.x1 - box.x0, box.y1 - box.y0);
        cairo_t* rc = cairo_create(raster.surface());
        // Moves the top left of the box to pixel (0, 0) of the raster; offsetX and offsetY
        // remember the shift for composing.
        local.x0 -= box.x0;
        local.y0 -= box.y0;
        cairo_set_matrix(rc, &local);
        static const Rgba kWhite{255, 255, 255, 255};
        // Drawn at full opacity and, for a mask, in white, because composeAt applies the real
        // opacity and colour.
        drawResampled(rc, src, cx, cy, cw, ch, kx, ky, px, py, filter, extend, 1.0,
                      maskColour != nullptr ? &kWhite : nullptr);
        cairo_destroy(rc);
        cairo_surface_flush(raster.surface());
        e.raster = std::move(raster);
        e.offsetX = box.x0;
        e.offsetY = box.y0;
        pictures_->counted();
    }
    // Adds the whole pixels back: a position of 120 with an offset of -2 starts at pixel 118.
    composeAt(e.raster.surface(), ix + e.offsetX, iy + e.offsetY, opacity, maskColour);
}

// Handles one node and its subtree, for painting and surveying alike, so both see the same order
// and inheritance. A hidden node hides its whole subtree.
void NodePainter::visit(engine::Node& node, const cairo_matrix_t& parent, const Inherited& in) {
    if (!node.isVisible()) return;

    cairo_matrix_t local = toCairo(node.getNodeToParentTransform());
    cairo_matrix_t m;
    cairo_matrix_multiply(&m, &local, &parent);  // local first, then the parent's

    Inherited own;
    // Opacity multiplies down the tree: an inherited 0.5 and a node opacity of 128 give about
    // 0.25.
    own.opacity = in.opacity * node.getOpacity() / 255.0;
    own.colour = multiply(in.colour, node.getColor());
    // An effect set on the node replaces the inherited one; the two are not combined.
    own.effect = node.getDrawEffect() != engine::DrawEffect::None ? toEffect(node.getDrawEffect()) : in.effect;

    Inherited forChildren = own;
    // With colour cascading off, children get what this node inherited, skipping its own colour.
    // Opacity is passed on by all nodes except a LayerColor whose opacity cascading is off.
    if (!node.isCascadeColorEnabled()) forChildren.colour = in.colour;
    if (dynamic_cast<engine::LayerColor*>(&node) != nullptr && !node.isCascadeOpacityEnabled())
        forChildren.opacity = in.opacity;
    // Both must be zero to skip the subtree: a fully transparent LayerColor that does not pass its
    // opacity on can still have visible children.
    if (own.opacity <= 0.0 && forChildren.opacity <= 0.0) return;

    const bool clip = node.clipsToBounds();
    const PixelRect outerClip = clipBox_;
    if (clip) {
        const engine::Size cs = node.getContentSize();
        const PixelRect box = deviceBox(m, 0, 0, cs.width, cs.height);
        if (records_ != nullptr) {
            clipBox_ = clipBox_.intersect(box);
            if (clipBox_.empty()) {
                // This return bypasses the restore at the end, so the siblings' clip box has to be
                // put back here.
                clipBox_ = outerClip;
                return;
            }
        } else if (!wanted(box)) {
            return;  // nothing of the subtree shows where we paint
        }
    }
    if (clip && records_ == nullptr) {
        const engine::Size cs = node.getContentSize();
        // Counted together with the save, and undone together after the children, so that
        // composeAt goes through Cairo for the whole subtree.
        ++clipDepth_;
        cairo_save(cr_);
        cairo_set_matrix(cr_, &m);
        cairo_new_path(cr_);
        // Clips to the true, possibly rotated rectangle, while the survey works with the upright
        // box around it.
        cairo_rectangle(cr_, 0, 0, cs.width, cs.height);
        cairo_clip(cr_);
    }

    const auto& children = node.getChildren();
    size_t i = 0;
    // Children with a negative order lie behind the node itself. The loop stops at the first one
    // that is not negative, so it relies on the list being sorted by z order.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) visit(*children[i], m, forChildren);
    if (own.opacity > 0.0 && paints(node)) {
        if (records_ != nullptr) {
            const PixelRect box = boxOf(node, m).intersect(clipBox_);
            if (!box.empty()) {
                Signature sig;
                // Mixing in the node recorded before this one makes a change of drawing order show
                // up even when the node itself did not change; the clip box does the same for a
                // clip that moved or shrank.
                sig.value(signatureOf(node, m, own, in)).value(previous_).value(clipBox_);
                records_->push_back({&node, sig.get(), box});
                previous_ = &node;
            }
        } else if (wanted(boxOf(node, m))) {
            // The save and restore around the node let the painters leave their flips, offsets and
            // clips in place.
            cairo_save(cr_);
            cairo_set_matrix(cr_, &m);
            parentIn_ = &in;
            current_ = &node;
            // Restarting at zero gives the n-th resampled picture of a node the same slot each
            // time it paints.
            resampled_ = 0;
            // Only a picture may cover the background before it is cleared.
            if (dynamic_cast<engine::Sprite*>(&node) == nullptr) clearNow();
            paintSelf(node, own);
            cairo_restore(cr_);
        }
    }
    for (; i < children.size(); ++i) visit(*children[i], m, forChildren);

    if (clip) {
        // Siblings must not inherit this node's clip, neither the box of the survey nor the one in
        // Cairo.
        if (records_ != nullptr) {
            clipBox_ = outerClip;
        } else {
            cairo_restore(cr_);
            --clipDepth_;
        }
    }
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
    // When paintTextureRect returns false nothing has been drawn, and the whole picture is used
    // instead.
    if (sprite.hasTextureRect() && paintTextureRect(sprite, own, w, h)) return;
    paintPicture(sprite.getTextureName(), w, h, sprite.isFlippedX(), sprite.isFlippedY(), own, true,
                 sprite.hasArtCaption());
}

// Colour and effect are asked of the art and are already in the picture it returns; opacity is
// left for composing. A file comes in its own size and is resampled onto the box, whereas drawn
// art is requested for the box and the output scale, so that it can often be copied unchanged.
void NodePainter::paintPicture(const std::string& name, double w, double h, bool flipX, bool flipY,
                               const Inherited& own, bool placeholderIfEmpty, bool caption) {
    if (name.empty()) return;
    auto& art = ArtProvider::getInstance();
    const Rgba tint = tintOf(own.colour);
    const ArtInfo info = art.classify(name);
    if (w <= 0 || h <= 0) {
        // Without a size there is nothing to paint, except an unknown name whose caller wants the
        // placeholder.
        if (!placeholderIfEmpty || info.kind != ArtKind::Placeholder) return;
        // A name nobody knows on a node with no size: a box around the anchor.
        cairo_translate(cr_, -kUnsizedPlaceholder / 2, -kUnsizedPlaceholder / 2);
        w = h = kUnsizedPlaceholder;
    }

    flipToBox(cr_, h);
    // Mirrors within the box: x becomes w - x. The negative scale also makes blitAligned refuse,
    // so mirrored pictures are resampled.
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
        const double s = pictureScale();
        pic = art.picture(name, static_cast<float>(w), static_cast<float>(h), static_cast<float>(s), tint,
                          own.effect, caption);
        if (pic.empty()) return;
        pw = pic.width();
        ph = pic.height();
        if (blitAligned(pic.surface(), w, h, pic.width(), pic.height(), own.opacity, nullptr)) return;
    }
    // Scaled up, the edge pixels stay solid instead of fading into nothing.
    paintResampled(pic.surface(), 0, 0, w, h, w / pw, h / ph, 0, 0, CAIRO_FILTER_GOOD, CAIRO_EXTEND_PAD,
                   own.opacity, nullptr);
}

// A sprite showing part of a picture file (a sprite frame, a fitted square):
// that rectangle of the file's pixels covers the sprite's box. False for a
// name that is no file, which is then drawn whole.
bool NodePainter::paintTextureRect(engine::Sprite& sprite, const Inherited& own, double w, double h) {
    auto& art = ArtProvider::getInstance();
    const std::string& name = sprite.getTextureName();
    if (name.empty() || art.classify(name).kind != ArtKind::File) return false;
    const engine::Rect r = sprite.getTextureRect();
    // Returns true although nothing is drawn: the name is a file, and false would make the caller
    // paint the whole picture.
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
    // The origin is negated so that the rectangle's corner lands at 0. A part 100 pixels wide
    // starting at x 200, on a sprite 50 wide, has a scale of 0.5 and a source offset of -200.
    paintResampled(pic.surface(), 0, 0, w, h, w / r.size.width, h / r.size.height, -r.origin.x, -r.origin.y,
                   CAIRO_FILTER_GOOD, CAIRO_EXTEND_PAD, own.opacity, nullptr);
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
    // Text starts from white, so the tint and the effect alone decide its colour.
    st.colour = effectColour({255, 255, 255, 255}, tintOf(own.colour), own.effect);
    flipToBox(cr_, cs.height);
    // Without a store for text rasters the text is drawn straight through Cairo, clipped to the
    // label's box.
    if (texts_ == nullptr || cs.width <= 0 || cs.height <= 0) {
        cairo_rectangle(cr_, 0, 0, cs.width, cs.height);
        cairo_clip(cr_);
        TextRenderer::forThisThread().draw(cr_, text, st, own.opacity);
        return;
    }
    paintRetainedText(text, st, cs.width, cs.height, own.opacity);
}

void NodePainter::paintRetainedText(const std::string& text, const TextStyle& st, double w, double h,
                                    double opacity) {
    // Keeps a white raster of the text and uses it as a mask for the real colour. Colour and
    // opacity are therefore absent from the key, and a label that fades or changes colour does not
    // have to lay out its text again.
    const double s = std::clamp(pixelScale(), 0.05, 8.0);
    // The small subtraction stops rounding noise from adding a pixel: 100 * 1.1 comes out just
    // above 110 and would otherwise round up to 111.
    const int pw = std::clamp(static_cast<int>(std::ceil(w * s - 1e-6)), 1, 8192);
    const int ph = std::clamp(static_cast<int>(std::ceil(h * s - 1e-6)), 1, 8192);
    Signature key;
    key.text(text).text(st.fontName).value(st.fontSize).value(st.width).value(st.height).value(st.hAlign);
    key.value(st.vAlign).value(w).value(h).value(s);
    // The text itself stands in the key beside the hash, so two different texts cannot share a
    // raster even if their hashes are equal.
    const std::string keyText = text + '\x1f' + std::to_string(key.get());
    const Image& raster = texts_->get(current_, keyText, [&] {
        Image img(pw, ph);
        cairo_t* c = cairo_create(img.surface());
        // Uses the rounded pixel size instead of s, so that the box fills the raster exactly: 33.3
        // units at scale 1 are spread over 34 pixels.
        cairo_scale(c, pw / w, ph / h);
        cairo_rectangle(c, 0, 0, w, h);
        cairo_clip(c);
        TextStyle white = st;
        white.colour = {255, 255, 255, 255};
        TextRenderer::forThisThread().draw(c, text, white, 1.0);
        cairo_destroy(c);
        cairo_surface_flush(img.surface());
        return img;
    });
    if (blitAligned(raster.surface(), w, h, pw, ph, opacity, &st.colour)) return;
    paintResampled(raster.surface(), 0, 0, w, h, w / pw, h / ph, 0, 0, CAIRO_FILTER_GOOD, CAIRO_EXTEND_NONE,
                   opacity, &st.colour);
}

void NodePainter::paintAtlas(engine::LabelAtlas& atlas, const Inherited& own) {
    const std::string& text = atlas.getString();
    const double iw = atlas.getItemWidth(), ih = atlas.getItemHeight();
    if (text.empty() || iw <= 0 || ih <= 0) return;
    auto& art = ArtProvider::getInstance();
    const std::string& map = atlas.getCharMapName();
    // Flips about the height of one cell, not of the content box, since the text is a single row
    // of cells.
    flipToBox(cr_, ih);

    const ArtInfo info = art.classify(map);
    if (info.kind == ArtKind::File) {
        // A real char map: cut the cells out of the picture.
        const Image pic =
            art.picture(map, 0, 0, 1.f, tintOf(own.colour), own.effect);
        if (pic.empty()) return;
        // At least one column, because the glyph index is divided by this below.
        const int cols = std::max(1, static_cast<int>(pic.width() / iw));
        for (size_t i = 0; i < text.size(); ++i) {
            const int g = atlas.glyphIndexAt(i);
            // A character without a glyph leaves its cell empty; the following ones keep their
            // places, as positions come from i.
            if (g < 0) continue;
            // Cells are numbered row by row: with 10 columns and cells 20 wide, glyph 13 is column
            // 3 of row 1, at x 60.
            const double sx = (g % cols) * iw, sy = (g / cols) * ih;
            // A cell that would reach below the picture is skipped.
            if (sy + ih > pic.height()) continue;
            // Shifts the sheet so that the wanted cell lies under the clip: for the character at
            // index 2 and a cell at x 60, the offset is 40 - 60 = -20.
            paintResampled(pic.surface(), i * iw, 0, iw, ih, 1, 1, i * iw - sx, -sy, CAIRO_FILTER_GOOD,
                           CAIRO_EXTEND_NONE, own.opacity, nullptr);
        }
        return;
    }

    // No picture: each cell is its glyph, drawn by the art (cached per glyph).
    const float scale = static_cast<float>(pictureScale());
    for (size_t i = 0; i < text.size(); ++i) {
        if (atlas.glyphIndexAt(i) < 0) continue;
        const Image cell = art.glyphPicture(map, text[i], static_cast<float>(iw), static_cast<float>(ih), scale,
                                            tintOf(own.colour), own.effect);
        if (cell.empty()) continue;
        // The shift to this cell has to be undone on both ways out, or the next cell would be
        // moved twice.
        cairo_save(cr_);
        cairo_translate(cr_, i * iw, 0);
        if (blitAligned(cell.surface(), iw, ih, cell.width(), cell.height(), own.opacity, nullptr)) {
            cairo_restore(cr_);
            continue;
        }
        paintResampled(cell.surface(), 0, 0, iw, ih, iw / cell.width(), ih / cell.height(), 0, 0,
                       CAIRO_FILTER_GOOD, CAIRO_EXTEND_NONE, own.opacity, nullptr);
        cairo_restore(cr_);
    }
}

void NodePainter::paintLayerColor(engine::LayerColor& layer, const Inherited& own) {
    const engine::Size cs = layer.getContentSize();
    // The node colour is the fill itself; `own.colour` already includes it.
    const Rgba c = effectColour({255, 255, 255, 255}, tintOf(own.colour), own.effect);
    cairo_rectangle(cr_, 0, 0, cs.width, cs.height);
    // Only the colour channels come from c; the alpha is the inherited opacity, where the node's
    // own is already included.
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
        // A full circle needs no clip, so the whole picture shows.
        if (p < 1.0) {
            const double cx = mid.x * w, cy = mid.y * h;
            // Twice the diagonal reaches past each corner from any midpoint inside the box, so the
            // round edge of the wedge never shows. A quarter, run forwards, goes from 90 degrees
            // down to 0 and uncovers the top right.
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
        // A rate of 1 makes that side grow with p, and a rate of 0 keeps it full. With width 200,
        // p 0.3 and rate 1, a midpoint of 0 shows 0 to 60, and a midpoint of 0.5 shows 70 to 130.
        // The y axis still points up here, so a midpoint of 0 grows from the bottom.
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
    // Sends composeAt through Cairo, which respects the wedge or bar clip; a direct copy would
    // show the full picture.
    ++clipDepth_;
    paintPicture(sprite->getTextureName(), w, h, sprite->isFlippedX(), sprite->isFlippedY(), look, false);
    --clipDepth_;
}

void NodePainter::paintEditBox(engine::EditBox& box, const Inherited& own) {
    const engine::Size cs = box.getContentSize();
    if (cs.width <= 0 || cs.height <= 0) return;
    if (!box.getBackgroundName().empty()) {
        // paintPicture leaves the axes flipped, and the text below does its own flip, so the
        // matrix has to be put back.
        cairo_save(cr_);
        paintPicture(box.getBackgroundName(), cs.width, cs.height, false, false, own, false);
        cairo_restore(cr_);
    }
    // Password boxes draw only their dots; the text itself never reaches here.
    const std::string shown = box.getText().empty() ? box.getPlaceHolder() : box.getDisplayText();
    if (shown.empty()) return;
    const engine::Color3B ink = box.getText().empty() ? box.getPlaceholderFontColor() : box.getFontColor();
    // Six units on each side, or a tenth of the width when the box is narrower than 60.
    const double pad = std::min(6.0, cs.width / 10.0);
    TextStyle st;
    st.fontName = box.getFontName();
    st.fontSize = box.getFontSize();
    st.height = cs.height;
    st.vAlign = VAlign::Center;
    st.colour = effectColour({ink.r, ink.g, ink.b, 255}, tintOf(own.colour), own.effect);
    flipToBox(cr_, cs.height);
    // Clipped before the text is shifted, so the window stays in place while a long text slides
    // under it.
    cairo_rectangle(cr_, pad, 0, cs.width - 2 * pad, cs.height);
    cairo_clip(cr_);
    TextRenderer& tr = TextRenderer::forThisThread();
    // Keep the end of a long text (where the caret is) in view.
    const TextSize ts = tr.measure(shown, st);
    // In a box 200 wide with a pad of 6, 188 units are free. A text of 250 overflows by 62 and
    // starts at -56, so it ends at 194, exactly at the right pad; a text that fits starts at the
    // left pad.
    const double overflow = std::max(0.0, ts.width - (cs.width - 2 * pad));
    cairo_translate(cr_, pad - overflow, 0);
    tr.draw(cr_, shown, st, own.opacity);
}

}  // namespace engine::render
