#include "TournamentArt.h"

#include <algorithm>
#include <cmath>

#include "Procedural.h"

namespace engine::render::detail {

namespace {

bool has(const std::vector<std::string>& words, const char* w) {
    return std::find(words.begin(), words.end(), w) != words.end();
}

// Gold, silver, bronze, and a blue rosette for everyone else.
Colour metal(int place, double shade) {
    static const unsigned light[] = {0xffe27a, 0xf2f4f8, 0xf0b27a, 0x8ec5ff};
    static const unsigned deep[] = {0xb07a12, 0x8a94a6, 0x8a4a1c, 0x1f4f9a};
    const int i = std::clamp(place, 1, 4) - 1;
    return mix(hex(light[i]), hex(deep[i]), shade);
}

void backdrop(cairo_t* cr, double w, double h) {
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h * 0.4, h * 0.05, w / 2, h * 0.5, w * 0.75);
    stop(g, 0, hex(0x1d3f7a));
    stop(g, 0.55, hex(0x0f2148));
    stop(g, 1, hex(0x060d1f));
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Light rays from behind the title.
    cairo_save(cr);
    cairo_translate(cr, w / 2, h * 0.08);
    for (int i = 0; i < 18; ++i) {
        const double a0 = kPi * i / 9, a1 = a0 + kPi / 30;
        cairo_move_to(cr, 0, 0);
        cairo_arc(cr, 0, 0, w, a0, a1);
        cairo_close_path(cr);
    }
    cairo_set_source_rgba(cr, 1, 0.9, 0.55, 0.05);
    cairo_fill(cr);
    cairo_restore(cr);
    // The title band and its gold rule.
    cairo_rectangle(cr, 0, 0, w, h * 0.12);
    fillVertical(cr, 0, h * 0.12, hex(0x18336a), hex(0x0c1a3a), false);
    setColour(cr, hex(0xe8c060));
    cairo_rectangle(cr, 0, h * 0.12 - 2, w, 2);
    cairo_fill(cr);
}

void ribbon(cairo_t* cr, double cx, double top, double r, Colour a, Colour b) {
    for (int side = -1; side <= 1; side += 2) {
        cairo_move_to(cr, cx + side * r * 0.15, top);
        cairo_line_to(cr, cx + side * r * 0.75, top);
        cairo_line_to(cr, cx + side * r * 0.35, top + r * 1.3);
        cairo_line_to(cr, cx + side * r * 0.05, top + r * 1.1);
        cairo_close_path(cr);
        setColour(cr, side < 0 ? a : b);
        cairo_fill(cr);
    }
}

// A medal with its place, on a ribbon or without, with a laurel ring or without.
void medal(cairo_t* cr, int place, bool withRibbon, bool laurel, double w, double h) {
    const double s = std::min(w, h);
    const double cx = w / 2;
    const double r = withRibbon ? s * 0.32 : s * 0.44;
    const double cy = withRibbon ? h - r - s * 0.06 : h / 2;
    if (withRibbon) ribbon(cr, cx, s * 0.02, r, hex(0xc0282d), hex(0x1d4fa8));
    // Shadow, rim, face.
    cairo_arc(cr, cx + s * 0.02, cy + s * 0.03, r, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_pattern_t* g = cairo_pattern_create_linear(cx - r, cy - r, cx + r, cy + r);
    stop(g, 0, metal(place, 0.0));
    stop(g, 0.5, metal(place, 0.35));
    stop(g, 1, metal(place, 0.8));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_arc(cr, cx, cy, r * 0.78, 0, 2 * kPi);
    cairo_pattern_t* f = cairo_pattern_create_linear(cx, cy - r, cx, cy + r);
    stop(f, 0, metal(place, 0.15));
    stop(f, 1, metal(place, 0.55));
    cairo_set_source(cr, f);
    cairo_fill(cr);
    cairo_pattern_destroy(f);
    if (laurel) {
        // Leaves around the face.
        setColour(cr, metal(place, 0.75), 0.9);
        for (int i = 0; i < 14; ++i) {
            const double a = kPi * 0.62 + i * (kPi * 1.76 / 13);
            if (i == 7) continue;
            cairo_save(cr);
            cairo_translate(cr, cx + std::cos(a) * r * 0.88, cy + std::sin(a) * r * 0.88);
            cairo_rotate(cr, a + kPi / 2);
            cairo_scale(cr, 1, 0.45);
            cairo_arc(cr, 0, 0, r * 0.13, 0, 2 * kPi);
            cairo_restore(cr);
            cairo_fill(cr);
        }
    }
    // A shine, then the place (a star for the blue rosette).
    cairo_save(cr);
    cairo_arc(cr, cx, cy, r * 0.78, 0, 2 * kPi);
    cairo_clip(cr);
    cairo_arc(cr, cx - r * 0.3, cy - r * 0.45, r * 0.7, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
    cairo_fill(cr);
    cairo_restore(cr);
    if (place >= 4) {
        starPath(cr, cx, cy, r * 0.5);
        setColour(cr, hex(0xffffff), 0.92);
        cairo_fill(cr);
        return;
    }
    const Colour ink = place == 2 ? hex(0x3a4455) : mix(metal(place, 1.0), hex(0x000000), 0.45);
    text(cr, std::to_string(place), cx - r, cy - r * 0.75, 2 * r, 1.5 * r, r * 1.0, ink);
}

}  // namespace

bool classifyTournamentPicture(const std::vector<std::string>& w, const std::vector<int>& numbers, ArtInfo& info) {
    if (!has(w, "tour")) return false;
    if (has(w, "medal")) {
        info.kind = ArtKind::Tournament;
        info.label = has(w, "result") ? "result" : has(w, "over") ? "over" : "live";
        info.number = numbers.empty() ? 4 : std::clamp(numbers.back(), 1, 4);
        return true;
    }
    if (has(w, "bg") || has(w, "backdrop")) {
        info.kind = ArtKind::Tournament;
        info.label = "backdrop";
        return true;
    }
    return false;
}

PictureSize tournamentPictureSize(const ArtInfo& info) {
    if (info.label == "backdrop") return {800, 480};
    if (info.label == "result") return {80, 80};
    return {40, 40};
}

void tournamentPicture(cairo_t* cr, const ArtInfo& info, double w, double h) {
    if (info.label == "backdrop") backdrop(cr, w, h);
    else if (info.label == "result") medal(cr, info.number, true, info.number <= 3, w, h);
    else if (info.label == "over") medal(cr, info.number, true, false, w, h);
    else medal(cr, info.number, false, false, w, h);
}

}  // namespace engine::render::detail
