#pragma once
// Shared pieces of the sign-in tests: a fresh writable folder (stored
// settings), a host that records what the client asks of it, and the
// notifications the gateway posts, recorded instead of sent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "account/AccountLinks.h"
#include "engine/FileUtils.h"
#include "engine/Settings.h"
#include "host/HostBridge.h"
#include "host/HostPlatform.h"
#include "net/gateway/GatewayLinks.h"
#include "net/gateway/RequestController.h"
#include "support/TempDir.h"

namespace login_support {

class WritableFolder {
public:
    WritableFolder() {
        engine::FileUtils::getInstance()->setWritablePath(dir_.path());
        engine::Settings::getInstance()->reload();
    }
    const std::string& path() const { return dir_.path(); }

private:
    testsupport::TempDir dir_{"vp-login"};
};

// Records every call; answers the device id.
class RecordingHost : public HostPlatform {
public:
    std::optional<std::string> invoke(std::string_view, std::string_view method, std::string_view arg) override {
        calls.emplace_back(std::string(method), std::string(arg));
        if (method == "getDeviceId") return deviceId;
        return std::string();
    }
    // The methods called, in order, without the device and catalogue reads.
    std::vector<std::string> signInCalls() const {
        std::vector<std::string> out;
        for (const auto& [m, a] : calls)
            if (m != "getDeviceId" && m != "getChargeIdData") out.push_back(a.empty() ? m : m + " " + a);
        return out;
    }
    std::string deviceId = "host-device";
    std::vector<std::pair<std::string, std::string>> calls;
};

inline std::shared_ptr<RecordingHost> installHost() {
    auto host = std::make_shared<RecordingHost>();
    HostBridge::setHost(host);
    return host;
}

// "name" or "name=value" of every notification the gateway side posted.
inline std::vector<std::string>& posted() {
    static std::vector<std::string> names;
    return names;
}

inline void recordNotifications() {
    posted().clear();
    GatewayLinks links = GatewayLinks::defaults();
    auto forward = links.postNotification;
    links.postNotification = [forward](const std::string& name, std::optional<int32_t> value) {
        posted().push_back(value ? name + "=" + std::to_string(*value) : name);
        forward(name, value);
    };
    RequestController::getInstance()->setLinks(links);
}

}  // namespace login_support
