/*
 * Tests how GameLayerManager moves the game from one screen to another, either by a half-second
 * slide or by a forced switch without animation. A request builds its target and joins a queue;
 * later frames start it, move the layers, and hand the new scene to the Director, which puts it on
 * stage one frame after that. Frames are stepped by hand with fixed times, so the expected frame
 * counts are exact. Around this the tests check when screens are built, cleaned or kept, when the
 * Back key works, and what happens to sound and notifications.
 */
#include "app/GameLayerManager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "TestScreens.h"
#include "app/AudioManager.h"
#include "app/SoundConstants.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Scene.h"
#include "engine/testing/FrameStepper.h"

namespace {

using engine::Director;
using engine::RefPtr;
using layers_support::TestScreen;

GameLayerManager* manager() { return GameLayerManager::getInstance(); }

// Gives null unless the running scene holds exactly one layer, so a match also proves that no
// second layer is left on stage. The pointer is borrowed from the scene.
engine::Node* shownLayer() {
    engine::Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildrenCount() != 1) return nullptr;
    return scene->getChildren()[0].get();
}

class GameLayerManagerTest : public ::testing::Test {
protected:
    // Each test starts with a_ alone on stage and an empty stretch of frames behind it; the
    // assertion stops a test whose starting point is wrong.
    void SetUp() override {
        AudioManager::getInstance()->init();
        manager()->scheduleToGame();
        manager()->forceSwitchToLayer(&a_);
        // One frame serves the request, the next puts its scene on stage.
        engine::testing::runFrames(2, 0.1f);
        ASSERT_EQ(shownLayer(), a_.layer.get());
    }

    // Runs frames of dt until the running slide has ended.
    int framesUntilSlideEnds(float dt) {
        int frames = 0;
        // The cap turns a slide that never ends into a wrong count instead of a hanging test.
        while (manager()->onAnimation() && frames < 1000) {
            engine::testing::runFrames(1, dt);
            ++frames;
        }
        return frames;
    }

    TestScreen a_, b_, c_;
};

