#include "app/LifeCycle.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "StartupSupport.h"
#include "app/AppDelegate.h"
#include "app/GameLayerManager.h"
#include "app/LogoLayer.h"
#include "app/RUtils.h"
#include "app/Screen.h"
#include "app/UITouchEventDispatcher.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Settings.h"
#include "engine/testing/FrameStepper.h"
#include "host/HostBridge.h"
#include "account/UserModel.h"
#include "common/Messages.h"
#include "engine/TextureCache.h"
#include "net/gateway/RequestController.h"
#include "net/table/Updater.h"
#include "storage/LocalDataManager.h"
#include "storage/StorageConstants.h"

namespace {

using engine::Director;

std::vector<std::string>& trail() {
    static std::vector<std::string> events;
    return events;
}

// Counts every preloaded effect, though only the first one leaves a mark.
int& preloads() {
    static int n = 0;
    return n;
}

bool sceneIsLogo() {
    // The first scene is staged until the next frame starts.
    return Director::getInstance()->isNextSceneStaging() || Director::getInstance()->getRunningScene();
}

// One letter per start-up step that left a mark, '-' for those that did not
// yet: audio preloaded, touch registered, strings built, switches loaded,
// version set, pump started, layer check scheduled, logo scene run.
std::string state() {
    // Always eight characters in a fixed order, so entries can be compared as text: with only the
    // audio preloaded it reads "A-------".
    std::string s;
    s += preloads() > 0 ? 'A' : '-';
    s += UITouchEventDispatcher::getInstance()->isRegistered() ? 'T' : '-';
    s += RUtils::getInstance()->getString(92).empty() ? '-' : 'S';
    // The stored switch is off; the memory switch starts on.
    s += LocalDataManager::getInstance()->getSoundEnable() ? '-' : 'W';
    s += RequestController::getInstance()->getVersion() == LifeCycle::CLIENT_VERSION ? 'V' : '-';
    s += Updater::getInstance()->isStarted() ? 'U' : '-';
    s += Director::getInstance()->getScheduler()->isUpdateScheduled(GameLayerManager::getInstance()) ? 'G' : '-';
    s += sceneIsLogo() ? 'L' : '-';
    return s;
}

// The state is read when the mark is made, not when the trail is compared.
void mark(const std::string& what) { trail().push_back(what + "[" + state() + "]"); }

// The pause and resume lines of the lifecycle, the audio and the socket side.
std::vector<std::string> lifecycleLines(const engine::LogCapture& log) {
    std::vector<std::string> lines;
    for (const auto& line : log.lines()) {
        // Other lines are skipped, so unrelated logging between the steps doesn't disturb the
        // comparison. The tag is kept because it tells which part wrote the line.
        if (line.message.find("onPause") != std::string::npos || line.message.find("onResume") != std::string::npos) {
            lines.push_back(line.tag + ": " + line.message);
        }
    }
    return lines;
}

class MarkingHost : public HostPlatform {
public:
    std::optional<std::string> invoke(std::string_view, std::string_view method, std::string_view) override {
        mark("host:" + std::string(method));
        // An empty string and not nullopt, so every call to the host gets an answer, whatever the
        // method.
        return std::string();
    }
};

class MarkingAudio : public engine::AudioBackend {
public:
    void preloadEffect(const std::string&) override {
        // Marked before the count goes up, so the first entry reads "audio[--------]", without its
        // own letter.
        if (preloads() == 0) mark("audio");
        ++preloads();
    }
    void unloadEffect(const std::string&) override {}
    void playEffect(unsigned, const std::string&, bool, float) override {}
    void pauseEffect(unsigned) override {}
    void resumeEffect(unsigned) override {}
    void stopEffect(unsigned) override { ++stops; }
    void setEffectsVolume(float) override {}
    void preloadMusic(const std::string&) override {}
    void playMusic(const std::string&, bool, float) override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    void stopMusic(bool) override {}
    void setMusicVolume(float) override {}
    int stops = 0;
};

class LifeCycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is a member and so exists before this runs; the stored values are read again
        // before the one below is set.
        engine::Settings::getInstance()->reload();
        // Stored as off, so that loading the switches makes a difference state() can see as the
        // letter W.
        engine::Settings::getInstance()->setBoolForKey(Constants::SOUND_ENABLE_KEY, false);
        HostBridge::setHost(std::make_shared<MarkingHost>());
        engine::AudioEngine::getInstance()->setBackend(audio_);
        LifeCycle::Hooks& h = LifeCycle::hooks();
        h.startAnalytics = [] { mark("analytics"); };
        // The logo's sprites are the first pictures asked for.
        engine::TextureCache::getInstance()->setSizeProvider([](const std::string&) {
            // The flag is static, so only the first picture of the whole process is marked, even
            // if a later fixture installs the provider again.
            static bool first = true;
            if (first) mark("logo");
            first = false;
            // No size is given for any picture, so the logo has to be built without one.
            return std::optional<engine::Size>();
        });
    }
    void TearDown() override {
        HostBridge::setHost(nullptr);
        engine::AudioEngine::getInstance()->setBackend(nullptr);
    }

    startup_support::WritableFolder folder_;
    std::shared_ptr<MarkingAudio> audio_ = std::make_shared<MarkingAudio>();
};

