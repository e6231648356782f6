/*
 * Steps the start-up logo sequence in fixed frames and checks what each sprite shows on either
 * side of a step's time, then that the scene passes to the cover layer a single time. The fixture
 * registers a cover observer, puts a logo layer into a running scene, and uses up the frame that
 * starts the sequence. Tests then name a time in seconds, which the fixture turns into a number of
 * frames to run. The parameterized suite reuses the same set-up but steps with its own frame
 * lengths.
 */
#include "app/LogoLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "app/AudioManager.h"
#include "app/GameLayerManager.h"
#include "app/LifeCycle.h"
#include "app/SoundConstants.h"
#include "app/UILayer.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/testing/FrameStepper.h"

namespace {

using engine::Director;
using engine::RefPtr;

// Every time of the sequence is a whole number of these frames.
constexpr float kDt = 0.05f;

// The cover layer is made on first request and kept until cleanLayer drops it. A request after
// that would make another one and raise builds to 2, which is how the tests notice a repeated
// hand-over.
class CoverScreen : public GameLayerSwitchObserver {
public:
    engine::Layer* getLayer() override {
        if (!layer) {
            layer = UILayer::create();
            ++builds;
        }
        return layer.get();
    }
    void cleanLayer() override { layer = nullptr; }

    // Keeps the layer alive after getLayer returns its raw pointer, and lets a test compare that
    // same object with the scene's child.
    RefPtr<UILayer> layer;
    int builds = 0;
};

class LogoLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioManager::getInstance()->init();
        LogoLayer::setCoverObserver(&cover_);
        GameLayerManager::getInstance()->scheduleToGame();
        auto scene = engine::Scene::create();
        logo_ = LogoLayer::create();
        scene->addChild(logo_);
        Director::getInstance()->runWithScene(scene);
        // The frame that puts the scene on stage starts the sequence.
        engine::testing::runFrames(1, kDt);
    }

    // Runs frames until `seconds` of the sequence have passed.
    void runTo(float seconds) {
        // Rounded rather than truncated, because a quotient such as 0.6 / 0.05 may come out just
        // below 12 and would lose a frame.
        const int target = static_cast<int>(std::lround(seconds / kDt));
        // Only the difference is run, so the times in a test must not decrease. Asking for the
        // current time again runs zero frames.
        engine::testing::runFrames(target - frames_, kDt);
        frames_ = target;
    }

    engine::Sprite* part(LogoLayer::Part p) const { return logo_->getPart(p); }
    engine::Sprite* light(LogoLayer::Part p) const { return logo_->getHighlight(p); }

    // Counts the recorded effect calls whose path is that of the logo sound. If the sound isn't
    // registered the null check makes each term 0, so the result is 0 and the tests expecting 1
    // fail.
    int logoSounds() const {
        const Sound* sound = AudioManager::getInstance()->getSound(SoundConstants::VELMORIA_LOGO_SOUND);
        int n = 0;
        for (const auto& call : engine::AudioEngine::getInstance()->calls()) {
            n += call.op == engine::AudioEngine::Op::PlayEffect && sound && call.path == sound->getPath();
        }
        return n;
    }

    CoverScreen cover_;
    RefPtr<LogoLayer> logo_;
    // Frames of sequence time run by runTo. The starting frame in SetUp is not counted, so 0.5 s
    // means 10 frames after it.
    int frames_ = 0;
};

TEST_F(LogoLayerTest, BuildsItsSpritesHiddenExceptTheLine) {
    EXPECT_TRUE(logo_->getLine()->isVisible());
    EXPECT_FLOAT_EQ(logo_->getLine()->getScale(), 0.1f);
    for (auto p : {LogoLayer::MAKER_LOGO, LogoLayer::MAKER_WORDMARK, LogoLayer::GAME_WORD}) {
        EXPECT_FALSE(part(p)->isVisible()) << p;
        EXPECT_FALSE(light(p)->isVisible()) << p;
    }
    // The publisher logo is kept out of sight by zero opacity, unlike the parts above, which are
    // checked by their visible flag.
    EXPECT_EQ(logo_->getPublisherLogo()->getOpacity(), 0);
    EXPECT_FALSE(logo_->isUITouchEnabled());
    EXPECT_FALSE(logo_->isBackKeyEnabled());
    EXPECT_EQ(logoSounds(), 1);
}

