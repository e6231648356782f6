/*
 * Recognises slot machine and lottery pictures by their path and draws them as Cairo shapes.
 * minigamePicture turns a path into a kind, a label and a number in an ArtInfo; minigameSize turns
 * the label into a size, and minigameDraw turns it into a call to a painter. The label strings tie
 * the three together, so a new label needs a branch in the classifier and in the drawing chain,
 * and one in the size chain unless 80 x 52 suits it. Nothing is kept between calls, but the
 * painters leave colour and line width changed on the context.
 */
#include "MinigameArt.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Procedural.h"

namespace engine::render::detail {

namespace {

bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// Reads the digits directly before the last dot, or at the very end when there is no dot.
// "lever_ball2.png" stops at the dot, steps back over the 2 and gives 2; a base without digits
// there gives -1.
int trailingNumber(std::string_view base) {
    size_t end = base.find_last_of('.');
    if (end == std::string_view::npos) end = base.size();
    size_t start = end;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(base[start - 1]))) --start;
    if (start == end) return -1;
    return std::stoi(std::string(base.substr(start, end - start)));
}

void circle(cairo_t* cr, double cx, double cy, double r) {
    // Without a new sub-path cairo_arc would draw a line from the current point to the start of
    // the circle.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
}

void shinyBall(cairo_t* cr, double cx, double cy, double r, Colour c) {
    // The highlight circle sits up and to the left, yet wholly inside the ball (about 0.5 r away
    // with radius 0.1 r), so the gradient covers the ball without gaps.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.35, r * 0.1, cx, cy, r);
    stop(g, 0, mix(c, hex(0xffffff), 0.7));
    stop(g, 0.5, c);
    stop(g, 1, mix(c, hex(0x000000), 0.45));
    circle(cr, cx, cy, r);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this gives up just the one from its
    // creation.
    cairo_pattern_destroy(g);
}

// Rim and star colours are derived from the face, so one painter serves every coin colour. On a 40
// x 40 box the ball has radius 18.4, the ring about 13.2 and the star about 7.7.
void goldCoin(cairo_t* cr, double w, double h, Colour face) {
    const double r = std::min(w, h) / 2 * 0.92;
    shinyBall(cr, w / 2, h / 2, r, face);
    setColour(cr, mix(face, hex(0x5a3a00), 0.5));
    // The ring is a tenth of the radius but never thinner than one unit, which matters for radii
    // under 10.
    cairo_set_line_width(cr, std::max(1.0, r * 0.1));
    circle(cr, w / 2, h / 2, r * 0.72);
    cairo_stroke(cr);
    setColour(cr, mix(face, hex(0xffffff), 0.55));
    starPath(cr, w / 2, h / 2, r * 0.42);
    cairo_fill(cr);
}

// ------------------------------------------------------------------ reel symbols

