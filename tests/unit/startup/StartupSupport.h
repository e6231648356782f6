#pragma once
// A temporary writable folder for the stored settings and crash reports.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/FileUtils.h"
#include "support/TempDir.h"

namespace startup_support {

class WritableFolder {
public:
    WritableFolder() { engine::FileUtils::getInstance()->setWritablePath(dir_.path()); }
    const std::string& path() const { return dir_.path(); }

private:
    testsupport::TempDir dir_{"vp-startup"};
};

}  // namespace startup_support
