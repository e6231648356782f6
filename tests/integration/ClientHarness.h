#pragma once
// The client core against the reference servers, in one process: the servers
// on OS ports, the desktop host, the real singletons, no window. Time is
// stepped frame by frame; while a frame waits for the network the harness
// blocks on the gateway's result queue for at most a few milliseconds, so
// nothing depends on sleeping the right amount.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EmbeddedServers.h"
#include "account/ClientWiring.h"
#include "app/AppDelegate.h"
#include "common/ClientConfig.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Node.h"
#include "engine/Settings.h"
#include "host/HostBridge.h"
#include "storage/LocalDataManager.h"
#include "net/gateway/RequestController.h"
#include "net/transfer/Transfers.h"
#include "platform/desktop/DesktopHost.h"
#include "support/TempDir.h"

namespace e2e {

constexpr float kFrame = 1.0f / 60;
constexpr int64_t kStartingMoney = 20000;

class ClientHarness {
public:
    // With `steppedClock` every reader of engine::clock() (client and servers)
    // sees time move by one frame per frame() and stand still otherwise, so
    // polls and timers count stepped seconds instead of the machine's.
    explicit ClientHarness(const devserver::TableServerOptions& table = {}, bool steppedClock = false) {
        if (steppedClock) {
            const engine::SystemClock system;
            engine::ManualClock& c = steppedClockInstance();
            c.setWallMillis(system.wallMillis());
            c.advanceMonotonicMicros(system.monotonicMicros() - c.monotonicMicros());
            wallStart_ = c.wallMillis();
            monoStart_ = c.monotonicMicros();
            clockScope_.emplace(c);
        }
        engine::FileUtils::getInstance()->setWritablePath(dir_);
        engine::Settings::getInstance()->reload();
        // No posters unless a test adds its own: they would cover the lobby.
        serversUp_ = servers_.start(dir_ + "devserver.db", table, kStartingMoney, 0, false);
        if (!serversUp_) return;

        ClientConfig config;
        config.gatewayUrl = servers_.gatewayUrl();
        config.pictureHost = servers_.baseUrl();
        config.uploadUrl = servers_.baseUrl() + "/icon/Upload.php";
        config.graphBase = servers_.baseUrl() + "/graph/";
        ClientConfig::set(config);

        desktop::DesktopHostConfig host = desktop::DesktopHostConfig::defaults();
        host.hostDataDir = dir_ + "host/";
        host.externalPath = dir_ + "external/";
        host.accountBaseUrl = servers_.baseUrl();
        host.screenshot = [](const std::string&) { return false; };
        host.photoChooser = [this] { return photo_; };
        hostConfig_ = host;
        host_ = desktop::DesktopHost::install(host);

        ClientWiring::wire();
        AppDelegate::nativeInit(800, 480);
    }

    ~ClientHarness() {
        Transfers::stopAll();
        HostBridge::setHost(nullptr);
        host_.reset();
        oldHosts_.clear();
        servers_.stop();
    }

    bool serversUp() const { return serversUp_; }
    const std::string& dir() const { return dir_; }
    // What the photo picker hands over next (empty: the player cancels).
    void setPhoto(const std::string& path) { photo_ = path; }
    // Another device from now on: its own host files and device id, and the
    // client's remembered device id forgotten (a fresh install). The storage
    // (picture caches) stays where it was.
    void switchDevice(const std::string& name) {
        LocalDataManager::getInstance()->saveDeviceID("");
        desktop::DesktopHostConfig host = hostConfig_;
        host.hostDataDir = dir_ + "host-" + name + "/";
        oldHosts_.push_back(host_);
        host_ = desktop::DesktopHost::install(host);
    }
    app::EmbeddedServers& servers() { return servers_; }

    // One frame, then a short bounded wait for a gateway reply.
    void frame() {
        if (clockScope_) {
            engine::ManualClock& c = steppedClockInstance();
            c.advanceMonotonicMicros(kFrameMicros);
            c.setWallMillis(wallStart_ + (c.monotonicMicros() - monoStart_) / 1000);
        }
        engine::Director::getInstance()->mainLoop(kFrame);
        ++frames_;
        RequestController::getInstance()->waitForResults(1, std::chrono::milliseconds(2));
    }
    // Frames until `done` holds or `budget` frames have run.
    bool stepUntil(const std::function<bool()>& done, long budget = 60L * 120) {
        for (long i = 0; i < budget; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    long frames() const { return frames_; }
    // With the stepped clock: the wall clock jumps by `ms` (a day later, say);
    // client and servers read the same clock.
    void advanceWall(int64_t ms) {
        if (!clockScope_) return;
        wallStart_ += ms;
        engine::ManualClock& c = steppedClockInstance();
        c.setWallMillis(wallStart_ + (c.monotonicMicros() - monoStart_) / 1000);
    }

    // A tap through the engine's touch path at the node's anchor.
    static void tap(const engine::Node* node) { tapAt(node->convertToWorldSpaceAR(engine::Vec2(0, 0))); }
    // A tap at the middle of the node's content (cells, whose anchor is a corner).
    static void tapCentre(const engine::Node* node) {
        const engine::Size size = node->getContentSize();
        tapAt(node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
    }
    static void tapAt(engine::Vec2 at) {
        auto* director = engine::Director::getInstance();
        director->injectTouchBegan(1, at);
        director->injectTouchEnded(1, at);
    }
    // A drag from one point to another, delivered over the next frames.
    static void dragAt(engine::Vec2 from, engine::Vec2 to) {
        auto* director = engine::Director::getInstance();
        director->injectTouchBegan(1, from);
        director->injectTouchMoved(1, to);
        director->injectTouchEnded(1, to);
    }

private:
    static constexpr int64_t kFrameMicros = 16'667;
    // Lives to the end of the process: threads that outlast the harness may
    // still read it after the previous clock was put back.
    static engine::ManualClock& steppedClockInstance() {
        static engine::ManualClock clock;
        return clock;
    }

    // Declared first: the folder goes last, after the servers closed their database.
    testsupport::TempDir tempDir_{"vp-e2e"};
    // Put back after the servers and the host stopped.
    std::optional<engine::ScopedClock> clockScope_;
    int64_t wallStart_ = 0;
    int64_t monoStart_ = 0;
    const std::string dir_ = tempDir_.path();
    app::EmbeddedServers servers_;
    bool serversUp_ = false;
    std::shared_ptr<desktop::DesktopHost> host_;
    std::vector<std::shared_ptr<desktop::DesktopHost>> oldHosts_;
    desktop::DesktopHostConfig hostConfig_;
    std::string photo_;
    long frames_ = 0;
};

}  // namespace e2e
