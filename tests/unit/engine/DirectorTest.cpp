/*
 * Steps the director frame by frame and checks what each frame does: switching scenes, running
 * updates, drawing, delivering the back key and telling how long an idle loop may wait. Small
 * scene, layer and renderer classes log or count what reaches them. The fixture resets the engine
 * around each test, and time moves only by the steps that the tests pass in.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/FrameRenderer.h"
#include "engine/IntervalActions.h"
#include "engine/Layer.h"
#include "engine/Scheduler.h"

using namespace engine;
using engine::testing::runFrames;

namespace {

class DirectorTest : public EngineFixture {
protected:
    // Outlives the scenes, which log into it until TearDown resets the engine.
    std::vector<std::string> log;
};

// Logs entering after the base class has entered, but exit and cleanup before the base class
// handles them. The constructor is private, so a scene is made through create, which also runs
// init.
class RecordingScene : public Scene {
public:
    static RefPtr<RecordingScene> create(std::vector<std::string>* log, std::string name) {
        auto s = adoptRef(new RecordingScene(log, std::move(name)));
        s->init();
        return s;
    }
    void onEnter() override {
        Scene::onEnter();
        log_->push_back(name_ + " enter");
    }
    void onExit() override {
        log_->push_back(name_ + " exit");
        Scene::onExit();
    }
    void cleanup() override {
        log_->push_back(name_ + " cleanup");
        Scene::cleanup();
    }

private:
    RecordingScene(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
    // Not owned: the vector must outlive the scene, since exit and cleanup may still write to it
    // during the engine reset.
    std::vector<std::string>* log_;
    std::string name_;
};

// Writes its name to the log when the back key reaches it, so the log shows which layer was chosen
// and in what order.
class BackLayer : public Layer {
public:
    static RefPtr<BackLayer> create(std::vector<std::string>* log, std::string name, bool enabled) {
        auto l = adoptRef(new BackLayer(log, std::move(name)));
        l->init();
        l->setBackKeyEnabled(enabled);
        return l;
    }
    void keyBackClicked() override { log_->push_back(name_); }

private:
    BackLayer(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
    std::vector<std::string>* log_;
    std::string name_;
};

// Counts the frames drawn and remembers the latest scene. The pointer is only compared and does
// not keep the scene alive.
struct CountingRenderer : FrameRenderer {
    void drawFrame(Scene& s) override {
        ++frames;
        last = &s;
    }
    int frames = 0;
    Scene* last = nullptr;
};

}  // namespace

TEST_F(DirectorTest, ReplacedSceneIsStagedUntilTheNextFrameStarts) {
    Director* d = Director::getInstance();
    auto first = RecordingScene::create(&log, "first");
    d->runWithScene(first);
    // runWithScene stages the scene just as replaceScene does, so nothing is running until the
    // first frame.
    EXPECT_EQ(d->getRunningScene(), nullptr);
    runFrames(1);
    EXPECT_EQ(d->getRunningScene(), first.get());

    auto second = RecordingScene::create(&log, "second");
    // An update running before the replacement sees the new scene only from
    // the next frame on; the switch happens before updates run.
    int probe;
    std::vector<bool> stagingSeenByUpdate;
    // The address of probe only identifies the scheduled target; its value is never read.
    d->getScheduler()->scheduleUpdate([&](float) { stagingSeenByUpdate.push_back(d->isNextSceneStaging()); }, &probe,
                                      0, false);
    d->replaceScene(second);
    EXPECT_TRUE(d->isNextSceneStaging());
    EXPECT_EQ(d->getRunningScene(), first.get());
    runFrames(1);
    EXPECT_FALSE(d->isNextSceneStaging());
    EXPECT_EQ(d->getRunningScene(), second.get());
    // One frame gives one entry, and it is false because the staged scene had already been taken
    // over when the update ran.
    EXPECT_EQ(stagingSeenByUpdate, std::vector<bool>{false});
    // The old scene exits and is cleaned up before the new one enters, so the two are never on
    // stage together.
    EXPECT_EQ(log, (std::vector<std::string>{"first enter", "first exit", "first cleanup", "second enter"}));
}

TEST_F(DirectorTest, StoppedAnimationRunsNothingAndPauseStillDraws) {
    Director* d = Director::getInstance();
    CountingRenderer renderer;
    d->setFrameRenderer(&renderer);
    // The renderer has to be set before this call, because runScene steps one frame and that frame
    // is counted in the total below.
    Scene* scene = runScene();
    int updates = 0;
    float lastDt = -1;
    d->getScheduler()->scheduleUpdate([&](float dt) {
        ++updates;
        lastDt = dt;
    }, &updates, 0, false);

    d->stopAnimation();
    runFrames(3);
    EXPECT_EQ(updates, 0);
    d->startAnimation();
    d->pause();
    runFrames(2, 0.5f);
    // Pausing does not stop updates: both frames call them, but with a step of 0 instead of 0.5.
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(lastDt, 0.0f);  // time stands still while paused
    d->resume();
    runFrames(1, 0.5f);
    EXPECT_EQ(lastDt, 0.5f);
    // One frame from runScene, two while paused and one after resume make 4. The three frames
    // stepped while the animation was stopped add none.
    EXPECT_EQ(renderer.frames, 1 + 2 + 1);
    EXPECT_EQ(renderer.last, scene);
}

TEST_F(DirectorTest, BackKeyGoesToTheFrontMostEnabledLayer) {
    Director* d = Director::getInstance();
    Scene* scene = runScene();
    auto screen = BackLayer::create(&log, "screen", true);
    auto dialog = BackLayer::create(&log, "dialog", true);
    auto notice = BackLayer::create(&log, "notice", false);
    scene->addChild(screen);
    screen->addChild(dialog, 4);
    // The notice is in front, at z 5 against the dialog's 4, but its back key is disabled, so the
    // search passes over it.
    screen->addChild(notice, 5);

    EXPECT_TRUE(d->handleBackKey());
    dialog->setVisible(false);
    // An injected key waits for the next frame: the log still holds only the first entry until
    // runFrames delivers it. As the dialog is hidden by then, the key goes to the screen.
    d->injectBackKey();
    EXPECT_EQ(log, std::vector<std::string>{"dialog"});
    runFrames(1);
    screen->setBackKeyEnabled(false);
    // No layer qualifies now: the screen and the notice are disabled and the dialog is invisible.
    // The result is false and nothing is logged.
    EXPECT_FALSE(d->handleBackKey());
    EXPECT_EQ(log, (std::vector<std::string>{"dialog", "screen"}));
}

TEST_F(DirectorTest, DesignAndWindowCoordinates) {
    Director* d = Director::getInstance();
    EXPECT_EQ(d->getWinSize(), Size(800, 480));
    d->setFrameSize(1280, 720);
    d->setDesignResolutionSize(853.3333f, 480, ResolutionPolicy::NoBorder);
    // 1280 / 853.3333 and 720 / 480 both give 1.5, so the design area fills the window exactly and
    // no offset enters the conversion below.
    EXPECT_NEAR(d->getScaleX(), 1.5f, 1e-4);
    const Vec2 p = d->convertToGL(Vec2(0, 0));  // window top-left
    EXPECT_NEAR(p.x, 0, 1e-3);
    // Window y runs down from the top and design y runs up from the bottom, so window y 0 becomes
    // the full design height of 480.
    EXPECT_NEAR(p.y, 480, 1e-3);
}

namespace {

// What an idle loop may sleep through: nothing while something moves, until
// the next timed callback otherwise; per-frame updates do not hold it awake.
TEST_F(DirectorTest, MicrosUntilDueFollowsActionsTimersAndPause) {
    auto* d = Director::getInstance();
    Scene* scene = runScene();
    EXPECT_EQ(d->microsUntilDue(), Scheduler::kNever) << "nothing scheduled";

    auto node = Node::create();
    scene->addChild(node);
    node->scheduleUpdate();
    EXPECT_EQ(d->microsUntilDue(), Scheduler::kNever) << "a per-frame update is not a due time";

    node->scheduleOnce([](float) {}, 0.5f, "later");
    EXPECT_EQ(d->microsUntilDue(), 500'000);
    runFrames(1, 0.2f);
    // 500'000 microseconds less the 200'000 of the frame just run.
    EXPECT_EQ(d->microsUntilDue(), 300'000) << "the time already elapsed counts";

    auto other = Node::create();
    scene->addChild(other);
    other->schedule([](float) {}, 0.1f, "tick");
    EXPECT_EQ(d->microsUntilDue(), 100'000) << "the soonest of the timers";
    other->pause();
    EXPECT_EQ(d->microsUntilDue(), 300'000) << "a paused target's timer is never due";

    node->runAction(MoveBy::create(1.f, Vec2(10, 0)));
    EXPECT_EQ(d->microsUntilDue(), 0) << "a running action needs every frame";
    // The steps add up to 1.2 s, past the 1 s move and the 0.3 s left on the timer. Afterwards
    // node's per-frame update and the paused tick remain, and neither counts as due.
    runFrames(2, 0.6f);  // the move ends and the half-second callback runs
    EXPECT_EQ(d->microsUntilDue(), Scheduler::kNever);

    node->scheduleOnce([](float) {}, 1.f, "again");
    d->pause();
    EXPECT_EQ(d->microsUntilDue(), Scheduler::kNever) << "paused, time stands still";
    d->resume();
    // No frame ran during the pause, so the full second is still to come.
    EXPECT_EQ(d->microsUntilDue(), 1'000'000);
    d->replaceScene(Scene::create());
    // The timer is still a second away, but the staged scene takes precedence.
    EXPECT_EQ(d->microsUntilDue(), 0) << "a staged scene enters in the next frame";
}

}  // namespace
