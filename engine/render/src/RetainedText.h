#pragma once
// Texts rasterised once and kept per node (internal to Renderer): a label is
// shaped and drawn by Pango only when its text, font, box or output scale
// changes; every frame in between reuses the pixels. The raster is white
// coverage, so colour, tint, effect and opacity are applied when it is
// composed and never rebuild it.
//
// Entries are dropped when their node is no longer drawn (it left the tree,
// was destroyed or hidden): nothing here outlives what it shows.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/render/Image.h"

namespace engine {
class Node;
}

namespace engine::render {

class RetainedText {
public:
    // The raster for `node` under `key`; `build` draws a new one when the
    // key moved (or there was none). Returns the cached image.
    template <class Build>
    const Image& get(const engine::Node* node, const std::string& key, Build&& build) {
        auto& e = items_[node];
        if (e.image.empty() || e.key != key) {
            e.key = key;
            e.image = build();
            ++builds_;
        }
        return e.image;
    }

    // Keeps the entries of the nodes drawn this frame only.
    void keepOnly(const std::unordered_set<const engine::Node*>& live) {
        for (auto it = items_.begin(); it != items_.end();)
            it = live.count(it->first) ? std::next(it) : items_.erase(it);
    }
    void clear() { items_.clear(); }

    size_t size() const { return items_.size(); }
    // Rasters drawn since this cache was made.
    uint64_t builds() const { return builds_; }
    bool has(const engine::Node* node) const { return items_.count(node) != 0; }

private:
    struct Entry {
        std::string key;
        Image image;
    };
    std::unordered_map<const engine::Node*, Entry> items_;
    uint64_t builds_ = 0;
};

}  // namespace engine::render
