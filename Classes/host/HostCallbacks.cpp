/*
 * Turns calls arriving on the host's threads into tasks for the game thread. Each entry point that
 * has work to do copies its text arguments into a lambda and posts it to HostCallbackQueue; when
 * the queue is drained, the lambda reaches LoginManager, LocalDataManager, AccountLinks, the
 * notification centre or the purchase handler. The host therefore gets control back without
 * waiting for the effect.
 */
#include "host/HostCallbacks.h"

#include <string>
#include <utility>

#include "account/AccountLinks.h"
#include "account/LoginManager.h"
#include "common/Messages.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "host/HostCallbackQueue.h"
#include "storage/LocalDataManager.h"

namespace {

constexpr const char* kTag = "HOST";

// Copies now: the host may free or reuse its buffers once the call returns.
std::string copy(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

// Takes the queue's lock only long enough to append, so tasks run in the order in which they were
// posted.
void onGameThread(HostCallbackQueue::Task task) {
    HostCallbackQueue::getInstance()->post(std::move(task));
}

}  // namespace

// Handed out by reference so that the wiring can assign it. Nothing locks it and the queued
// purchase task reads it, so assign it on the game thread.
std::function<void(float price, const std::string& data)>& purchaseSuccessHandler() {
    static std::function<void(float, const std::string&)> handler;
    return handler;
}

extern "C" {

void Java_com_lanternwick_zrpoker_th_jni_LoginSSO_bindService(const char* accountId,
                                                               const char* facebookId,
                                                               const char* extra, int loginType) {
    // The captures own their strings; capturing the raw pointers would leave the task reading host
    // memory after this function has returned.
    onGameThread([accountId = copy(accountId), facebookId = copy(facebookId), extra = copy(extra),
                  loginType] {
        ENGINE_LOG_INFO(kTag, "bindService, login type %d", loginType);
        LoginManager::getInstance()->bindService(accountId, facebookId, extra, loginType);
    });
}

void Java_com_lanternwick_zrpoker_th_jni_LoginSSO_showNetworkError(void) {
    onGameThread([] { engine::NotificationCenter::getInstance()->postNotification(Messages::LOGIN_FAILED); });
}

void Java_com_lanternwick_zrpoker_th_jni_LoginSSO_hopmarkLoginFailed(void) {
    onGameThread([] { LoginManager::getInstance()->hopmarkLoginFailed(); });
}

void Java_com_lanternwick_zrpoker_th_jni_LoginSSO_hopmarkIsregistered(void) {
    onGameThread([] { LoginManager::getInstance()->hopmarkIsregistered(); });
}

void Java_com_lanternwick_zrpoker_th_jni_LoginSSO_fbLogoutSuccess(void) {
    onGameThread([] { LoginManager::getInstance()->fbLogoutSuccess(); });
}

void Java_com_lanternwick_zrpoker_th_jni_BuyUtils_purchaseSuccess(float price, const char* data) {
    onGameThread([price, data = copy(data)] {
        ENGINE_LOG_INFO(kTag, "purchase success: price %.2f", static_cast<double>(price));
        // Tested when the task runs, not when it is posted, so a handler set in between still gets
        // the purchase. Calling an empty std::function would throw.
        if (purchaseSuccessHandler()) purchaseSuccessHandler()(price, data);
    });
}

void Java_com_lanternwick_zrpoker_th_ReferrerReceiver_saveReferrerString(const char* referrer) {
    onGameThread([referrer = copy(referrer)] {
        LocalDataManager::getInstance()->saveReferrerString(referrer);
    });
}

void Java_com_lanternwick_zrpoker_th_jni_PhotoPicker_uploadSuccess(void) {}

void Java_com_lanternwick_zrpoker_th_jni_PhotoPicker_photoPicked(void) {
    onGameThread([] {
        ENGINE_LOG_INFO(kTag, "photo picked");
        // The picked photo is the custom picture, avatar choice 7.
        AccountLinks::get().avatarSelected(7);
    });
}

}  // extern "C"
