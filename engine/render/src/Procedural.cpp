/*
 * Paints the game's pictures with cairo shapes and text instead of loading image files.
 * proceduralSize gives a natural size for an ArtInfo, and drawProcedural switches on the same kind
 * and hands over to a painter that fills a box of w by h from the origin. drawGlyph does the same
 * for a single character of a digit font. Painters share the one cairo context and freely change
 * its source, line width, cap and transform, because the entry points save and restore it around
 * them. roundedRect, suitPath and star only build a path, so the caller must fill or stroke it,
 * while text draws at once.
 */
#include "Procedural.h"
#include "ShopArt.h"
#include "TournamentArt.h"

#include "MinigameArt.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "LobbyArt.h"
#include "TableArt.h"
#include "engine/render/TextRenderer.h"

namespace engine::render::detail {

namespace {

// Suit numbers follow the shapes in suitPath: 1 is the diamond, 2 the heart, 3 the spade, and
// other values draw a club. These two tests must change together with that switch.
bool isRedSuit(int suit) { return suit == 1 || suit == 2; }

// Entry 0 is a filler so that a rank indexes the table directly: 1 gives "A", 11 gives "J", 13
// gives "K". A rank outside 1 to 13 gives "?" and never reaches the array.
const char* rankText(int rank) {
    static const char* names[] = {"?", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    return rank >= 1 && rank <= 13 ? names[rank] : "?";
}

Colour suitColour(int suit) { return isRedSuit(suit) ? hex(0xd0112b) : hex(0x16161d); }

// ---------------------------------------------------------------- cards

void cardBlank(cairo_t* cr, double w, double h) {
    const double r = std::min(w, h) * 0.09;
    // The half-unit inset keeps the outline inside the picture at natural size: on a card 56 wide
    // the line is 1 wide and covers 0 to 1. The fill has to leave the path in place, since the
    // stroke below reuses it.
    roundedRect(cr, 0.5, 0.5, w - 1, h - 1, r);
    fillVertical(cr, 0, h, hex(0xffffff), hex(0xeceae4), true);
    cairo_set_line_width(cr, std::max(1.0, w / 56));
    setColour(cr, hex(0x8c8c8c));
    cairo_stroke(cr);
}

// Draws the rank with a small suit centred beneath it, in the top left corner. On a 56 by 76 card
// the rank's box is 14.56 wide from x 1.68, so the suit is centred at x 8.96. The two-character
// "10" is shrunk by text if it does not fit that box.
void cardCorner(cairo_t* cr, int suit, int rank, double w, double h) {
    const Colour c = suitColour(suit);
    const double cw = w * 0.26;
    text(cr, rankText(rank), w * 0.03, h * 0.02, cw, h * 0.26, h * 0.24, c, true, "DejaVu Sans Condensed");
    setColour(cr, c);
    suitPath(cr, suit, w * 0.03 + cw / 2, h * 0.34, h * 0.15);
    cairo_fill(cr);
}

// Builds a face in layers: blank card, two corners, then the centre. The second corner is the same
// drawing turned half a circle about the far corner, so a point (x, y) lands on (w - x, h - y).
// The restore must come before the centre is drawn, or that would be upside down too.
void cardFace(cairo_t* cr, int suit, int rank, double w, double h) {
    cardBlank(cr, w, h);
    cardCorner(cr, suit, rank, w, h);
    cairo_save(cr);
    cairo_translate(cr, w, h);
    cairo_rotate(cr, kPi);
    cardCorner(cr, suit, rank, w, h);
    cairo_restore(cr);

    const Colour c = suitColour(suit);
    // Ranks from 11 up get the framed letter panel. The rest, the ace included, get one large suit
    // in the middle instead of a count of pips; the ace's is bigger, 0.44 of the height against
    // 0.36.
    if (rank >= 11) {
        // Court cards: a framed panel with the letter and the suit.
        const double fx = w * 0.30, fy = h * 0.15, fw = w * 0.40, fh = h * 0.70;
        roundedRect(cr, fx, fy, fw, fh, w * 0.05);
        const bool red = isRedSuit(suit);
        fillVertical(cr, fy, fy + fh, red ? hex(0xfde8e8) : hex(0xe6ebf5), red ? hex(0xf6c9c9) : hex(0xc9d3e8), true);
        setColour(cr, hex(0xc9a227));
        cairo_set_line_width(cr, std::max(1.0, w / 40));
        cairo_stroke(cr);
        text(cr, rankText(rank), fx, fy + fh * 0.04, fw, fh * 0.5, fh * 0.42, c, true, "DejaVu Serif");
        setColour(cr, c);
        suitPath(cr, suit, w / 2, fy + fh * 0.72, fh * 0.3);
        cairo_fill(cr);
    } else {
        setColour(cr, c);
        suitPath(cr, suit, w / 2, h * 0.54, h * (rank == 1 ? 0.44 : 0.36));
        cairo_fill(cr);
    }
}

// The style number n counts from 1 and wraps after six, so 7 looks like 1. The two colour tables
// are read with the same index and must keep equal lengths and matching order.
void cardBack(cairo_t* cr, int n, double w, double h) {
    static const unsigned body[] = {0x1f4fa3, 0xb3202a, 0x1c7a3e, 0x6a2c91, 0x23232b, 0xa87813};
    static const unsigned accent[] = {0x6f9be8, 0xf07a80, 0x6fd39a, 0xc08ae6, 0xd4a537, 0xffe08a};
    const Colour b = hex(body[(n - 1) % 6]);
    const Colour a = hex(accent[(n - 1) % 6]);
    const double r = std::min(w, h) * 0.09;
    roundedRect(cr, 0.5, 0.5, w - 1, h - 1, r);
    setColour(cr, hex(0xfbfbf8));
    cairo_fill_preserve(cr);
    setColour(cr, hex(0x8c8c8c));
    cairo_set_line_width(cr, std::max(1.0, w / 56));
    cairo_stroke(cr);

    const double m = w * 0.08;
    roundedRect(cr, m, m, w - 2 * m, h - 2 * m, r * 0.6);
    cairo_save(cr);
    // Clipping with the path preserved does two jobs: the gradient fill can still use the panel's
    // outline, and the lattice drawn later is cut off at its rounded edge. The save above lets the
    // restore drop the clip before the emblem.
    cairo_clip_preserve(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, h * 0.6);
    stop(g, 0, mix(b, a, 0.25));
    stop(g, 1, b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Diamond lattice.
    setColour(cr, a, 0.45);
    cairo_set_line_width(cr, std::max(0.6, w / 90));
    const double step = w * 0.16;
    // Each step adds one line falling and one rising at 45 degrees, both running h units to the
    // right. Starting at -h is what covers the left side, since the first lines only reach x 0 at
    // the far edge. Ends outside the panel are removed by the clip.
    for (double d = -h; d < w + h; d += step) {
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d + h, h);
        cairo_move_to(cr, d, h);
        cairo_line_to(cr, d + h, 0);
    }
    // The lattice is gathered into one path and stroked once. With a colour that is 0.45 opaque,
    // separate strokes would show brighter spots wherever two lines cross.
    cairo_stroke(cr);
    cairo_restore(cr);
    // Emblem.
    const double ex = w / 2, ey = h / 2, er = w * 0.22;
    cairo_move_to(cr, ex, ey - er * 1.3);
    cairo_line_to(cr, ex + er, ey);
    cairo_line_to(cr, ex, ey + er * 1.3);
    cairo_line_to(cr, ex - er, ey);
    cairo_close_path(cr);
    setColour(cr, b);
    cairo_fill_preserve(cr);
    setColour(cr, a);
    cairo_set_line_width(cr, std::max(1.0, w / 45));
    cairo_stroke(cr);
    text(cr, "V", ex - er, ey - er, 2 * er, 2 * er, er * 1.3, a, true, "DejaVu Serif");
}

// ---------------------------------------------------------------- table

void tableBackground(cairo_t* cr, int n, double w, double h) {
    static const unsigned feltLight[] = {0x2f8f46, 0x2a6fb8, 0xa83838, 0x7a4bb0, 0x1f8c8c, 0x3a3a3a};
    static const unsigned feltDark[] = {0x124d24, 0x0f335e, 0x561313, 0x361a5a, 0x0a4242, 0x141414};
    const int i = (n - 1) % 6;

    // The room.
    cairo_pattern_t* room = cairo_pattern_create_radial(w / 2, h * 0.45, h * 0.1, w / 2, h * 0.5, w * 0.7);
    stop(room, 0, hex(0x3b2a20));
    stop(room, 1, hex(0x0c0807));
    cairo_set_source(cr, room);
    cairo_paint(cr);
    cairo_pattern_destroy(room);

    const double cx = w / 2, cy = h * 0.5;
    const double tw = w * 0.84, th = h * 0.60;
    // Adds the path of a rectangle with half-circle ends, centred on the table and shrunk by inset
    // on each side; a negative inset grows it. cairo joins the two arcs with straight lines by
    // itself. At 800 by 480 the outer shape is 672 by 288, and an inset of 24 gives 624 by 240
    // with ends of radius 120. It must stay wider than it is high for the ends to be apart.
    auto stadium = [&](double inset) {
        const double ww = tw - 2 * inset, hh = th - 2 * inset;
        const double rr = hh / 2;
        const double x = cx - ww / 2, y = cy - hh / 2;
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + ww - rr, y + rr, rr, -kPi / 2, kPi / 2);
        cairo_arc(cr, x + rr, y + rr, rr, kPi / 2, 3 * kPi / 2);
        cairo_close_path(cr);
    };

    // Shadow under the table.
    cairo_save(cr);
    // The shadow is moved down and made larger than the table, so it shows mostly below it: at
    // height 480 it drops 12 and grows 9.6 on each side. The restore undoes the shift before the
    // rail is drawn.
    cairo_translate(cr, 0, h * 0.025);
    stadium(-h * 0.02);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
    cairo_fill(cr);
    cairo_restore(cr);

    // Padded rail.
    stadium(0);
    cairo_pattern_t* rail = cairo_pattern_create_linear(0, cy - th / 2, 0, cy + th / 2);
    stop(rail, 0, hex(0x7a4a26));
    stop(rail, 0.5, hex(0x4a2a12));
    stop(rail, 1, hex(0x2a160a));
    cairo_set_source(cr, rail);
    cairo_fill(cr);
    cairo_pattern_destroy(rail);
    stadium(h * 0.006);
    cairo_set_source_rgba(cr, 1, 0.85, 0.6, 0.25);
    cairo_set_line_width(cr, h * 0.004);
    cairo_stroke(cr);

    // Felt.
    const double railW = h * 0.05;
    stadium(railW);
    const Colour fl = hex(feltLight[i]), fd = hex(feltDark[i]);
    cairo_pattern_t* felt = cairo_pattern_create_radial(cx, cy - th * 0.1, 0, cx, cy, tw * 0.55);
    stop(felt, 0, fl);
    stop(felt, 1, fd);
    cairo_set_source(cr, felt);
    cairo_fill(cr);
    cairo_pattern_destroy(felt);
    // Inner shade along the rail.
    stadium(railW);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_set_line_width(cr, h * 0.012);
    cairo_stroke(cr);

    // Betting line.
    stadium(railW + h * 0.06);
    // The line is twice as opaque for n equal to 6, the dark grey felt.
    cairo_set_source_rgba(cr, 1, 0.86, 0.45, n == 6 ? 0.7 : 0.35);
    cairo_set_line_width(cr, std::max(1.0, h * 0.004));
    cairo_stroke(cr);

    // Name on the felt, low and faint, away from the board cards.
    text(cr, "VELMORIA POKER", cx - tw * 0.3, cy + th * 0.16, tw * 0.6, th * 0.14, th * 0.085,
         mix(fl, hex(0xffffff), 0.35), true, "DejaVu Serif", 0.35);
}

// ---------------------------------------------------------------- chips

void chip(cairo_t* cr, int n, double w, double h) {
    static const unsigned body[] = {0xe8e8e8, 0xd32f2f, 0x1e6fd0, 0x2e8b3e, 0x222222,
                                    0x7b1fa2, 0xf2b705, 0xf57c00, 0xd81b74, 0xc9a227};
    static const unsigned insert[] = {0x1e6fd0, 0xffffff, 0xffffff, 0xffffff, 0xd4a537,
                                      0xffffff, 0x5d3b00, 0xffffff, 0xffffff, 0x3b2a00};
    const int i = (n - 1) % 10;
    const Colour b = hex(body[i]), in = hex(insert[i]);
    const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 0.5;

    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    // The gradient starts from a point up and to the left of the centre but ends on the chip's own
    // circle, which makes the disc look rounded and lit from that side.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, 0, cx, cy, r);
    stop(g, 0, mix(b, hex(0xffffff), 0.25));
    stop(g, 1, mix(b, hex(0x000000), 0.2));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);

