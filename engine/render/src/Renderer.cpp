#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "NodePainter.h"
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
        st.width = r.dimensions.width;
        st.hAlign = r.hAlignment == engine::TextHAlignment::Center  ? HAlign::Center
                    : r.hAlignment == engine::TextHAlignment::Right ? HAlign::Right
                                                                    : HAlign::Left;
        if (r.text.empty()) return engine::Size(0, 0);
        const TextSize ts = TextRenderer::forThisThread().measure(r.text, st);
        return engine::Size(ts.width, ts.height);
    });
}

Renderer::Renderer() { installEngineHooks(); }

void Renderer::setViewport(const Viewport& viewport) { viewport_ = viewport; }

Viewport Renderer::viewport() const {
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
    const uint64_t rev = engine::sceneRevision();
    if (haveFrame_ && rev == lastRevision_ && &scene == lastScene_ && v.width == lastW_ && v.height == lastH_)
        return;
    render(scene, engine::Director::getInstance()->getNotificationNode());
    lastRevision_ = rev;
    lastScene_ = &scene;
}

void Renderer::render(engine::Node& root, engine::Node* overlay) {
    const Viewport v = viewport();
    if (frame_.empty() || frame_.width() != v.width || frame_.height() != v.height) frame_ = Image(v.width, v.height);
    lastW_ = v.width;
    lastH_ = v.height;
    frame_.fill(clear_);

    cairo_t* cr = cairo_create(frame_.surface());
    // Design space is y up; the image is y down.
    cairo_matrix_t base;
    cairo_matrix_init(&base, v.scaleX, 0, 0, -v.scaleY, v.offsetX, v.height - v.offsetY);
    NodePainter painter(cr);
    painter.paintTree(root, base);
    if (overlay != nullptr) painter.paintTree(*overlay, base);
    cairo_destroy(cr);
    cairo_surface_flush(frame_.surface());
    ++drawn_;
    haveFrame_ = true;
}

Rgba Renderer::pixelAt(float designX, float designY) const {
    const Viewport v = viewport();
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
    Renderer r;
    r.render(*scene, engine::Director::getInstance()->getNotificationNode());
    return r.writePng(path);
}

}  // namespace engine::render
