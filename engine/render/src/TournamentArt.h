#pragma once
// The tournaments' procedural pictures (internal): the championship screen's
// backdrop and the medals of the rank list and the sit-and-go result. Each
// draws into the box (0, 0)-(w, h), y down.
#include <cairo.h>

#include <string>
#include <vector>

#include "engine/render/ArtProvider.h"

namespace engine::render::detail {

// tour_bg; tour_medal_live_<1..3>, tour_medal_over_<1..3>, tour_result_medal_<1..4>.
bool classifyTournamentPicture(const std::vector<std::string>& baseWords, const std::vector<int>& numbers,
                               ArtInfo& info);
PictureSize tournamentPictureSize(const ArtInfo& info);
void tournamentPicture(cairo_t* cr, const ArtInfo& info, double w, double h);

}  // namespace engine::render::detail