    // Edge inserts.
    setColour(cr, in);
    // Six ring pieces, one every 60 degrees, each 0.44 radians or about 25 degrees wide, between
    // 0.72 of the radius and the edge. The outer arc runs forwards and the inner one backwards, so
    // closing the path gives a band and not crossed lines. They are filled together after the
    // loop.
    for (int k = 0; k < 6; ++k) {
        const double a0 = k * kPi / 3 - 0.22, a1 = k * kPi / 3 + 0.22;
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, r, a0, a1);
        cairo_arc_negative(cr, cx, cy, r * 0.72, a1, a0);
        cairo_close_path(cr);
    }
    cairo_fill(cr);

    // Inner ring and centre.
    cairo_arc(cr, cx, cy, r * 0.58, 0, 2 * kPi);
    setColour(cr, mix(b, hex(0xffffff), 0.12));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, std::max(0.6, r * 0.07));
    setColour(cr, in, 0.9);
    // A single dash length means gaps as long as the dashes. For a chip 30 wide the radius is 14.5
    // and each dash is 2.61 long.
    double dash = r * 0.18;
    cairo_set_dash(cr, &dash, 1, 0);
    cairo_stroke(cr);
    // Back to a solid line; otherwise the outline stroked below would be dashed as well.
    cairo_set_dash(cr, nullptr, 0, 0);

    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_set_line_width(cr, std::max(0.6, r * 0.06));
    setColour(cr, mix(b, hex(0x000000), 0.45));
    cairo_stroke(cr);
}