// Each step starts in the frame that reaches its time, not one later.
TEST_F(LogoLayerTest, SequenceAtFrameBoundaries) {
    runTo(0.5f);
    EXPECT_FLOAT_EQ(logo_->getLine()->getScale(), 1.25f);
    EXPECT_EQ(logo_->getLine()->getOpacity(), 255);
    runTo(0.55f);
    EXPECT_FALSE(part(LogoLayer::MAKER_LOGO)->isVisible());
    // The line goes from opaque at 0.5 s to gone at 0.6 s, and the maker logo appears in that same
    // frame, with no empty frame between them.
    runTo(0.6f);
    EXPECT_EQ(logo_->getLine()->getOpacity(), 0);
    EXPECT_TRUE(part(LogoLayer::MAKER_LOGO)->isVisible());
    EXPECT_EQ(part(LogoLayer::MAKER_LOGO)->getSpriteFrameName(), "velmoria_1");
    runTo(0.65f);
    EXPECT_EQ(part(LogoLayer::MAKER_LOGO)->getSpriteFrameName(), "velmoria_2");
    // One picture per 0.05 s: the first at 0.6 s, so the fifth at 0.6 + 4 * 0.05 = 0.8 s. The
    // wordmark follows one frame later, at 0.85 s.
    runTo(0.8f);
    EXPECT_EQ(part(LogoLayer::MAKER_LOGO)->getSpriteFrameName(), "velmoria_5");
    EXPECT_FALSE(part(LogoLayer::MAKER_WORDMARK)->isVisible());
    runTo(0.85f);
    EXPECT_TRUE(part(LogoLayer::MAKER_WORDMARK)->isVisible());
    runTo(1.3f);
    EXPECT_FALSE(part(LogoLayer::GAME_WORD)->isVisible());
    runTo(1.35f);
    EXPECT_EQ(part(LogoLayer::MAKER_WORDMARK)->getOpacity(), 255);
    EXPECT_TRUE(part(LogoLayer::GAME_WORD)->isVisible());
    runTo(1.8f);
    EXPECT_FALSE(light(LogoLayer::MAKER_LOGO)->isVisible());
    // The highlights of the three parts start together, once the last part is fully opaque. They
    // peak 0.5 s later at 2.35 s and are gone at 2.85 s.
    runTo(1.85f);
    EXPECT_EQ(part(LogoLayer::GAME_WORD)->getOpacity(), 255);
    for (auto p : {LogoLayer::MAKER_LOGO, LogoLayer::MAKER_WORDMARK, LogoLayer::GAME_WORD}) {
        EXPECT_TRUE(light(p)->isVisible()) << p;
    }
    runTo(2.35f);
    EXPECT_EQ(light(LogoLayer::GAME_WORD)->getOpacity(), 255);
    runTo(2.85f);
    EXPECT_EQ(light(LogoLayer::GAME_WORD)->getOpacity(), 0);
    runTo(3.85f);
    EXPECT_EQ(part(LogoLayer::MAKER_LOGO)->getOpacity(), 255);
    // One frame before the end of the fade the logo must not yet report itself as faded out, and
    // the publisher logo must not have begun to show.
    runTo(4.3f);
    EXPECT_FALSE(logo_->isFadedOut(LogoLayer::MAKER_LOGO));
    EXPECT_EQ(logo_->getPublisherLogo()->getOpacity(), 0);
    runTo(4.35f);
    for (auto p : {LogoLayer::MAKER_LOGO, LogoLayer::MAKER_WORDMARK, LogoLayer::GAME_WORD}) {
        EXPECT_TRUE(logo_->isFadedOut(p)) << p;
        EXPECT_EQ(part(p)->getOpacity(), 0) << p;
    }
    runTo(5.35f);
    EXPECT_EQ(logo_->getPublisherLogo()->getOpacity(), 255);
    // The switch comes 3 s after the publisher logo is seen opaque at 5.35 s. The flag and the
    // queue entry must change in the same frame, at 8.35 s and not at 8.3 s.
    runTo(8.3f);
    EXPECT_FALSE(logo_->isSwitched());
    EXPECT_EQ(GameLayerManager::getInstance()->getQueueSize(), 0u);
    runTo(8.35f);
    EXPECT_TRUE(logo_->isSwitched());
    EXPECT_EQ(GameLayerManager::getInstance()->getQueueSize(), 1u);
}