void symbolSeven(cairo_t* cr, double w, double h) {
    // The symbol keeps its proportions in any box: it is laid out in a centred square of the
    // shorter side. In 100 x 60 the square is 60 wide and starts at x 20.
    const double s = std::min(w, h);
    cairo_save(cr);
    cairo_translate(cr, (w - s) / 2, (h - s) / 2);
    roundedRect(cr, s * 0.08, s * 0.08, s * 0.84, s * 0.84, s * 0.12);
    // The final false lets the path go, as the numeral starts a new one; the painters that pass
    // true go on to stroke the shape they have just filled.
    fillVertical(cr, s * 0.08, s * 0.92, hex(0xffe36b), hex(0xc98a00), false);
    cairo_move_to(cr, s * 0.26, s * 0.22);
    cairo_line_to(cr, s * 0.76, s * 0.22);
    cairo_line_to(cr, s * 0.76, s * 0.32);
    cairo_line_to(cr, s * 0.5, s * 0.82);
    cairo_line_to(cr, s * 0.36, s * 0.82);
    cairo_line_to(cr, s * 0.6, s * 0.34);
    cairo_line_to(cr, s * 0.26, s * 0.34);
    cairo_close_path(cr);
    setColour(cr, hex(0xd0112b));
    // Keeps the outline for the dark border stroked next.
    cairo_fill_preserve(cr);
    setColour(cr, hex(0x6a0010));
    cairo_set_line_width(cr, s * 0.03);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void symbolCherry(cairo_t* cr, double w, double h) {
    const double s = std::min(w, h);
    const double x0 = (w - s) / 2, y0 = (h - s) / 2;
    setColour(cr, hex(0x2f7d1f));
    cairo_set_line_width(cr, s * 0.05);
    // Both stalks end at (0.62, 0.14) and so meet at the top. They are stroked before the
    // cherries, which then cover the lower ends: the left stalk starts at 0.6, inside a ball
    // reaching up to 0.51.
    cairo_move_to(cr, x0 + s * 0.32, y0 + s * 0.6);
    cairo_curve_to(cr, x0 + s * 0.38, y0 + s * 0.35, x0 + s * 0.5, y0 + s * 0.2, x0 + s * 0.62, y0 + s * 0.14);
    cairo_move_to(cr, x0 + s * 0.7, y0 + s * 0.64);
    cairo_curve_to(cr, x0 + s * 0.68, y0 + s * 0.4, x0 + s * 0.64, y0 + s * 0.25, x0 + s * 0.62, y0 + s * 0.14);
    cairo_stroke(cr);
    shinyBall(cr, x0 + s * 0.32, y0 + s * 0.7, s * 0.19, hex(0xd81b3c));
    shinyBall(cr, x0 + s * 0.7, y0 + s * 0.72, s * 0.19, hex(0xd81b3c));
}

void symbolBell(cairo_t* cr, double w, double h) {
    const double s = std::min(w, h);
    const double x0 = (w - s) / 2, y0 = (h - s) / 2;
    cairo_move_to(cr, x0 + s * 0.5, y0 + s * 0.12);
    cairo_curve_to(cr, x0 + s * 0.26, y0 + s * 0.14, x0 + s * 0.26, y0 + s * 0.5, x0 + s * 0.14, y0 + s * 0.76);
    cairo_line_to(cr, x0 + s * 0.86, y0 + s * 0.76);
    cairo_curve_to(cr, x0 + s * 0.74, y0 + s * 0.5, x0 + s * 0.74, y0 + s * 0.14, x0 + s * 0.5, y0 + s * 0.12);
    cairo_close_path(cr);
    fillVertical(cr, y0 + s * 0.12, y0 + s * 0.76, hex(0xfff08a), hex(0xd99a00), true);
    setColour(cr, hex(0x7a5200));
    cairo_set_line_width(cr, s * 0.03);
    cairo_stroke(cr);
    // Drawn last so that it overlaps the rim: its top is at 0.74 s while the bell ends at 0.76 s.
    shinyBall(cr, x0 + s * 0.5, y0 + s * 0.82, s * 0.08, hex(0xd99a00));
}

void symbolLemon(cairo_t* cr, double w, double h) {
    const double s = std::min(w, h);
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    // The tilt comes before the squash, so the circle is flattened along its own short axis and
    // then leaned. The result is 0.76 s long and about 0.55 s thick, and the gradient, used under
    // the same matrix, is flattened with it.
    cairo_rotate(cr, -0.35);
    cairo_scale(cr, 1.0, 0.72);
    cairo_pattern_t* g = cairo_pattern_create_radial(-s * 0.12, -s * 0.14, s * 0.05, 0, 0, s * 0.4);
    stop(g, 0, hex(0xfffbd0));
    stop(g, 0.6, hex(0xffe02a));
    stop(g, 1, hex(0xc9a400));
    circle(cr, 0, 0, s * 0.38);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    setColour(cr, hex(0x3d8f2a));
    cairo_save(cr);
    cairo_translate(cr, w / 2 + s * 0.12, h / 2 - s * 0.3);
    cairo_scale(cr, 1.0, 0.5);
    circle(cr, 0, 0, s * 0.1);
    // The path was already transformed as it was built, so it stays a flat ellipse after the
    // matrix is restored.
    cairo_restore(cr);
    cairo_fill(cr);
}

void symbolGrapes(cairo_t* cr, double w, double h) {
    const double s = std::min(w, h);
    const double x0 = (w - s) / 2, y0 = (h - s) / 2;
    const double r = s * 0.1;
    const int rows[] = {4, 3, 2, 1};
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < rows[row]; ++k) {
            // Centres each row on the middle of the square. The row of four has offsets -1.5,
            // -0.5, 0.5 and 1.5 times 1.9 r; as that step is less than a diameter, neighbours
            // overlap slightly.
            const double cx = x0 + s * 0.5 + (k - (rows[row] - 1) / 2.0) * r * 1.9;
            const double cy = y0 + s * 0.3 + row * r * 1.7;
            shinyBall(cr, cx, cy, r, hex(0x7a2fb8));
        }
    setColour(cr, hex(0x2f7d1f));
    cairo_set_line_width(cr, s * 0.05);
    cairo_move_to(cr, x0 + s * 0.5, y0 + s * 0.2);
    cairo_line_to(cr, x0 + s * 0.56, y0 + s * 0.08);
    cairo_stroke(cr);
}