// ---------------------------------------------------------------- avatars

void avatar(cairo_t* cr, const ArtInfo& info, double w, double h) {
    static const unsigned male[] = {0x3f6fb5, 0x2f8a6a, 0x9a5a2a, 0x5a4a9a};
    static const unsigned female[] = {0xc0507a, 0x9a4ab0, 0xd07a3a};
    Colour bg = hex(0x6b7280);
    if (info.number > 0) bg = info.female ? hex(female[(info.number - 1) % 3]) : hex(male[(info.number - 1) % 4]);
    const double r = std::min(w, h) * 0.14;
    roundedRect(cr, 0.5, 0.5, w - 1, h - 1, r);
    cairo_save(cr);
    // The clip cuts the shoulders and background to the rounded frame, and the kept path is what
    // the background fill paints.
    cairo_clip_preserve(cr);
    fillVertical(cr, 0, h, mix(bg, hex(0xffffff), 0.3), mix(bg, hex(0x000000), 0.25), false);

    const Colour skin = info.number > 0 ? hex(0xf1c9a5) : hex(0xd7dbe0);
    const Colour hair = info.number > 0 ? hex(0x3a2616) : hex(0xaab0b8);
    const Colour shirt = info.number > 0 ? mix(bg, hex(0x000000), 0.45) : hex(0x9aa1ab);
    // Shoulders.
    cairo_arc(cr, w / 2, h * 1.05, w * 0.42, kPi, 2 * kPi);
    setColour(cr, shirt);
    cairo_fill(cr);
    if (info.female) {
        // Long hair behind the head.
        roundedRect(cr, w * 0.27, h * 0.2, w * 0.46, h * 0.5, w * 0.2);
        setColour(cr, hair);
        cairo_fill(cr);
    }
    cairo_arc(cr, w / 2, h * 0.42, w * 0.19, 0, 2 * kPi);
    setColour(cr, skin);
    cairo_fill(cr);
    // Hair cap.
    cairo_arc(cr, w / 2, h * 0.40, w * 0.2, kPi * 1.05, kPi * 1.95);
    cairo_close_path(cr);
    setColour(cr, hair);
    cairo_fill(cr);
    cairo_restore(cr);

    // The outline is built again because the background fill consumed it. It is stroked after the
    // restore, since the clip would cut away the outer half of the line.
    roundedRect(cr, 0.5, 0.5, w - 1, h - 1, r);
    setColour(cr, hex(0xd4a537));
    cairo_set_line_width(cr, std::max(1.0, w / 32));
    cairo_stroke(cr);
}

// ---------------------------------------------------------------- buttons and frames

Colour buttonColour(const ArtInfo& info) {
    const std::string& c = info.colour;
    if (c == "green") return hex(0x2e9e4f);
    if (c == "red") return hex(0xc23a2e);
    if (c == "blue") return hex(0x2f6fc4);
    if (c == "yellow") return hex(0xe0a91b);
    if (c == "orange") return hex(0xe07a1b);
    if (c == "grey") return hex(0x7a7f88);
    if (c == "purple") return hex(0x7d3fb0);
    const std::string& l = info.label;
    if (l.find("FOLD") != std::string::npos || l.find("CANCEL") != std::string::npos) return hex(0xc23a2e);
    if (l.find("CHECK") != std::string::npos || l.find("CALL") != std::string::npos ||
        l.find("OK") != std::string::npos)
        return hex(0x2e9e4f);
    if (l.find("RAISE") != std::string::npos || l.find("BET") != std::string::npos) return hex(0xe0a91b);
    if (l.find("ALL") != std::string::npos) return hex(0x7d3fb0);
    return hex(0x2f6fc4);
}

