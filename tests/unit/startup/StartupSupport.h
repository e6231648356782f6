#pragma once
// A temporary writable folder for the stored settings and crash reports.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/FileUtils.h"

namespace startup_support {

class WritableFolder {
public:
    WritableFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vp-startup-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern + "/";
        engine::FileUtils::getInstance()->setWritablePath(path_);
    }
    ~WritableFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    WritableFolder(const WritableFolder&) = delete;
    WritableFolder& operator=(const WritableFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace startup_support