void symbolBar(cairo_t* cr, double w, double h) {
    const double s = std::min(w, h);
    const double x0 = (w - s) / 2, y0 = (h - s) / 2;
    roundedRect(cr, x0 + s * 0.08, y0 + s * 0.3, s * 0.84, s * 0.4, s * 0.08);
    fillVertical(cr, y0 + s * 0.3, y0 + s * 0.7, hex(0x3a3a48), hex(0x0d0d14), true);
    setColour(cr, hex(0xffd54a));
    cairo_set_line_width(cr, s * 0.03);
    cairo_stroke(cr);
    text(cr, "BAR", x0 + s * 0.08, y0 + s * 0.3, s * 0.84, s * 0.4, s * 0.28, hex(0xffd54a));
}

void reelSymbol(cairo_t* cr, int n, double w, double h) {
    switch (n) {
        case 1: symbolSeven(cr, w, h); break;
        case 2: symbolCherry(cr, w, h); break;
        case 3: symbolBell(cr, w, h); break;
        case 4: symbolLemon(cr, w, h); break;
        case 5: symbolGrapes(cr, w, h); break;
        // Takes 6 and also any number outside 1 to 5, so there is no number that draws nothing.
        default: symbolBar(cr, w, h); break;
    }
}

// ------------------------------------------------------------------ panels and parts

void cabinet(cairo_t* cr, double w, double h, Colour top, Colour bottom) {
    const double r = std::min(w, h) * 0.05;
    // The outline is inset by half its stroke width, so the 4 unit border fills 0 to 4 and is not
    // cut off at the box edge.
    roundedRect(cr, 2, 2, w - 4, h - 4, r);
    fillVertical(cr, 0, h, top, bottom, true);
    cairo_set_line_width(cr, 4);
    setColour(cr, hex(0xe8b84a));
    cairo_stroke(cr);
    roundedRect(cr, 9, 9, w - 18, h - 18, r * 0.8);
    setColour(cr, hex(0xffe9a8), 0.35);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void reelWindow(cairo_t* cr, double w, double h) {
    roundedRect(cr, 1, 1, w - 2, h - 2, 14);
    fillVertical(cr, 0, h, hex(0xfff1b8), hex(0xb7862a), false);
    // The inner panel is laid 8 units inside the gold one, and what stays visible of the gold
    // forms the frame. Dark ends and a flat bright middle make the panel look like a curved drum.
    roundedRect(cr, 9, 9, w - 18, h - 18, 8);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 9, 0, h - 9);
    stop(g, 0, hex(0x9a9aa6));
    stop(g, 0.18, hex(0xf7f7fb));
    stop(g, 0.82, hex(0xf7f7fb));
    stop(g, 1, hex(0x9a9aa6));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // The win line.
    setColour(cr, hex(0xd0112b), 0.55);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 12, h / 2);
    cairo_line_to(cr, w - 12, h / 2);
    cairo_stroke(cr);
}