// State 1 darkens the face, dims the gloss and moves the label down by 3% of the height. State 2
// replaces the colour with grey, whatever the label or colour says, and draws the label at 60%
// opacity. Other states give the normal look.
void button(cairo_t* cr, const ArtInfo& info, double w, double h) {
    Colour c = buttonColour(info);
    if (info.state == 1) c = mix(c, hex(0x000000), 0.25);
    if (info.state == 2) c = hex(0x6b6f76);
    const double r = std::min(h * 0.38, w / 2);
    roundedRect(cr, 1, 1, w - 2, h - 2, r);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    stop(g, 0, mix(c, hex(0xffffff), 0.35));
    stop(g, 0.5, c);
    stop(g, 1, mix(c, hex(0x000000), 0.3));
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, std::max(1.0, h / 22));
    setColour(cr, mix(c, hex(0x000000), 0.5));
    cairo_stroke(cr);
    // Gloss.
    roundedRect(cr, w * 0.06, h * 0.1, w * 0.88, h * 0.36, r * 0.7);
    cairo_set_source_rgba(cr, 1, 1, 1, info.state == 1 ? 0.08 : 0.18);
    cairo_fill(cr);
    if (!info.label.empty()) {
        const double off = info.state == 1 ? h * 0.03 : 0;
        // A black copy shifted by one unit goes under the white label as a shadow. The box is 0.84
        // of the width and the font 0.42 of the height; proceduralSize uses the same two numbers
        // to choose a width, so change them together.
        text(cr, info.label, w * 0.08 + 1, off + 1, w * 0.84, h, h * 0.42, hex(0x000000), true, "DejaVu Sans",
             0.45);
        text(cr, info.label, w * 0.08, off, w * 0.84, h, h * 0.42, hex(0xffffff), true, "DejaVu Sans",
             info.state == 2 ? 0.6 : 1.0);
    }
}

// Borders and insets here are fixed sizes and do not grow with the picture. The outer line, 3 wide
// at an inset of 2, covers 0.5 to 3.5, and the thin inner line sits at 7.
void dialogFrame(cairo_t* cr, double w, double h) {
    const double r = std::min(w, h) * 0.06;
    roundedRect(cr, 2, 2, w - 4, h - 4, r);
    fillVertical(cr, 0, h, hex(0x2b2f45), hex(0x141624), true);
    cairo_set_line_width(cr, 3);
    setColour(cr, hex(0xd4a537));
    cairo_stroke(cr);
    roundedRect(cr, 7, 7, w - 14, h - 14, r * 0.7);
    cairo_set_line_width(cr, 1);
    setColour(cr, hex(0xd4a537), 0.45);
    cairo_stroke(cr);
    // Title band.
    const double band = std::min(44.0, h * 0.16);
    cairo_save(cr);
    roundedRect(cr, 7, 7, w - 14, h - 14, r * 0.7);
    // The band is a plain rectangle, so the clip to the inner frame is what rounds its top
    // corners.
    cairo_clip(cr);
    cairo_rectangle(cr, 7, 7, w - 14, band);
    fillVertical(cr, 7, 7 + band, hex(0x5a4320), hex(0x2b2f45), false);
    cairo_restore(cr);
}

// ---------------------------------------------------------------- icons

void disc(cairo_t* cr, double w, double h, Colour fill, Colour edge, const std::string& label, Colour ink) {
    const double r = std::min(w, h) / 2 - 0.75;
    cairo_arc(cr, w / 2, h / 2, r, 0, 2 * kPi);
    cairo_pattern_t* g = cairo_pattern_create_radial(w * 0.4, h * 0.35, 0, w / 2, h / 2, r);
    stop(g, 0, mix(fill, hex(0xffffff), 0.35));
    stop(g, 1, fill);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, std::max(1.0, r * 0.12));
    setColour(cr, edge);
    cairo_stroke(cr);
    if (!label.empty()) text(cr, label, w * 0.12, 0, w * 0.76, h, r * (label.size() > 1 ? 0.9 : 1.25), ink);
}

