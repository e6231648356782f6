/*
 * Launches the client on the first drawing surface and rebuilds the graphics on later ones, with a
 * process-wide flag choosing the path in nativeInit. The launch step reads back the frame size
 * stored just before it and derives the screen metrics and design resolution from it. Pause and
 * resume go to the director first and then to LifeCycle.
 */
#include "app/AppDelegate.h"

#include "app/CrashHandler.h"
#include "app/LifeCycle.h"
#include "app/Screen.h"
#include "common/Messages.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"

namespace {

constexpr const char* kTag = "APP";

bool g_initialised = false;

// A function-local static is built on first use, so the order of static initialisation does not
// matter. It stays empty until setGraphicsReloader fills it.
std::function<void()>& graphicsReloader() {
    static std::function<void()> reload;
    return reload;
}

}  // namespace

AppDelegate* AppDelegate::getInstance() {
    static AppDelegate app;
    return &app;
}

bool AppDelegate::isInitialised() { return g_initialised; }

void AppDelegate::setGraphicsReloader(std::function<void()> reload) {
    graphicsReloader() = std::move(reload);
}

void AppDelegate::nativeInit(float width, float height) {
    auto* director = engine::Director::getInstance();
    if (!g_initialised) {
        // Set before the launch, so a nested call would reload instead of launching twice.
        g_initialised = true;
        director->setFrameSize(width, height);
        // Comes before the launch so that start-up crashes are reported too; a failed install does
        // not stop the start.
        CrashHandler::install(engine::FileUtils::getInstance()->getWritablePath());
        getInstance()->applicationDidFinishLaunching();
        return;
    }
    ENGINE_LOG_INFO(kTag, "drawing context re-created, reloading graphics");
    // Calling an empty std::function throws, hence the test.
    if (graphicsReloader()) graphicsReloader()();
    engine::NotificationCenter::getInstance()->postNotification(Messages::EVENT_COME_TO_FOREGROUND);
}

bool AppDelegate::applicationDidFinishLaunching() {
    auto* director = engine::Director::getInstance();
    const engine::Size frame = director->getFrameSize();
    Screen* screen = Screen::init(frame.width, frame.height);
    // The design size has the window's shape, so the no-border policy crops nothing.
    director->setDesignResolutionSize(screen->getScaledDesignedWidth(),
                                      screen->getScaledDesignedHeight(),
                                      engine::ResolutionPolicy::NoBorder);
    LifeCycle::onCreate();
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    LifeCycle::onPause();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    LifeCycle::onResume();
}
