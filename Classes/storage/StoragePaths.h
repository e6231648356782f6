#pragma once
// The storage root on the host's external storage and the cache folders
// under it. Game thread only.
#include <string>

#include <nlohmann/json.hpp>

class StoragePaths {
public:
    // The host's external path followed by "velmoria/VelmoriaPoker/", asked
    // once per process and kept. Ends with '/'.
    static std::string getStorageRoot();

    // {folder key: path relative to the host's external path} of every
    // cache folder, in the order the host creates them.
    static nlohmann::ordered_json cacheFolders();
    // Asks the host to create every cache folder (start-up).
    static void createCacheFolders();

    // The storage root followed by `folder` (one of the Constants::FOLDER_*).
    static std::string folderPath(const char* folder);
};
