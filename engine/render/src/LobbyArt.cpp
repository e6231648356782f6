/*
 * Paints the lobby's artwork as cairo vector drawings: menu cells, casino pictures, badges,
 * sliders, bars, panels, round icons and gold lettering. The functions after the unnamed namespace
 * are the entry points; they pick a picture by label, number or name, and several scale the
 * context so that the picture can use fixed design coordinates. The pictures are built from small
 * helpers that add a path or paint the current one, so the order of calls is the stacking order.
 * Cairo's path, source, line width, dash and clip are the state they share: a plain fill or stroke
 * uses up the path, while the other settings last until changed or restored.
 */
#include "LobbyArt.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "Procedural.h"
#include "engine/render/TextRenderer.h"

namespace engine::render::detail {

namespace {

// ---------------------------------------------------------------- materials

// Polished gold down a span: a light top, a deep middle and a bright lip.
cairo_pattern_t* goldPattern(double y0, double y1) {
    // The y values are in the user space in force when the pattern is set as source, so a rotated
    // context turns the gradient too. Outside y0 to y1 cairo repeats the end colours, so a shape
    // may stick out of the span a little. The caller owns the returned pattern and must destroy
    // it.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    stop(g, 0, hex(0xfff4c8));
    stop(g, 0.3, hex(0xf5c542));
    stop(g, 0.62, hex(0xa8730c));
    stop(g, 0.85, hex(0xe8b93a));
    stop(g, 1, hex(0xfff0b0));
    return g;
}

// With `preserve` the path stays after the fill, so the caller can stroke an outline on the same
// shape without building it again. Destroying the pattern here is fine because the context holds
// its own reference once it is set as source.
void fillGold(cairo_t* cr, double y0, double y1, bool preserve = false) {
    cairo_pattern_t* g = goldPattern(y0, y1);
    cairo_set_source(cr, g);
    if (preserve) cairo_fill_preserve(cr);
    else cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// Leaves `width` set on the context, so a later stroke that sets no width of its own inherits it.
// The gradient runs down y0 to y1 and not across the line, so the upper and lower parts of a ring
// get different tones.
void strokeGold(cairo_t* cr, double y0, double y1, double width, bool preserve = false) {
    cairo_pattern_t* g = goldPattern(y0, y1);
    cairo_set_source(cr, g);
    cairo_set_line_width(cr, width);
    if (preserve) cairo_stroke_preserve(cr);
    else cairo_stroke(cr);
    cairo_pattern_destroy(g);
}

// A metal other than gold, for the casinos' frames: light and dark tone.
void fillMetal(cairo_t* cr, double y0, double y1, Colour light, Colour dark) {
    // The top stop is `light` mixed halfway with white, which gives the metal its highlight
    // without a third colour argument.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    stop(g, 0, mix(light, hex(0xffffff), 0.5));
    stop(g, 0.35, light);
    stop(g, 0.65, dark);
    stop(g, 1, light);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// Fills the current path with a radial gradient from `inner` at (cx, cy) to `outer` at r.
void fillRadial(cairo_t* cr, double cx, double cy, double r, Colour inner, Colour outer, bool preserve = false) {
    // The gradient's centre need not be the shape's centre. Callers shift it up and to the left to
    // make a flat disc look like a lit ball, and give an `r` large enough for the far side to
    // reach `outer`.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    stop(g, 0, inner);
    stop(g, 1, outer);
    cairo_set_source(cr, g);
    if (preserve) cairo_fill_preserve(cr);
    else cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// Adds to the current path and paints nothing. The new sub-path matters: without it cairo_arc
// would draw a line from the last point to the start of the circle. With it, many circles can be
// collected and filled in one call, as the stars in `towers` are.
void circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
}

// Adds a path like `circle`. The scale is undone before the caller strokes, so the outline has the
// same thickness all round, although the shape came from a stretched unit circle.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
}

// A soft coloured light behind a picture: an ellipse fading to nothing.
void halo(cairo_t* cr, double cx, double cy, double rx, double ry, Colour c, double alpha) {
    // Works in a space where the ellipse is a unit circle, so one radial gradient fits any rx and
    // ry. Expects an empty path, because the arc would otherwise be joined to the last point. The
    // stop at half the radius makes the light fall quickly: with alpha 0.4 it is down to 0.18
    // there.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    stop(g, 0, c, alpha);
    stop(g, 0.5, c, alpha * 0.45);
    stop(g, 1, c, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

// A four-pointed twinkle.
void sparkle(cairo_t* cr, double cx, double cy, double r, double alpha = 0.95) {
    // Both control points of a side sit at the same spot near the centre, which pulls the edge
    // inward. The middle of a side lies (6 * 0.12 + 1) / 8 = 0.215 r from the centre along both
    // axes, so the points are long and the body is thin.
    cairo_move_to(cr, cx, cy - r);
    cairo_curve_to(cr, cx + r * 0.12, cy - r * 0.12, cx + r * 0.12, cy - r * 0.12, cx + r, cy);
    cairo_curve_to(cr, cx + r * 0.12, cy + r * 0.12, cx + r * 0.12, cy + r * 0.12, cx, cy + r);
    cairo_curve_to(cr, cx - r * 0.12, cy + r * 0.12, cx - r * 0.12, cy + r * 0.12, cx - r, cy);
    cairo_curve_to(cr, cx - r * 0.12, cy - r * 0.12, cx - r * 0.12, cy - r * 0.12, cx, cy - r);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 0.98, 0.88, alpha);
    cairo_fill(cr);
}

// A soft light along a path, `width` across and brightest on the path:
// many thin-to-wide strokes, so the fall-off has no visible steps.
void glowAlong(cairo_t* cr, const std::function<void()>& path, double width, Colour c, double alpha) {
    const int steps = 24;
    // Opacity of a single stroke, chosen so that `steps` strokes on top of one another add up to
    // `alpha`. For alpha 0.95 it is 1 - 0.05^(1/24), about 0.117. The path itself lies under 24
    // strokes, while the outermost edge is covered by the widest one alone.
    const double each = 1.0 - std::pow(1.0 - alpha, 1.0 / steps);
    for (int k = steps; k >= 1; --k) {
        // `path` has to build the shape afresh on each round, since the stroke below uses it up.
        path();
        cairo_set_line_width(cr, width * k / steps);
        setColour(cr, c, each);
        cairo_stroke(cr);
    }
}

// The faint pattern of suits the velvet of the backdrops carries.
void suitPattern(cairo_t* cr, double w, double h, double cell, double alpha) {
    // Set once for the whole grid, because cairo_fill leaves the source alone. The grid runs up to
    // a cell past w and h so that no bare strip is left at the right or bottom; a caller with
    // rounded corners must clip first.
    cairo_set_source_rgba(cr, 1, 0.8, 0.6, alpha);
    int row = 0;
    for (double y = cell / 2; y < h + cell; y += cell, ++row) {
        int col = 0;
        // Odd rows start half a cell further right, which staggers the suits like bricks. Adding
        // row and col moves the order of suits by one from row to row.
        for (double x = (row % 2) * cell / 2; x < w + cell; x += cell, ++col) {
            suitPath(cr, (row + col) % 4, x, y, cell * 0.35);
            cairo_fill(cr);
        }
    }
}

// A stack of chips seen from the side; (cx, base) is the bottom of the stack.
void chipStack(cairo_t* cr, double cx, double base, double rx, int count, Colour body) {
    // Proportions of one chip from its half width: `ry` is the flattening of the face and `thick`
    // the height of the side. With rx 16 a chip is 5.12 high, so four on base 108 have their top
    // face at 87.52.
    const double ry = rx * 0.38, thick = rx * 0.32;
    // Painted from the bottom up, so that a chip covers the upper edge of the one beneath it.
    for (int i = 0; i < count; ++i) {
        const double y = base - i * thick;
        // The side: the band between the lower and upper ellipses.
        cairo_new_path(cr);
        // With y pointing down, angles 0 to pi trace the front half of the ellipse. The outline
        // follows the lower front edge to the left, climbs by `thick`, and comes back along the
        // upper front edge with a reversed arc. The back of the chip is left out because the chip
        // above or the top face covers it.
        cairo_save(cr);
        cairo_translate(cr, cx, y);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, 0, kPi);
        cairo_restore(cr);
        cairo_line_to(cr, cx - rx, y - thick);
        cairo_save(cr);
        cairo_translate(cr, cx, y - thick);
        cairo_scale(cr, rx, ry);
        cairo_arc_negative(cr, 0, 0, 1, kPi, 0);
        cairo_restore(cr);
        cairo_close_path(cr);
        setColour(cr, mix(body, hex(0x000000), 0.35));
        cairo_fill(cr);
        // Edge inserts on the side.
        setColour(cr, hex(0xf4efe6), 0.9);
        for (double f : {-0.62, 0.0, 0.62}) {
            const double x = cx + f * rx;
            // How far the front edge bulges down at this point of the ellipse, so the inserts
            // follow the curve. In the middle it is the full ry; at f = 0.62 it is sqrt(1 -
            // 0.3844), about 0.78 ry, and the outer marks sit higher.
            const double bulge = ry * std::sqrt(std::max(0.0, 1 - f * f));
            cairo_rectangle(cr, x - rx * 0.09, y - thick + bulge, rx * 0.18, thick * 0.9);
        }
        cairo_fill(cr);
    }
    // The top face.
    const double top = base - count * thick;
    ellipse(cr, cx, top, rx, ry);
    // The path is kept for the dark outline stroked next. The lower limits on the line widths keep
    // the lines visible on very small stacks.
    fillRadial(cr, cx - rx * 0.3, top - ry * 0.3, rx * 1.2, mix(body, hex(0xffffff), 0.3), body, true);
    setColour(cr, mix(body, hex(0x000000), 0.45));
    cairo_set_line_width(cr, std::max(0.6, rx * 0.06));
    cairo_stroke(cr);
    ellipse(cr, cx, top, rx * 0.58, ry * 0.58);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_set_line_width(cr, std::max(0.5, rx * 0.08));
    const double dash = rx * 0.2;
    cairo_set_dash(cr, &dash, 1, 0);
    cairo_stroke(cr);
    // The dash is context state, so it is cleared here; otherwise later strokes in the same
    // picture would come out dashed.
    cairo_set_dash(cr, nullptr, 0, 0);
}

// A card of the deck, w wide, turned by `angle` about its centre (cx, cy).
void tiltedCard(cairo_t* cr, int suit, int rank, double cx, double cy, double w, double angle) {
    // The face is designed at 56 by 76 and the height follows from the width, so w / 56 and h / 76
    // are equal and the face is not distorted. A width of 50 gives a height of about 67.9 and a
    // scale of about 0.89.
    const double h = w * 76 / 56;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    // The shadow is drawn after the rotation, so its offset of 2 and 3 turns with the card. The
    // translation that follows moves the origin from the card's centre to its corner, where
    // paintCardFace starts.
    roundedRect(cr, -w / 2 + 2, -h / 2 + 3, w, h, w * 0.09);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
    cairo_fill(cr);
    cairo_translate(cr, -w / 2, -h / 2);
    cairo_scale(cr, w / 56, h / 76);
    paintCardFace(cr, suit, rank, 56, 76);
    cairo_restore(cr);
}

// A gold coin (the chip mark, the icons' coins).
void goldCoin(cairo_t* cr, double cx, double cy, double r, double outline) {
    // The outline is a larger disc beneath the coin, so it adds to the radius: the whole mark
    // reaches r + outline. Zero leaves the dark edge out.
    if (outline > 0) {
        circle(cr, cx, cy, r + outline);
        setColour(cr, hex(0x2a1000));
        cairo_fill(cr);
    }
    circle(cr, cx, cy, r);
    fillRadial(cr, cx - r * 0.35, cy - r * 0.4, r * 1.5, hex(0xfff2b8), hex(0xc4880f));
    // Edge inserts, as on a chip.
    setColour(cr, hex(0x8a1a1a));
    for (int k = 0; k < 4; ++k) {
        // Four ring sectors centred on the diagonals, each 0.6 radians or about 34 degrees wide.
        // The outer arc runs forward and the inner one back, which closes the sector; the fill
        // after the loop paints the four together.
        const double a0 = k * kPi / 2 + kPi / 4 - 0.3, a1 = a0 + 0.6;
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, r, a0, a1);
        cairo_arc_negative(cr, cx, cy, r * 0.68, a1, a0);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    circle(cr, cx, cy, r * 0.5);
    setColour(cr, hex(0xe0a91b));
    cairo_fill_preserve(cr);
    setColour(cr, hex(0x7a4a00));
    cairo_set_line_width(cr, std::max(0.5, r * 0.12));
    cairo_stroke(cr);
}

// ---------------------------------------------------------------- menu cells (300 x 150)

void cellBody(cairo_t* cr, double w, double h, double u) {
    // Adds the card's outline only. Fill, clip and gold rim in `cellBackground` all go through it,
    // so they cannot drift apart. At 300 by 150 the unit is 1 and the body ends 3.5 above the
    // bottom, which leaves room for the shadow.
    roundedRect(cr, 2 * u, 1.5 * u, w - 4 * u, h - 5 * u, 14 * u);
}

void cellBackground(cairo_t* cr, double w, double h) {
    // One unit for both directions, so corners and lines keep their shape when the cell has other
    // proportions. A cell of 600 by 200 gives min(2, 1.33) = 1.33.
    const double u = std::min(w / 300, h / 150);
    // Shadow under the card.
    roundedRect(cr, 2 * u, 4 * u, w - 4 * u, h - 4.5 * u, 14 * u);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
    cairo_fill(cr);

    cellBody(cr, w, h, u);
    // The inner point lies higher (0.32 h) than the centre of the outer circle (0.4 h), so the
    // bright spot sits in the upper part and fades more slowly downwards.
    cairo_pattern_t* velvet = cairo_pattern_create_radial(w / 2, h * 0.32, 0, w / 2, h * 0.4, w * 0.62);
    stop(velvet, 0, hex(0x82202f));
    stop(velvet, 0.55, hex(0x4a0c19));
    stop(velvet, 1, hex(0x22060c));
    cairo_set_source(cr, velvet);
    cairo_fill(cr);
    cairo_pattern_destroy(velvet);

    // Pattern, band and sheen are plain rectangles or run past the edges, so they need the clip to
    // follow the round corners. A cairo clip can only shrink, which is why it sits between save
    // and restore.
    cairo_save(cr);
    cellBody(cr, w, h, u);
    cairo_clip(cr);
    suitPattern(cr, w, h, 26 * u, 0.045);
    // The caption band: darker and plain, so the words on it read.
    const double band = h - 38 * u;
    // The band takes the lowest 38 units; in a cell 150 high it starts at y 112. It gets darker
    // downwards, from 0.35 to 0.55 black.
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, band, 0, h);
    stop(shade, 0, hex(0x000000), 0.35);
    stop(shade, 1, hex(0x000000), 0.55);
    cairo_set_source(cr, shade);
    cairo_rectangle(cr, 0, band, w, h - band);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    cairo_pattern_t* line = cairo_pattern_create_linear(0, 0, w, 0);
    stop(line, 0, hex(0xf5c542), 0);
    stop(line, 0.5, hex(0xf5c542), 0.7);
    stop(line, 1, hex(0xf5c542), 0);
    cairo_set_source(cr, line);
    cairo_rectangle(cr, 0, band - 0.5 * u, w, 1.2 * u);
    cairo_fill(cr);
    cairo_pattern_destroy(line);
    // Sheen over the top.
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, 0, 0, h * 0.5);
    stop(gloss, 0, hex(0xffffff), 0.14);
    stop(gloss, 1, hex(0xffffff), 0);
    cairo_set_source(cr, gloss);
    cairo_rectangle(cr, 0, 0, w, h * 0.5);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);
    cairo_restore(cr);