// Adds a closed five-pointed star to the path. Ten points at 36 degree steps start straight up and
// alternate between r and 0.45 r, so even steps are tips and odd steps are notches.
void star(cairo_t* cr, double cx, double cy, double r) {
    for (int k = 0; k < 10; ++k) {
        const double a = -kPi / 2 + k * kPi / 5;
        const double rr = k % 2 == 0 ? r : r * 0.45;
        if (k == 0) cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
        else cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    cairo_close_path(cr);
}

// The lobby and table sets are asked first, and a name that either accepts never reaches the list
// below. A name that nobody knows draws nothing and leaves the picture as it was. A new icon also
// needs a size in proceduralSize unless the fallback there suits it.
void icon(cairo_t* cr, const std::string& which, double w, double h) {
    if (lobbyIcon(cr, which, w, h)) return;
    if (tableIcon(cr, which, w, h)) return;
    if (which == "dealer") return disc(cr, w, h, hex(0xf4f4f0), hex(0x9a9a9a), "D", hex(0x1a1a1a));
    if (which == "sb") return disc(cr, w, h, hex(0x2f6fc4), hex(0xd8e4ff), "SB", hex(0xffffff));
    if (which == "bb") return disc(cr, w, h, hex(0xe0a91b), hex(0xfff0c0), "BB", hex(0x2a1a00));
    if (which == "coin") return disc(cr, w, h, hex(0xe6b325), hex(0x9a6a00), "$", hex(0x7a4a00));
    if (which == "close") {
        disc(cr, w, h, hex(0xc23a2e), hex(0xffffff), "", hex(0xffffff));
        cairo_set_line_width(cr, std::max(1.5, w * 0.1));
        // The round cap stays set on the context after this branch; the restore in drawProcedural
        // takes it back.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_move_to(cr, w * 0.33, h * 0.33);
        cairo_line_to(cr, w * 0.67, h * 0.67);
        cairo_move_to(cr, w * 0.67, h * 0.33);
        cairo_line_to(cr, w * 0.33, h * 0.67);
        cairo_stroke(cr);
        return;
    }
    if (which == "field") {
        // A sunken field: dark inside, a thin light rim.
        roundedRect(cr, 0.5, 0.5, w - 1, h - 1, std::min(h * 0.25, 8.0));
        cairo_set_source_rgba(cr, 0.04, 0.05, 0.08, 0.85);
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 0.75, 0.78, 0.85, 0.6);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        return;
    }
    if (which == "star") {
        star(cr, w / 2, h * 0.53, std::min(w, h) * 0.48);
        setColour(cr, hex(0xf5c542));
        cairo_fill_preserve(cr);
        setColour(cr, hex(0x9a6a00));
        cairo_set_line_width(cr, std::max(0.8, w / 24));
        cairo_stroke(cr);
        return;
    }
    if (which == "gift") {
        roundedRect(cr, w * 0.12, h * 0.38, w * 0.76, h * 0.56, w * 0.06);
        setColour(cr, hex(0xd32f2f));
        cairo_fill(cr);
        roundedRect(cr, w * 0.06, h * 0.26, w * 0.88, h * 0.16, w * 0.05);
        setColour(cr, hex(0xe84a4a));
        cairo_fill(cr);
        setColour(cr, hex(0xf5c542));
        cairo_rectangle(cr, w * 0.44, h * 0.26, w * 0.12, h * 0.68);
        cairo_fill(cr);
        cairo_arc(cr, w * 0.36, h * 0.18, w * 0.12, 0, 2 * kPi);
        cairo_arc(cr, w * 0.64, h * 0.18, w * 0.12, 0, 2 * kPi);
        cairo_set_line_width(cr, w * 0.06);
        cairo_stroke(cr);
        return;
    }
    if (which == "win_frame") {
        // Drawn from the inside out: three faint lines at insets 6.5, 5 and 3.5, then the solid
        // one at inset 2 last, so that it lies on top of their overlap.
        for (int k = 3; k >= 0; --k) {
            roundedRect(cr, 2 + k * 1.5, 2 + k * 1.5, w - 4 - k * 3, h - 4 - k * 3, w * 0.1);
            cairo_set_source_rgba(cr, 1, 0.82, 0.25, k == 0 ? 1.0 : 0.25);
            cairo_set_line_width(cr, k == 0 ? 3 : 2);
            cairo_stroke(cr);
        }
        return;
    }
    if (which == "seat") {
        roundedRect(cr, 1, 1, w - 2, h - 2, w * 0.12);
        cairo_set_source_rgba(cr, 0.05, 0.06, 0.1, 0.72);
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 0.83, 0.65, 0.22, 0.8);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        return;
    }
    if (which == "pot") {
        // A radius of half the height turns the rectangle into a pill.
        roundedRect(cr, 1, 1, w - 2, h - 2, (h - 2) / 2);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 1, 0.86, 0.45, 0.5);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        return;
    }
    if (which == "ring") {
        const double r = std::min(w, h) / 2;
        // The line is centred at 0.9 of the radius and 0.16 wide, so it covers 0.82 to 0.98 and
        // stays inside the picture.
        cairo_arc(cr, w / 2, h / 2, r * 0.9, 0, 2 * kPi);
        cairo_set_line_width(cr, r * 0.16);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_stroke(cr);
        return;
    }
    if (which == "glow") {
        // The colour fades to fully transparent at the circle's edge. Painting the whole surface
        // is fine because cairo carries the last stop on outside the circle, which leaves the
        // corners clear.
        cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, std::min(w, h) / 2);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 0.85, 0.9);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.9, 0.5, 0);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
        return;
    }
    if (which == "bubble") {
        roundedRect(cr, 1, 1, w - 2, h * 0.78, h * 0.25);
        cairo_move_to(cr, w * 0.2, h * 0.76);
        cairo_line_to(cr, w * 0.16, h - 1);
        cairo_line_to(cr, w * 0.34, h * 0.76);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
        cairo_fill(cr);
        return;
    }
    if (which == "logo") {
        text(cr, "Velmoria Poker", 0, 0, w, h, h * 0.5, hex(0xf5c542), true, "DejaVu Serif");
        return;
    }
    if (which == "spinner") {
        // A ring of gold dots fading round the circle; the node turns it.
        constexpr int kDots = 12;
        const double r = std::min(w, h) / 2;
        for (int i = 0; i < kDots; ++i) {
            const double a = 2 * kPi * i / kDots;
            // Dividing by kDots - 1 makes the last dot fully opaque: dot 0 has 0.15 and dot 11 has
            // 1.0. The angle above divides by kDots instead, so the last dot does not land on the
            // first.
            const double alpha = 0.15 + 0.85 * static_cast<double>(i) / (kDots - 1);
            cairo_arc(cr, w / 2 + std::cos(a) * r * 0.72, h / 2 + std::sin(a) * r * 0.72, r * 0.13, 0, 2 * kPi);
            cairo_set_source_rgba(cr, 1, 0.84, 0.4, alpha);
            cairo_fill(cr);
        }
        return;
    }
}

