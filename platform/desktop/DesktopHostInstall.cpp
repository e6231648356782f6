// Kept apart from DesktopHost.cpp: this is what ties the host to the client's
// real entry points and to the renderer, which a program that only drives
// the host (a test) does not link.
#include "engine/render/Renderer.h"
#include "host/HostBridge.h"
#include "platform/desktop/DesktopHost.h"

namespace desktop {

std::shared_ptr<DesktopHost> DesktopHost::install(DesktopHostConfig config) {
    if (!config.screenshot) {
        config.screenshot = [](const std::string& path) {
            return engine::render::takeScreenshot(path);
        };
    }
    auto host = std::make_shared<DesktopHost>(std::move(config), nativeClientCallbacks());
    HostBridge::setHost(host);
    host->deliverReferrerOnce();
    return host;
}

}  // namespace desktop
