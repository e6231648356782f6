#pragma once
// Procedural pictures of the art provider (internal).
#include <cairo.h>

#include <algorithm>
#include <string>

#include "engine/render/ArtProvider.h"

namespace engine::render::detail {

// The size a procedural picture is drawn at when nothing else is asked.
PictureSize proceduralSize(const ArtInfo& info, const std::string& name);

// Draws the picture into the box (0, 0)-(w, h) of `cr`, y down.
void drawProcedural(cairo_t* cr, const ArtInfo& info, const std::string& name, double w, double h);

// Draws one cell (w x h) of a digit font that has no file: `glyph` is the
// text of the cell's character (ArtProvider::glyphText), `name` the atlas.
void drawGlyph(cairo_t* cr, const ArtInfo& info, const std::string& name, const std::string& glyph, double w,
               double h);

// The glyph text of a digit font's character when no map is registered.
std::string defaultGlyphText(const ArtInfo& font, char c);

// ---------------------------------------------------------------- painting kit
// Shared by the pictures of Procedural.cpp and LobbyArt.cpp.

constexpr double kPi = 3.14159265358979323846;

struct Colour {
    double r, g, b;
};

inline Colour hex(unsigned v) {
    return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
}

inline Colour mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

inline void setColour(cairo_t* cr, Colour c, double alpha = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

inline void stop(cairo_pattern_t* p, double at, Colour c, double alpha = 1.0) {
    cairo_pattern_add_color_stop_rgba(p, at, c.r, c.g, c.b, alpha);
}

inline Rgba toRgba(Colour c, double alpha = 1.0) {
    auto b = [](double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); };
    return {b(c.r), b(c.g), b(c.b), b(alpha)};
}

// Fills the current path with a top-to-bottom gradient between y0 and y1.
inline void fillVertical(cairo_t* cr, double y0, double y1, Colour top, Colour bottom, bool preserve) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    stop(g, 0, top);
    stop(g, 1, bottom);
    cairo_set_source(cr, g);
    if (preserve) cairo_fill_preserve(cr);
    else cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// Text centred in a box, y down; shrunk to the box's width when wider.
void text(cairo_t* cr, const std::string& s, double x, double y, double w, double h, double size, Colour c,
          bool bold = true, const char* font = "DejaVu Sans", double alpha = 1.0);

// A rounded rectangle path.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

// A suit symbol centred on (cx, cy), `size` high. Fills with the current source.
void suitPath(cairo_t* cr, int suit, double cx, double cy, double size);

// A five-pointed star path centred on (cx, cy).
void starPath(cairo_t* cr, double cx, double cy, double r);

// A whole card face, for pictures that show cards.
void paintCardFace(cairo_t* cr, int suit, int rank, double w, double h);

}  // namespace engine::render::detail
