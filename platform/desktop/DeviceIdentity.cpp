/*
 * Returns the stored device id if it is well formed, and otherwise draws a new one from random
 * bytes and writes it first. A new id is returned only after it has been stored, so the next start
 * finds the same one. Nothing here locks, so callers must take turns, as DesktopUtils::getDeviceId
 * makes them do.
 */
#include "platform/desktop/DeviceIdentity.h"

#include <sodium.h>
#include <sys/stat.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace desktop {

namespace {

constexpr const char* kTag = "DESKTOP";
constexpr size_t kIdBytes = 16;

// Upper-case digits are refused too, matching what sodium_bin2hex writes.
bool wellFormed(const std::string& id) {
    if (id.size() != kIdBytes * 2) {
        return false;
    }
    for (char c : id) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') {
        dir.push_back('/');
    }
    return dir;
}

}  // namespace

std::string DeviceIdentity::loadOrCreate(const std::string& hostDataDir) {
    auto* files = engine::FileUtils::getInstance();
    const std::string dir = withSlash(hostDataDir);
    const std::string path = dir + kFileName;

    if (auto stored = files->readFile(path)) {
        std::string id = *stored;
        // The file is written with a line end, which would make 33 characters and fail the length
        // check.
        while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) {
            id.pop_back();
        }
        if (wellFormed(id)) {
            ::chmod(path.c_str(), 0600);  // in case someone widened it
            return id;
        }
        ENGINE_LOG_WARN(kTag, "device id file %s is damaged; making a new id", path.c_str());
    }

    // Must precede randombytes_buf. A repeated call returns 1, so only a negative result is a
    // failure.
    if (sodium_init() < 0) {
        ENGINE_LOG_ERROR(kTag, "no random source for the device id");
        return {};
    }
    unsigned char raw[kIdBytes];
    randombytes_buf(raw, sizeof raw);
    // 32 digits and the terminating zero.
    char hex[kIdBytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
    const std::string id(hex);

    files->createDirectory(dir, 0700);
    engine::WriteOptions options;
    options.mode = 0600;
    if (!files->writeFileAtomically(path, id + "\n", options)) {
        ENGINE_LOG_ERROR(kTag, "cannot store the device id in %s", path.c_str());
        return {};
    }
    ENGINE_LOG_INFO(kTag, "made a new device id");
    return id;
}

}  // namespace desktop
