/*
 * Paints a scene into a retained image and, where it can, redraws just the rectangles that changed
 * since the last paint. drawFrame leaves early when scene revision, scene and size are the same;
 * otherwise paint surveys the tree without drawing, compares the records with those of the last
 * paint, drops cached texts and pictures of nodes no longer drawn, and then repaints the whole
 * frame or separate pieces. Painted rectangles gather in damage_ until takeDamage hands them over.
 * Constructing a Renderer also installs the hooks that answer the engine's questions about picture
 * and text sizes.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "Damage.h"
#include "NodePainter.h"
#include "RetainedPictures.h"
#include "RetainedText.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/SceneRevision.h"
#include "engine/TextMeasurer.h"
#include "engine/TextureCache.h"
#include "engine/render/ArtProvider.h"
#include "engine/render/TextRenderer.h"

namespace engine::render {

// The hooks capture nothing, so they don't depend on the Renderer that installed them and keep
// working after it is destroyed.
void installEngineHooks() {
    // Re-registering is harmless; tests that reset the TextureCache call this again.
    engine::TextureCache::getInstance()->setSizeProvider(
        [](const std::string& name) -> std::optional<engine::Size> {
            if (name.empty()) return std::nullopt;
            auto& art = ArtProvider::getInstance();
            const ArtInfo info = art.classify(name);
            // Unknown names keep the sprite's own fallback size; the
            // placeholder is drawn at whatever size the sprite has.
            if (info.kind == ArtKind::Placeholder) return std::nullopt;
            const auto size = art.naturalSize(name);
            if (!size) return std::nullopt;
            return engine::Size(size->width, size->height);
        });
    engine::TextureCache::getInstance()->setDropListener(
        [](const std::string& name) { ArtProvider::getInstance().forget(name); });
    engine::setTextMeasurer([](const engine::TextMeasureRequest& r) {
        TextStyle st;
        st.fontName = r.fontName;
        st.fontSize = r.fontSize;
        // The width decides where lines wrap. The requested height is not passed on, so the caller
        // learns how tall the wrapped text is.
        st.width = r.dimensions.width;
        st.hAlign = r.hAlignment == engine::TextHAlignment::Center  ? HAlign::Center
                    : r.hAlignment == engine::TextHAlignment::Right ? HAlign::Right
                                                                    : HAlign::Left;
        // Without this, measure would answer with the requested width and the height of one blank
        // line.
        if (r.text.empty()) return engine::Size(0, 0);
        const TextSize ts = TextRenderer::forThisThread().measure(r.text, st);
        return engine::Size(ts.width, ts.height);
    });
}

Renderer::Renderer() : texts_(std::make_unique<RetainedText>()), pictures_(std::make_unique<RetainedPictures>()) {
    installEngineHooks();
}

// Defined here because unique_ptr needs RetainedText and RetainedPictures to be complete types
// when it deletes them.
Renderer::~Renderer() = default;

size_t Renderer::retainedTextures() const { return texts_->size(); }
size_t Renderer::retainedPictures() const { return pictures_->rasters(); }
uint64_t Renderer::pictureRasterisations() const { return pictures_->builds(); }
uint64_t Renderer::textRasterisations() const { return texts_->builds(); }
bool Renderer::holdsTextFor(const engine::Node* node) const { return texts_->has(node); }

std::vector<PixelRect> Renderer::takeDamage() {
    // The swap leaves damage_ empty, so a rectangle is handed over once.
    std::vector<PixelRect> out;
    out.swap(damage_);
    mergeRects(out);
    return out;
}

void Renderer::setViewport(const Viewport& viewport) { viewport_ = viewport; }

Viewport Renderer::viewport() const {
    // A viewport that was set explicitly wins over the Director's. The derived size is rounded and
    // kept at 1 or more, so the frame image has at least one pixel.
    if (viewport_) return *viewport_;
    auto* d = engine::Director::getInstance();
    Viewport v;
    const engine::Size frame = d->getFrameSize();
    v.width = std::max(1, static_cast<int>(std::lround(frame.width)));
    v.height = std::max(1, static_cast<int>(std::lround(frame.height)));
    v.scaleX = d->getScaleX();
    v.scaleY = d->getScaleY();
    const engine::Vec2 off = d->getViewportOffset();
    v.offsetX = off.x;
    v.offsetY = off.y;
    return v;
}

void Renderer::drawFrame(engine::Scene& scene) {
    const Viewport v = viewport();
    // Read before painting: if the revision moves while the tree is painted, the older number is
    // stored and the next call paints again.
    const uint64_t rev = engine::sceneRevision();
    if (haveFrame_ && rev == lastRevision_ && &scene == lastScene_ && v.width == lastW_ && v.height == lastH_)
        return;
    renderChanges(scene, engine::Director::getInstance()->getNotificationNode());
    lastRevision_ = rev;
    lastScene_ = &scene;
}

void Renderer::render(engine::Node& root, engine::Node* overlay) { paint(root, overlay, true); }

void Renderer::renderChanges(engine::Node& root, engine::Node* overlay) { paint(root, overlay, false); }

void Renderer::paintInto(cairo_t* cr, engine::Node& root, engine::Node* overlay, const cairo_matrix_t& base,
                         const std::vector<PixelRect>* only) {
    // The overlay is painted after the root and so lies on top. A null `only` means no
    // restriction; otherwise its rectangles are in the pixels of `cr`'s own surface, not of the
    // frame.
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    NodePainter painter(cr, texts_.get(), pictures_.get());
    painter.clearFirst(clear_);
    painter.paintTree(root, base, only);
    if (overlay != nullptr) painter.paintTree(*overlay, base, only);
}

void Renderer::paint(engine::Node& root, engine::Node* overlay, bool full) {
    const Viewport v = viewport();
    if (frame_.empty() || frame_.width() != v.width || frame_.height() != v.height) {
        frame_ = Image(v.width, v.height);
        full = true;
    }
    // The records of another root say nothing about what this one changed, so the comparison is
    // skipped.
    if (!haveFrame_ || recordedRoot_ != &root) full = true;
    lastW_ = v.width;
    lastH_ = v.height;
    ArtProvider::getInstance().setOutputScale(std::max(v.scaleX, v.scaleY));
    const PixelRect whole{0, 0, v.width, v.height};

    // Design space is y up; the image is y down.
    cairo_matrix_t base;
    // Device y is height - offsetY - scaleY * y. With height 480, scale 1 and no offset, design y
    // 0 lands on 480 and design y 480 on 0.
    cairo_matrix_init(&base, v.scaleX, 0, 0, -v.scaleY, v.offsetX, v.height - v.offsetY);

    std::vector<DrawRecord> now;
    now.reserve(records_.size() + 16);
    {
        // With a null context the painter just fills `now`, root first and overlay second, the
        // order used for painting.
        NodePainter survey(nullptr);
            survey.surveyTree(root, base, whole, now);
        if (overlay != nullptr) survey.surveyTree(*overlay, base, whole, now);
    }
    std::vector<PixelRect> damage;
    if (full) damage.push_back(whole);
    else damage = diffRecords(records_, now, whole);

    // Texts of nodes no longer drawn go now, whatever gets painted.
    std::unordered_set<const engine::Node*> live;
    live.reserve(now.size());
    // Refilled after diffRecords has run, since the comparison needs the previous paint's records.
    records_.clear();
    for (const DrawRecord& r : now) {
        live.insert(r.node);
        records_.emplace(r.node, r);
    }
    texts_->keepOnly(live);
    pictures_->keepOnly(live);
    recordedRoot_ = &root;

    long long area = 0;
    for (const PixelRect& r : damage) area += r.area();
    // Most of the screen changed: one pass over all of it is cheaper.
    if (!full && area * 10 > whole.area() * 7) {
        // The limit is 70 percent: for an 800x480 frame of 384000 pixels, pieces that add up to
        // more than 268800 turn into one full pass.
        full = true;
        damage.assign(1, whole);
        area = whole.area();
    }
    lastPainted_ = area;
    // A full paint has the whole frame as damage, so a first paint can't leave here with
    // haveFrame_ still false.
    if (damage.empty()) return;

    if (full) {
        cairo_t* cr = cairo_create(frame_.surface());
        paintInto(cr, root, overlay, base, nullptr);
        cairo_destroy(cr);
    } else {
        // Each piece is drawn into an image of its own and copied in, not
        // drawn under a clip: Cairo's clipped edges blend a little
        // differently, and the piece must match a full frame.
        // Cairo rasterises a little differently along a surface's edge, so
        // each piece is drawn with a margin that is not copied.
        constexpr int kBleed = 4;
        for (const PixelRect& r : damage) {
            // A change spanning x 10 to 20 gives a piece from 6 to 24, 18 pixels wide. Near the
            // frame's edge the margin may reach outside it, which just means a negative origin.
            const PixelRect g{r.x0 - kBleed, r.y0 - kBleed, r.x1 + kBleed, r.y1 + kBleed};
            Image piece(g.x1 - g.x0, g.y1 - g.y0);
            cairo_t* pc = cairo_create(piece.surface());
            cairo_matrix_t shifted = base;
            // The shift is in whole pixels, so shapes keep their position on the pixel grid and
            // rasterise as they would in the full frame. Frame pixel 10 becomes pixel 4 of the
            // example piece.
            shifted.x0 -= g.x0;
            shifted.y0 -= g.y0;
            const std::vector<PixelRect> only{PixelRect{0, 0, g.x1 - g.x0, g.y1 - g.y0}};
            paintInto(pc, root, overlay, shifted, &only);
            cairo_destroy(pc);
            cairo_surface_flush(piece.surface());
            cairo_t* cr = cairo_create(frame_.surface());
            // SOURCE replaces the old pixels, alpha included. With OVER, the previous picture
            // would show through translucent parts.
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_set_source_surface(cr, piece.surface(), g.x0, g.y0);
            cairo_rectangle(cr, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
            cairo_fill(cr);
            cairo_destroy(cr);
        }
    }
    cairo_surface_flush(frame_.surface());
    damage_.insert(damage_.end(), damage.begin(), damage.end());
    if (damage_.size() > 32) mergeRects(damage_);  // nobody is taking them
    ++drawn_;
    haveFrame_ = true;
}

Rgba Renderer::pixelAt(float designX, float designY) const {
    const Viewport v = viewport();
    // Applies the same mapping as paint's base matrix, then floors to the pixel holding the point.
    // At height 480, scale 1 and no offset, design y 0.5 gives row 479, the bottom one.
    const int x = static_cast<int>(std::floor(v.offsetX + designX * v.scaleX));
    const int y = static_cast<int>(std::floor(v.height - (v.offsetY + designY * v.scaleY)));
    return frame_.pixel(x, y);
}

bool takeScreenshot(const std::string& path) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) {
        ENGINE_LOG_WARN("RENDER", "screenshot %s: no running scene", path.c_str());
        return false;
    }
    // A fresh Renderer paints everything and leaves the retained frame and damage of other
    // renderers alone.
    Renderer r;
    r.render(*scene, engine::Director::getInstance()->getNotificationNode());
    return r.writePng(path);
}

}  // namespace engine::render