    // The clip used up the path, so it is built again. The rim is stroked after the restore
    // because half of its width lies outside the body and would be cut off by the clip.
    cellBody(cr, w, h, u);
    strokeGold(cr, 0, h, 2.6 * u);
    roundedRect(cr, 6 * u, 5.5 * u, w - 12 * u, h - 13 * u, 10 * u);
    setColour(cr, hex(0xf5c542), 0.3);
    cairo_set_line_width(cr, 1 * u);
    cairo_stroke(cr);
    // Small diamonds in the upper corners.
    setColour(cr, hex(0xf5c542), 0.85);
    suitPath(cr, 1, 14 * u, 13 * u, 7 * u);
    suitPath(cr, 1, w - 14 * u, 13 * u, 7 * u);
    cairo_fill(cr);
}

// Drawn a little larger than the cell it lights: the ring sits on the
// cell's border and glows both ways.
void cellLight(cairo_t* cr, double w, double h) {
    // The design size is 312 by 162, which is 6 units more on each side than a cell of 300 by 150.
    // The ring is inset by the same 6 units and so lands on the cell's edge, and a glow 12 wide
    // reaches 6 outwards, exactly to the border of this picture.
    const double u = std::min(w / 312, h / 162);
    auto ring = [&] { roundedRect(cr, 6 * u, 6 * u, w - 12 * u, h - 12 * u, 15 * u); };
    ring();
    cairo_pattern_t* wash = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, w * 0.55);
    stop(wash, 0, hex(0xfff2c0), 0.16);
    stop(wash, 1, hex(0xfff2c0), 0.05);
    cairo_set_source(cr, wash);
    cairo_fill(cr);
    cairo_pattern_destroy(wash);
    glowAlong(cr, ring, 12 * u, hex(0xffd25a), 0.95);
    // Built once more for the crisp bright line, which has to come after the glow so as not to be
    // blurred by it.
    ring();
    cairo_set_source_rgba(cr, 1, 0.95, 0.72, 0.95);
    cairo_set_line_width(cr, 2.4 * u);
    cairo_stroke(cr);
}

void playNowPicture(cairo_t* cr) {
    // The order gives the depth: halo, rear chips, the two cards, and then the smaller stack that
    // stands in front of them.
    halo(cr, 150, 62, 115, 56, hex(0xffc94a), 0.4);
    chipStack(cr, 76, 108, 16, 4, hex(0xc62828));
    tiltedCard(cr, 3, 1, 124, 62, 50, -0.24);
    tiltedCard(cr, 2, 1, 152, 58, 50, 0.12);
    chipStack(cr, 98, 110, 14, 2, hex(0x1e6fd0));
    // The play button.
    const double cx = 220, cy = 60;
    circle(cr, cx + 1, cy + 3, 28);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
    cairo_fill(cr);
    circle(cr, cx, cy, 28);
    fillGold(cr, cy - 28, cy + 28);
    circle(cr, cx, cy, 23);
    fillRadial(cr, cx - 6, cy - 8, 30, hex(0x6cf08f), hex(0x0f6a2c));
    ellipse(cr, cx, cy - 10, 15, 8);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    cairo_fill(cr);
    // The first pass is the triangle's shadow, moved by 1.5 both ways, and the second the white
    // triangle. The corners lie at -7, 14 and -7 from cx, which average to 0, so the triangle is
    // balanced on the button's centre rather than centred by its box.
    for (int pass = 0; pass < 2; ++pass) {
        const double o = pass == 0 ? 1.5 : 0;
        cairo_move_to(cr, cx - 7 + o, cy - 13 + o);
        cairo_line_to(cr, cx + 14 + o, cy + o);
        cairo_line_to(cr, cx - 7 + o, cy + 13 + o);
        cairo_close_path(cr);
        if (pass == 0) cairo_set_source_rgba(cr, 0, 0.2, 0.05, 0.5);
        else cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    }
}

// Draws one branch; `side` is 1 or -1 and mirrors it. Angles grow clockwise on screen because y
// points down, so 1 gives the branch on the left of the cup and -1 the one on the right.
void laurel(cairo_t* cr, double side) {
    // Leaves along an arc from the foot of the cup up beside it.
    for (int i = 0; i < 7; ++i) {
        // Share of the way along the branch, 0.15 to 0.87 for the seven leaves. Times 2.1 radians
        // this is about 18 to 105 degrees from the bottom of the circle, so the last leaf ends a
        // little above the cup's middle height.
        const double t = 0.15 + i * 0.12;
        const double a = kPi / 2 + side * t * 2.1;  // from the bottom, round the side
        const double x = 150 + std::cos(a) * 48, y = 60 + std::sin(a) * 48;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // Turning by a quarter circle lays the leaf along the arc; the extra 0.5 radians makes it
        // lean off the stem by about 29 degrees.
        cairo_rotate(cr, a + side * kPi / 2 + side * 0.5);
        ellipse(cr, 0, 0, 9, 3.6);
        cairo_restore(cr);
        // Filled after the restore, so the gold runs straight down the picture for every leaf,
        // however the leaf is turned. The path survives the restore because it is not part of the
        // saved state.
        fillGold(cr, y - 6, y + 6);
    }
    cairo_new_path(cr);
    // The stem the leaves grow on, from the foot round the side.
    const double from = side > 0 ? kPi / 2 + 0.2 : kPi / 2 - 2.5, to = side > 0 ? kPi / 2 + 2.5 : kPi / 2 - 0.2;
    cairo_arc(cr, 150, 60, 48, from, to);
    cairo_set_source_rgba(cr, 0.66, 0.45, 0.05, 0.9);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
}

void championshipPicture(cairo_t* cr) {
    halo(cr, 150, 58, 110, 56, hex(0xffd54f), 0.45);
    laurel(cr, 1);
    laurel(cr, -1);
    // Handles behind the bowl.
    for (double side : {-1.0, 1.0}) {
        // Both ends of a handle lie inside the outline of the bowl, 27 and 14 units from its
        // middle, so the bowl painted next hides where they join.
        cairo_move_to(cr, 150 + side * 27, 30);
        cairo_curve_to(cr, 150 + side * 48, 26, 150 + side * 48, 58, 150 + side * 14, 64);
        strokeGold(cr, 24, 66, 5);
    }
    // The bowl, shaded like a cylinder.
    cairo_move_to(cr, 120, 22);
    cairo_curve_to(cr, 120, 58, 136, 74, 150, 76);
    cairo_curve_to(cr, 164, 74, 180, 58, 180, 22);
    cairo_close_path(cr);
    // This gradient runs across and not down. Its bright stop at 0.28 falls at x = 120 + 0.28 *
    // 60, about 137, which puts the shine left of the middle and makes the bowl look round.
    cairo_pattern_t* body = cairo_pattern_create_linear(120, 0, 180, 0);
    stop(body, 0, hex(0x8a5a00));
    stop(body, 0.28, hex(0xfff0b0));
    stop(body, 0.5, hex(0xf5c542));
    stop(body, 1, hex(0x6e4200));
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    setColour(cr, hex(0x6a4000));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // The opening: a dark inside within the same ellipse, then a gold rim stroked on the path that
    // the fill kept.
    ellipse(cr, 150, 22, 30, 5.5);
    fillRadial(cr, 150, 24, 30, hex(0x4a2c00), hex(0x8a5a00), true);
    strokeGold(cr, 16, 28, 2);
    // Star on the bowl.
    starPath(cr, 150, 44, 11);
    setColour(cr, hex(0xfff6d6));
    cairo_fill_preserve(cr);
    setColour(cr, hex(0xa8730c));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // Stem, knot and foot.
    cairo_move_to(cr, 146, 75);
    cairo_line_to(cr, 154, 75);
    cairo_line_to(cr, 159, 89);
    cairo_line_to(cr, 141, 89);
    cairo_close_path(cr);
    fillGold(cr, 75, 89);
    ellipse(cr, 150, 81, 7, 3);
    fillGold(cr, 78, 84);
    roundedRect(cr, 129, 88, 42, 8, 2);
    fillGold(cr, 88, 96);
    roundedRect(cr, 122, 95, 56, 15, 2.5);
    fillVertical(cr, 95, 110, hex(0x4a2212), hex(0x1a0904), false);
    roundedRect(cr, 138, 99, 24, 7, 1.5);
    fillGold(cr, 99, 106);
    sparkle(cr, 112, 20, 7);
    sparkle(cr, 192, 42, 5);
    sparkle(cr, 196, 14, 6);
}

