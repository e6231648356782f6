/*
 * Owns the desk configurations in a map keyed by desk type; pointers from getDeskConfig dangle
 * after init or clearConfigs.
 */
#include "lobby/DeskConfigManager.h"

DeskConfigManager* DeskConfigManager::getInstance() {
    static DeskConfigManager instance;
    return &instance;
}

void DeskConfigManager::init() {
    configs_.clear();
    addDeskConfig(new DeskConfig(0, 0, 0, 0.f, 0));
}

void DeskConfigManager::addDeskConfig(DeskConfig* config) {
    std::unique_ptr<DeskConfig> owned(config);
    if (!owned) return;
    // For a type already present nothing is inserted, and the new object is freed with its
    // unique_ptr.
    configs_.emplace(owned->getDeskType(), std::move(owned));
}

DeskConfig* DeskConfigManager::getDeskConfig(int32_t deskType) const {
    auto it = configs_.find(deskType);
    return it == configs_.end() ? nullptr : it->second.get();
}

void DeskConfigManager::clearConfigs() { configs_.clear(); }
