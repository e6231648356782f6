#pragma once
// The few calls the table messages make into models of other areas that are
// (flags, lobby, championship). Each forwards to its owner once that exists;
// until then it answers as if the feature were idle.
#include <cstdint>

namespace model_bridge {

// FlagModel::processFlag: a change flag pushed by the table server.
void processFlag(int32_t event);
// HallManager::getSNGCost: the entry cost of the sit-and-go being joined.
int64_t getSNGCost();
// The current championship's desk type, or -1 when none is known.
int32_t currentChampionshipId();

}  // namespace model_bridge
