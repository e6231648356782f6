#pragma once
// Pictures the frame would resample, kept per node already resampled
// (internal to Renderer). A rotated card, a file drawn larger than its
// pixels, a glyph at a fractional scale: filtering them through their
// transform costs far more than copying pixels, and at a table they sit
// still for many frames. So once a node has drawn one the same way twice
// running (same source pixels, same transform up to a whole-pixel move),
// the result is kept as an image on the output's pixel grid and later
// frames copy it. Something that moves every frame (a dealt card in
// flight) is drawn directly and keeps nothing.
//
// Opacity and the mask colour of texts are applied when the copy is
// composed, so a fade does not rebuild anything. Entries go when their node
// is no longer drawn, like the text rasters.
#include <cairo.h>

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/Image.h"

namespace engine {
class Node;
}

namespace engine::render {

class RetainedPictures {
public:
    // How a source is drawn, in the output's pixels apart from a whole-pixel
    // move: the matrix's linear part, the translation's fraction (in 1/64
    // pixel), the local clip and the source's placement and look.
    struct Key {
        const void* source = nullptr;
        double xx = 0, yx = 0, xy = 0, yy = 0;
        int fx = 0, fy = 0;
        double clipX = 0, clipY = 0, clipW = 0, clipH = 0;
        double scaleX = 1, scaleY = 1, srcX = 0, srcY = 0;
        int filter = 0, extend = 0;
        bool mask = false;
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        Key key;
        Image raster;     // empty until the key was met twice running
        Image source;     // a reference that keeps `key.source` from being reused
        int offsetX = 0;  // the raster's top left from the translation's whole pixels
        int offsetY = 0;
    };

    // The `index`th resampled draw of `node` in its painting.
    Entry& slot(const engine::Node* node, size_t index) {
        auto& list = items_[node];
        if (list.size() <= index) list.resize(index + 1);
        return list[index];
    }

    void keepOnly(const std::unordered_set<const engine::Node*>& live) {
        for (auto it = items_.begin(); it != items_.end();)
            it = live.count(it->first) ? std::next(it) : items_.erase(it);
    }
    void clear() { items_.clear(); }

    // Rasters held now and built since this cache was made.
    size_t rasters() const {
        size_t n = 0;
        for (const auto& [node, list] : items_)
            for (const Entry& e : list) n += e.raster.empty() ? 0 : 1;
        return n;
    }
    void counted() { ++builds_; }
    uint64_t builds() const { return builds_; }

private:
    std::unordered_map<const engine::Node*, std::vector<Entry>> items_;
    uint64_t builds_ = 0;
};

}  // namespace engine::render