TEST_F(LifeCycleTest, OnCreateRunsItsStepsInOrder) {
    engine::LogCapture log;
    LifeCycle::onCreate();
    mark("done");
    // The first three entries show nothing finished yet. When the logo asks for its first picture,
    // every step but the scene is done; the order among those between audio and logo is not
    // pinned. L appears once the finished logo scene has been handed over.
    const std::vector<std::string> expected = {
        "host:mkAllDirs[--------]", "analytics[--------]", "audio[--------]",
        "logo[ATSWVUG-]",           "done[ATSWVUGL]",
    };
    EXPECT_EQ(trail(), expected);
    EXPECT_TRUE(log.contains("onCreate"));

    // The scene is only staged after onCreate(); one frame makes it the running one.
    engine::testing::runFrames(1);
    Director* director = Director::getInstance();
    ASSERT_NE(director->getRunningScene(), nullptr);
    ASSERT_EQ(director->getRunningScene()->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<LogoLayer*>(director->getRunningScene()->getChildren()[0].get()), nullptr);
}

TEST_F(LifeCycleTest, ProcessStartMeasuresTheWindowThenCreates) {
    AppDelegate::nativeInit(1024, 768);
    EXPECT_TRUE(AppDelegate::isInitialised());
    EXPECT_FLOAT_EQ(Screen::getCurrentScreen()->getScreenWidth(), 1024);
    const engine::Size design = Director::getInstance()->getWinSize();
    // The design size keeps the window's shape at a width of 800: 1024 / 768 and 800 / 600 are
    // both 4 to 3. The screen above still reports the real 1024.
    EXPECT_FLOAT_EQ(design.width, 800);
    EXPECT_FLOAT_EQ(design.height, 600);
    EXPECT_EQ(Director::getInstance()->getResolutionPolicy(), engine::ResolutionPolicy::NoBorder);
    EXPECT_TRUE(LifeCycle::isCreated());
    // This test adds no mark of its own, so the logo's entry must be the last one.
    EXPECT_EQ(trail().back(), "logo[ATSWVUG-]");
}

