#pragma once
// The shop's procedural pictures (internal): the shop's backdrop, a product
// tile, the discount and double-chips badges and the baht mark. Each draws
// into the box (0, 0)-(w, h), y down.
#include <cairo.h>

#include <string>
#include <vector>

#include "engine/render/ArtProvider.h"

namespace engine::render::detail {

// Fills `info` and answers true when the name is one of the shop's pictures.
bool classifyShopPicture(const std::vector<std::string>& baseWords, ArtInfo& info);
PictureSize shopPictureSize(const std::string& which);
void shopPicture(cairo_t* cr, const std::string& which, double w, double h);

}  // namespace engine::render::detail
