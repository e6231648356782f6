#pragma once
// The lobby's procedural pictures (internal): menu cells, casinos, badges,
// the buy-in slider, the speed switch, the bars, the round icon buttons and
// the gold digits. Each draws into the box (0, 0)-(w, h), y down.
#include <cairo.h>

#include <string>

#include "engine/render/ArtProvider.h"

namespace engine::render::detail {

void menuCell(cairo_t* cr, const ArtInfo& info, double w, double h);
// n 0 is the selection frame, 1..6 the casinos.
void casino(cairo_t* cr, int n, double w, double h);
void badge(cairo_t* cr, const std::string& which, double w, double h);
void slider(cairo_t* cr, const ArtInfo& info, double w, double h);
void modeSwitch(cairo_t* cr, bool rightLit, double w, double h);
void lobbyBar(cairo_t* cr, bool top, double w, double h);
// A framed velvet panel (the player's details).
void lobbyPanel(cairo_t* cr, double w, double h);
bool isLobbyIcon(const std::string& which);
// False when `which` is not a lobby icon.
bool lobbyIcon(cairo_t* cr, const std::string& which, double w, double h);
// One cell of the lobby's digit font.
void lobbyGlyph(cairo_t* cr, const std::string& glyph, double w, double h);

}  // namespace engine::render::detail
