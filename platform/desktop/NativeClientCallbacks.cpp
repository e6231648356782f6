/*
 * Forwards each client callback to its native entry point, passing texts as C strings. It keeps no
 * state and switches no threads: a call runs on the caller's thread, which for DesktopStore's
 * purchases is the worker.
 */
#include "host/HostCallbacks.h"
#include "platform/desktop/ClientCallbacks.h"

namespace desktop {

namespace {

class NativeClientCallbacks final : public ClientCallbacks {
public:
    void bindService(const std::string& accountId, const std::string& facebookId,
                     const std::string& extra, int loginType) override {
        // The pointers borrow from the arguments and hold only while those strings live unchanged;
        // a zero byte inside a text would end it early for the receiver.
        Java_com_lanternwick_zrpoker_th_jni_LoginSSO_bindService(
            accountId.c_str(), facebookId.c_str(), extra.c_str(), loginType);
    }
    void showNetworkError() override { Java_com_lanternwick_zrpoker_th_jni_LoginSSO_showNetworkError(); }
    void hopmarkLoginFailed() override {
        Java_com_lanternwick_zrpoker_th_jni_LoginSSO_hopmarkLoginFailed();
    }
    void hopmarkIsregistered() override {
        Java_com_lanternwick_zrpoker_th_jni_LoginSSO_hopmarkIsregistered();
    }
    void fbLogoutSuccess() override { Java_com_lanternwick_zrpoker_th_jni_LoginSSO_fbLogoutSuccess(); }
    void purchaseSuccess(float price, const std::string& data) override {
        Java_com_lanternwick_zrpoker_th_jni_BuyUtils_purchaseSuccess(price, data.c_str());
    }
    void saveReferrerString(const std::string& referrer) override {
        Java_com_lanternwick_zrpoker_th_ReferrerReceiver_saveReferrerString(referrer.c_str());
    }
    void photoPicked() override { Java_com_lanternwick_zrpoker_th_jni_PhotoPicker_photoPicked(); }
};

}  // namespace

// Each call makes a new object, but with no state in it the instances are interchangeable.
std::shared_ptr<ClientCallbacks> nativeClientCallbacks() {
    return std::make_shared<NativeClientCallbacks>();
}

}  // namespace desktop