TEST_F(GameLayerManagerTest, IdenticalSlidesInOneFrameRunOnce) {
    engine::LogCapture log;
    manager()->slideToLayer(&a_, &b_, LayerSwitchData::SLIDE_FORWARD);
    manager()->slideToLayer(&a_, &b_, LayerSwitchData::SLIDE_FORWARD);
    EXPECT_EQ(manager()->getQueueSize(), 1u);
    // The target is built when the request is made, before any frame has run, and the duplicate
    // does not build it again.
    EXPECT_EQ(b_.builds, 1);

    // 2 s in steps of 0.1 s is 20 frames, well beyond the 7 that a slide needs: one to start, five
    // to move, one to stage the scene.
    engine::testing::advance(2.0f, 0.1f);
    EXPECT_EQ(shownLayer(), b_.layer.get());
    EXPECT_EQ(manager()->getQueueSize(), 0u);
    EXPECT_EQ(a_.cleans, 1);
    EXPECT_EQ(a_.builds, 1);
    const std::string text = log.text();
    for (const char* line : {"createLayerStart", "createFinished", "layer release start", "layer change finished"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }

    // A request equal to one that already ran is accepted.
    manager()->slideToLayer(&a_, &b_, LayerSwitchData::SLIDE_FORWARD);
    EXPECT_EQ(manager()->getQueueSize(), 1u);
}

// The slide takes exactly 0.5 s: it ends in the frame whose time reaches it.
TEST_F(GameLayerManagerTest, SlideEndsInTheFrameThatReachesHalfASecond) {
    struct Case {
        float dt;
        int frames;
    };
    TestScreen* from = &a_;
    TestScreen* to = &b_;
    // The count is 0.5 divided by the frame time, rounded up: 0.3 needs two frames (0.3, then
    // 0.6), while 0.5 and 0.7 both finish in one.
    for (Case c : {Case{0.1f, 5}, Case{0.05f, 10}, Case{0.3f, 2}, Case{0.5f, 1}, Case{0.7f, 1}}) {
        manager()->slideToLayer(from, to, LayerSwitchData::SLIDE_FORWARD);
        engine::testing::runFrames(1, c.dt);  // starts the slide, 0 s of it
        ASSERT_TRUE(manager()->onAnimation()) << c.dt;
        EXPECT_EQ(framesUntilSlideEnds(c.dt), c.frames) << c.dt;
        // When the slide ends, the target's scene is merely lined up; the next frame makes it the
        // running one.
        EXPECT_TRUE(Director::getInstance()->isNextSceneStaging());
        engine::testing::runFrames(1, c.dt);
        EXPECT_EQ(shownLayer(), to->layer.get()) << c.dt;
        // The screen just shown becomes the start of the next slide, so the following row begins
        // from what is on stage.
        std::swap(from, to);
    }
}

// The distance is half the sum of both widths, which places the layers edge to edge: (800 + 600) /
// 2 = 700 and (1000 + 600) / 2 = 800. Forward brings the target in from the right, back from the
// left.
TEST_F(GameLayerManagerTest, SlideDistanceComesFromBothWidths) {
    struct Case {
        float fromWidth, toWidth;
        int type;
        float distance;
    };
    for (Case c : {Case{800, 800, LayerSwitchData::SLIDE_FORWARD, 800},
                   Case{800, 600, LayerSwitchData::SLIDE_FORWARD, 700},
                   Case{1000, 600, LayerSwitchData::SLIDE_BACK, 800}}) {
        TestScreen from(c.fromWidth), to(c.toWidth);
        manager()->forceSwitchToLayer(&from);
        engine::testing::runFrames(2, 0.1f);
        // Holds the old layer so that its final position can still be read after the slide has
        // cleaned its screen.
        RefPtr<engine::Layer> fromLayer(from.getLayer());
        const engine::Vec2 start = fromLayer->getPosition();
        const float sign = c.type == LayerSwitchData::SLIDE_FORWARD ? 1.0f : -1.0f;

        manager()->slideToLayer(&from, &to, c.type);
        // The first frame starts the slide with no time elapsed, so the target still stands at its
        // full starting distance.
        engine::testing::runFrames(1, 0.1f);
        EXPECT_FLOAT_EQ(to.layer->getPositionX(), start.x + sign * c.distance) << c.toWidth;
        EXPECT_FLOAT_EQ(to.layer->getPositionY(), start.y);
        engine::testing::runFrames(2, 0.1f);
        // Eased: the two layers keep their distance while both move.
        EXPECT_FLOAT_EQ(to.layer->getPositionX() - fromLayer->getPositionX(), sign * c.distance);
        framesUntilSlideEnds(0.1f);
        EXPECT_FLOAT_EQ(fromLayer->getPositionX(), start.x - sign * c.distance) << c.fromWidth;
        engine::testing::runFrames(1, 0.1f);
        ASSERT_EQ(shownLayer(), to.layer.get());
        // Centred in its own scene.
        EXPECT_FLOAT_EQ(to.layer->getBoundingBox().getMidX(), 400);
    }
}

TEST_F(GameLayerManagerTest, ForcedSwitchDuringASlideWaitsForIt) {
    manager()->slideToLayer(&a_, &b_, LayerSwitchData::SLIDE_FORWARD);
    // The first of these frames starts the slide and the other two move it 0.2 s, which leaves 0.3
    // s, or three frames, for the count below.
    engine::testing::runFrames(3, 0.1f);
    manager()->forceSwitchToLayer(&c_);
    // The forced target is built at once although the running slide delays its appearance.
    EXPECT_EQ(c_.builds, 1);
    EXPECT_TRUE(manager()->onAnimation());

    EXPECT_EQ(framesUntilSlideEnds(0.1f), 3);
    engine::testing::runFrames(1, 0.1f);  // the slide's scene; the forced switch is served
    EXPECT_EQ(shownLayer(), b_.layer.get());
    EXPECT_TRUE(Director::getInstance()->isNextSceneStaging());
    engine::testing::runFrames(1, 0.1f);
    EXPECT_EQ(shownLayer(), c_.layer.get());
    // A switch without animation leaves the old screen cached.
    EXPECT_EQ(b_.cleans, 0);
    EXPECT_EQ(manager()->getQueueSize(), 0u);
}

// Touches would stay blocked for good if a slide could never end.
TEST_F(GameLayerManagerTest, SlideWhoseOldScreenLeavesTheStageStillEnds) {
    manager()->slideToLayer(&a_, &b_, LayerSwitchData::SLIDE_FORWARD);
    engine::testing::runFrames(2, 0.1f);
    // At this point the slide has moved 0.1 s. Two more frames would bring it to 0.3 s at most, so
    // reaching the end that soon shows that the removal cut the slide short and did not stall it.
    a_.layer->removeFromParent();
    engine::testing::runFrames(2, 0.1f);
    EXPECT_FALSE(manager()->onAnimation());
    EXPECT_EQ(shownLayer(), b_.layer.get());
    EXPECT_TRUE(b_.layer->isBackKeyEnabled());
    EXPECT_EQ(a_.cleans, 1);
}

// A slide cleans the screen it leaves, so coming back builds a new layer. A forced switch keeps
// the old one cached, so a later slide to it reuses the same layer and the build count stays at 2.
TEST_F(GameLayerManagerTest, ScreenLeftBySlideIsRebuiltNextTime) {
    manager()->slideToLayer(&a_, &b_, LayerSwitchData::SLIDE_FORWARD);
    engine::testing::advance(1.0f, 0.1f);
    manager()->slideToLayer(&b_, &a_, LayerSwitchData::SLIDE_BACK);
    engine::testing::advance(1.0f, 0.1f);
    EXPECT_EQ(a_.builds, 2);
    manager()->slideToLayer(&a_, &b_, LayerSwitchData::SLIDE_FORWARD);
    engine::testing::advance(1.0f, 0.1f);
    EXPECT_EQ(b_.builds, 2);
    EXPECT_EQ(shownLayer(), b_.layer.get());

    // Left by a switch without animation: the same layer comes back.
    engine::Layer* kept = b_.layer.get();
    manager()->forceSwitchToLayer(&c_);
    engine::testing::advance(0.3f, 0.1f);
    manager()->slideToLayer(&c_, &b_, LayerSwitchData::SLIDE_BACK);
    engine::testing::advance(1.0f, 0.1f);
    EXPECT_EQ(b_.builds, 2);
    EXPECT_EQ(shownLayer(), kept);
}

TEST_F(GameLayerManagerTest, BackKeyIsOffFromQueueingUntilTheTargetIsShown) {
    ASSERT_TRUE(a_.layer->isBackKeyEnabled());
    manager()->slideToLayer(&a_, &b_, LayerSwitchData::SLIDE_FORWARD);
    // Both keys are off as soon as the request is queued, before any frame has run.
    EXPECT_FALSE(a_.layer->isBackKeyEnabled());
    EXPECT_FALSE(b_.layer->isBackKeyEnabled());
    RefPtr<layers_support::CountingLayer> oldLayer = a_.layer;
    // Six frames cover the whole slide: one to start it and five of 0.1 s. In the last one b_'s
    // key comes on, but its scene is not running yet, so a press still finds no taker.
    for (int frame = 0; frame < 6; ++frame) {
        engine::testing::runFrames(1, 0.1f);
        EXPECT_FALSE(oldLayer->isBackKeyEnabled()) << frame;
        EXPECT_EQ(b_.layer->isBackKeyEnabled(), !manager()->onAnimation()) << frame;
        // Nobody on stage takes it: the old screen's is off, the new one
        // is not on stage with its key on yet.
        EXPECT_FALSE(Director::getInstance()->handleBackKey()) << frame;
    }
    // The seventh frame puts b_ on stage, and from then on it receives the key.
    engine::testing::runFrames(1, 0.1f);
    EXPECT_TRUE(Director::getInstance()->handleBackKey());
    EXPECT_EQ(b_.layer->backKeys, 1);
    EXPECT_EQ(oldLayer->backKeys, 0);

    // A switch without animation turns it back on as well.
    manager()->forceSwitchToLayer(&c_);
    // The forced target follows the same rule: its key is off until its scene has been served.
    EXPECT_FALSE(c_.layer->isBackKeyEnabled());
    engine::testing::runFrames(2, 0.1f);
    EXPECT_TRUE(c_.layer->isBackKeyEnabled());
    EXPECT_TRUE(Director::getInstance()->handleBackKey());
    EXPECT_EQ(c_.layer->backKeys, 1);
}

// Pins down two separate moments. Queueing the slide stops the sound effects, but the old screen
// still hears notifications; the first frame of the slide silences it and plays the change sound.
TEST_F(GameLayerManagerTest, SlideSilencesEffectsAndTheOldScreen) {
    auto* audio = engine::AudioEngine::getInstance();
    int heard = 0;
    auto child = engine::Node::create();
    // The observer belongs to a child node, so the test shows that silencing reaches below the
    // layer itself.
    a_.layer->addChild(child);
    engine::NotificationCenter::getInstance()->addObserver(
        child.get(), [&](engine::Ref*) { ++heard; }, "maingame_start");
    // Drops the calls made while a_ was set up, so that those checked below come from the slide.
    audio->clearCalls();

    manager()->slideToLayer(&a_, &b_, LayerSwitchData::SLIDE_FORWARD);
    ASSERT_FALSE(audio->calls().empty());
    EXPECT_EQ(audio->calls().back().op, engine::AudioEngine::Op::StopAllEffects);
    engine::NotificationCenter::getInstance()->postNotification("maingame_start");
    EXPECT_EQ(heard, 1);

    engine::testing::runFrames(1, 0.1f);
    engine::NotificationCenter::getInstance()->postNotification("maingame_start");
    EXPECT_EQ(heard, 1);
    const Sound* change = AudioManager::getInstance()->getSound(SoundConstants::SCREEN_CHANGE);
    ASSERT_NE(change, nullptr);
    // The change sound has to be the last audio call; a stop issued after it would cut it off.
    EXPECT_EQ(audio->calls().back().op, engine::AudioEngine::Op::PlayEffect);
    EXPECT_EQ(audio->calls().back().path, change->getPath());
}

}  // namespace