void privateRoomsPicture(cairo_t* cr) {
    halo(cr, 148, 60, 105, 56, hex(0x7f86ff), 0.42);
    // The door's frame and the light from the room behind.
    auto arch = [&](double x0, double x1, double top, double bottom) {
        // `top` is the highest point of the arch, not the start of the curve. Half the width is
        // the radius, so from 106 to 170 with top 8 the radius is 32 and the arc's centre is at
        // (138, 40). Angles from pi to 2 pi pass over the top.
        const double r = (x1 - x0) / 2;
        cairo_move_to(cr, x0, bottom);
        cairo_line_to(cr, x0, top + r);
        cairo_arc(cr, x0 + r, top + r, r, kPi, 2 * kPi);
        cairo_line_to(cr, x1, bottom);
        cairo_close_path(cr);
    };
    // Three arches on top of one another: the gold frame, the lit opening from 112 to 164, and the
    // door from 112 to 160. The 4 units left uncovered at the right are the strip of light that
    // makes the door look ajar.
    arch(106, 170, 8, 110);
    fillGold(cr, 8, 110);
    arch(112, 164, 14, 110);
    setColour(cr, hex(0xfff0c0));
    cairo_fill(cr);
    // The door, a little open: narrower than its frame and shaded.
    arch(112, 160, 14, 110);
    cairo_pattern_t* wood = cairo_pattern_create_linear(112, 0, 160, 0);
    stop(wood, 0, hex(0x4a1a08));
    stop(wood, 0.45, hex(0x8a3c18));
    stop(wood, 1, hex(0x5a2008));
    cairo_set_source(cr, wood);
    cairo_fill(cr);
    cairo_pattern_destroy(wood);
    for (double y : {44.0, 78.0}) {
        roundedRect(cr, 119, y, 34, y < 50 ? 28 : 26, 3);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
        cairo_fill_preserve(cr);
        setColour(cr, hex(0xe0a04a), 0.5);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
    circle(cr, 120, 32, 9);
    setColour(cr, hex(0xffd966), 0.25);
    cairo_fill(cr);
    circle(cr, 153, 74, 3.6);
    fillGold(cr, 70, 78);
    // The padlock in front.
    const double lx = 186, ly = 66;
    // The shackle is one path in two pieces, the arc with its right leg and the left leg on its
    // own. Both legs go 6 units below the top of the lock's body, which is painted later and
    // covers their ends.
    cairo_new_path(cr);
    cairo_arc(cr, lx, ly, 13, kPi, 2 * kPi);
    cairo_line_to(cr, lx + 13, ly + 6);
    cairo_move_to(cr, lx - 13, ly + 6);
    cairo_line_to(cr, lx - 13, ly);
    cairo_pattern_t* steel = cairo_pattern_create_linear(lx - 15, 0, lx + 15, 0);
    stop(steel, 0, hex(0x8a9099));
    stop(steel, 0.4, hex(0xf2f4f7));
    stop(steel, 1, hex(0x6b7280));
    cairo_set_source(cr, steel);
    cairo_set_line_width(cr, 5.5);
    cairo_stroke(cr);
    cairo_pattern_destroy(steel);
    roundedRect(cr, lx - 21 + 1.5, ly + 3, 42, 37, 6);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
    cairo_fill(cr);
    roundedRect(cr, lx - 21, ly, 42, 37, 6);
    fillGold(cr, ly, ly + 37, true);
    setColour(cr, hex(0x6a4000));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // The round hole and the slot below it overlap in a single path. Both are traced clockwise, so
    // the default winding rule fills the overlap as well; tracing one the other way round would
    // leave a gap there.
    circle(cr, lx, ly + 15, 5);
    cairo_move_to(cr, lx - 3, ly + 17);
    cairo_line_to(cr, lx + 3, ly + 17);
    cairo_line_to(cr, lx + 2, ly + 28);
    cairo_line_to(cr, lx - 2, ly + 28);
    cairo_close_path(cr);
    setColour(cr, hex(0x2a1400));
    cairo_fill(cr);
    sparkle(cr, 204, 62, 5);
}

// The shadow is drawn before the squash and so gives its own flattened radii, a little larger than
// the wheel and shifted down by a tenth of r.
void rouletteWheel(cairo_t* cr, double cx, double cy, double r) {
    // Seen a little from above: squashed vertically, its shadow below.
    ellipse(cr, cx, cy + r * 0.1, r * 1.03, r * 0.86);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_fill(cr);

    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // From here to the restore the wheel is drawn as a true circle around the origin, and this
    // scale flattens it. Line widths are squashed as well, which suits the slanted view.
    cairo_scale(cr, 1, 0.82);
    // Wooden bowl.
    circle(cr, 0, 0, r);
    fillRadial(cr, 0, -r * 0.3, r * 1.2, hex(0x9a5424), hex(0x2e1206));
    circle(cr, 0, 0, r);
    strokeGold(cr, -r, r, r * 0.04);
    // Pockets: zero and then red and black in turn.
    const double outer = r * 0.82, inner = r * 0.58;
    const int pockets = 37;
    // Pocket 0 begins at the top and is green; odd numbers are red and even ones black, which
    // makes 18 of each. As 36 is black and 1 is red, the colours alternate right round to the
    // zero. A pocket spans 360 / 37, about 9.7 degrees.
    for (int k = 0; k < pockets; ++k) {
        const double a0 = -kPi / 2 + k * 2 * kPi / pockets, a1 = a0 + 2 * kPi / pockets;
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, outer, a0, a1);
        cairo_arc_negative(cr, 0, 0, inner, a1, a0);
        cairo_close_path(cr);
        setColour(cr, k == 0 ? hex(0x1b8a3a) : (k % 2 ? hex(0xc62828) : hex(0x1a1414)));
        cairo_fill_preserve(cr);
        setColour(cr, hex(0xe8c25a), 0.8);
        cairo_set_line_width(cr, r * 0.012);
        cairo_stroke(cr);
    }
    circle(cr, 0, 0, outer);
    setColour(cr, hex(0xe8c25a));
    cairo_set_line_width(cr, r * 0.025);
    cairo_stroke(cr);
    // The cone and its turret.
    circle(cr, 0, 0, inner);
    fillRadial(cr, -inner * 0.3, -inner * 0.3, inner * 1.3, hex(0xe8b24a), hex(0x6a3a0a));
    // Four arms on the diagonals. They are drawn pointing up in a turned space and filled there,
    // so the gold runs along the length of each arm, unlike the laurel's leaves.
    for (int k = 0; k < 4; ++k) {
        cairo_save(cr);
        cairo_rotate(cr, k * kPi / 2 + kPi / 4);
        roundedRect(cr, -inner * 0.06, -inner * 0.62, inner * 0.12, inner * 0.62, inner * 0.05);
        fillGold(cr, -inner * 0.62, 0);
        circle(cr, 0, -inner * 0.62, inner * 0.09);
        fillGold(cr, -inner * 0.7, -inner * 0.54);
        cairo_restore(cr);
    }
    circle(cr, 0, 0, inner * 0.2);
    fillGold(cr, -inner * 0.2, inner * 0.2);
    // The ball in a pocket.
    const double ba = -kPi / 2 + 0.9, br = (outer + inner) / 2;
    circle(cr, std::cos(ba) * br, std::sin(ba) * br, r * 0.075);
    fillRadial(cr, std::cos(ba) * br - r * 0.02, std::sin(ba) * br - r * 0.03, r * 0.1, hex(0xffffff),
               hex(0xb8bcc4));
    cairo_restore(cr);
}

void casinosPicture(cairo_t* cr) {
    // The wheel comes before the chips, so the two stacks stand in front of its rim.
    halo(cr, 150, 60, 112, 56, hex(0xff5a4a), 0.42);
    rouletteWheel(cr, 146, 58, 56);
    chipStack(cr, 218, 108, 15, 5, hex(0x7b1fa2));
    chipStack(cr, 82, 108, 14, 3, hex(0x2e8b3e));
    sparkle(cr, 200, 20, 6);
}

void sitAndGoPicture(cairo_t* cr) {
    halo(cr, 150, 62, 112, 56, hex(0x36d1c4), 0.42);
    // A small table with its six chairs.
    const double tx = 116, ty = 82;
    // The chairs stand on an ellipse 6 units wider and 4 higher than the table's edge. They are
    // painted first, so the table covers their inner parts.
    for (int k = 0; k < 6; ++k) {
        const double a = k * kPi / 3 + kPi / 6;
        const double x = tx + std::cos(a) * 46, y = ty + std::sin(a) * 24;
        roundedRect(cr, x - 7, y - 6, 14, 12, 4);
        fillVertical(cr, y - 6, y + 6, hex(0xb3213a), hex(0x4a0a16), true);
        strokeGold(cr, y - 6, y + 6, 1.2);
    }
    ellipse(cr, tx, ty + 3, 42, 21);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_fill(cr);
    ellipse(cr, tx, ty, 40, 20);
    fillVertical(cr, ty - 20, ty + 20, hex(0x7a4a26), hex(0x2a160a), false);
    ellipse(cr, tx, ty, 33, 15);
    fillRadial(cr, tx, ty - 4, 36, hex(0x38a852), hex(0x124d24));
    ellipse(cr, tx, ty, 25, 10);
    cairo_set_source_rgba(cr, 1, 0.86, 0.45, 0.45);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    // The stopwatch.
    const double sx = 186, sy = 58, r = 33;
    roundedRect(cr, sx - 5, sy - r - 11, 10, 9, 2);
    fillGold(cr, sy - r - 11, sy - r - 2);
    roundedRect(cr, sx - 9, sy - r - 15, 18, 6, 3);
    fillGold(cr, sy - r - 15, sy - r - 9);
    cairo_save(cr);
    cairo_translate(cr, sx, sy);
    // Turns the side button's upright shape 45 degrees clockwise, which places it at the upper
    // right of the case.
    cairo_rotate(cr, kPi / 4);
    roundedRect(cr, -4, -r - 7, 8, 8, 2);
    fillGold(cr, -r - 7, -r + 1);
    cairo_restore(cr);
    circle(cr, sx + 1.5, sy + 3, r);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
    cairo_fill(cr);
    circle(cr, sx, sy, r);
    fillGold(cr, sy - r, sy + r);
    circle(cr, sx, sy, r - 5);
    fillRadial(cr, sx - 8, sy - 10, r * 1.4, hex(0xfffdf5), hex(0xd9d2bd));
    // The time gone, and the ticks.
    cairo_move_to(cr, sx, sy);
    // The sector covers 0.35 of the dial, 126 degrees clockwise from twelve. The hand uses the
    // same share further down, so the two numbers must be changed together or the hand will leave
    // the edge of the sector.
    cairo_arc(cr, sx, sy, r - 7, -kPi / 2, -kPi / 2 + 2 * kPi * 0.35);
    cairo_close_path(cr);
    setColour(cr, hex(0x1f9c8c), 0.35);
    cairo_fill(cr);
    for (int k = 0; k < 12; ++k) {
        const double a = k * kPi / 6;
        // Every third tick is 6 long and the others 3; they share the same outer end at r - 7. The
        // whole set is stroked in one go after the loop.
        const double in = k % 3 == 0 ? r - 13 : r - 10;
        cairo_move_to(cr, sx + std::cos(a) * in, sy + std::sin(a) * in);
        cairo_line_to(cr, sx + std::cos(a) * (r - 7), sy + std::sin(a) * (r - 7));
    }
    setColour(cr, hex(0x2a2a30));
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    const double ha = -kPi / 2 + 2 * kPi * 0.35;
    cairo_move_to(cr, sx, sy);
    cairo_line_to(cr, sx + std::cos(ha) * (r - 10), sy + std::sin(ha) * (r - 10));
    setColour(cr, hex(0xc62828));
    cairo_set_line_width(cr, 2.4);
    // The round cap stays set for later strokes on this context; the restore in `menuCell` ends
    // it.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    circle(cr, sx, sy, 3.2);
    setColour(cr, hex(0x2a2a30));
    cairo_fill(cr);
    ellipse(cr, sx - 8, sy - 14, 14, 7);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
}

// ---------------------------------------------------------------- casinos (110 x 110)

struct City {
    // Colours as plain 0xRRGGBB numbers, turned into Colour values with hex() in `casinoPicture`.
    unsigned skyTop, skyBottom, ground;
};

// Row n - 1 belongs to casino n, and the switch in `casinoPicture` chooses the skyline by the same
// n, so rows and skylines have to stay in the same order.
const City kCities[] = {
    {0x3aa7c9, 0x0d3b52, 0x082633},  // 1 harbour: teal dusk
    {0xf7b548, 0xb8431a, 0x5a2608},  // 2 desert: amber sunset
    {0x4fbf8a, 0x0d4a2e, 0x06281a},  // 3 temple city: jade
    {0x7b3fc4, 0x1a0833, 0x0c0418},  // 4 towers: violet night
    {0xff6f91, 0x5a0a2a, 0x2a0414},  // 5 coast: rose
    {0x2b2450, 0x07060f, 0x040308},  // 6 palace: black and gold
};

// Lit windows in a block: a grid, some dark, the same every time.
void windows(cairo_t* cr, double x, double y, double w, double h, double cell, Colour lit, unsigned seed) {
    // A small number generator started from `seed`. Unsigned arithmetic wraps round by definition,
    // so the same seed gives the same dark windows on each redraw and the picture does not
    // flicker.
    unsigned v = seed * 2654435761u + 12345u;
    // The limits let a window in only if it fits inside the block. For the first house on the
    // quay, 11 by 16 with a cell of 4.5, that gives two columns and three rows.
    for (double yy = y + cell * 0.4; yy + cell * 0.6 < y + h; yy += cell) {
        for (double xx = x + cell * 0.35; xx + cell * 0.55 < x + w; xx += cell) {
            // Advanced for dark and lit windows alike. The choice uses the higher bits, since the
            // low bits of such a generator repeat after few steps; a remainder of 0 out of 3
            // leaves about a third of the windows dark.
            v = v * 1103515245u + 12345u;
            if ((v >> 16) % 3 == 0) continue;
            cairo_rectangle(cr, xx, yy, cell * 0.45, cell * 0.5);
        }
    }
    setColour(cr, lit, 0.9);
    cairo_fill(cr);
}

void harbour(cairo_t* cr, Colour dark) {
    // Houses on the quay.
    const double xs[] = {8, 22, 34, 48};
    const double hs[] = {18, 26, 20, 14};
    for (int i = 0; i < 4; ++i) {
        const double x = xs[i], top = 84 - hs[i];
        cairo_move_to(cr, x, 84);
        cairo_line_to(cr, x, top);
        cairo_line_to(cr, x + 6.5, top - 6);
        cairo_line_to(cr, x + 13, top);
        cairo_line_to(cr, x + 13, 84);
        cairo_close_path(cr);
        setColour(cr, dark);
        cairo_fill(cr);
        windows(cr, x + 1, top + 1, 11, hs[i] - 2, 4.5, hex(0xffd36b), static_cast<unsigned>(i + 1));
    }
    // The lighthouse, its beam and stripes.
    cairo_move_to(cr, 80, 30);
    cairo_line_to(cr, 108, 18);
    cairo_line_to(cr, 108, 36);
    cairo_close_path(cr);
    cairo_move_to(cr, 80, 30);
    cairo_line_to(cr, 52, 20);
    cairo_line_to(cr, 52, 34);
    cairo_close_path(cr);
    setColour(cr, hex(0xfff3b0), 0.22);
    cairo_fill(cr);
    cairo_move_to(cr, 73, 84);
    cairo_line_to(cr, 76, 36);
    cairo_line_to(cr, 84, 36);
    cairo_line_to(cr, 87, 84);
    cairo_close_path(cr);
    cairo_save(cr);
    // The clip keeps the tower's path for the white fill, and then trims the red bands to the
    // sloping walls. The bands are plain rectangles 20 wide, at y 44, 58 and 72.
    cairo_clip_preserve(cr);
    setColour(cr, hex(0xf4f1ea));
    cairo_fill(cr);
    setColour(cr, hex(0xc62828));
    for (double y = 44; y < 84; y += 14) cairo_rectangle(cr, 70, y, 20, 7);
    cairo_fill(cr);
    cairo_restore(cr);
    roundedRect(cr, 74, 26, 12, 10, 2);
    setColour(cr, hex(0xffe27a));
    cairo_fill(cr);
    cairo_move_to(cr, 72, 27);
    cairo_line_to(cr, 80, 20);
    cairo_line_to(cr, 88, 27);
    cairo_close_path(cr);
    setColour(cr, hex(0xc62828));
    cairo_fill(cr);
    halo(cr, 80, 31, 12, 10, hex(0xfff3b0), 0.7);
    // Light on the water.
    setColour(cr, hex(0xffe27a), 0.5);
    for (int k = 0; k < 4; ++k) cairo_rectangle(cr, 74 - k * 2, 88 + k * 4, 12 + k * 4, 1.2);
    cairo_fill(cr);
}