// A new drawing surface after a context loss rebuilds the graphics and tells
// the screens, but starts nothing again and does not bring the logo back.
TEST_F(LifeCycleTest, ContextLossDoesNotCreateAgain) {
    int reloads = 0;
    int foregrounds = 0;
    // Set before the first nativeInit(), yet one reload is expected in all, so the first call must
    // not use it.
    AppDelegate::setGraphicsReloader([&] { ++reloads; });
    AppDelegate::nativeInit(800, 480);
    engine::testing::runFrames(1);
    engine::Scene* logoScene = Director::getInstance()->getRunningScene();
    // Added after the first start, so only the second nativeInit() can be counted.
    engine::NotificationCenter::getInstance()->addObserver(
        this, [&](engine::Ref*) { ++foregrounds; }, Messages::EVENT_COME_TO_FOREGROUND);
    const size_t marks = trail().size();

    AppDelegate::nativeInit(800, 480);
    engine::testing::runFrames(2);

    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(foregrounds, 1);
    EXPECT_EQ(trail().size(), marks);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), logoScene);
    EXPECT_FALSE(Director::getInstance()->isNextSceneStaging());
    // A direct second call is refused as well.
    LifeCycle::onCreate();
    EXPECT_EQ(trail().size(), marks);
    // The callback refers to a local counter, so it has to go before the test returns.
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

TEST_F(LifeCycleTest, PauseAndResumeInTheirOrders) {
    std::vector<std::string> calls;
    LifeCycle::Hooks& h = LifeCycle::hooks();
    // Read inside the hooks, so each entry shows how far the director had got when that hook was
    // called.
    auto directorState = [] {
        Director* d = Director::getInstance();
        return std::string(d->isPaused() ? "paused" : "running") + "," +
               (d->isAnimating() ? "animating" : "still");
    };
    h.analyticsBackground = [&] { calls.push_back("analytics:bg " + directorState()); };
    h.analyticsForeground = [&] { calls.push_back("analytics:fg " + directorState()); };
    h.setFlagPolling = [&](bool on) { calls.push_back(on ? "poll:on" : "poll:off"); };
    h.checkSpecialOffer = [&] { calls.push_back("offer " + directorState()); };
    AppDelegate::nativeInit(800, 480);
    // Looped, so it can't simply run out; the empty list further down is then the work of the
    // pause.
    engine::AudioEngine::getInstance()->playEffect("loop.ogg", true);

    engine::LogCapture log;
    AppDelegate::getInstance()->applicationDidEnterBackground();
    // The animation has already stopped when the hooks run, while the director is paused only
    // after the analytics call.
    EXPECT_EQ(calls, (std::vector<std::string>{"analytics:bg running,still", "poll:off"}));
    EXPECT_TRUE(engine::AudioEngine::getInstance()->activeEffects().empty());
    EXPECT_TRUE(Director::getInstance()->isPaused());
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    EXPECT_EQ(lifecycleLines(log), (std::vector<std::string>{"LIFECYCLE: onPause", "AUDIO: AudioManager::onPause",
                                                             "MINA: onPause"}));

    calls.clear();
    log.clear();
    AppDelegate::getInstance()->applicationWillEnterForeground();
    // Nobody is logged in: the flag poll stays off.
    EXPECT_EQ(calls, (std::vector<std::string>{"analytics:fg paused,animating", "offer paused,animating"}));
    EXPECT_FALSE(Director::getInstance()->isPaused());
    EXPECT_TRUE(Director::getInstance()->isAnimating());
    EXPECT_EQ(lifecycleLines(log), (std::vector<std::string>{"LIFECYCLE: onResume", "AUDIO: AudioManager::onResume",
                                                             "MINA: onResume"}));

    UserModel::getInstance()->initUser();
    // With a user id set, resume turns the flag poll on. Pause turns it off whether or not anyone
    // is logged in.
    UserModel::getInstance()->getUser()->setUserID(42);
    calls.clear();
    // Called directly, without the delegate, to show which part moves the animation. The pause
    // hook now sees it still running, but it has stopped by the resume, so onPause() stops it too.
    // On the way back it is still at rest during the hooks, since the delegate didn't start it
    // first.
    LifeCycle::onPause();
    LifeCycle::onResume();
    EXPECT_EQ(calls, (std::vector<std::string>{"analytics:bg running,animating", "poll:off",
                                               "analytics:fg paused,still", "poll:on", "offer paused,still"}));
}

}  // namespace
