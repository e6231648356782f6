#include "net/table/Updater.h"

#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "host/HostCallbackQueue.h"
#include "net/gateway/RequestController.h"
#include "net/table/SocketResponseManager.h"
#include "net/transfer/DownLoadManager.h"
#include "net/transfer/RedirectManager.h"
#include "net/transfer/UploadManager.h"

Updater* Updater::getInstance() {
    // Never destroyed: the director's scheduler may be gone before exit ends.
    static Updater* instance = new Updater();
    return instance;
}

Updater::Links::Links() {
    deliverTransfers = [] {
        // Only managers that exist: nothing is transferred before a first request.
        if (auto* m = DownLoadManager::existing()) m->handleResponseInGLThread();
        if (auto* m = RedirectManager::existing()) m->handleResponseInGLThread();
        if (auto* m = UploadManager::existing()) m->handleResponseInGLThread();
    };
    // The desktop store has nothing to pump: a purchase ends in the host
    // bridge's callbacks, which the first step of the frame delivers.
    updateStore = [] {};
}

Updater::Links& Updater::links() {
    static Links links;
    return links;
}

void Updater::start() {
    if (started_) return;
    started_ = true;
    engine::Director::getInstance()->getScheduler()->scheduleUpdate([this](float dt) { update(dt); }, this, 0,
                                                                     false, this);
}

void Updater::stop() {
    if (!started_) return;
    started_ = false;
    engine::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

void Updater::update(float) {
    HostCallbackQueue::getInstance()->drain();
    RequestController* gateway = RequestController::getInstance();
    gateway->handleResponsesInGLThread();
    gateway->sendCommandsAsync();
    SocketResponseManager* socket = SocketResponseManager::getInstance();
    socket->dealResponsesInGLThread();
    socket->dealErrorInGLThread();
    links().deliverTransfers();
    links().updateStore();
}
