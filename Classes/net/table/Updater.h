#pragma once
// The per-frame pump: one engine node, updated every frame on the game thread
// from start() (the application's creation) to stop() or exit. Each frame it
// hands the game thread, in this order: host callbacks; the gateway's finished
// replies, then the commands queued since the last frame (so a reply's
// follow-up command leaves in the same frame); the socket client's messages
// and connection errors; finished downloads, redirects and uploads; the
// store's update.
//
// The node is in no scene, so it is scheduled on the director's scheduler
// directly (a node outside the running scene would be paused).
#include "common/NamedLink.h"
#include "engine/Node.h"

class Updater : public engine::Node {
public:
    static Updater* getInstance();

    // The steps a test may replace, and those whose owners the app wires in.
    struct Links {
        Links();
        // DownLoadManager, RedirectManager and UploadManager ::handleResponseInGLThread()
        NamedLink<void()> deliverTransfers{"TransferManagers::handleResponseInGLThread"};
        // IAPManager::update()
        NamedLink<void()> updateStore{"IAPManager::update"};
    };
    static Links& links();

    void start();
    void stop();
    bool isStarted() const { return started_; }

    // One frame of the pump.
    void update(float dt) override;

private:
    Updater() = default;

    bool started_ = false;
};
