#pragma once
// What changed on screen between two frames (internal to Renderer).
//
// Each frame the renderer surveys the tree: every node that paints gets a
// record with the pixel box it can touch and a signature of everything its
// painting reads (transform, size, colour, opacity, effect, picture, text,
// what it is drawn after, the clip it is under). Boxes of records that
// appeared, went, or whose signature moved are the damage; only they are
// painted again.
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/PixelRect.h"

namespace engine {
class Node;
}

namespace engine::render {

struct DrawRecord {
    const engine::Node* node = nullptr;
    uint64_t signature = 0;
    PixelRect box;
};

// FNV-1a over the values a node's painting reads.
class Signature {
public:
    Signature& add(const void* data, size_t n);
    template <class T>
    Signature& value(const T& v) {
        return add(&v, sizeof v);
    }
    Signature& text(std::string_view s) {
        value(s.size());
        return add(s.data(), s.size());
    }
    uint64_t get() const { return h_; }

private:
    uint64_t h_ = 1469598103934665603ull;
};

// The damage between the records of the last frame and this one, merged into
// a few rectangles inside `frame`. Empty when nothing changed.
std::vector<PixelRect> diffRecords(const std::unordered_map<const engine::Node*, DrawRecord>& before,
                                   const std::vector<DrawRecord>& now, PixelRect frame);

// Overlapping or nearly touching rectangles joined, so the list stays short.
void mergeRects(std::vector<PixelRect>& rects);

}  // namespace engine::render
