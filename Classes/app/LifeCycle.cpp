/*
 * Brings the client up once, then freezes and revives it as the app leaves and returns to the
 * foreground. Steps that belong to other areas go through a shared table of hooks, which has to be
 * filled before the operation that uses it, since an unset hook only logs; the other steps call
 * singletons directly. A process-wide flag separates the first start from repeated ones, and pause
 * and resume do not look at it.
 */
#include "app/LifeCycle.h"

#include "app/AudioManager.h"
#include "app/GameLayerManager.h"
#include "app/LogoLayer.h"
#include "app/RUtils.h"
#include "app/SoundFile.h"
#include "app/UITouchEventDispatcher.h"
#include "account/User.h"
#include "account/UserModel.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "net/gateway/RequestController.h"
#include "net/table/RequestResponseManager.h"
#include "net/table/Updater.h"
#include "storage/LocalDataManager.h"
#include "storage/StoragePaths.h"

namespace {

constexpr const char* kTag = "LIFECYCLE";

template <typename F, typename... Args>
void call(const F& hook, Args... args) {
    hook(args...);  // an unwired hook logs it
}

}  // namespace

// Built on first use, so code that wires a hook before onCreate gets this same table, whatever the
// order of static initialisation.
LifeCycle::Hooks& LifeCycle::hooks() {
    static Hooks hooks;
    return hooks;
}

bool& LifeCycle::created() {
    static bool created = false;
    return created;
}

void LifeCycle::onCreate() {
    if (created()) {
        // Start-up runs once per process; a new drawing surface is no restart.
        ENGINE_LOG_WARN(kTag, "onCreate called again, ignored");
        return;
    }
    // Set before the steps rather than after them, so a call that arrives while start-up is still
    // running is ignored too.
    created() = true;
    Hooks& h = hooks();

    StoragePaths::createCacheFolders();
    call(h.startAnalytics);

    SoundFile::getInstance();
    AudioManager::getInstance()->init();
    AudioManager::getInstance()->preloadAllSound();

    UITouchEventDispatcher::getInstance()->registerTouch();
    RUtils::getInstance()->init();
    LocalDataManager::getInstance()->commonDataInit();
    RequestController::getInstance()->setVersion(CLIENT_VERSION);

    Updater::getInstance()->start();
    GameLayerManager::getInstance()->scheduleToGame();

    auto scene = engine::Scene::create();
    scene->addChild(LogoLayer::create());
    engine::Director::getInstance()->runWithScene(scene);
    ENGINE_LOG_INFO(kTag, "onCreate");
}

void LifeCycle::onPause() {
    ENGINE_LOG_INFO(kTag, "onPause");
    Hooks& h = hooks();
    call(h.analyticsBackground);
    call(h.setFlagPolling, false);
    AudioManager::getInstance()->onPause();
    RequestResponseManager::getInstance()->onPause();
    auto* director = engine::Director::getInstance();
    director->pause();
    director->stopAnimation();
}

void LifeCycle::onResume() {
    ENGINE_LOG_INFO(kTag, "onResume");
    Hooks& h = hooks();
    call(h.analyticsForeground);
    const User* user = UserModel::getInstance()->getUser();
    // onPause switches the poll off without asking who is logged in; here a missing user or user
    // id 0 leaves it off.
    if (user && user->getUserID() != 0) call(h.setFlagPolling, true);
    AudioManager::getInstance()->onResume();
    RequestResponseManager::getInstance()->onResume();
    call(h.checkSpecialOffer);
    auto* director = engine::Director::getInstance();
    director->resume();
    director->startAnimation();
}