void desert(cairo_t* cr, Colour dark) {
    // The sun and its glow are painted before the pyramids, so the pyramids cut into the disc.
    circle(cr, 62, 58, 20);
    setColour(cr, hex(0xffe9a0));
    cairo_fill(cr);
    halo(cr, 62, 58, 40, 34, hex(0xfff1c0), 0.5);
    // Two pyramids, lit from the left.
    auto pyramid = [&](double x0, double x1, double apex, double top) {
        // The whole triangle gets the lit colour first, then a dark face is laid over its right
        // part. The foot of the edge between them lies a fifth of the way from the apex to x1: for
        // the small pyramid 88 + 20 * 0.2 = 92.
        cairo_move_to(cr, x0, 84);
        cairo_line_to(cr, apex, top);
        cairo_line_to(cr, x1, 84);
        cairo_close_path(cr);
        setColour(cr, mix(dark, hex(0xd9823a), 0.35));
        cairo_fill(cr);
        cairo_move_to(cr, apex, top);
        cairo_line_to(cr, x1, 84);
        cairo_line_to(cr, apex + (x1 - apex) * 0.2, 84);
        cairo_close_path(cr);
        setColour(cr, dark);
        cairo_fill(cr);
    };
    // The smaller pyramid is further away and comes first; the large one overlaps it between x 64
    // and 90.
    pyramid(64, 108, 88, 56);
    pyramid(26, 90, 56, 40);
    // A palm.
    cairo_move_to(cr, 18, 84);
    cairo_curve_to(cr, 20, 70, 16, 60, 20, 48);
    setColour(cr, dark);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    for (int k = 0; k < 5; ++k) {
        // Five fronds from straight left over the top to straight right, 45 degrees apart. The
        // added 4 at the end makes them droop: the middle one ends 8 above the crown of the trunk,
        // the two outer ones 4 below it.
        const double a = -kPi + k * kPi / 4;
        cairo_move_to(cr, 20, 48);
        cairo_curve_to(cr, 20 + std::cos(a) * 8, 48 + std::sin(a) * 8 - 5, 20 + std::cos(a) * 13,
                       48 + std::sin(a) * 10, 20 + std::cos(a) * 15, 48 + std::sin(a) * 12 + 4);
    }
    cairo_set_line_width(cr, 2.6);
    cairo_stroke(cr);
}

void templeCity(cairo_t* cr, Colour dark) {
    const Colour gold = hex(0xe8b93a);
    // Moon.
    circle(cr, 86, 22, 9);
    setColour(cr, hex(0xf7f3d8));
    cairo_fill(cr);
    // The crescent is made by painting a second disc over the moon. Its colour is fixed here and
    // does not follow the sky colours in `kCities`.
    circle(cr, 90, 19, 8);
    setColour(cr, hex(0x3ea574));
    cairo_fill(cr);
    // A bell-shaped stupa on the right.
    cairo_move_to(cr, 80, 84);
    cairo_curve_to(cr, 82, 70, 88, 66, 90, 56);
    cairo_line_to(cr, 91, 36);
    cairo_line_to(cr, 92, 56);
    cairo_curve_to(cr, 94, 66, 100, 70, 102, 84);
    cairo_close_path(cr);
    setColour(cr, dark);
    cairo_fill_preserve(cr);
    setColour(cr, gold, 0.8);
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
    // The hall: a base and tiered roofs with upswept ends.
    auto roof = [&](double x0, double x1, double base, double top) {
        const double mid = (x0 + x1) / 2;
        // The tips reach 3 units out and 3 up from the corners of the roof, which gives the
        // upswept look. The outline is filled and then edged with gold on the same path.
        cairo_move_to(cr, x0 - 3, base - 3);
        cairo_line_to(cr, x0, base);
        cairo_line_to(cr, x1, base);
        cairo_line_to(cr, x1 + 3, base - 3);
        cairo_line_to(cr, x1 - 2, base - 1);
        cairo_line_to(cr, mid, top);
        cairo_line_to(cr, x0 + 2, base - 1);
        cairo_close_path(cr);
        setColour(cr, mix(dark, hex(0x8a1a1a), 0.5));
        cairo_fill_preserve(cr);
        setColour(cr, gold);
        cairo_set_line_width(cr, 1.1);
        cairo_stroke(cr);
    };
    cairo_rectangle(cr, 20, 62, 52, 22);
    setColour(cr, dark);
    cairo_fill(cr);
    // Five lit openings, at x 25, 34, 43, 52 and 61.
    for (double x = 25; x < 70; x += 9) cairo_rectangle(cr, x, 66, 4, 14);
    setColour(cr, hex(0xffd36b), 0.85);
    cairo_fill(cr);
    // From the bottom up, so each roof covers the peak of the one below: the lowest peaks at 44
    // and the next has its base at 48, that one peaks at 32 and the last has its base at 35.
    roof(16, 76, 62, 44);
    roof(24, 68, 48, 32);
    roof(32, 60, 35, 22);
    cairo_move_to(cr, 45, 22);
    cairo_line_to(cr, 46, 8);
    cairo_line_to(cr, 47, 22);
    cairo_close_path(cr);
    setColour(cr, gold);
    cairo_fill(cr);
}

void towers(cairo_t* cr, Colour dark) {
    // Stars.
    const double stars[][2] = {{12, 12}, {30, 22}, {52, 9}, {70, 18}, {94, 12}, {100, 30}, {20, 34}};
    for (const auto& s : stars) circle(cr, s[0], s[1], 0.8);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_fill(cr);
    struct Tower {
        // Left edge, width and roof height as a y value, so a smaller `top` is a taller tower.
        double x, w, top;
    };
    const Tower ts[] = {{4, 14, 50},  {16, 12, 38}, {30, 16, 24}, {48, 12, 44},
                        {62, 18, 30}, {82, 12, 48}, {94, 14, 40}};
    // Raised by one for each tower. It gives every tower its own pattern of dark windows, and by
    // being odd or even it also alternates warm and cool light, beginning with the warm one.
    unsigned seed = 7;
    for (const auto& t : ts) {
        cairo_rectangle(cr, t.x, t.top, t.w, 84 - t.top);
        setColour(cr, dark);
        cairo_fill(cr);
        // The grid starts 2 below the roof and is 80 - top high, so it ends at y 82 and leaves a
        // dark strip above the ground.
        windows(cr, t.x + 1, t.top + 2, t.w - 2, 80 - t.top, 3.6, seed % 2 ? hex(0xffe27a) : hex(0x7fe8ff), seed);
        ++seed;
    }
    // The tallest one's spire and light.
    cairo_move_to(cr, 36, 24);
    cairo_line_to(cr, 38, 8);
    cairo_line_to(cr, 40, 24);
    cairo_close_path(cr);
    setColour(cr, dark);
    cairo_fill(cr);
    circle(cr, 38, 8, 1.6);
    setColour(cr, hex(0xff4a4a));
    cairo_fill(cr);
    halo(cr, 38, 8, 6, 6, hex(0xff4a4a), 0.7);
    // Neon on the casino's roof.
    roundedRect(cr, 63, 26, 16, 3, 1.5);
    setColour(cr, hex(0xff5ad0));
    cairo_fill(cr);
    halo(cr, 71, 27, 14, 6, hex(0xff5ad0), 0.5);
}

void coast(cairo_t* cr, Colour dark) {
    // Sea.
    cairo_rectangle(cr, 0, 76, 110, 8);
    setColour(cr, hex(0x7a1a4a));
    cairo_fill(cr);
    // The big wheel.
    const double cx = 34, cy = 50, r = 24;
    // The two supports go first, then the rim and eight spokes as a single stroked path over them.
    cairo_move_to(cr, cx - 14, 84);
    cairo_line_to(cr, cx, cy);
    cairo_line_to(cr, cx + 14, 84);
    setColour(cr, dark);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    circle(cr, cx, cy, r);
    for (int k = 0; k < 8; ++k) {
        const double a = k * kPi / 4;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + std::cos(a) * r, cy + std::sin(a) * r);
    }
    setColour(cr, hex(0xffe0ec));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    for (int k = 0; k < 8; ++k) {
        // The extra eighth of pi puts the cabins halfway between the spokes.
        const double a = k * kPi / 4 + kPi / 8;
        circle(cr, cx + std::cos(a) * r, cy + std::sin(a) * r, 2.6);
        setColour(cr, k % 2 ? hex(0xffd36b) : hex(0x7fe8ff));
        cairo_fill(cr);
    }
    // Hotels on the shore.
    roundedRect(cr, 66, 30, 16, 54, 6);
    roundedRect(cr, 86, 40, 18, 44, 4);
    setColour(cr, dark);
    cairo_fill(cr);
    windows(cr, 67, 36, 14, 40, 3.6, hex(0xffb3d0), 11);
    windows(cr, 87, 44, 16, 34, 3.6, hex(0xffe27a), 12);
    // Reflections.
    setColour(cr, hex(0xffb3d0), 0.45);
    for (int k = 0; k < 3; ++k) cairo_rectangle(cr, 68 + k * 2, 88 + k * 4, 30 - k * 4, 1.2);
    cairo_fill(cr);
}

void palace(cairo_t* cr, Colour dark) {
    // Fireworks.
    auto burst = [&](double x, double y, double r, Colour c) {
        for (int k = 0; k < 12; ++k) {
            const double a = k * kPi / 6;
            // Rays start at 0.35 of the radius and not in the centre, so the burst has an open
            // middle that the halo then lights.
            cairo_move_to(cr, x + std::cos(a) * r * 0.35, y + std::sin(a) * r * 0.35);
            cairo_line_to(cr, x + std::cos(a) * r, y + std::sin(a) * r);
        }
        setColour(cr, c, 0.85);
        cairo_set_line_width(cr, 1);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        halo(cr, x, y, r, r, c, 0.3);
    };
    burst(22, 20, 12, hex(0xffd36b));
    burst(90, 16, 10, hex(0xff8a5a));
    // Wall with lit arches.
    cairo_rectangle(cr, 8, 62, 94, 22);
    setColour(cr, dark);
    cairo_fill(cr);
    // Nine arches, at x 14 to 94 in steps of 10, collected into one path and filled together.
    for (double x = 14; x < 98; x += 10) {
        cairo_move_to(cr, x, 80);
        cairo_line_to(cr, x, 70);
        cairo_arc(cr, x + 3, 70, 3, kPi, 2 * kPi);
        cairo_line_to(cr, x + 6, 80);
        cairo_close_path(cr);
    }
    setColour(cr, hex(0xffd36b), 0.9);
    cairo_fill(cr);
    // Towers and domes in gold.
    auto dome = [&](double cx, double base, double r, double towerTop) {
        // `base` is where the tower meets the wall and `towerTop` where the dome begins. The dome
        // is 2 r high and its spike another 0.8 r: for the middle one, with r 14 and towerTop 46,
        // the dome peaks at y 18 and the spike at 6.8.
        cairo_rectangle(cr, cx - r * 0.8, towerTop, r * 1.6, base - towerTop);
        setColour(cr, dark);
        cairo_fill(cr);
        cairo_move_to(cr, cx - r, towerTop);
        cairo_curve_to(cr, cx - r * 1.2, towerTop - r * 1.1, cx - r * 0.2, towerTop - r * 1.3, cx, towerTop - r * 2);
        cairo_curve_to(cr, cx + r * 0.2, towerTop - r * 1.3, cx + r * 1.2, towerTop - r * 1.1, cx + r, towerTop);
        cairo_close_path(cr);
        fillGold(cr, towerTop - r * 2, towerTop, false);
        cairo_move_to(cr, cx, towerTop - r * 2);
        cairo_line_to(cr, cx, towerTop - r * 2 - r * 0.8);
        setColour(cr, hex(0xf5c542));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    };
    dome(20, 62, 6, 46);
    dome(90, 62, 6, 46);
    // The large dome comes last, on top of the wall; the gold ledge below is drawn over the feet
    // of the three towers.
    dome(55, 62, 14, 46);
    cairo_rectangle(cr, 8, 61, 94, 1.4);
    setColour(cr, hex(0xf5c542));
    cairo_fill(cr);
}

