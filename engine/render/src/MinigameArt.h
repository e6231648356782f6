#pragma once
// The mini-games' procedural pictures (internal): the slot machine's reel
// symbols, coins, cabinet, reel window, lever, jackpot bar and lights, and the
// lottery's wheel, pointer, coins, panel and lights. Each draws into the box
// (0, 0)-(w, h), y down.
#include <cairo.h>

#include <string_view>

#include "engine/render/ArtProvider.h"

namespace engine::render::detail {

// Classifies a picture of the jackpot/ or lottery/ folders; false for any other.
bool minigamePicture(std::string_view name, ArtInfo& info);
PictureSize minigameSize(const ArtInfo& info);
void minigameDraw(cairo_t* cr, const ArtInfo& info, double w, double h);

}  // namespace engine::render::detail
