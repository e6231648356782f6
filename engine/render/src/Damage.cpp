/*
 * Compares the draw records of two frames and turns the differences into a short list of boxes to
 * paint again. diffRecords gathers old and new boxes, clips them to the frame and hands them to
 * mergeRects, which joins near neighbours through unite. The hash built by Signature tells whether
 * a node that kept its box must still be repainted.
 */
#include "Damage.h"

#include <algorithm>

namespace engine::render {

PixelRect PixelRect::unite(const PixelRect& o) const {
    // An empty side must not stretch the result, which also lets a running union start from a
    // default rect.
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PixelRect PixelRect::intersect(const PixelRect& o) const {
    PixelRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    // Spans 0..10 and 20..30 give the crossed edges 20..10, so a miss is returned as a default
    // rect instead.
    return r.empty() ? PixelRect{} : r;
}

Signature& Signature::add(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h_ ^= p[i];
        h_ *= 1099511628211ull;
    }
    return *this;
}

void mergeRects(std::vector<PixelRect>& rects) {
    // Joining costs little more than painting twice where boxes sit close.
    constexpr int kSlack = 8;
    // Empty boxes go first, since growing one by the slack below would give it an area.
    rects.erase(std::remove_if(rects.begin(), rects.end(), [](const PixelRect& r) { return r.empty(); }),
                rects.end());
    bool joined = true;
    while (joined) {
        joined = false;
        for (size_t i = 0; i < rects.size() && !joined; ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const PixelRect& a = rects[i];
                // With a ending at 10 and another box starting at 15, the grown edge 18 reaches
                // it.
                const PixelRect grown{a.x0 - kSlack, a.y0 - kSlack, a.x1 + kSlack, a.y1 + kSlack};
                if (!grown.intersects(rects[j])) continue;
                rects[i] = a.unite(rects[j]);
                rects.erase(rects.begin() + static_cast<long>(j));
                // The scan restarts because the larger box may now reach ones already passed over.
                // Each join removes one rect, so the loop ends.
                joined = true;
                break;
            }
    }
    // Past a handful of pieces one box is cheaper than many clip edges.
    constexpr size_t kMaxPieces = 12;
    if (rects.size() > kMaxPieces) {
        PixelRect all;
        for (const auto& r : rects) all = all.unite(r);
        rects.assign(1, all);
    }
}

std::vector<PixelRect> diffRecords(const std::unordered_map<const engine::Node*, DrawRecord>& before,
                                   const std::vector<DrawRecord>& now, PixelRect frame) {
    std::vector<PixelRect> damage;
    size_t matched = 0;
    for (const DrawRecord& r : now) {
        auto it = before.find(r.node);
        if (it == before.end()) {
            damage.push_back(r.box);
            continue;
        }
        ++matched;
        if (it->second.signature == r.signature && it->second.box == r.box) continue;
        // Both places need paint: the new box to show the node, the old one to clear it.
        damage.push_back(r.box);
        damage.push_back(it->second.box);
    }
    if (matched != before.size()) {
        // Some nodes went: where they were is painted again.
        std::unordered_map<const engine::Node*, bool> present;
        present.reserve(now.size());
        for (const DrawRecord& r : now) present.emplace(r.node, true);
        for (const auto& [node, r] : before)
            if (!present.count(node)) damage.push_back(r.box);
    }
    // Boxes wholly outside the frame become empty here and mergeRects drops them.
    for (auto& d : damage) d = d.intersect(frame);
    mergeRects(damage);
    return damage;
}

}  // namespace engine::render