// The metal of the frame and its ornaments grow richer with the stakes.
void casinoFrame(cairo_t* cr, int n) {
    const Colour light[] = {hex(0xe3a06a), hex(0xeab07a), hex(0xf2f4f7), hex(0xf7f8fa), hex(0xf5c542), hex(0xf5c542)};
    const Colour dark[] = {hex(0x7a3f14), hex(0x8a4b1e), hex(0x7a828c), hex(0x8a929c), hex(0xa8730c), hex(0xa8730c)};
    const double width[] = {3, 3.4, 3.6, 4, 4.5, 5};
    // The tables above hold six entries, so n must be 1 to 6; `casino` sees to that.
    const int i = n - 1;
    // The ring: outer rounded square minus inner.
    roundedRect(cr, 1, 1, 108, 108, 14);
    // The two outlines run the same way round, so the default rule would fill the middle as well.
    // The even-odd rule leaves it open. For casino 1 the inner edge lies 3 units in, from 4 to
    // 106.
    roundedRect(cr, 1 + width[i], 1 + width[i], 108 - 2 * width[i], 108 - 2 * width[i], 14 - width[i] * 0.6);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    if (n >= 5) fillGold(cr, 1, 109);
    else fillMetal(cr, 1, 109, light[i], dark[i]);
    // The rule is context state. It goes back to the default here because the later shapes rely on
    // overlaps staying filled.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    roundedRect(cr, 1.5 + width[i], 1.5 + width[i], 107 - 2 * width[i], 107 - 2 * width[i], 13 - width[i] * 0.6);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Studs at the corners from the second casino on, jewels from the fourth.
    if (n >= 2) {
        const Colour gem[] = {hex(0xe53935), hex(0x2f6fc4), hex(0x2e9e4f), hex(0x9b4dff)};
        // The studs move inwards slightly as the frame gets wider; with a width of 3.4 the centre
        // is at 7.02.
        const double c = 6 + width[i] * 0.3;
        const double at[][2] = {{c, c}, {110 - c, c}, {c, 110 - c}, {110 - c, 110 - c}};
        for (int k = 0; k < 4; ++k) {
            const double r = n >= 4 ? 4.2 : 3;
            circle(cr, at[k][0], at[k][1], r);
            if (n >= 5) fillGold(cr, at[k][1] - r, at[k][1] + r);
            else fillMetal(cr, at[k][1] - r, at[k][1] + r, light[i], dark[i]);
            if (n >= 4) {
                circle(cr, at[k][0], at[k][1], r * 0.62);
                // Adding n moves the order of the gems round by one, so the three casinos that
                // have them differ: the upper left corner is gem 0 for casino 4, gem 1 for 5 and
                // gem 2 for 6.
                fillRadial(cr, at[k][0] - r * 0.2, at[k][1] - r * 0.25, r, mix(gem[(k + n) % 4], hex(0xffffff), 0.5),
                           gem[(k + n) % 4]);
            }
        }
    }
    // Jewels halfway along the sides on the two richest.
    if (n >= 5) {
        const double at[][2] = {{55, 110 - 3}, {3, 55}, {107, 55}};
        for (const auto& a : at) {
            cairo_save(cr);
            cairo_translate(cr, a[0], a[1]);
            cairo_rotate(cr, kPi / 4);
            // A square turned into a diamond. The restore comes before the fill, so the gold runs
            // straight down; the half diagonal is 3.6 * 1.41, about 5.1, which the span of 5 up
            // and down matches.
            cairo_rectangle(cr, -3.6, -3.6, 7.2, 7.2);
            cairo_restore(cr);
            fillGold(cr, a[1] - 5, a[1] + 5);
            circle(cr, a[0], a[1], 2.2);
            fillRadial(cr, a[0] - 0.6, a[1] - 0.8, 3, hex(0xff9aa8), hex(0xc2185b));
        }
    }
    // The richest wears a crown.
    if (n == 6) {
        // The five upper points zigzag between y 6 and -1, so the crown rises above the frame,
        // whose outer edge is at y 1.
        cairo_move_to(cr, 41, 12);
        cairo_line_to(cr, 39, 0.5);
        cairo_line_to(cr, 47, 6);
        cairo_line_to(cr, 55, -1);
        cairo_line_to(cr, 63, 6);
        cairo_line_to(cr, 71, 0.5);
        cairo_line_to(cr, 69, 12);
        cairo_close_path(cr);
        fillGold(cr, 0, 12, true);
        setColour(cr, hex(0x6a4000));
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
        circle(cr, 55, 8, 2);
        setColour(cr, hex(0xe53935));
        cairo_fill(cr);
        sparkle(cr, 100, 98, 6);
        sparkle(cr, 9, 24, 4);
    }
}

void casinoPicture(cairo_t* cr, int n) {
    // n must be at least 1, since 0 would index before the table. `casino` sends zero and negative
    // numbers elsewhere and caps the rest at 6.
    const City& city = kCities[(n - 1) % 6];
    const Colour top = hex(city.skyTop), bottom = hex(city.skyBottom), ground = hex(city.ground);
    // The skyline is the ground colour taken about a third of the way to black, so it belongs to
    // the city's palette and still stands out against the sky.
    const Colour dark = mix(ground, hex(0x000000), 0.35);
    roundedRect(cr, 1, 1, 108, 108, 14);
    cairo_save(cr);
    // Keeps sky, skyline, ground and vignette inside the rounded corners until the restore near
    // the end.
    cairo_clip(cr);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 84);
    // `skyBottom` goes to the upper edge of the picture and `skyTop` to the horizon at y 84, so
    // the sky gets lighter downwards. The stop between them leans towards the lighter tone.
    stop(sky, 0, bottom);
    stop(sky, 0.55, mix(bottom, top, 0.6));
    stop(sky, 1, top);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    switch (n) {
        case 1: harbour(cr, dark); break;
        case 2: desert(cr, dark); break;
        case 3: templeCity(cr, dark); break;
        case 4: towers(cr, dark); break;
        case 5: coast(cr, dark); break;
        default: palace(cr, dark); break;
    }
    // The ground under the skyline stays plain for a caption.
    cairo_pattern_t* floor = cairo_pattern_create_linear(0, 84, 0, 110);
    stop(floor, 0, ground, 0.92);
    stop(floor, 1, mix(ground, hex(0x000000), 0.5), 0.97);
    cairo_set_source(cr, floor);
    cairo_rectangle(cr, 0, 84, 110, 26);
    cairo_fill(cr);
    cairo_pattern_destroy(floor);
    // The reflections drawn by `harbour` and `coast` lie below y 84 and end up under the ground
    // just painted, so these two casinos get a fresh set on top.
    if (n == 1 || n == 5) {
        // Water keeps its glints over the ground.
        setColour(cr, n == 1 ? hex(0xffe27a) : hex(0xffb3d0), 0.35);
        for (int k = 0; k < 3; ++k) cairo_rectangle(cr, 70 - k * 3, 88 + k * 5, 14 + k * 6, 1);
        cairo_fill(cr);
    }
    // Vignette and gloss.
    cairo_pattern_t* vig = cairo_pattern_create_radial(55, 50, 30, 55, 55, 80);
    stop(vig, 0, hex(0x000000), 0);
    stop(vig, 1, hex(0x000000), 0.45);
    cairo_set_source(cr, vig);
    cairo_paint(cr);
    cairo_pattern_destroy(vig);
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, 0, 0, 40);
    stop(gloss, 0, hex(0xffffff), 0.18);
    stop(gloss, 1, hex(0xffffff), 0);
    cairo_set_source(cr, gloss);
    cairo_rectangle(cr, 0, 0, 110, 40);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);
    cairo_restore(cr);
    // Comes after the restore: the clip begins at y 1 and has round corners, and would cut the
    // crown's points and trim anything that reaches past the curve.
    casinoFrame(cr, n);
}

// Shown round a casino, behind or over its picture: a gold ring a little
// inside the edge with light on both sides, and nothing in the middle.
void selectionFrame(cairo_t* cr, double w, double h) {
    const double u = std::min(w, h) / 126;
    // Builds the path for the glow, the gold line and the thin bright line in turn. Each stroke
    // uses the path up, hence the repeated calls.
    auto ring = [&] { roundedRect(cr, 6 * u, 6 * u, w - 12 * u, h - 12 * u, 15 * u); };
    glowAlong(cr, ring, 12 * u, hex(0xffd25a), 1.0);
    ring();
    strokeGold(cr, 0, h, 2.6 * u);
    ring();
    cairo_set_source_rgba(cr, 1, 0.97, 0.8, 0.8);
    cairo_set_line_width(cr, 0.8 * u);
    cairo_stroke(cr);
    sparkle(cr, 8 * u, 8 * u, 7 * u);
    sparkle(cr, w - 8 * u, h - 8 * u, 7 * u);
}

// ---------------------------------------------------------------- badges, slider, switch, bars

void badgeShape(cairo_t* cr, double w, double h, double inset) {
    // A band with a round left end and a notch cut into its right end. `inset` moves the outline
    // inwards and shrinks the round end with it, while the depth of the notch stays at 0.3 h, so
    // the same shape serves for body and gloss.
    const double r = h / 2 - inset;
    const double notch = h * 0.3;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, h / 2, inset);
    cairo_line_to(cr, w - inset, inset);
    cairo_line_to(cr, w - notch - inset, h / 2);
    cairo_line_to(cr, w - inset, h - inset);
    cairo_line_to(cr, h / 2, h - inset);
    // From the bottom through the left side to the top, which closes the outline that began at the
    // upper end of this arc.
    cairo_arc(cr, h / 2, h / 2, r, kPi / 2, 3 * kPi / 2);
    cairo_close_path(cr);
}

void badgePicture(cairo_t* cr, const std::string& which, double w, double h) {
    // Any name other than "soon" gets the red badge with the live light.
    const bool soon = which == "soon";
    const Colour light = soon ? hex(0x5b9bf5) : hex(0xef4b3f);
    const Colour deep = soon ? hex(0x123a86) : hex(0x7f0f12);
    const double u = h / 30;
    cairo_save(cr);
    // The body is 1.5 units shorter than the badge. Moving the same shape down by that much puts
    // the shadow's lower edge half a unit above h, so it still fits.
    cairo_translate(cr, 0, 1.5 * u);
    badgeShape(cr, w, h - 1.5 * u, 0.5 * u);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_fill(cr);
    badgeShape(cr, w, h - 1.5 * u, 0.5 * u);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    stop(g, 0, mix(light, hex(0xffffff), 0.25));
    stop(g, 0.5, light);
    stop(g, 1, deep);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    strokeGold(cr, 0, h, 1.4 * u);
    // Gloss over the upper half.
    cairo_save(cr);
    // An inset of 2 units keeps the gloss inside the gold rim, which was stroked around an inset
    // of 0.5.
    badgeShape(cr, w, h - 1.5 * u, 2 * u);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, w, h * 0.42);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.2);
    cairo_fill(cr);
    cairo_restore(cr);

    const double cx = h / 2 + u, cy = (h - 1.5 * u) / 2, r = h * 0.32;
    if (soon) {
        // A clock face.
        circle(cr, cx, cy, r);
        fillRadial(cr, cx - r * 0.3, cy - r * 0.3, r * 1.4, hex(0xffffff), hex(0xd6e4ff), true);
        setColour(cr, hex(0x0c2a66));
        cairo_set_line_width(cr, 1.2 * u);
        cairo_stroke(cr);
        cairo_move_to(cr, cx, cy - r * 0.7);
        cairo_line_to(cr, cx, cy);
        cairo_line_to(cr, cx + r * 0.55, cy + r * 0.2);
        cairo_set_line_width(cr, 1.6 * u);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    } else {
        // The live light: a bright dot with its glow and a ring.
        halo(cr, cx, cy, r * 1.5, r * 1.5, hex(0x7dff9a), 0.7);
        circle(cr, cx, cy, r * 0.95);
        setColour(cr, hex(0xffffff), 0.75);
        cairo_set_line_width(cr, 1 * u);
        cairo_stroke(cr);
        circle(cr, cx, cy, r * 0.6);
        fillRadial(cr, cx - r * 0.2, cy - r * 0.25, r * 0.8, hex(0xd8ffe0), hex(0x19c24a));
    }
}

void sliderPicture(cairo_t* cr, const ArtInfo& info, double w, double h) {
    // Chooses among three parts by label: "thumb", "fill", and the track for any other value. The
    // first two return early.
    if (info.label == "thumb") {
        const double s = std::min(w, h), cx = w / 2, cy = h / 2;
        const bool pressed = info.state == 1;
        // A pressed thumb gets a light behind it, a disc a little larger (0.40 against 0.39 of the
        // side) and brighter colours. Sizes are shares of the shorter side, and the glow's radius
        // of half that side just fits the box.
        if (pressed) halo(cr, cx, cy, s / 2, s / 2, hex(0xffd25a), 0.9);
        circle(cr, cx, cy + s * 0.04, s * 0.41);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
        cairo_fill(cr);
        circle(cr, cx, cy, s * (pressed ? 0.4 : 0.39));
        fillGold(cr, cy - s * 0.4, cy + s * 0.4);
        circle(cr, cx, cy, s * 0.3);
        if (pressed) fillRadial(cr, cx - s * 0.08, cy - s * 0.1, s * 0.4, hex(0xff8a6a), hex(0xa01a28));
        else fillRadial(cr, cx - s * 0.08, cy - s * 0.1, s * 0.4, hex(0xc2364a), hex(0x3e0812));
        setColour(cr, pressed ? hex(0xfff4c8) : hex(0xf5c542));
        suitPath(cr, 3, cx, cy + s * 0.01, s * 0.27);
        cairo_fill(cr);
        ellipse(cr, cx, cy - s * 0.16, s * 0.2, s * 0.1);
        cairo_set_source_rgba(cr, 1, 1, 1, pressed ? 0.4 : 0.25);
        cairo_fill(cr);
        return;
    }
    const double r = h / 2;
    if (info.label == "fill") {
        // The whole box: the lobby sizes the fill to the track's groove.
        const double e = h / 24;
        // The corner radius is half of the height that remains after the margin, so the ends are
        // true half circles. The same holds for the track below.
        roundedRect(cr, e, e, w - 2 * e, h - 2 * e, r - e);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
        stop(p, 0, hex(0xfff0a8));
        stop(p, 0.45, hex(0xf5c542));
        stop(p, 1, hex(0xb8780c));
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        setColour(cr, hex(0x7a4a00), 0.8);
        cairo_set_line_width(cr, h * 0.06);
        cairo_stroke(cr);
        roundedRect(cr, r * 0.6, h * 0.16, w - r * 1.2, h * 0.24, r);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
        cairo_fill(cr);
        return;
    }
    // `g` is the depth of the groove and `e` the margin of the rim. At a height of 36 they are
    // 5.76 and 1, which leaves a gold rim nearly 5 wide.
    const double g = h * 0.16;
    const double e = h / 36;
    // The track: a gold rim round a dark groove.
    roundedRect(cr, e, e, w - 2 * e, h - 2 * e, r - e);
    fillGold(cr, 0, h);
    roundedRect(cr, g, g, w - 2 * g, h - 2 * g, r - g);
    fillVertical(cr, g, h - g, hex(0x070103), hex(0x34101a), true);
    cairo_save(cr);
    // Uses the groove's path, which has to be still there after the fill, so that the marks cannot
    // reach the rim.
    cairo_clip(cr);
    setColour(cr, hex(0xf5c542), 0.16);
    // Nine marks at the tenths of the width. Each is h / 18 wide and starts half of that to the
    // left, so it is centred on its tenth.
    for (int k = 1; k < 10; ++k) cairo_rectangle(cr, w * k / 10 - h / 36, h * 0.36, h / 18, h * 0.28);
    cairo_fill(cr);
    cairo_restore(cr);
}

