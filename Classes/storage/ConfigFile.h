#pragma once
// The global configuration's file in the private writable folder, in the
// length-prefixed JSON format. It is written to "global_cfg_tmp" and renamed
// to "global_cfg_local"; reading falls back to "global_cfg_tmp" when
// "global_cfg_local" is missing or damaged, which is what a crash between
// the write and the rename leaves. Game thread only.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

class ConfigFile {
public:
    static std::string localPath();
    static std::string tempPath();

    static bool write(const nlohmann::json& config);
    // nullopt when neither file holds a configuration.
    static std::optional<nlohmann::json> read();
};
