#include "TableArt.h"

#include <algorithm>
#include <cmath>

#include "Procedural.h"

namespace engine::render::detail {

namespace {

// The key both icons sit on: a rounded blue tile with a light rim and a
// gloss over its upper half, like the table's other small buttons.
void tile(cairo_t* cr, double w, double h) {
    const double r = std::min(w, h) * 0.22;
    roundedRect(cr, 1, 2, w - 2, h - 2, r);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
    cairo_fill(cr);
    roundedRect(cr, 1, 1, w - 2, h - 3, r);
    fillVertical(cr, 1, h - 2, hex(0x5aa0ec), hex(0x1c4f9c), true);
    cairo_set_line_width(cr, std::max(1.0, h * 0.04));
    setColour(cr, hex(0xcfe3ff), 0.9);
    cairo_stroke(cr);
    cairo_save(cr);
    roundedRect(cr, 1, 1, w - 2, h - 3, r);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, w, h * 0.45);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.16);
    cairo_fill(cr);
    cairo_restore(cr);
}

// A speech bubble with three dots.
void chatIcon(cairo_t* cr, double w, double h) {
    tile(cr, w, h);
    const double s = std::min(w, h);
    const double cx = w / 2, cy = h * 0.46;
    const double bw = s * 0.62, bh = s * 0.42;
    roundedRect(cr, cx - bw / 2, cy - bh / 2, bw, bh, bh * 0.45);
    cairo_move_to(cr, cx - bw * 0.22, cy + bh / 2 - 1);
    cairo_line_to(cr, cx - bw * 0.34, cy + bh / 2 + s * 0.16);
    cairo_line_to(cr, cx - bw * 0.02, cy + bh / 2 - 1);
    cairo_close_path(cr);
    setColour(cr, hex(0xffffff), 0.96);
    cairo_fill(cr);
    setColour(cr, hex(0x1c4f9c));
    for (int i = -1; i <= 1; ++i) {
        cairo_arc(cr, cx + i * bw * 0.24, cy, s * 0.045, 0, 2 * kPi);
        cairo_fill(cr);
    }
}

// A sheet of the hand record: a page with lines and a small card at its corner.
void recordIcon(cairo_t* cr, double w, double h) {
    tile(cr, w, h);
    const double s = std::min(w, h);
    const double pw = s * 0.46, ph = s * 0.58;
    const double px = w / 2 - pw / 2 - s * 0.05, py = h / 2 - ph / 2 - s * 0.02;
    roundedRect(cr, px, py, pw, ph, s * 0.05);
    setColour(cr, hex(0xffffff), 0.96);
    cairo_fill(cr);
    cairo_set_line_width(cr, std::max(1.0, s * 0.05));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, hex(0x1c4f9c));
    for (int i = 0; i < 4; ++i) {
        const double y = py + ph * (0.22 + 0.19 * i);
        cairo_move_to(cr, px + pw * 0.18, y);
        cairo_line_to(cr, px + pw * (i == 3 ? 0.5 : 0.82), y);
        cairo_stroke(cr);
    }
    // The card: red, tilted, over the page's lower right corner.
    cairo_save(cr);
    cairo_translate(cr, px + pw * 0.95, py + ph * 0.8);
    cairo_rotate(cr, 0.3);
    const double cw = s * 0.24, ch = s * 0.32;
    roundedRect(cr, -cw / 2, -ch / 2, cw, ch, s * 0.03);
    setColour(cr, hex(0xffffff));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, std::max(1.0, s * 0.025));
    setColour(cr, hex(0x0f2d5c));
    cairo_stroke(cr);
    setColour(cr, hex(0xd0112b));
    suitPath(cr, 2, 0, 0, ch * 0.55);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace

bool isTableIcon(const std::string& which) { return which == "table_chat" || which == "table_record"; }

bool tableIcon(cairo_t* cr, const std::string& which, double w, double h) {
    if (which == "table_chat") {
        chatIcon(cr, w, h);
        return true;
    }
    if (which == "table_record") {
        recordIcon(cr, w, h);
        return true;
    }
    return false;
}

}  // namespace engine::render::detail
