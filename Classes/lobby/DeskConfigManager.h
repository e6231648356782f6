#pragma once
// The desk configurations of the signed-in player, by desk type, from the
// sign-in reply until sign-out. Game thread only.
#include <cstdint>
#include <map>
#include <memory>

#include "lobby/DeskConfig.h"

class DeskConfigManager {
public:
    static DeskConfigManager* getInstance();

    // Empties the store, then adds the placeholder type 0 with every value 0.
    void init();
    // Takes ownership. A desk type already present keeps its first configuration.
    void addDeskConfig(DeskConfig* config);
    // The configuration, or null.
    DeskConfig* getDeskConfig(int32_t deskType) const;
    void clearConfigs();
    size_t size() const { return configs_.size(); }

private:
    DeskConfigManager() = default;
    std::map<int32_t, std::unique_ptr<DeskConfig>> configs_;
};
