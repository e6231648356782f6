#pragma once
// The table scene's procedural pictures (internal): the chat and hand-record
// buttons at the bottom left. Each draws into the box (0, 0)-(w, h), y down.
#include <cairo.h>

#include <string>

namespace engine::render::detail {

bool isTableIcon(const std::string& which);
// False when `which` is not a table icon.
bool tableIcon(cairo_t* cr, const std::string& which, double w, double h);

}  // namespace engine::render::detail
