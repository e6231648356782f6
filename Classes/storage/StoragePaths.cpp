/*
 * Resolves the storage root under the host's external path once per process and names the cache
 * folders beneath it. folderPath builds full paths on that cached root, while the folder list
 * handed to the host for creation stays relative to the external path.
 */
#include "storage/StoragePaths.h"

#include <mutex>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "host/HostCalls.h"
#include "storage/StorageConstants.h"

namespace {

constexpr const char* kTag = "STORAGE";

}  // namespace

std::string StoragePaths::getStorageRoot() {
    static std::once_flag once;
    static std::string root;
    // Concurrent first callers wait here for one computation. Afterwards root is only read, so a
    // later change in the host's answer has no effect.
    std::call_once(once, [] {
        std::string external = OSUtils::getExternalPath();
        if (external.empty()) {
            // Without a host answer the files would land in whatever folder
            // the process was started from.
            external = engine::FileUtils::getInstance()->getWritablePath();
            ENGINE_LOG_WARN(kTag, "host gave no external path; using %s", external.c_str());
        }
        // The main path is appended without a separator, so "/sdcard" has to become "/sdcard/"
        // first.
        if (external.back() != '/') {
            external.push_back('/');
        }
        root = external + Constants::ANDROID_PATH_MAIN;
        ENGINE_LOG_INFO(kTag, "using external path: %s", root.c_str());
    });
    return root;
}

nlohmann::ordered_json StoragePaths::cacheFolders() {
    const std::string main = Constants::ANDROID_PATH_MAIN;
    // Because each entry is a pair starting with a string, the library builds an object here, not
    // an array.
    return nlohmann::ordered_json{
        {"fb", main + Constants::FOLDER_FACEBOOK},
        {"custom", main + Constants::FOLDER_CUSTOM},
        {"gift", main + Constants::FOLDER_GIFT},
        {"taskIcon", main + Constants::FOLDER_TASK},
        {"post", main + Constants::FOLDER_POST},
        {"cover", main + Constants::FOLDER_COVER},
        {"message", main + Constants::FOLDER_MESSAGE},
        {"disable", main + Constants::FOLDER_DISABLE},
        {"festival", main + Constants::FOLDER_FESTIVAL},
        {"collection", main + Constants::FOLDER_COLLECTION},
        {"predownload", main + Constants::FOLDER_PREDOWNLOAD},
    };
}

void StoragePaths::createCacheFolders() { OSUtils::mkAllDirs(cacheFolders()); }

std::string StoragePaths::folderPath(const char* folder) { return getStorageRoot() + folder; }
