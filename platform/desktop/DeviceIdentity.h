#pragma once
// The desktop's device id: 32 lower-case hexadecimal digits made once from
// libsodium's random source and kept in "device_id" (mode 0600) in the
// host's folder, so a guest keeps its account across restarts.
#include <string>

namespace desktop {

class DeviceIdentity {
public:
    static constexpr const char* kFileName = "device_id";

    // The stored id, or a new one stored now. A damaged file is logged and
    // replaced. Empty only when no id could be stored.
    static std::string loadOrCreate(const std::string& hostDataDir);
};

}  // namespace desktop
