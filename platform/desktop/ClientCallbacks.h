#pragma once
// The client's native callback entry points as the desktop host sees them.
// The host may call these from its worker thread. nativeClientCallbacks()
// reaches the client's real entry points; tests give the host a recorder.
#include <memory>
#include <string>

namespace desktop {

class ClientCallbacks {
public:
    virtual ~ClientCallbacks() = default;
    virtual void bindService(const std::string& accountId, const std::string& facebookId,
                             const std::string& extra, int loginType) = 0;
    virtual void showNetworkError() = 0;
    virtual void hopmarkLoginFailed() = 0;
    virtual void hopmarkIsregistered() = 0;
    virtual void fbLogoutSuccess() = 0;
    virtual void purchaseSuccess(float price, const std::string& data) = 0;
    virtual void saveReferrerString(const std::string& referrer) = 0;
    // The photo picker wrote the chosen picture as the custom avatar file.
    virtual void photoPicked() = 0;
};

std::shared_ptr<ClientCallbacks> nativeClientCallbacks();

}  // namespace desktop