void modeSwitchPicture(cairo_t* cr, bool rightLit, double w, double h) {
    const double u = h / 40;
    const double r = h / 2;
    // A shadow under the pill, its bottom 2 units.
    roundedRect(cr, 0.5 * u, 1 * u, w - 1 * u, h - 1.5 * u, r);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
    cairo_fill(cr);
    // The pill stops 2 units above the picture's lower edge, and the rest belongs to the shadow.
    // Vertical positions below are therefore taken from `bottom` and not from h.
    const double bottom = h - 2 * u;
    roundedRect(cr, 0.5 * u, 0.5 * u, w - 1 * u, bottom - 0.5 * u, r);
    fillGold(cr, 0, bottom);
    const double g = 2.6 * u;
    roundedRect(cr, g, g, w - 2 * g, bottom - 2 * g, r - g);
    fillVertical(cr, g, h - g, hex(0x12030a), hex(0x3a0c18), false);
    // The lit half.
    const double p = 2 * u;
    // The lit half stays 2 units clear of the groove's edge and 1 unit short of the middle. At 200
    // by 40 it runs from 4.6 to 99 on the left or from 101 to 195.4 on the right, and from y 4.6
    // to 33.4.
    const double x0 = rightLit ? w / 2 + u : g + p;
    const double x1 = rightLit ? w - g - p : w / 2 - u;
    const double y0 = g + p, y1 = bottom - g - p;
    roundedRect(cr, x0, y0, x1 - x0, y1 - y0, (y1 - y0) / 2);
    cairo_pattern_t* lit = cairo_pattern_create_linear(0, y0, 0, y1);
    stop(lit, 0, hex(0xffe28a));
    stop(lit, 0.5, hex(0xe8a418));
    stop(lit, 1, hex(0x9a5a00));
    cairo_set_source(cr, lit);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(lit);
    setColour(cr, hex(0x5a3000));
    cairo_set_line_width(cr, 1 * u);
    cairo_stroke(cr);
    roundedRect(cr, x0 + 4 * u, y0 + 2 * u, x1 - x0 - 8 * u, (y1 - y0) * 0.34, (y1 - y0) / 4);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
    // The divider on the dark side.
    const double dx = w / 2;
    cairo_move_to(cr, dx, y0 + 3 * u);
    cairo_line_to(cr, dx, y1 - 3 * u);
    setColour(cr, hex(0xf5c542), 0.25);
    cairo_set_line_width(cr, 1 * u);
    cairo_stroke(cr);
}

void barPicture(cairo_t* cr, bool top, double w, double h) {
    // The design height is 70 for the top bar and 80 for the bottom one. Everything is measured in
    // this unit, so only the width stretches.
    const double u = h / (top ? 70 : 80);
    const double trim = 4 * u;
    cairo_pattern_t* body = cairo_pattern_create_linear(0, 0, 0, h);
    // The two gradients are near mirror images: both are darkest at the edge with the gold trim
    // and lighter towards the screen's outer edge.
    if (top) {
        stop(body, 0, hex(0x64152a));
        stop(body, 0.55, hex(0x36091a));
        stop(body, 1, hex(0x1c040c));
    } else {
        stop(body, 0, hex(0x1c040c));
        stop(body, 0.45, hex(0x36091a));
        stop(body, 1, hex(0x4e1022));
    }
    cairo_set_source(cr, body);
    cairo_paint(cr);
    cairo_pattern_destroy(body);
    suitPattern(cr, w, h, 24 * u, 0.04);
    // A lighter middle, as if lit from above the screen's centre.
    cairo_pattern_t* lit = cairo_pattern_create_linear(0, 0, w, 0);
    stop(lit, 0, hex(0xffffff), 0);
    stop(lit, 0.5, hex(0xffd9a0), 0.08);
    stop(lit, 1, hex(0xffffff), 0);
    cairo_set_source(cr, lit);
    cairo_paint(cr);
    cairo_pattern_destroy(lit);

    // The trim sits on the edge that faces the middle of the screen: the lower edge of the top bar
    // and the upper edge of the bottom bar.
    const double ty = top ? h - trim : 0;
    // Warm light along the trim.
    cairo_pattern_t* glow = top ? cairo_pattern_create_linear(0, ty, 0, ty - 14 * u)
                                : cairo_pattern_create_linear(0, trim, 0, trim + 14 * u);
    stop(glow, 0, hex(0xffc94a), 0.22);
    stop(glow, 1, hex(0xffc94a), 0);
    cairo_set_source(cr, glow);
    // The rectangle covers the same 14 units as the gradient, which starts at the trim and fades
    // away from it, upwards in the top bar and downwards in the bottom one.
    cairo_rectangle(cr, 0, top ? ty - 14 * u : trim, w, 14 * u);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    cairo_rectangle(cr, 0, ty, w, trim);
    fillGold(cr, ty, ty + trim);
    // In the top bar this dark line lies on the last part of the trim; in the bottom bar it lies
    // just below the trim. It comes after the gold so that it shows in both cases.
    cairo_rectangle(cr, 0, top ? h - 0.8 * u : trim, w, 0.8 * u);
    cairo_set_source_rgba(cr, 0.2, 0.08, 0, 0.9);
    cairo_fill(cr);
    // A jewel in the middle of the trim.
    const double cy = ty + trim / 2, s = 7 * u;
    cairo_move_to(cr, w / 2, cy - s);
    cairo_line_to(cr, w / 2 + s * 1.6, cy);
    cairo_line_to(cr, w / 2, cy + s);
    cairo_line_to(cr, w / 2 - s * 1.6, cy);
    cairo_close_path(cr);
    fillGold(cr, cy - s, cy + s, true);
    setColour(cr, hex(0x6a4000));
    cairo_set_line_width(cr, 0.8 * u);
    cairo_stroke(cr);
    ellipse(cr, w / 2, cy, s * 0.7, s * 0.45);
    fillRadial(cr, w / 2 - s * 0.2, cy - s * 0.2, s, hex(0xff9aa8), hex(0xa0102a));
    if (top) {
        // A fine light line at the very top.
        cairo_rectangle(cr, 0, 0, w, 1 * u);
        cairo_set_source_rgba(cr, 1, 0.85, 0.6, 0.18);
        cairo_fill(cr);
    }
}

void panelPicture(cairo_t* cr, double w, double h) {
    // Taken from the shorter side, so rim and corners do not grow with a long panel: 600 by 300
    // gives a unit of 2 and corners of 28.
    const double u = std::min(w, h) / 150;
    const double r = 14 * u;
    roundedRect(cr, 1.5 * u, 3 * u, w - 3 * u, h - 3.5 * u, r);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
    cairo_fill(cr);
    // One outline for the velvet, the clip and the rim, rebuilt each time because fill, clip and
    // stroke use it up.
    auto body = [&] { roundedRect(cr, 1.5 * u, 1.5 * u, w - 3 * u, h - 4.5 * u, r); };
    body();
    // The radius follows the longer side, so the gradient spreads over the length of a wide or
    // tall panel instead of ending in a flat dark area close to the middle.
    cairo_pattern_t* velvet = cairo_pattern_create_radial(w / 2, h * 0.2, 0, w / 2, h * 0.4, std::max(w, h) * 0.6);
    stop(velvet, 0, hex(0x5e1424));
    stop(velvet, 0.6, hex(0x380a16));
    stop(velvet, 1, hex(0x1c050b));
    cairo_set_source(cr, velvet);
    cairo_fill(cr);
    cairo_pattern_destroy(velvet);
    cairo_save(cr);
    body();
    cairo_clip(cr);
    suitPattern(cr, w, h, 26 * u, 0.035);
    // Darker towards the bottom, where rows of text sit on it.
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, 0, h);
    stop(shade, 0, hex(0xffffff), 0.07);
    stop(shade, 0.4, hex(0xffffff), 0);
    stop(shade, 1, hex(0x000000), 0.25);
    cairo_set_source(cr, shade);
    cairo_paint(cr);
    cairo_pattern_destroy(shade);
    cairo_restore(cr);
    body();
    strokeGold(cr, 0, h, 2.4 * u);
    roundedRect(cr, 6 * u, 6 * u, w - 12 * u, h - 13.5 * u, r * 0.7);
    setColour(cr, hex(0xf5c542), 0.28);
    cairo_set_line_width(cr, 1 * u);
    cairo_stroke(cr);
    setColour(cr, hex(0xf5c542), 0.85);
    // The lower pair sits 16 units from the bottom and not 13, because the body ends 3 units above
    // the picture's lower edge to leave room for the shadow.
    for (double x : {13 * u, w - 13 * u})
        for (double y : {13 * u, h - 16 * u}) suitPath(cr, 1, x, y, 7 * u);
    cairo_fill(cr);
}

// ---------------------------------------------------------------- icons (64 x 64)