void leverStick(cairo_t* cr, double w, double h) {
    // The corner radius is half of the 0.6 w width, which makes both ends fully round. The
    // gradient spans the whole box, so its outermost shades fall outside the stick.
    roundedRect(cr, w * 0.2, 0, w * 0.6, h, w * 0.3);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
    stop(g, 0, hex(0x6d6d78));
    stop(g, 0.45, hex(0xf2f2f7));
    stop(g, 1, hex(0x5a5a64));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void jackpotBar(cairo_t* cr, double w, double h) {
    roundedRect(cr, 1, 1, w - 2, h - 2, h * 0.3);
    fillVertical(cr, 0, h, hex(0x2a0630), hex(0x0c0110), true);
    setColour(cr, hex(0xf2c14e));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void bulbRow(cairo_t* cr, double w, double h, bool oddLit) {
    const double r = std::max(2.0, h * 0.38);
    // At least two bulbs, because the spacing below divides by count - 1. A 720 x 16 row has r
    // 6.08 and a pitch of 19.456, giving 37 bulbs; the first and last touch the box sides.
    const int count = std::max(2, static_cast<int>(w / (r * 3.2)));
    for (int i = 0; i < count; ++i) {
        const double cx = r + (w - 2 * r) * i / (count - 1);
        // Bulbs alternate, and the flag picks which half is bright: false lights 0, 2, 4 and so
        // on, true lights the others.
        const bool lit = (i % 2 == 1) == oddLit;
        shinyBall(cr, cx, h / 2, r, lit ? hex(0xffe15a) : hex(0x7a5a20));
    }
}

void lightRing(cairo_t* cr, double w, double h, bool oddLit) {
    // Bulbs have radius 5, so 6 units of inset leave one unit free at the edge. With 24 bulbs, an
    // even count, the alternation also holds where the ring closes.
    const double cx = w / 2, cy = h / 2, R = std::min(w, h) / 2 - 6;
    for (int i = 0; i < 24; ++i) {
        const double a = 2 * kPi * i / 24;
        const bool lit = (i % 2 == 1) == oddLit;
        shinyBall(cr, cx + R * std::cos(a), cy + R * std::sin(a), 5, lit ? hex(0xffe15a) : hex(0x6a4a1a));
    }
}

void wheel(cairo_t* cr, double w, double h) {
    const double cx = w / 2, cy = h / 2, R = std::min(w, h) / 2 - 2;
    circle(cr, cx, cy, R);
    setColour(cr, hex(0xc9931f));
    cairo_fill(cr);
    const Colour colours[3] = {hex(0xc2185b), hex(0x7b1fa2), hex(0x1565c0)};
    for (int i = 0; i < 15; ++i) {
        // Sector i centred on the top when the wheel is not turned; counter-clockwise on screen.
        const double mid = -kPi / 2 - i * 2 * kPi / 15;
        cairo_move_to(cr, cx, cy);
        // Starting from the centre, the arc adds the first straight side and closing adds the
        // second. Each of the 15 sectors spans 24 degrees, so sector 1 is centred at -114 degrees,
        // left of the top; the missing 8 units of radius show the gold disc as a rim.
        cairo_arc(cr, cx, cy, R - 8, mid - kPi / 15, mid + kPi / 15);
        cairo_close_path(cr);
        setColour(cr, i == 0 ? hex(0xe65100) : colours[i % 3]);
        cairo_fill_preserve(cr);
        setColour(cr, hex(0xffe9a8));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    // The hub is drawn last to cover the point where all sector borders meet.
    circle(cr, cx, cy, R * 0.26);
    setColour(cr, hex(0xe8b84a));
    cairo_fill(cr);
}

void pointer(cairo_t* cr, double w, double h) {
    cairo_move_to(cr, w * 0.1, 0);
    cairo_line_to(cr, w * 0.9, 0);
    cairo_line_to(cr, w * 0.5, h);
    cairo_close_path(cr);
    fillVertical(cr, 0, h, hex(0xff5252), hex(0x9a0007), true);
    setColour(cr, hex(0xffe9a8));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void betPlate(cairo_t* cr, double w, double h, bool mark) {
    roundedRect(cr, 2, 2, w - 4, h - 4, h * 0.3);
    // The mark is the plate's outline alone, on the same rectangle and with an empty middle, so it
    // fits around a plate of equal size.
    if (mark) {
        setColour(cr, hex(0xffe15a));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        return;
    }
    fillVertical(cr, 0, h, hex(0x5e1f7a), hex(0x2b0a3a), true);
    setColour(cr, hex(0xe8b84a));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void plusButton(cairo_t* cr, double w, double h) {
    shinyBall(cr, w / 2, h / 2, std::min(w, h) / 2 - 1, hex(0x2e9d3a));
    setColour(cr, hex(0xffffff));
    const double s = std::min(w, h);
    cairo_rectangle(cr, w / 2 - s * 0.28, h / 2 - s * 0.07, s * 0.56, s * 0.14);
    // Both strokes of the plus go into one path; under Cairo's default winding rule the square
    // where they cross stays filled.
    cairo_rectangle(cr, w / 2 - s * 0.07, h / 2 - s * 0.28, s * 0.14, s * 0.56);
    cairo_fill(cr);
}

}  // namespace

// The slot folder is tested first, and the first matching part of the base name wins. info is
// written on a match alone, so a false return leaves it as it came.
bool minigamePicture(std::string_view name, ArtInfo& info) {
    const bool slot = contains(name, "/jackpot/");
    const bool lottery = contains(name, "/lottery/");
    if (!slot && !lottery) return false;
    const size_t slash = name.find_last_of('/');
    // A slash is certain to exist here, since one of the two folder names has matched.
    const std::string_view base = name.substr(slash + 1);
    const int n = trailingNumber(base);
    auto is = [&](const char* label, int number = -1) {
        info.kind = ArtKind::Minigame;
        info.label = label;
        info.number = number;
        return true;
    };
    if (slot) {
        // A name without a number gives -1, which the clamp turns into the first symbol; a number
        // past the end becomes the last one.
        if (contains(base, "jackpot_icon")) return is("symbol", std::clamp(n, 1, 6));
        if (contains(base, "slotchip")) return is("coin", std::clamp(n, 1, 5));
        if (contains(base, "slot_bg")) return is("cabinet");
        if (contains(base, "reel_window")) return is("reel_window");
        if (contains(base, "lever_stick")) return is("stick");
        if (contains(base, "lever_ball")) return is("ball", std::clamp(n, 1, 3));
        if (contains(base, "jackpot_bar")) return is("jackpot_bar");
        if (contains(base, "light")) return is("bulbs", n);
        if (contains(base, "btn_bet")) return is("bet_plate");
        return false;  // the other buttons are ordinary buttons
    }
    if (contains(base, "lottery_bg")) return is("lottery_panel");
    if (contains(base, "turn_table")) return is("wheel");
    if (contains(base, "pointer")) return is("pointer");
    // Has to come before the plain "coin" test, which would match this name too.
    if (contains(base, "add_coin")) return is("plus");
    if (contains(base, "coin")) return is("coin", std::clamp(n, 1, 3));
    if (contains(base, "light")) return is("ring", n);
    if (contains(base, "bet_item")) return is("bet_plate");
    if (contains(base, "bet_mark")) return is("bet_mark");
    if (contains(base, "lottery_nums")) {
        // The number is left alone here, and minigameDraw has no branch for this label: the kind
        // marks it as a digit font.
        info.kind = ArtKind::DigitFont;
        info.label = "lottery";
        return true;
    }
    return false;
}

PictureSize minigameSize(const ArtInfo& info) {
    const std::string& l = info.label;
    if (l == "symbol") return {100, 100};
    if (l == "coin") return {40, 40};
    if (l == "cabinet" || l == "lottery_panel") return {760, 450};
    if (l == "reel_window") return {394, 225};
    if (l == "stick") return {12, 150};
    if (l == "ball") return {44, 44};
    if (l == "jackpot_bar") return {300, 50};
    if (l == "bulbs") return {720, 16};
    if (l == "wheel" || l == "ring") return {300, 300};
    if (l == "pointer") return {30, 44};
    if (l == "plus") return {34, 34};
    // Serves bet_plate and bet_mark, which must match in size, and also any label not listed.
    return {80, 52};
}

// An unknown label draws nothing. The numbers are clamped again before they index a colour table,
// so an ArtInfo filled in elsewhere cannot read past its end.
void minigameDraw(cairo_t* cr, const ArtInfo& info, double w, double h) {
    const std::string& l = info.label;
    if (l == "symbol") reelSymbol(cr, info.number, w, h);
    else if (l == "coin") {
        const Colour faces[] = {hex(0xf2c14e), hex(0xe0e0e8), hex(0xd98c3a), hex(0xffd54a), hex(0xb0e0ff)};
        goldCoin(cr, w, h, faces[std::clamp(info.number, 1, 5) - 1]);
    } else if (l == "cabinet") cabinet(cr, w, h, hex(0x5b0f2e), hex(0x1c0410));
    else if (l == "lottery_panel") cabinet(cr, w, h, hex(0x3b0f5b), hex(0x12041c));
    else if (l == "reel_window") reelWindow(cr, w, h);
    else if (l == "stick") leverStick(cr, w, h);
    else if (l == "ball") {
        const Colour balls[] = {hex(0x2e9d3a), hex(0x1e6fd0), hex(0xd0112b)};
        shinyBall(cr, w / 2, h / 2, std::min(w, h) / 2 - 1, balls[std::clamp(info.number, 1, 3) - 1]);
    } else if (l == "jackpot_bar") jackpotBar(cr, w, h);
    else if (l == "bulbs") bulbRow(cr, w, h, info.number == 2);
    else if (l == "ring") lightRing(cr, w, h, info.number == 2);
    else if (l == "wheel") wheel(cr, w, h);
    else if (l == "pointer") pointer(cr, w, h);
    else if (l == "bet_plate") betPlate(cr, w, h, false);
    else if (l == "bet_mark") betPlate(cr, w, h, true);
    else if (l == "plus") plusButton(cr, w, h);
}

}  // namespace engine::render::detail
