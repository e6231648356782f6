/*
 * Recognises the shop's pictures by the words of their name and draws them from gradients, paths
 * and text. classifyShopPicture writes a short label into the ArtInfo, and shopPictureSize and
 * shopPicture compare against those same labels, so a new picture needs a branch in all three. The
 * drawing helpers leave colours and line widths changed on the context.
 */
#include "ShopArt.h"

#include <algorithm>
#include <cmath>

#include "Procedural.h"

namespace engine::render::detail {

namespace {

// Compares whole words, so "items" does not count as "item".
bool has(const std::vector<std::string>& words, const char* w) {
    return std::find(words.begin(), words.end(), w) != words.end();
}

// A burst of `points` rays around (cx, cy) between radii r0 and r1.
void burstPath(cairo_t* cr, double cx, double cy, double r0, double r1, int points) {
    // Outer and inner corners alternate, starting with a ray pointing straight up. For 14 points
    // that makes 28 corners, about 12.9 degrees apart.
    for (int i = 0; i < points * 2; ++i) {
        const double a = kPi * i / points - kPi / 2;
        const double r = i % 2 == 0 ? r1 : r0;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void backdrop(cairo_t* cr, double w, double h) {
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h * 0.35, h * 0.1, w / 2, h * 0.5, w * 0.7);
    stop(g, 0, hex(0x5a1630));
    stop(g, 0.6, hex(0x2e0b1d));
    stop(g, 1, hex(0x16040d));
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // A quiet diamond lattice, like a casino carpet.
    setColour(cr, hex(0xd9a441), 0.06);
    cairo_set_line_width(cr, 1);
    const double step = 40;
    // Each line leans sideways by h, so the first must start at -h to cover the left edge. The
    // pair at x = -h ends at x = 0.
    for (double x = -h; x < w + h; x += step) {
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x + h, h);
        cairo_move_to(cr, x, h);
        cairo_line_to(cr, x + h, 0);
    }
    cairo_stroke(cr);
    // The title band and its gold rule.
    fillVertical(cr, 0, 62, hex(0x3d0a20), hex(0x26061a), false);
    // The band is 62 units high whatever h is, and the rule takes its last two.
    cairo_rectangle(cr, 0, 0, w, 62);
    fillVertical(cr, 0, 62, hex(0x4a0f28), hex(0x2a0719), false);
    setColour(cr, hex(0xe8c060));
    cairo_rectangle(cr, 0, 60, w, 2);
    cairo_fill(cr);
}

void tile(cairo_t* cr, double w, double h) {
    const double r = std::min(w, h) * 0.1;
    // The inset of 2 leaves room for the outer half of the 2.5 wide rim. The fill preserves this
    // path because the rim strokes it afterwards.
    roundedRect(cr, 2, 2, w - 4, h - 4, r);
    fillVertical(cr, 2, h - 2, hex(0x6b1f3e), hex(0x2f0a1c), true);
    cairo_set_line_width(cr, 2.5);
    cairo_pattern_t* edge = cairo_pattern_create_linear(0, 0, 0, h);
    stop(edge, 0, hex(0xffe08a));
    stop(edge, 1, hex(0xa8741f));
    cairo_set_source(cr, edge);
    cairo_stroke(cr);
    cairo_pattern_destroy(edge);
    // The price plate along the bottom.
    roundedRect(cr, w * 0.12, h * 0.76, w * 0.76, h * 0.18, h * 0.06);
    setColour(cr, hex(0x14040b), 0.75);
    cairo_fill(cr);
    // A soft shine across the top.
    roundedRect(cr, 6, 6, w - 12, h * 0.32, r * 0.8);
    setColour(cr, hex(0xffffff), 0.07);
    cairo_fill(cr);
}

void badge(cairo_t* cr, bool doubled, double w, double h) {
    const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 1;
    // The same path is filled and then outlined, so both fills below have to preserve it.
    burstPath(cr, cx, cy, r * 0.8, r, 14);
    if (doubled)
        fillVertical(cr, 0, h, hex(0xffe27a), hex(0xd18a12), true);
    else
        fillVertical(cr, 0, h, hex(0xff5a4a), hex(0xb3121a), true);
    setColour(cr, hex(0xffffff), 0.85);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    text(cr, doubled ? "x2" : "%", 0, h * 0.22, w, h * 0.56, h * 0.42, doubled ? hex(0x5a1630) : hex(0xffffff));
}

void baht(cairo_t* cr, double w, double h) {
    const double r = std::min(w, h) / 2 - 0.5;
    cairo_arc(cr, w / 2, h / 2, r, 0, 2 * kPi);
    fillVertical(cr, 0, h, hex(0xffe08a), hex(0xc08a22), false);
    text(cr, "฿", 0, 0, w, h, h * 0.72, hex(0x4a0f28), true);
}

}  // namespace

bool classifyShopPicture(const std::vector<std::string>& w, ArtInfo& info) {
    if (!has(w, "shop")) return false;
    const char* which = nullptr;
    // The first match wins: a name with both "discount" and "item" becomes the discount badge, not
    // a tile. With no match, `info` is left untouched.
    if (has(w, "thb") || has(w, "baht")) which = "baht";
    else if (has(w, "discount")) which = "discount";
    else if (has(w, "double")) which = "double";
    else if (has(w, "item")) which = "tile";
    else if (has(w, "bg") || has(w, "background")) which = "backdrop";
    if (!which) return false;
    info.kind = ArtKind::Shop;
    info.label = which;
    return true;
}

PictureSize shopPictureSize(const std::string& which) {
    if (which == "backdrop") return {800, 480};
    if (which == "tile") return {170, 150};
    if (which == "baht") return {20, 20};
    // Both badges share this size, as does a label not listed above.
    return {56, 56};
}

void shopPicture(cairo_t* cr, const std::string& which, double w, double h) {
    // A label that matches none of the branches is drawn as the baht coin.
    if (which == "backdrop") backdrop(cr, w, h);
    else if (which == "tile") tile(cr, w, h);
    else if (which == "discount") badge(cr, false, w, h);
    else if (which == "double") badge(cr, true, w, h);
    else baht(cr, w, h);
}

}  // namespace engine::render::detail
