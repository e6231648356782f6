/*
 * Forwards two calls straight to manager singletons and a third through a settable link, so this
 * code includes no championship header.
 */
#include "net/table/ModelBridge.h"

#include "account/FlagModel.h"
#include "lobby/HallManager.h"

namespace model_bridge {

// Built on first use, so an owner may set its link during static initialization.
Links& links() {
    static Links links;
    return links;
}

void processFlag(int32_t event) { FlagModel::getInstance()->processFlag(event); }

int64_t getSNGCost() { return HallManager::getInstance()->getSNGCost(); }

int32_t currentChampionshipId() {
    if (!links().currentChampionshipId.isWired()) {
        links().currentChampionshipId();  // logs that it is not wired
        return -1;
    }
    return links().currentChampionshipId();
}

}  // namespace model_bridge
