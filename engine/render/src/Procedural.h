#pragma once
// Procedural pictures of the art provider (internal).
#include <cairo.h>

#include <string>

#include "engine/render/ArtProvider.h"

namespace engine::render::detail {

// The size a procedural picture is drawn at when nothing else is asked.
PictureSize proceduralSize(const ArtInfo& info, const std::string& name);

// Draws the picture into the box (0, 0)-(w, h) of `cr`, y down.
void drawProcedural(cairo_t* cr, const ArtInfo& info, const std::string& name, double w, double h);

// A rounded rectangle path.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

// A suit symbol centred on (cx, cy), `size` high. Fills with the current source.
void suitPath(cairo_t* cr, int suit, double cx, double cy, double size);

}  // namespace engine::render::detail
