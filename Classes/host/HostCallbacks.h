#pragma once
// The native entry points the host calls back, named as the host looks them
// up. They may be called from any thread (a phone calls them on its UI
// thread, the desktop host on its worker): each copies its arguments and
// queues the work on HostCallbackQueue, which the game thread's per-frame
// pump drains. Null text pointers count as empty texts.
//
// Effects, on the game thread:
//   LoginSSO.bindService        the host sign-in succeeded: LoginManager::bindService
//   LoginSSO.showNetworkError   posts "login_failed" without a code
//   LoginSSO.hopmarkLoginFailed the e-mail dialog shows error 7004
//   LoginSSO.hopmarkIsregistered the e-mail dialog shows error 5001
//   LoginSSO.fbLogoutSuccess    the lobby's logout finishes
//   BuyUtils.purchaseSuccess    the store's receipt, handed to purchaseSuccessHandler()
//                               (the receipt check; only the server credits)
//   ReferrerReceiver.saveReferrerString  stored under "referrer_string"
//   PhotoPicker.uploadSuccess   nothing
//   PhotoPicker.photoPicked     the custom avatar file is written: AccountLinks::avatarSelected(7)
#include <functional>
#include <string>

// Who hears of a finished store purchase (PurchaseModel, set by the wiring):
// the price and the store's {"receipt", "signature"} text.
std::function<void(float price, const std::string& data)>& purchaseSuccessHandler();

extern "C" {

void Java_com_lanternwick_zrpoker_th_jni_LoginSSO_bindService(const char* accountId,
                                                               const char* facebookId,
                                                               const char* extra, int loginType);
void Java_com_lanternwick_zrpoker_th_jni_LoginSSO_showNetworkError(void);
void Java_com_lanternwick_zrpoker_th_jni_LoginSSO_hopmarkLoginFailed(void);
void Java_com_lanternwick_zrpoker_th_jni_LoginSSO_hopmarkIsregistered(void);
void Java_com_lanternwick_zrpoker_th_jni_LoginSSO_fbLogoutSuccess(void);
void Java_com_lanternwick_zrpoker_th_jni_BuyUtils_purchaseSuccess(float price, const char* data);
void Java_com_lanternwick_zrpoker_th_ReferrerReceiver_saveReferrerString(const char* referrer);
void Java_com_lanternwick_zrpoker_th_jni_PhotoPicker_uploadSuccess(void);
void Java_com_lanternwick_zrpoker_th_jni_PhotoPicker_photoPicked(void);

}  // extern "C"
