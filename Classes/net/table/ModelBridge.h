#pragma once
// The few calls the table messages make into models of other areas (flags,
// lobby, championship). Each forwards to its owner's link; until the owner
// sets it, a call logs "not wired: <name>" once and answers as if the
// feature were idle.
#include <cstdint>

#include "common/NamedLink.h"

namespace model_bridge {

struct Links {
    // The current championship's desk type.
    NamedLink<int32_t()> currentChampionshipId{"ChampionshipManager::getCurrentChampionshipId"};
};
Links& links();

// FlagModel::processFlag: a change flag pushed by the table server.
void processFlag(int32_t event);
// HallManager::getSNGCost: the entry cost of the sit-and-go being joined.
int64_t getSNGCost();
// The current championship's desk type, or -1 when none is known.
int32_t currentChampionshipId();

}  // namespace model_bridge