// A dark velvet room with a faint pattern of suits; the cover's (kind 1) has
// a fan of cards over the name, the lobby's (kind 2) is left plain for its content.
void backdrop(cairo_t* cr, int kind, double w, double h) {
    cairo_pattern_t* room = cairo_pattern_create_radial(w / 2, h * 0.35, h * 0.05, w / 2, h * 0.45, w * 0.75);
    stop(room, 0, hex(0x6a1624));
    stop(room, 0.55, hex(0x30080f));
    stop(room, 1, hex(0x0a0204));
    cairo_set_source(cr, room);
    cairo_paint(cr);
    cairo_pattern_destroy(room);

    // A ninth of the height, but at least 24, so a small picture does not fill up with tiny marks.
    // At height 480 a cell is about 53.
    const double cell = std::max(24.0, h / 9);
    cairo_set_source_rgba(cr, 1, 0.8, 0.6, 0.05);
    int row = 0;
    for (double y = cell / 2; y < h + cell; y += cell, ++row) {
        int col = 0;
        // Odd rows start half a cell further right, which staggers the pattern, and the loops run
        // past the right and bottom edges so that it does not stop short. Taking the suit from row
        // + col makes neighbours in a row differ. suitPath sets no colour, so the faint source
        // chosen above holds throughout.
        for (double x = (row % 2) * cell / 2; x < w + cell; x += cell, ++col) {
            suitPath(cr, (row + col) % 4, x, y, cell * 0.35);
            cairo_fill(cr);
        }
    }

    if (kind == 2) return;

    // The fan: an ace of each suit, spread around a point below them.
    const double cw = h * 0.16, ch = cw * 76 / 56;
    const double px = w / 2, py = h * 0.50;
    const int suits[] = {3, 2, 0, 1};
    for (int i = 0; i < 4; ++i) {
        cairo_save(cr);
        cairo_translate(cr, px, py);
        // The angles are -0.33, -0.11, 0.11 and 0.33 radians, symmetric about upright. The second
        // translate comes after the rotation, so each card is placed in its own turned frame with
        // its bottom edge just above the shared pivot. Later cards overlap earlier ones.
        cairo_rotate(cr, (i - 1.5) * 0.22);
        cairo_translate(cr, -cw / 2, -ch * 1.05);
        // The shadow is drawn before the scale, so its offset of 2 and 3 is in picture units and
        // does not grow with the card.
        cairo_rectangle(cr, 2, 3, cw, ch);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
        cairo_fill(cr);
        // The face is drawn at its natural size and enlarged by the transform, which thickens its
        // lines in proportion. At height 480 the card is 76.8 wide and the factor is about 1.37.
        cairo_scale(cr, cw / 56, ch / 76);
        cardFace(cr, suits[i], 1, 56, 76);
        cairo_restore(cr);
    }
    text(cr, "Velmoria Poker", 0, h * 0.52, w, h * 0.13, h * 0.085, hex(0xf5c542), true, "DejaVu Serif");
    text(cr, "Texas Hold'em", 0, h * 0.63, w, h * 0.06, h * 0.035, hex(0xe8d7b0), false, "DejaVu Sans", 0.8);
}

// ---------------------------------------------------------------- digit fonts and placeholders

// The lobby's font has twelve glyphs: the digits, the chip mark and the comma.
constexpr int kLobbyGlyphs = 12;

void digitCell(cairo_t* cr, const ArtInfo& info, double w, double h) {
    // An atlas asked for as a whole picture: its glyphs in one row.
    if (info.label != "lobby") {
        text(cr, "0123456789", 0, 0, w, h, h * 0.8, hex(0xffffff));
        return;
    }
    // proceduralSize makes this atlas 14 wide per glyph, so at natural size 168 / 12 gives back
    // 14. Both use kLobbyGlyphs and follow a change to it.
    const double cw = w / kLobbyGlyphs;
    for (int i = 0; i < kLobbyGlyphs; ++i) {
        cairo_save(cr);
        cairo_translate(cr, i * cw, 0);
        // Glyphs past the digits continue the character codes: 10 is passed as ':' and 11 as ';',
        // and defaultGlyphText supplies the text to draw for each code.
        lobbyGlyph(cr, defaultGlyphText(info, static_cast<char>('0' + i)), cw, h);
        cairo_restore(cr);
    }
}

// Finds a colour word anywhere in the font's name, in any letter case. The first match wins, so a
// name with both "gold" and "red" is yellow, and a name with none of the words is white.
Rgba digitColourFor(const std::string& name) {
    std::string n = name;
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
    if (n.find("yellow") != std::string::npos || n.find("gold") != std::string::npos) return {255, 214, 79, 255};
    if (n.find("green") != std::string::npos) return {120, 230, 120, 255};
    if (n.find("red") != std::string::npos) return {255, 90, 80, 255};
    if (n.find("black") != std::string::npos) return {30, 30, 30, 255};
    return {255, 255, 255, 255};
}

// A glyph of a plain digit font: its text in the font's colour over a soft shadow.
void plainGlyph(cairo_t* cr, const std::string& name, const std::string& glyph, double w, double h) {
    TextStyle st;
    st.fontName = "DejaVu Sans Condensed";
    st.fontSize = static_cast<float>(h * 0.9);
    st.bold = true;
    st.colour = digitColourFor(name);
    TextStyle shadow = st;
    shadow.colour = {0, 0, 0, 150};
    TextRenderer& tr = TextRenderer::forThisThread();
    const TextSize ts = tr.measure(glyph, st);
    // A glyph that is too wide is only narrowed and keeps its height, unlike in text, where both
    // shrink. One measuring 20 in a cell of 16 gets a factor of 0.8 and fills the cell exactly.
    const double fit = ts.width > w ? w / ts.width : 1.0;
    cairo_translate(cr, (w - ts.width * fit) / 2, (h - ts.height) / 2);
    cairo_scale(cr, fit, 1.0);
    // The save and restore limit the 0.8 shift to the shadow, which must be drawn first to lie
    // under the glyph.
    cairo_save(cr);
    cairo_translate(cr, 0.8, 0.8);
    tr.draw(cr, glyph, shadow);
    cairo_restore(cr);
    tr.draw(cr, glyph, st);
}

// A translucent magenta box with a cross and the picture's name, so a picture drawn this way
// stands out and can be identified on screen.
void placeholder(cairo_t* cr, const std::string& name, double w, double h) {
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source_rgba(cr, 0.85, 0.1, 0.75, 0.35);
    cairo_fill(cr);
    cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
    cairo_set_source_rgba(cr, 1, 0.3, 0.9, 0.95);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, w, h);
    cairo_move_to(cr, w, 0);
    cairo_line_to(cr, 0, h);
    cairo_set_source_rgba(cr, 1, 0.3, 0.9, 0.5);
    cairo_stroke(cr);
    const auto slash = name.find_last_of('/');
    // Keeps what follows the last slash: "ui/box.png" becomes "box.png". A name without a slash is
    // used whole, and an empty one, or one ending in a slash, is shown as "?".
    const std::string base = name.substr(slash == std::string::npos ? 0 : slash + 1);
    // The font follows the height between limits of 6 and 14: a height of 20 would give 4.4 and
    // uses 6, a height of 100 would give 22 and uses 14.
    const double size = std::clamp(h * 0.22, 6.0, 14.0);
    text(cr, base.empty() ? std::string("?") : base, 2, 0, w - 4, h, size, hex(0xffffff), false,
         "DejaVu Sans Condensed");
}

}  // namespace

