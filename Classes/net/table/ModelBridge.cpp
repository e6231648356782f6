#include "net/table/ModelBridge.h"

#include "account/FlagModel.h"
#include "engine/Log.h"
#include "lobby/HallManager.h"

namespace model_bridge {

namespace {
void notWiredOnce(bool& warned, const char* name) {
    if (warned) return;
    warned = true;
    ENGINE_LOG_WARN("LINKS", "not wired: %s", name);
}
}  // namespace

void processFlag(int32_t event) { FlagModel::getInstance()->processFlag(event); }

int64_t getSNGCost() { return HallManager::getInstance()->getSNGCost(); }

int32_t currentChampionshipId() {
    static bool warned = false;
    notWiredOnce(warned, "ChampionshipManager::getCurrentChampionshipId");
    return -1;
}

}  // namespace model_bridge
