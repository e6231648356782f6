#pragma once
// The per-frame pump: one engine node, updated every frame on the game thread
// from start() (the application's creation) to stop() or exit. Each frame it
// hands the game thread, in this order: host callbacks; the gateway's finished
// replies and the commands queued since the last frame; the socket client's
// messages and connection errors; finished downloads, redirects and uploads;
// the store's update.
//
// The node is in no scene, so it is scheduled on the director's scheduler
// directly (a node outside the running scene would be paused).
#include "engine/Node.h"

class Updater : public engine::Node {
public:
    static Updater* getInstance();

    void start();
    void stop();
    bool isStarted() const { return started_; }

    // One frame of the pump.
    void update(float dt) override;

private:
    Updater() = default;

    // Steps that belong to other parts of the client; each stays empty until
    // the feature it names exists.
    static void pumpHostCallbacks();
    // RequestController::handleResponsesInGLThread()
    static void pumpGatewayReplies();
    // RequestController::sendCommandsAsync()
    static void pumpGatewaySends();
    // DownLoadManager, RedirectManager and UploadManager ::handleResponseInGLThread()
    static void pumpTransfers();
    // IAPManager::update()
    static void pumpStore();

    bool started_ = false;
};