// Draws one string centred in the box, both ways, with the renderer of the calling thread. Only
// the width is enforced: text that is taller than the box spills equally above and below it.
void text(cairo_t* cr, const std::string& s, double x, double y, double w, double h, double size, Colour c,
          bool bold, const char* font, double alpha) {
    TextStyle st;
    st.fontName = font;
    st.fontSize = static_cast<float>(size);
    st.bold = bold;
    st.colour = toRgba(c, alpha);
    TextRenderer& tr = TextRenderer::forThisThread();
    const TextSize ts = tr.measure(s, st);
    cairo_save(cr);
    // Shrinks text that is too wide and never enlarges it. A string measuring 120 in a box of 80
    // gets a factor of 2/3, applied to its height as well so that the letters keep their shape.
    // The second test keeps a zero-width string from being divided by when the box width is
    // negative.
    const double fit = ts.width > w && ts.width > 0 ? w / ts.width : 1.0;
    // The offset uses the size after shrinking, and the translate comes before the scale so that
    // the offset itself is not scaled.
    cairo_translate(cr, x + (w - ts.width * fit) / 2, y + (h - ts.height * fit) / 2);
    cairo_scale(cr, fit, fit);
    tr.draw(cr, s, st);
    cairo_restore(cr);
}

// This and starPath give outside callers access to painters that live in the unnamed namespace
// above.
void paintCardFace(cairo_t* cr, int suit, int rank, double w, double h) { cardFace(cr, suit, rank, w, h); }
void starPath(cairo_t* cr, double cx, double cy, double r) { star(cr, cx, cy, r); }

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius is held between 0 and half the shorter side, so callers may pass a generous
    // value: 8 on a 20 by 10 box becomes 5. Without the limit the corner arcs would overlap.
    r = std::max(0.0, std::min({r, w / 2, h / 2}));
    // Starts fresh, because cairo_arc would otherwise draw a line from the last point of an
    // earlier path to the first corner.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Adds a suit's outline to the current path without filling it. Shapes are described on a grid
// from -1 to 1 with y pointing down, and size is the full height of that grid: with size 30, the
// diamond's right tip at (0.75, 0) lies 11.25 right of cx. Suits other than 1, 2 and 3, including
// 0, give the club.
void suitPath(cairo_t* cr, int suit, double cx, double cy, double size) {
    const double s = size / 2;
    auto P = [&](double x, double y) { return std::pair{cx + x * s, cy + y * s}; };
    auto move = [&](double x, double y) { auto [a, b] = P(x, y); cairo_move_to(cr, a, b); };
    auto line = [&](double x, double y) { auto [a, b] = P(x, y); cairo_line_to(cr, a, b); };
    auto curve = [&](double x1, double y1, double x2, double y2, double x3, double y3) {
        auto [a1, b1] = P(x1, y1);
        auto [a2, b2] = P(x2, y2);
        auto [a3, b3] = P(x3, y3);
        cairo_curve_to(cr, a1, b1, a2, b2, a3, b3);
    };
    cairo_new_sub_path(cr);
    switch (suit) {
        case 1:  // diamond
            move(0, -1);
            curve(0.25, -0.6, 0.5, -0.3, 0.75, 0);
            curve(0.5, 0.3, 0.25, 0.6, 0, 1);
            curve(-0.25, 0.6, -0.5, 0.3, -0.75, 0);
            curve(-0.5, -0.3, -0.25, -0.6, 0, -1);
            cairo_close_path(cr);
            break;
        case 2:  // heart
            move(0, 0.95);
            curve(-0.25, 0.65, -0.95, 0.25, -0.95, -0.3);
            curve(-0.95, -0.85, -0.25, -1.05, 0, -0.55);
            curve(0.25, -1.05, 0.95, -0.85, 0.95, -0.3);
            curve(0.95, 0.25, 0.25, 0.65, 0, 0.95);
            cairo_close_path(cr);
            break;
        case 3:  // spade
            move(0, -1);
            curve(0.25, -0.65, 0.95, -0.3, 0.95, 0.2);
            curve(0.95, 0.65, 0.35, 0.75, 0.08, 0.4);
            curve(0.1, 0.65, 0.2, 0.85, 0.38, 1);
            line(-0.38, 1);
            curve(-0.2, 0.85, -0.1, 0.65, -0.08, 0.4);
            curve(-0.35, 0.75, -0.95, 0.65, -0.95, 0.2);
            curve(-0.95, -0.3, -0.25, -0.65, 0, -1);
            cairo_close_path(cr);
            break;
        default: {  // club
            auto circle = [&](double x, double y, double r) {
                auto [a, b] = P(x, y);
                cairo_new_sub_path(cr);
                cairo_arc(cr, a, b, r * s, 0, 2 * kPi);
            };
            circle(0, -0.5, 0.42);
            circle(-0.5, 0.12, 0.42);
            circle(0.5, 0.12, 0.42);
            circle(0, 0.05, 0.25);
            cairo_new_sub_path(cr);
            move(0.08, 0.1);
            curve(0.1, 0.6, 0.2, 0.85, 0.38, 1);
            line(-0.38, 1);
            curve(-0.2, 0.85, -0.1, 0.6, -0.08, 0.1);
            cairo_close_path(cr);
            // The club is three leaves, a small middle disc and a stem that overlap. They all run
            // the same way round, so the winding rule fills their union, whereas an even-odd rule
            // would leave holes in the overlaps.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            break;
        }
    }
}