// The round button every lobby icon sits on: a gold ring round a glossy disc.
void iconBase(cairo_t* cr, Colour light, Colour deep) {
    // Discs of falling size laid over each other: gold to 30, dark to 26.5 and the coloured face
    // to 25.5. What stays visible is a gold ring 3.5 wide and a thin dark line inside it.
    circle(cr, 32, 33.5, 31);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_fill(cr);
    circle(cr, 32, 32, 30);
    fillGold(cr, 2, 62);
    circle(cr, 32, 32, 26.5);
    setColour(cr, hex(0x2a0a06));
    cairo_fill(cr);
    circle(cr, 32, 32, 25.5);
    // The bright point lies up and to the left of the centre, while the outer circle is centred,
    // so the face looks domed.
    cairo_pattern_t* g = cairo_pattern_create_radial(26, 22, 0, 32, 32, 30);
    stop(g, 0, light);
    stop(g, 1, deep);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void iconGloss(cairo_t* cr) {
    cairo_save(cr);
    // The same radius as the face in `iconBase`, so the shine does not spill onto the gold ring.
    circle(cr, 32, 32, 25.5);
    cairo_clip(cr);
    ellipse(cr, 32, 16, 21, 11);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 5, 0, 27);
    stop(g, 0, hex(0xffffff), 0.32);
    stop(g, 1, hex(0xffffff), 0.02);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

// Draws a symbol twice: a soft shadow below it, then the symbol itself.
void withShadow(cairo_t* cr, const std::function<void(bool shadow)>& draw) {
    // `draw` runs twice and has to build its paths anew on both calls. The shift applies in the
    // current space, so inside a turned glyph the shadow turns with it. Settings made during the
    // shadow call are undone by the restore, those made in the second call remain.
    cairo_save(cr);
    cairo_translate(cr, 0.6, 1.6);
    draw(true);
    cairo_restore(cr);
    draw(false);
}

// A colour, or the shadow's dark when drawing the shadow.
void ink(cairo_t* cr, bool shadow, Colour c, double alpha = 1.0) {
    // While drawing the shadow the colour argument is ignored and only alpha counts, which is why
    // callers can pass hex(0) there.
    if (shadow) cairo_set_source_rgba(cr, 0.08, 0, 0.02, 0.45 * alpha);
    else setColour(cr, c, alpha);
}

void shopBag(cairo_t* cr) {
    withShadow(cr, [&](bool sh) {
        cairo_new_path(cr);
        // The handle is drawn before the bag, whose top edge at y 25 covers its ends at y 26.
        cairo_arc(cr, 32, 26, 8, kPi, 2 * kPi);
        ink(cr, sh, hex(0xf5c542));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_move_to(cr, 19, 25);
        cairo_line_to(cr, 45, 25);
        cairo_line_to(cr, 47.5, 48);
        cairo_line_to(cr, 16.5, 48);
        cairo_close_path(cr);
        if (sh) {
            // The bag's own fill is a gradient, which `ink` cannot supply, so the shadow has a
            // branch with a flat fill. Several glyphs below split their passes in the same way.
            ink(cr, true, hex(0));
            cairo_fill(cr);
        } else {
            fillVertical(cr, 25, 48, hex(0xfffaf0), hex(0xe9dcc0), false);
        }
        if (!sh) {
            starPath(cr, 32, 37, 6.5);
            setColour(cr, hex(0xd32f2f));
            cairo_fill(cr);
        }
    });
}

void offerBurst(cairo_t* cr) {
    const double cx = 47, cy = 15;
    // 24 corners that alternate between radius 13 and 9.5 give a star with 12 points, the first
    // straight up. The first corner starts the path and the others extend it.
    for (int k = 0; k < 24; ++k) {
        const double a = -kPi / 2 + k * kPi / 12;
        const double r = k % 2 == 0 ? 13 : 9.5;
        if (k == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
    fillRadial(cr, cx - 3, cy - 3, 14, hex(0xfff59a), hex(0xff9a1a), true);
    setColour(cr, hex(0xb71c1c));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    text(cr, "%", cx - 8, cy - 8, 16, 16, 12, hex(0xc62828), true, "DejaVu Sans");
}

void friendsGlyph(cairo_t* cr) {
    cairo_save(cr);
    // The clip is needed because the front figure is wider than the face at its foot: at y 52 the
    // shoulders start at x 12.5, while the disc starts at about 16.2.
    circle(cr, 32, 32, 25.5);
    cairo_clip(cr);
    withShadow(cr, [&](bool sh) {
        circle(cr, 40, 24, 6.5);
        // Without a new sub-path the shoulders would be joined to the head by a line. The rear
        // figure is filled before the front one is added, so the front one overlaps it.
        cairo_new_sub_path(cr);
        cairo_arc(cr, 40, 46, 12.5, kPi, 2 * kPi);
        cairo_close_path(cr);
        ink(cr, sh, hex(0xbcd6ff));
        cairo_fill(cr);
        circle(cr, 27, 27, 7.5);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 27, 52, 14.5, kPi, 2 * kPi);
        cairo_close_path(cr);
        ink(cr, sh, hex(0xffffff));
        cairo_fill(cr);
    });
    cairo_restore(cr);
}

void missionsGlyph(cairo_t* cr) {
    withShadow(cr, [&](bool sh) {
        roundedRect(cr, 19, 16, 26, 34, 3.5);
        ink(cr, sh, hex(0xd9a45a));
        cairo_fill(cr);
        // The sheet, the clip and the rows lie on the board, so the board alone is enough for the
        // shadow.
        if (sh) return;
        roundedRect(cr, 22, 20, 20, 27, 1.5);
        setColour(cr, hex(0xfffdf5));
        cairo_fill(cr);
        roundedRect(cr, 26, 13, 12, 7, 2.5);
        fillGold(cr, 13, 20);
        for (int row = 0; row < 3; ++row) {
            const double y = 26 + row * 7.5;
            cairo_move_to(cr, 24.5, y);
            cairo_line_to(cr, 26.5, y + 2.2);
            cairo_line_to(cr, 30, y - 2);
            // The first two ticks are green and the third grey, so the list looks partly done.
            setColour(cr, row < 2 ? hex(0x2e9e4f) : hex(0xbdbdbd));
            cairo_set_line_width(cr, 1.8);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
            cairo_rectangle(cr, 32, y - 0.8, 8, 1.6);
            setColour(cr, hex(0x9e9e9e));
            cairo_fill(cr);
        }
    });
}

void lotteryGlyph(cairo_t* cr) {
    const unsigned colours[] = {0xe53935, 0xf5c542, 0x2e9e4f, 0x1e6fd0, 0x9b4dff, 0xf57c00, 0x1f9c8c, 0xe91e78};
    const double cx = 32, cy = 34, r = 17;
    circle(cr, cx + 0.6, cy + 1.6, r + 1.5);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
    cairo_fill(cr);
    for (int k = 0; k < 8; ++k) {
        // Wedges of 45 degrees, turned back by half a wedge so that one is centred under the
        // pointer at the top; that is k = 6, centred at 270 degrees. The colour table must hold as
        // many entries as there are wedges.
        const double a0 = k * kPi / 4 - kPi / 8, a1 = a0 + kPi / 4;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r, a0, a1);
        cairo_close_path(cr);
        setColour(cr, hex(colours[k]));
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
    }
    circle(cr, cx, cy, r);
    strokeGold(cr, cy - r, cy + r, 2.6);
    for (int k = 0; k < 8; ++k) {
        const double a = k * kPi / 4;
        circle(cr, cx + std::cos(a) * r, cy + std::sin(a) * r, 0.9);
    }
    cairo_set_source_rgb(cr, 1, 1, 0.9);
    cairo_fill(cr);
    circle(cr, cx, cy, 4);
    fillGold(cr, cy - 4, cy + 4);
    // The pointer at the top.
    cairo_move_to(cr, 27, 12);
    cairo_line_to(cr, 37, 12);
    cairo_line_to(cr, 32, 21);
    cairo_close_path(cr);
    setColour(cr, hex(0xd32f2f));
    cairo_fill_preserve(cr);
    strokeGold(cr, 12, 21, 1.2);
}

void slotGlyph(cairo_t* cr) {
    withShadow(cr, [&](bool sh) {
        // The lever.
        cairo_move_to(cr, 45, 36);
        cairo_line_to(cr, 49, 36);
        cairo_line_to(cr, 49, 21);
        ink(cr, sh, hex(0xc9ced6));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        circle(cr, 49, 19.5, 3.2);
        ink(cr, sh, hex(0xe53935));
        cairo_fill(cr);
        roundedRect(cr, 16, 19, 30, 29, 4);
        if (sh) {
            ink(cr, true, hex(0));
            cairo_fill(cr);
            return;
        }
        fillVertical(cr, 19, 48, hex(0xff6a4a), hex(0x9a1410), true);
        strokeGold(cr, 19, 48, 1.4);
        roundedRect(cr, 20, 14, 22, 7, 3);
        fillGold(cr, 14, 21);
        roundedRect(cr, 19, 25, 24, 13, 2);
        setColour(cr, hex(0xfffdf5));
        cairo_fill_preserve(cr);
        setColour(cr, hex(0x5a1010));
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
        for (int k = 0; k < 3; ++k)
            text(cr, "7", 19.5 + k * 8, 24.5, 7.5, 14, 11.5, hex(0xd32f2f), true, "DejaVu Sans");
        roundedRect(cr, 19, 41, 24, 3.5, 1.5);
        setColour(cr, hex(0x3a0606));
        cairo_fill(cr);
    });
}

void gearGlyph(cairo_t* cr, Colour hole) {
    const double cx = 32, cy = 32, outer = 18.5, inner = 14;
    const int teeth = 9;
    // Half widths of a tooth at its top and at its root. With nine teeth the pitch is 40 degrees,
    // so a tooth is 16 degrees wide at the top and 24 at the root, and the gap between two roots
    // is 16.
    const double pitch = 2 * kPi / teeth, top = pitch * 0.2, base = pitch * 0.3;
    auto path = [&] {
        cairo_new_path(cr);
        for (int k = 0; k < teeth; ++k) {
            const double a = k * pitch;
            // Up the tooth's flank, across its top, down, then along the root.
            cairo_arc(cr, cx, cy, inner, a - pitch / 2, a - base);
            cairo_line_to(cr, cx + std::cos(a - top) * outer, cy + std::sin(a - top) * outer);
            cairo_arc(cr, cx, cy, outer, a - top, a + top);
            cairo_line_to(cr, cx + std::cos(a + base) * inner, cy + std::sin(a + base) * inner);
            cairo_arc(cr, cx, cy, inner, a + base, a + pitch / 2);
        }
        cairo_close_path(cr);
        cairo_new_sub_path(cr);
        // The hole runs the opposite way to the teeth, so under the default winding rule it
        // cancels their fill and stays open. The new sub-path keeps it from being joined to the
        // outline.
        cairo_arc_negative(cr, cx, cy, 6.5, 2 * kPi, 0);
    };
    cairo_save(cr);
    cairo_translate(cr, 0.6, 1.6);
    path();
    cairo_set_source_rgba(cr, 0.08, 0, 0.02, 0.45);
    cairo_fill(cr);
    cairo_restore(cr);
    path();
    fillVertical(cr, cy - outer, cy + outer, hex(0xffffff), hex(0xaab2be), true);
    setColour(cr, hex(0x3a4250));
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
    // The shadow drawn first would show through the open hole, so the hole is painted with the
    // colour passed in; `lobbyIcon` gives the dark tone of the disc.
    circle(cr, cx, cy, 6.5);
    setColour(cr, hole);
    cairo_fill(cr);
    circle(cr, cx, cy, 6.5);
    setColour(cr, hex(0x3a4250));
    // The line width of 0.9 set for the outline above still applies here.
    cairo_stroke(cr);
}

void ticketGlyph(cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, 32, 33);
    cairo_rotate(cr, -0.3);
    withShadow(cr, [&](bool sh) {
        cairo_new_path(cr);
        cairo_move_to(cr, -19, -11);
        cairo_line_to(cr, 19, -11);
        cairo_line_to(cr, 19, -4);
        // The reversed arc goes through the side that faces the ticket's middle, which bites a
        // half circle out of the edge. The left edge does the same: cairo lowers the end angle by
        // a full turn, so that arc runs from pi / 2 through 0 to -pi / 2.
        cairo_arc_negative(cr, 19, 0, 4, -kPi / 2, kPi / 2);
        cairo_line_to(cr, 19, 11);
        cairo_line_to(cr, -19, 11);
        cairo_line_to(cr, -19, 4);
        cairo_arc_negative(cr, -19, 0, 4, kPi / 2, 3 * kPi / 2);
        cairo_close_path(cr);
        if (sh) {
            ink(cr, true, hex(0));
            cairo_fill(cr);
            return;
        }
        fillGold(cr, -11, 11, true);
        setColour(cr, hex(0x6a4000));
        cairo_set_line_width(cr, 0.9);
        cairo_stroke(cr);
        // The tear line. Its dash is cleared right after the stroke so that it does not reach
        // later outlines.
        cairo_move_to(cr, -8, -9);
        cairo_line_to(cr, -8, 9);
        const double dash = 2;
        cairo_set_dash(cr, &dash, 1, 0);
        cairo_set_line_width(cr, 1.1);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
        starPath(cr, 5, 0.5, 6.5);
        setColour(cr, hex(0xd32f2f));
        cairo_fill(cr);
    });
    cairo_restore(cr);
}

void megaphoneGlyph(cairo_t* cr) {
    withShadow(cr, [&](bool sh) {
        // Sound.
        for (double r : {8.0, 13.0}) {
            // Clears any leftover point first, since the arc would otherwise start with a line
            // from it. Both waves span 0.65 radians, about 37 degrees, above and below the
            // horizontal.
            cairo_new_path(cr);
            cairo_arc(cr, 40, 31, r, -0.65, 0.65);
            ink(cr, sh, hex(0xffffff), 0.9);
            cairo_set_line_width(cr, 2.2);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
        // Handle, back and cone.
        cairo_move_to(cr, 25, 36);
        cairo_line_to(cr, 28, 46);
        ink(cr, sh, hex(0xf5c542));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        roundedRect(cr, 14, 26, 7, 11, 2);
        ink(cr, sh, hex(0xf5c542));
        cairo_fill(cr);
        cairo_move_to(cr, 20, 27);
        cairo_line_to(cr, 39, 17);
        cairo_line_to(cr, 39, 45);
        cairo_line_to(cr, 20, 36);
        cairo_close_path(cr);
        if (sh) {
            ink(cr, true, hex(0));
            cairo_fill(cr);
            return;
        }
        fillVertical(cr, 17, 45, hex(0xffffff), hex(0xdcd2c4), false);
        // The mouth's ellipse is centred at y 31 with a half height of 14, so it meets the cone's
        // corners at 17 and 45.
        ellipse(cr, 39, 31, 3.2, 14);
        fillGold(cr, 17, 45);
    });
}

// The promotion offered now: free chips (a stack of coins), the monthly card
// (a calendar page), the gift pack (a wrapped box) and the daily offer (a
// price tag).
void freeChipsGlyph(cairo_t* cr) {
    // From the bottom up at y 44, 38 and 32, so the shadow of a coin falls on the one below it.
    // The last coin faces the viewer and hides the top of the stack.
    for (int k = 0; k < 3; ++k) {
        const double y = 44 - k * 6;
        ellipse(cr, 32, y + 1.5, 13, 5);
        cairo_set_source_rgba(cr, 0.08, 0, 0.02, 0.45);
        cairo_fill(cr);
        ellipse(cr, 32, y, 13, 5);
        fillGold(cr, y - 5, y + 5);
        ellipse(cr, 32, y, 13, 5);
        setColour(cr, hex(0x7a4a00));
        cairo_set_line_width(cr, 0.9);
        cairo_stroke(cr);
    }
    goldCoin(cr, 32, 22, 10, 1.2);
}

void calendarGlyph(cairo_t* cr) {
    withShadow(cr, [&](bool sh) {
        roundedRect(cr, 16, 17, 32, 31, 4);
        if (sh) {
            ink(cr, true, hex(0));
            cairo_fill(cr);
            return;
        }
        setColour(cr, hex(0xfffdf5));
        cairo_fill(cr);
        roundedRect(cr, 16, 17, 32, 9, 4);
        setColour(cr, hex(0xd32f2f));
        cairo_fill(cr);
        // Squares off the lower corners of the red header. The header is a rounded shape 9 high
        // with a radius of 4, and this strip covers its last 4 units in the same colour.
        cairo_rectangle(cr, 16, 22, 32, 4);
        cairo_fill(cr);
        for (double x : {23.0, 41.0}) {
            roundedRect(cr, x - 1.5, 13, 3, 8, 1.5);
            fillGold(cr, 13, 21);
        }
        text(cr, "30", 16, 26, 32, 22, 15, hex(0x3a0812), true, "DejaVu Sans");
    });
}

void giftBoxGlyph(cairo_t* cr) {
    withShadow(cr, [&](bool sh) {
        // Box and lid overlap between y 29 and 30. Filled as one path, the half-transparent shadow
        // has the same darkness there as elsewhere.
        cairo_rectangle(cr, 17, 29, 30, 19);
        cairo_rectangle(cr, 15, 23, 34, 7);
        if (sh) {
            ink(cr, true, hex(0));
            cairo_fill(cr);
            return;
        }
        // Throws away the path made for the shadow. In the second pass box and lid need gradients
        // of their own and are built one by one.
        cairo_new_path(cr);
        cairo_rectangle(cr, 17, 29, 30, 19);
        fillVertical(cr, 29, 48, hex(0x4fc3f7), hex(0x0d47a1), false);
        cairo_rectangle(cr, 15, 23, 34, 7);
        fillVertical(cr, 23, 30, hex(0x81d4fa), hex(0x1565c0), false);
        cairo_rectangle(cr, 29.5, 23, 5, 25);
        fillGold(cr, 23, 48);
        // The bow.
        for (double side : {-1.0, 1.0}) {
            cairo_save(cr);
            cairo_translate(cr, 32 + side * 5.5, 19);
            cairo_scale(cr, 6, 3.6);
            cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
            cairo_restore(cr);
            fillGold(cr, 15, 23);
        }
        circle(cr, 32, 20.5, 2.6);
        fillGold(cr, 18, 23);
    });
}

void priceTagGlyph(cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, 32, 32);
    cairo_rotate(cr, -0.5);
    withShadow(cr, [&](bool sh) {
        cairo_new_path(cr);
        cairo_move_to(cr, -20, -10);
        cairo_line_to(cr, 12, -10);
        cairo_line_to(cr, 21, 0);
        cairo_line_to(cr, 12, 10);
        cairo_line_to(cr, -20, 10);
        cairo_close_path(cr);
        if (sh) {
            ink(cr, true, hex(0));
            cairo_fill(cr);
            return;
        }
        fillVertical(cr, -10, 10, hex(0xffe27a), hex(0xf57c00), true);
        setColour(cr, hex(0x7a3a06));
        cairo_set_line_width(cr, 0.9);
        cairo_stroke(cr);
        // The hole's left side is at 9.6 and the box for the sign ends at 9, so the two do not
        // meet.
        circle(cr, 12, 0, 2.4);
        setColour(cr, hex(0x7a3a06));
        cairo_fill(cr);
        text(cr, "%", -19, -9, 28, 18, 14, hex(0xb71c1c), true, "DejaVu Sans");
    });
    cairo_restore(cr);
}