TEST_F(LogoLayerTest, HandsOverToTheCoverOnce) {
    runTo(8.35f);
    // Another second, 20 frames, gives the layer manager time to work off the entry queued at 8.35
    // s.
    runTo(8.35f + 1.0f);
    Director* director = Director::getInstance();
    // An assertion, because the next line indexes the first child. A count of 1 also shows that
    // the logo layer has left the scene.
    ASSERT_EQ(director->getRunningScene()->getChildrenCount(), 1u);
    EXPECT_EQ(director->getRunningScene()->getChildren()[0].get(), cover_.layer.get());
    EXPECT_TRUE(cover_.layer->isBackKeyEnabled());
    // Runs far past the end so that a second hand-over or a replayed sound would show up in the
    // counts.
    runTo(20.0f);
    EXPECT_EQ(cover_.builds, 1);
    EXPECT_EQ(GameLayerManager::getInstance()->getQueueSize(), 0u);
    EXPECT_EQ(logoSounds(), 1);
}

// Each step starts where the previous ended, so the hand-over comes in the
// frame that crosses 8.35 s whatever the frame length.
struct FrameLength {
    float dt;
    // Expected number of frames, the smallest whose total reaches 8.35 s. For 0.3 s that is 28,
    // since 27 * 0.3 = 8.1 and 28 * 0.3 = 8.4.
    int frames;
    friend void PrintTo(const FrameLength& f, std::ostream* os) { *os << f.dt; }
};

// Adds the parameter through WithParamInterface because LogoLayerTest already derives from Test;
// TestWithParam would bring in a second Test base.
class LogoLayerFrameLength : public LogoLayerTest, public ::testing::WithParamInterface<FrameLength> {};

TEST_P(LogoLayerFrameLength, HandOverInTheFrameThatCrossesItsTime) {
    const FrameLength c = GetParam();
    int frames = 0;
    // The limit ends the loop if the switch never comes; the count is then 1000 and the comparison
    // below fails instead of the test hanging.
    while (!logo_->isSwitched() && frames < 1000) {
        engine::testing::runFrames(1, c.dt);
        ++frames;
    }
    EXPECT_EQ(frames, c.frames);
}

INSTANTIATE_TEST_SUITE_P(Frames, LogoLayerFrameLength,
                         ::testing::Values(FrameLength{0.3f, 28}, FrameLength{0.7f, 12},
                                           FrameLength{1.0f / 60, 501}, FrameLength{0.12f, 70}));

// Going to the background in the middle freezes the sequence where it is;
// coming back continues it, and the hand-over still happens once.
TEST_F(LogoLayerTest, PauseInTheMiddleFreezesAndResumes) {
    // Halfway between the start of the highlights at 1.85 s and their peak at 2.35 s. The opacity
    // is strictly between its limits here, so any further progress would change it.
    runTo(2.1f);
    const uint8_t highlight = light(LogoLayer::MAKER_LOGO)->getOpacity();
    ASSERT_GT(highlight, 0);
    ASSERT_LT(highlight, 255);

    LifeCycle::onPause();
    // 200 frames are 10 s, longer than the whole sequence. They bypass runTo, so frames_ still
    // stands at 2.1 s afterwards.
    engine::testing::runFrames(200, kDt);
    EXPECT_EQ(light(LogoLayer::MAKER_LOGO)->getOpacity(), highlight);
    // Paused but drawing: still frozen.
    Director::getInstance()->startAnimation();
    engine::testing::runFrames(200, kDt);
    EXPECT_EQ(light(LogoLayer::MAKER_LOGO)->getOpacity(), highlight);
    LifeCycle::onResume();

    // Continues from 2.1 s. The boundary at 8.35 s holds only if none of the 20 s spent paused was
    // added to the sequence.
    runTo(8.3f);
    EXPECT_FALSE(logo_->isSwitched());
    runTo(8.35f);
    EXPECT_TRUE(logo_->isSwitched());
    runTo(12.0f);
    EXPECT_EQ(cover_.builds, 1);
    EXPECT_EQ(Director::getInstance()->getRunningScene()->getChildren()[0].get(), cover_.layer.get());
}

}  // namespace