// The natural size for each kind, in the units the painters draw in. The switch has no default, so
// a compiler that checks enum switches can point out a new kind here and in drawProcedural; kinds
// that break out get 64 by 64.
PictureSize proceduralSize(const ArtInfo& info, const std::string& name) {
    (void)name;
    switch (info.kind) {
        case ArtKind::CardFace:
        case ArtKind::CardBlank:
        case ArtKind::CardBack: return {56, 76};
        case ArtKind::CardRank: return {16, 20};
        case ArtKind::CardSuit: return info.big ? PictureSize{30, 30} : PictureSize{14, 14};
        case ArtKind::TableBackground:
        case ArtKind::Backdrop: return {800, 480};
        case ArtKind::Chip: return {30, 30};
        case ArtKind::Avatar: return {64, 64};
        case ArtKind::Button: {
            if (info.label.empty()) return {120, 44};
            TextStyle st;
            st.fontName = "DejaVu Sans";
            // This style must match the font that button uses at a height of 44, or the measured
            // width will not be the drawn one.
            st.fontSize = 44 * 0.42f;
            st.bold = true;
            const TextSize ts = TextRenderer::forThisThread().measure(info.label, st);
            // Widens the button until the label fits the 0.84 of the width that button gives it. A
            // label of 150 needs 178.6, rounded up to 179, plus 4 makes 183, whose label box is
            // 153.7. Short labels stay at 120.
            return {std::max(120.f, std::ceil(ts.width / 0.84f) + 4), 44};
        }
        case ArtKind::DialogFrame: return {420, 300};
        case ArtKind::Icon: {
            const std::string& w = info.label;
            // Exact names come first and the two set checks last, so a size listed here wins even
            // if a set also knows the name. This is the reverse of icon, where the sets are asked
            // first.
            if (w == "dealer" || w == "coin" || w == "star") return {24, 24};
            if (w == "sb" || w == "bb") return {22, 22};
            if (w == "close") return {36, 36};
            if (w == "field") return {240, 36};
            if (w == "gift") return {40, 40};
            if (w == "win_frame") return {92, 116};
            if (w == "seat") return {86, 110};
            if (w == "pot") return {150, 30};
            if (w == "ring") return {80, 80};
            if (w == "glow") return {100, 100};
            if (w == "bubble") return {130, 50};
            if (w == "logo") return {300, 80};
            if (w == "name_edit") return {32, 32};
            if (isLobbyIcon(w)) return {64, 64};
            if (isTableIcon(w)) return {54, 44};
            return {32, 32};
        }
        case ArtKind::DigitFont:
            return info.label == "lobby" ? PictureSize{14 * kLobbyGlyphs, 20} : PictureSize{160, 20};
        case ArtKind::MenuCell: return {300, 150};
        case ArtKind::Casino: return {110, 110};
        case ArtKind::Badge: return {90, 30};
        case ArtKind::Slider: return info.label == "thumb" ? PictureSize{40, 40} : PictureSize{300, 22};
        case ArtKind::Switch: return {200, 40};
        case ArtKind::Bar: return info.label == "top" ? PictureSize{800, 70} : PictureSize{800, 80};
        case ArtKind::Minigame: return minigameSize(info);
        case ArtKind::Shop: return shopPictureSize(info.label);
        case ArtKind::Tournament: return tournamentPictureSize(info);
        case ArtKind::File:
        case ArtKind::Placeholder: break;
    }
    return {64, 64};
}

// The save and restore let each painter leave colours, dashes, clips and transforms behind. The
// current path is not covered by them in cairo, so painters have to use up what they build. The
// meaning of info.number depends on the kind: a rank for a card face, a style for backs, chips and
// tables, and the backdrop's kind for Backdrop.
void drawProcedural(cairo_t* cr, const ArtInfo& info, const std::string& name, double w, double h) {
    cairo_save(cr);
    switch (info.kind) {
        case ArtKind::CardFace: cardFace(cr, info.suit, info.number, w, h); break;
        case ArtKind::CardBlank: cardBlank(cr, w, h); break;
        case ArtKind::CardRank:
            // A rank on its own has no suit to take a colour from, so info.red decides. The two
            // colours repeat those in suitColour and should change with them.
            text(cr, rankText(info.number), 0, 0, w, h, h * 0.95, info.red ? hex(0xd0112b) : hex(0x16161d), true,
                 "DejaVu Sans Condensed");
            break;
        case ArtKind::CardSuit:
            setColour(cr, suitColour(info.suit));
            // Sized from the shorter side at 95%, which leaves a small margin: 13.3 in a 14 by 14
            // picture.
            suitPath(cr, info.suit, w / 2, h / 2, std::min(w, h) * 0.95);
            cairo_fill(cr);
            break;
        case ArtKind::CardBack: cardBack(cr, info.number, w, h); break;
        case ArtKind::TableBackground: tableBackground(cr, info.number, w, h); break;
        case ArtKind::Backdrop: backdrop(cr, info.number, w, h); break;
        case ArtKind::Chip: chip(cr, info.number, w, h); break;
        case ArtKind::Avatar: avatar(cr, info, w, h); break;
        case ArtKind::Button: button(cr, info, w, h); break;
        case ArtKind::DialogFrame:
            if (info.label == "lobby") lobbyPanel(cr, w, h);
            else dialogFrame(cr, w, h);
            break;
        case ArtKind::Icon: icon(cr, info.label, w, h); break;
        case ArtKind::DigitFont: digitCell(cr, info, w, h); break;
        case ArtKind::MenuCell: menuCell(cr, info, w, h); break;
        case ArtKind::Casino: casino(cr, info.number, w, h); break;
        case ArtKind::Badge: badge(cr, info.label, w, h); break;
        case ArtKind::Slider: slider(cr, info, w, h); break;
        case ArtKind::Switch: modeSwitch(cr, info.label == "right", w, h); break;
        case ArtKind::Bar: lobbyBar(cr, info.label == "top", w, h); break;
        case ArtKind::Minigame: minigameDraw(cr, info, w, h); break;
        case ArtKind::Shop: shopPicture(cr, info.label, w, h); break;
        case ArtKind::Tournament: tournamentPicture(cr, info, w, h); break;
        case ArtKind::File:
        // Kinds without a painter of their own end here, and name is used for the caption.
        case ArtKind::Placeholder: placeholder(cr, name, w, h); break;
    }
    cairo_restore(cr);
}

// Draws one character into a cell of w by h at the origin. The name only matters for plain fonts,
// where plainGlyph picks the colour from it.
void drawGlyph(cairo_t* cr, const ArtInfo& info, const std::string& name, const std::string& glyph, double w,
               double h) {
    cairo_save(cr);
    if (info.label == "lobby") lobbyGlyph(cr, glyph, w, h);
    else plainGlyph(cr, name, glyph, w, h);
    cairo_restore(cr);
}

}  // namespace engine::render::detail
