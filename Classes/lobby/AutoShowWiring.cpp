/*
 * Connects callback links that account, lobby and championship code call to the singletons that
 * carry them out, so those callers need no direct dependency on the screens. Each link is a lambda
 * that turns its arguments into a poster, a dialog or a manager call. Most of them hold a
 * manager's raw pointer taken while wiring, so those managers must outlive the links. The second
 * job is clearing cached screen layers, which two of the links reach with opposite settings for
 * the layer still on stage.
 */
#include "lobby/AutoShowWiring.h"

#include "account/AccountLinks.h"
#include "account/CoverLayer.h"
#include "account/CoverManager.h"
#include "common/JSONHelper.h"
#include "lobby/AvatarUpload.h"
#include "lobby/HallAutoShowManager.h"
#include "lobby/HallLayer.h"
#include "lobby/HallLinks.h"
#include "lobby/HallManager.h"
#include "lobby/LobbyDialogs.h"
#include "lobby/PostDialog.h"
#include "lobby/PosterData.h"
#include "minigames/lottery/LotteryManager.h"
#include "minigames/slot/SlotManager.h"
#include "privateroom/PrivateRoomLayer.h"
#include "privateroom/PrivateRoomManager.h"
#include "rewards/RewardDialogs.h"
#include "rewards/ShopLayer.h"
#include "rewards/ShopManager.h"
#include "table/MainGameManager.h"
#include "tournaments/ChampionShipLayer.h"
#include "tournaments/ChampionshipManager.h"

