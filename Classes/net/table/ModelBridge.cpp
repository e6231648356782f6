#include "net/table/ModelBridge.h"

namespace model_bridge {

void processFlag(int32_t) {}

int64_t getSNGCost() { return 0; }

int32_t currentChampionshipId() { return -1; }

}  // namespace model_bridge
