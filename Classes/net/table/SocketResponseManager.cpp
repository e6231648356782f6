/*
 * Holds two queues, one for decoded responses and one for connection errors, until the game thread
 * drains them. Queued responses are owned here and are deleted after handling or on clearing.
 */
#include "net/table/SocketResponseManager.h"

#include "common/Messages.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "net/table/BaseResponse.h"

namespace {

void postConnectError() {
    engine::NotificationCenter::getInstance()->postNotification(Messages::MINA_CONNECT_ERROR, nullptr);
}

}  // namespace

SocketResponseManager* SocketResponseManager::getInstance() {
    static SocketResponseManager instance;
    return &instance;
}

SocketResponseManager::~SocketResponseManager() {
    clearResponses();
}

void SocketResponseManager::pushResponse(BaseResponse* response) {
    if (response != nullptr) responses_.push(response);
}

void SocketResponseManager::onConnectionFailed() {
    // -1 is the code that dealErrorInGLThread() turns into a connect-error notification.
    errors_.push(-1);
}

void SocketResponseManager::dealResponsesInGLThread() {
    BaseResponse* front = nullptr;
    // front only shows that something is queued; the response handled is the one pop() returns.
    while (responses_.tryFront(front)) {
        BaseResponse* response = responses_.pop();
        // The observer sees the response before its handler runs and must not keep the reference,
        // since the object is deleted below.
        if (observer_) observer_(*response);
        response->dealInGLThread();
        delete response;
    }
}

void SocketResponseManager::dealErrorInGLThread() {
    int code = 0;
    while (errors_.tryPop(code)) {
        if (code == -1) {
            ENGINE_LOG_INFO("MINA", "mina connect error");
            postConnectError();
        }
    }
}

// Deletes waiting responses without running their handlers; queued errors are left alone.
void SocketResponseManager::clearResponses() {
    BaseResponse* response = nullptr;
    while (responses_.tryPop(response)) delete response;
}

void SocketResponseManager::onServerError(int code) {
    ENGINE_LOG_INFO("MINA", "onServerError: %d", code);
}