namespace auto_show_wiring {

namespace {

// Works for any dialog type with these two methods. A null dialog is skipped, and the preparation
// step has to run before the dialog appears.
template <class D>
void showDialog(D* d) {
    if (!d) return;
    d->initBeforeShow();
    d->show();
}

// Seconds from the server as milliseconds, in 64 bits and never negative.
int64_t millis(int64_t seconds) { return seconds > 0 ? seconds * 1000 : 0; }

}  // namespace

// Each manager is asked for its current layer, and only an existing layer is cleaned. With
// keepRunning true, a layer that is running is passed over; with false, running makes no
// difference.
void dropCachedLayers(bool keepRunning) {
    auto drop = [keepRunning](engine::Node* layer) { return layer && !(keepRunning && layer->isRunning()); };
    CoverManager* cover = CoverManager::getInstance();
    if (drop(cover->getCoverLayer())) cover->cleanLayer();
    HallManager* hall = HallManager::getInstance();
    if (drop(hall->getHallLayer())) hall->cleanLayer();
    // The layer is read again after the possible clean. The slot and lottery dialogs therefore go
    // whenever no hall layer is left, including when there was none to begin with, and stay when a
    // running hall was kept.
    if (!hall->getHallLayer()) {
        SlotManager::getInstance()->clearSlotDialog();
        LotteryManager::getInstance()->clearDialog();
    }
    ShopManager* shop = ShopManager::getInstance();
    if (drop(shop->getShopLayer())) shop->cleanLayer();
    PrivateRoomManager* rooms = PrivateRoomManager::getInstance();
    if (drop(rooms->getPrivateLayer())) {
        // The room is left before the layer is cleaned, and both steps are skipped together when
        // the private-room layer stays.
        rooms->leavePrivate();
        rooms->cleanLayer();
    }
    ChampionshipManager* championship = ChampionshipManager::getInstance();
    if (drop(championship->getChampionshipLayer())) championship->cleanLayer();
    MainGameManager* table = MainGameManager::getInstance();
    // The table is judged by its scene, not by a running layer: with keepRunning it is cleaned
    // only when no table scene exists, otherwise unconditionally.
    if (!keepRunning || !table->hasTableScene()) table->cleanLayer();
}

// Links are assigned, not appended, so whatever a link held before is replaced.
void wire() {
    AccountLinks& a = AccountLinks::get();
    HallManager* hall = HallManager::getInstance();
    // The array holds seconds, picture address and priority, in that order. Fewer than three
    // entries, or an empty address, adds no poster. A time of 5 becomes 5000 ms, and -3 becomes 0.
    a.coinPoster = [hall](const JSONNode& r) {
        if (!r.is_array() || r.size() < 3) return;
        const std::string url = JSONHelper::optString(r, 1);
        if (url.empty()) return;
        hall->addPosterInfo(new PosterData(url, millis(JSONHelper::optInt64(r, 0)), PosterData::STYLE_COIN,
                                           JSONHelper::optInt(r, 2)));
    };
    // Here the order is seconds, picture address, link, priority, so four entries are needed. The
    // link is stored in the hall manager, not in the poster, so a later message overwrites the
    // link of an earlier one.
    a.webLinkPoster = [hall](const JSONNode& r) {
        if (!r.is_array() || r.size() < 4) return;
        hall->setWebLink(JSONHelper::optString(r, 2));
        hall->addPosterInfo(new PosterData(JSONHelper::optString(r, 1), millis(JSONHelper::optInt64(r, 0)),
                                           PosterData::STYLE_WEB_LINK, JSONHelper::optInt(r, 3)));
    };
    a.dayPoster = [hall](const std::string& url, int64_t priority) {
        hall->addPosterInfo(
            new PosterData(url, PosterData::ONE_DAY_MS, PosterData::STYLE_DAY, static_cast<int>(priority)));
    };
    // The caller gives seconds but no priority, so every poster of this kind gets the fixed value
    // 5000.
    a.timedPoster = [hall](const std::string& url, int64_t seconds) {
        hall->addPosterInfo(new PosterData(url, millis(seconds), PosterData::STYLE_TIMED, 5000));
    };
    a.sortPosters = [hall] { hall->sortPoster(); };
    // The interval is already in milliseconds here and must not go through millis(), which would
    // multiply it by 1000 again.
    ChampionshipManager::links().addPoster = [hall](const std::string& url, int64_t intervalMs, int style,
                                                    int priority) {
        hall->addPosterInfo(new PosterData(url, intervalMs, style, priority));
    };
    a.showRateNotice = [hall] { hall->showRateNotification(); };
    a.firstLoginFlag = [hall](bool first, int32_t) { hall->setFirstTimeLogin(first ? 1 : 0); };
    a.suggestUpdate = [hall] { hall->addNotification(HallManager::NOTIFY_SUGGEST_UPDATE); };
    a.updatePoster = [hall](const std::string& url) {
        hall->addPosterInfo(new PosterData(url, PosterData::ONE_DAY_MS, PosterData::STYLE_UPDATE, 0));
    };
    a.dropCachedLayers = [] { dropCachedLayers(false); };
    a.dropIdleLayers = [] { dropCachedLayers(true); };
    a.avatarSelected = [hall](int index) { hall->avatarSelected(index); };
    a.nameChangeRefused = [hall] { hall->nameChangeRefused(); };

    HallLinks& h = HallLinks::get();
    HallAutoShowManager* autoShow = HallAutoShowManager::getInstance();
    h.autoShowUpdate = [autoShow] { autoShow->update(); };
    // Leaving the hall has to reach both the auto-show manager and the reward dialogs, as each is
    // told separately.
    h.autoShowLeaveHall = [autoShow] {
        autoShow->leaveHall();
        RewardDialogs::getInstance()->leaveHall();
    };
    h.addAutoShowTask = [autoShow](int id) { autoShow->addAutoShowTask(id); };
    h.postersUpdate = [hall] { hall->updatePoster(); };
    h.registerAutoShowDialogs = [] { LobbyDialogs::getInstance()->registerAutoShow(); };
    h.showAvatarDialog = [] { showDialog(LobbyDialogs::getInstance()->avatar()); };
    h.showNameDialog = [] { showDialog(LobbyDialogs::getInstance()->name()); };
    h.showSettingsDialog = [] { showDialog(LobbyDialogs::getInstance()->settings()); };
    // A null answer means there is no settings dialog, and then nothing is applied.
    h.applySettings = [] {
        if (SettingsDialog* d = LobbyDialogs::getInstance()->settingsIfMade()) d->applySettings();
    };
    h.loginSuccess = [hall] { hall->loginSuccess(); };
    h.loginFailed = [hall] { hall->loginFailed(); };
    h.logoutFailed = [hall] { hall->logoutFailed(); };
    // The avatar dialog is hidden only if it exists and is showing; the veil is lifted and the
    // user details refreshed in either case.
    h.iconUploadSuccess = [] {
        if (AvatarDialog* d = LobbyDialogs::getInstance()->avatarIfMade(); d && d->isShown()) d->hide();
        AvatarUpload::iconUploadSuccess();
    };
    h.acceptInvite = [hall] { hall->acceptInvite(); };
    h.refuseInvite = [hall] { hall->refuseInvite(); };
}

}  // namespace auto_show_wiring
