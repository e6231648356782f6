/*
 * Moves the player onto and off the cover and hands the e-mail form to the host sign-in. getLayer
 * builds the cover layer on demand and it is held until cleanLayer; an e-mail error that comes
 * while there is no layer is only logged. A form that passes the check is stored and given to
 * SSOUtil, while a rejected one ends in emailError.
 */
#include "account/CoverManager.h"

#include "account/AccountLinks.h"
#include "account/CoverLayer.h"
#include "app/GameLayerManager.h"
#include "app/LayerSwitchData.h"
#include "engine/Log.h"
#include "host/HostCalls.h"
#include "net/gateway/RequestController.h"
#include "net/table/RequestResponseManager.h"
#include "storage/LocalDataManager.h"

namespace {

constexpr const char* kTag = "COVER";

template <typename F, typename... Args>
void call(const F& link, Args&&... args) {
    link(std::forward<Args>(args)...);  // an unwired link logs it
}

}  // namespace

CoverManager* CoverManager::getInstance() {
    static CoverManager instance;
    return &instance;
}

engine::Layer* CoverManager::getLayer() {
    if (!layer_) {
        // Asked only when a layer is built, and before it exists, since a new cover may sign in by
        // itself.
        ChargeIdUtil::getChargeIdData();
        layer_ = CoverLayer::create();
    }
    return layer_.get();
}

void CoverManager::cleanLayer() { layer_ = nullptr; }

// The first rule that fails decides, so an empty e-mail with an empty password gives 7003, not
// 7004. A null confirmation marks a sign-in and skips the match; a sign-up with "abc" and "abd"
// gives 7777.
int CoverManager::checkEmailForm(const std::string& email, const std::string& password,
                                 const std::string* confirmation) {
    if (email.empty()) return 7003;
    if (password.empty()) return 7004;
    if (confirmation && *confirmation != password) return 7777;
    return 0;
}

void CoverManager::emailLogin(const std::string& email, const std::string& password) {
    if (const int code = checkEmailForm(email, password, nullptr)) return emailError(code);
    // Stored before the host answers, because the dialog's retry after error 4102 reads both
    // values back.
    LocalDataManager::getInstance()->saveEmail(email);
    LocalDataManager::getInstance()->savePassword(password);
    SSOUtil::loginAsHopmark(email, password);
}

void CoverManager::emailSignUp(const std::string& email, const std::string& password,
                               const std::string& confirmation) {
    if (const int code = checkEmailForm(email, password, &confirmation)) return emailError(code);
    LocalDataManager::getInstance()->saveEmail(email);
    LocalDataManager::getInstance()->savePassword(password);
    SSOUtil::signupByHopmark(email, password);
}

void CoverManager::emailError(int code) {
    ENGINE_LOG_INFO(kTag, "e-mail sign-in error %d", code);
    if (layer_) layer_->showEmailError(code);
}

void CoverManager::coverToHall() {
    ENGINE_LOG_INFO(kTag, "cover to hall");
    const AccountLinks& links = AccountLinks::get();
    GameLayerSwitchObserver* hall = links.hallScreen();
    if (!hall) {
        ENGINE_LOG_WARN(kTag, "no lobby screen is wired");
        return;
    }
    GameLayerManager::getInstance()->slideToLayer(this, hall, LayerSwitchData::SLIDE_FORWARD);
}

void CoverManager::coverToMain() {
    ENGINE_LOG_INFO(kTag, "cover to main");
    const AccountLinks& links = AccountLinks::get();
    call(links.leaveHall);
    links.startMainGame(this);
}

void CoverManager::slideToCover(GameLayerSwitchObserver* from, int animationType) {
    GameLayerManager::getInstance()->slideToLayer(from, this, animationType);
}

void CoverManager::restartWithCover() {
    ENGINE_LOG_INFO(kTag, "restart with cover");
    const AccountLinks& links = AccountLinks::get();
    call(links.leaveHall);
    call(links.leaveMainGame);
    call(links.dropCachedLayers);
    // Polling stops and both connections are reset before the cover is shown, so a sign-in from it
    // starts afresh. Unlike a logout, this method does not itself change the stored login type.
    call(links.setFlagPolling, false);
    RequestController::getInstance()->reset();
    RequestResponseManager::getInstance()->reset();
    call(links.resetSpecialOffer);
    call(links.resetChampionship);
    GameLayerManager::getInstance()->forceSwitchToLayer(this);
}