void pencilGlyph(cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, 32, 32);
    // The pencil is drawn lying flat with its tip to the right; this turn points the tip to the
    // upper right.
    cairo_rotate(cr, -kPi / 4);
    withShadow(cr, [&](bool sh) {
        if (sh) {
            // One bar stands in for the whole pencil, so the overlapping parts do not darken the
            // shadow twice.
            roundedRect(cr, -21, -5, 41, 10, 2);
            ink(cr, true, hex(0));
            cairo_fill(cr);
            return;
        }
        // Eraser, band, body, wood and lead.
        roundedRect(cr, -21, -5, 6, 10, 2);
        setColour(cr, hex(0xf28ba8));
        cairo_fill(cr);
        // Starts one unit inside the eraser and covers its rounded right-hand corners.
        cairo_rectangle(cr, -16, -5, 3.5, 10);
        fillVertical(cr, -5, 5, hex(0xf2f4f7), hex(0x8a929c), false);
        cairo_rectangle(cr, -12.5, -5, 24, 10);
        fillVertical(cr, -5, 5, hex(0xffe27a), hex(0xd48a00), false);
        cairo_rectangle(cr, -12.5, -1.2, 24, 2.4);
        setColour(cr, hex(0xffffff), 0.3);
        cairo_fill(cr);
        cairo_move_to(cr, 11.5, -5);
        cairo_line_to(cr, 20, 0);
        cairo_line_to(cr, 11.5, 5);
        cairo_close_path(cr);
        setColour(cr, hex(0xf3d6a4));
        cairo_fill(cr);
        cairo_move_to(cr, 17, -1.8);
        cairo_line_to(cr, 20, 0);
        cairo_line_to(cr, 17, 1.8);
        cairo_close_path(cr);
        setColour(cr, hex(0x2a2a30));
        cairo_fill(cr);
    });
    cairo_restore(cr);
}

}  // namespace

void menuCell(cairo_t* cr, const ArtInfo& info, double w, double h) {
    // Background and light get the real size and work out their own unit, so their corners stay
    // round at any proportions. The pictures below are stretched instead, from a design of 300 by
    // 150.
    if (info.label == "bg") return cellBackground(cr, w, h);
    if (info.label == "light") return cellLight(cr, w, h);
    cairo_save(cr);
    cairo_scale(cr, w / 300, h / 150);
    // Numbers other than 0 to 3 give the last picture, so an unexpected number still draws
    // something.
    switch (info.number) {
        case 0: playNowPicture(cr); break;
        case 1: championshipPicture(cr); break;
        case 2: privateRoomsPicture(cr); break;
        case 3: casinosPicture(cr); break;
        default: sitAndGoPicture(cr); break;
    }
    cairo_restore(cr);
}

void casino(cairo_t* cr, int n, double w, double h) {
    // Zero or less asks for the selection ring instead of a casino. Numbers above 6 are drawn as
    // casino 6, which keeps the index within the tables of `casinoPicture` and `casinoFrame`.
    if (n <= 0) return selectionFrame(cr, w, h);
    cairo_save(cr);
    cairo_scale(cr, w / 110, h / 110);
    casinoPicture(cr, std::min(n, 6));
    cairo_restore(cr);
}

// This and the four functions after it only pass their arguments on, which gives the drawing code
// in the unnamed namespace a name that other files can call.
void badge(cairo_t* cr, const std::string& which, double w, double h) { badgePicture(cr, which, w, h); }

void slider(cairo_t* cr, const ArtInfo& info, double w, double h) { sliderPicture(cr, info, w, h); }

void modeSwitch(cairo_t* cr, bool rightLit, double w, double h) { modeSwitchPicture(cr, rightLit, w, h); }

void lobbyBar(cairo_t* cr, bool top, double w, double h) { barPicture(cr, top, w, h); }

void lobbyPanel(cairo_t* cr, double w, double h) { panelPicture(cr, w, h); }

namespace {

// Each icon's disc colour, so the buttons are told apart at a glance.
struct IconLook {
    // `light` is the tone of the disc's bright spot and `deep` that of its edge, both as 0xRRGGBB.
    const char* name;
    unsigned light, deep;
};

// Decides which names count as lobby icons. A new icon needs a row here and a branch in
// `lobbyIcon`; with the row alone it would be drawn as an empty glossy button.
const IconLook kIconLooks[] = {
    {"shop", 0xe8454a, 0x6a0a14},      {"shop_offer", 0xe8454a, 0x6a0a14}, {"friends", 0x4a8ef0, 0x0f2f6e},
    {"missions", 0x43b86a, 0x0c4a22},  {"facebook", 0x5b7fd0, 0x1d3270},   {"lottery", 0xa45ad8, 0x3a0c5e},
    {"slot", 0xf2a03a, 0x7a3a06},      {"settings", 0x7c8796, 0x242b36},   {"exchange", 0x2fbfb0, 0x0a4a48},
    {"promotion", 0xe8508f, 0x6a0a34}, {"name_edit", 0x9a2a3c, 0x3a0812},
    {"promo_free", 0x43b86a, 0x0c4a22}, {"promo_month", 0xf2a03a, 0x7a3a06},
    {"promo_pack", 0xe8508f, 0x6a0a34}, {"promo_daily", 0xa45ad8, 0x3a0c5e},
};

// A linear search by content. The result points into the constant table, so nobody has to free it,
// and it is null for an unknown name.
const IconLook* iconLook(const std::string& which) {
    for (const auto& l : kIconLooks)
        if (which == l.name) return &l;
    return nullptr;
}

}  // namespace

bool isLobbyIcon(const std::string& which) { return iconLook(which) != nullptr; }

bool lobbyIcon(cairo_t* cr, const std::string& which, double w, double h) {
    // An unknown name returns false before anything is drawn, so the caller can tell that the
    // picture is still to be made.
    const IconLook* look = iconLook(which);
    if (look == nullptr) return false;

    const double s = std::min(w, h);
    cairo_save(cr);
    // Keeps the icon square and centres it: in a box of 100 by 64 the side is 64 and the icon
    // moves 18 to the right. The 64-unit design is then scaled to that side.
    cairo_translate(cr, (w - s) / 2, (h - s) / 2);
    cairo_scale(cr, s / 64, s / 64);
    iconBase(cr, hex(look->light), hex(look->deep));
    if (which == "shop" || which == "shop_offer") shopBag(cr);
    else if (which == "friends") friendsGlyph(cr);
    else if (which == "missions") missionsGlyph(cr);
    else if (which == "facebook") {
        // The letter's shadow, made by hand with the same offset of 0.6 and 1.6 that `withShadow`
        // uses.
        text(cr, "f", 22.6, 13.6, 22, 44, 40, hex(0x000000), true, "DejaVu Sans", 0.35);
        text(cr, "f", 22, 12, 22, 44, 40, hex(0xffffff), true, "DejaVu Sans");
    } else if (which == "lottery") lotteryGlyph(cr);
    else if (which == "slot") slotGlyph(cr);
    else if (which == "settings") gearGlyph(cr, hex(look->deep));
    else if (which == "exchange") ticketGlyph(cr);
    else if (which == "promotion") megaphoneGlyph(cr);
    else if (which == "name_edit") pencilGlyph(cr);
    else if (which == "promo_free") freeChipsGlyph(cr);
    else if (which == "promo_month") calendarGlyph(cr);
    else if (which == "promo_pack") giftBoxGlyph(cr);
    else if (which == "promo_daily") priceTagGlyph(cr);
    // The gloss goes over the symbol, so button and symbol look as if under one glass. The offer
    // burst comes after it and stays clear of the shine.
    iconGloss(cr);
    if (which == "shop_offer") offerBurst(cr);
    cairo_restore(cr);
    return true;
}

void lobbyGlyph(cairo_t* cr, const std::string& glyph, double w, double h) {
    // Dark edge round the glyph: 6 percent of the height, but at least 0.7 so that it does not
    // vanish at small sizes.
    const double outline = std::max(0.7, h * 0.06);
    if (glyph == ArtProvider::kChipMark) {
        // The first limit keeps coin and outline within the width, the second ties the coin to the
        // height of the text. At 20 by 20 the outline is 1.2 and the radius min(8.5, 6.8) = 6.8.
        const double r = std::min(w / 2 - outline - 0.3, h * 0.34);
        goldCoin(cr, w / 2, h * 0.52, r, outline);
        return;
    }
    TextStyle st;
    st.fontName = "DejaVu Sans Condensed";
    st.fontSize = static_cast<float>(h * 0.92);
    st.bold = true;
    TextRenderer& tr = TextRenderer::forThisThread();
    // Measured once. Only the colour of the style changes afterwards, so the size holds for all
    // the draws below.
    const TextSize ts = tr.measure(glyph, st);
    const double room = w - 2 * outline;
    // Squeezes a glyph that is too wide and leaves others alone: a width of 30 in a room of 24
    // gives 0.8. An empty measure gives 1 and avoids dividing by zero.
    const double fit = ts.width > room && ts.width > 0 ? room / ts.width : 1.0;
    auto place = [&] {
        // Centres by the squeezed width and then squeezes across only, so the height stays the
        // same. It changes the transform, so callers wrap it in save and restore.
        cairo_translate(cr, (w - ts.width * fit) / 2, (h - ts.height) / 2);
        cairo_scale(cr, fit, 1.0);
    };
    // A dark outline all round, then the gold.
    st.colour = {42, 16, 0, 255};
    // Eight dark copies placed around the glyph, 45 degrees apart, merge into an outline. The
    // extra 0.3 of the outline downwards makes the lower edge heavier, like a small shadow.
    for (int k = 0; k < 8; ++k) {
        const double a = k * kPi / 4;
        cairo_save(cr);
        cairo_translate(cr, std::cos(a) * outline, std::sin(a) * outline + outline * 0.3);
        place();
        tr.draw(cr, glyph, st);
        cairo_restore(cr);
    }
    // The text is drawn into a separate layer to serve as a stencil, because the style takes one
    // flat colour and not a gradient. Its white does not show; only how opaque it is counts in the
    // mask.
    cairo_push_group(cr);
    st.colour = {255, 255, 255, 255};
    cairo_save(cr);
    place();
    tr.draw(cr, glyph, st);
    cairo_restore(cr);
    cairo_pattern_t* shape = cairo_pop_group(cr);
    // The two middle stops lie close together, at 0.45 and 0.55, which gives a quick change from
    // light to dark gold halfway down, like a polished edge.
    cairo_pattern_t* gold = cairo_pattern_create_linear(0, h * 0.18, 0, h * 0.85);
    stop(gold, 0, hex(0xfff7d6));
    stop(gold, 0.45, hex(0xffd34d));
    stop(gold, 0.55, hex(0xe6a817));
    stop(gold, 1, hex(0xb06a0a));
    cairo_set_source(cr, gold);
    cairo_mask(cr, shape);
    // Both patterns belong to this function: one was created here and the other handed over by
    // cairo_pop_group.
    cairo_pattern_destroy(gold);
    cairo_pattern_destroy(shape);
}

}  // namespace engine::render::detail
