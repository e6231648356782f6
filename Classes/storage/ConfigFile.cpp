/*
 * Keeps one JSON value under a fixed pair of names in the writable folder and leaves the byte
 * format, the checks and the rename to LengthPrefixedFile.
 */
#include "storage/ConfigFile.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "storage/LengthPrefixedFile.h"
#include "storage/StorageConstants.h"

namespace {

constexpr const char* kTag = "STORAGE";

std::string inWritableFolder(const char* name) {
    return engine::FileUtils::getInstance()->getWritablePath() + name;
}

}  // namespace

std::string ConfigFile::localPath() { return inWritableFolder(Constants::CONFIG_FILENAME); }

std::string ConfigFile::tempPath() { return inWritableFolder(Constants::CONFIG_FILENAME_TMP); }

bool ConfigFile::write(const nlohmann::json& config) {
    auto* files = engine::FileUtils::getInstance();
    files->createDirectory(files->getWritablePath());
    return LengthPrefixedFile::write(localPath(), config, tempPath());
}

std::optional<nlohmann::json> ConfigFile::read() {
    if (auto config = LengthPrefixedFile::read(localPath())) {
        return config;
    }
    // Also reached when the final file exists but fails a check, as read gives nullopt for both. A
    // half-written temporary file is refused too, because its length word exceeds the bytes
    // present.
    if (auto config = LengthPrefixedFile::read(tempPath())) {
        ENGINE_LOG_INFO(kTag, "configuration read from %s", Constants::CONFIG_FILENAME_TMP);
        return config;
    }
    return std::nullopt;
}
