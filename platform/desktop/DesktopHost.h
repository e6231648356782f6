#pragma once
// The desktop host: what the phone's host application does for the client,
// done the way a desktop user expects. Implements the client's host
// interface; register it with HostBridge at start-up (install()).
//
// Calls arrive on the game thread. Network work (e-mail sign-in, sandbox
// purchases) runs on the host's worker thread, whose answers reach the
// client through its callback entry points, which queue them for the game
// thread.
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Settings.h"
#include "host/HostPlatform.h"
#include "platform/desktop/AccountPlatformClient.h"
#include "platform/desktop/ClientCallbacks.h"
#include "platform/desktop/DesktopHostConfig.h"
#include "platform/desktop/DesktopSignIn.h"
#include "platform/desktop/DesktopStore.h"
#include "platform/desktop/DesktopUtils.h"
#include "platform/desktop/Worker.h"

namespace desktop {

class DesktopHost : public HostPlatform {
public:
    DesktopHost(DesktopHostConfig config, std::shared_ptr<ClientCallbacks> callbacks);
    ~DesktopHost() override;

    // Makes a host answering the client's real entry points (screenshots by
    // the engine's renderer unless the config names another source),
    // registers it with HostBridge and hands over the install referrer once.
    static std::shared_ptr<DesktopHost> install(DesktopHostConfig config);

    std::optional<std::string> invoke(std::string_view cls, std::string_view method,
                                      std::string_view arg) override;

    // Hands the configured install referrer to the client unless an earlier
    // run already did.
    void deliverReferrerOnce();

    // The notice the app should draw now, if any.
    std::optional<std::string> currentToast() const { return utils_.currentToast(); }
    // Where the last screenshot went (empty before the first).
    std::string lastScreenshot() const;
    // True when the worker has finished everything posted, within `timeout`.
    bool waitIdle(std::chrono::milliseconds timeout) { return worker_->waitIdle(timeout); }

    const DesktopHostConfig& config() const { return config_; }

private:
    using Method = std::function<std::string(std::string_view arg)>;
    void registerMethods();
    std::string takeShot();
    void pickPhoto(const std::string& folder);

    DesktopHostConfig config_;
    std::shared_ptr<ClientCallbacks> callbacks_;
    engine::Settings store_;
    AccountPlatformClient platform_;
    DesktopUtils utils_;
    std::map<std::string, Method, std::less<>> methods_;
    mutable std::mutex shotMutex_;
    std::string lastScreenshot_;
    std::unique_ptr<DesktopSignIn> signIn_;
    std::unique_ptr<DesktopStore> shop_;
    // Last: destroyed first, so no task outlives what it uses.
    std::unique_ptr<Worker> worker_;
};

}  // namespace desktop
