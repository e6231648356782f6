// Actions hand leftover time on, so what happens when does not depend on how
// frames slice time; every boundary here is exact in microseconds.
#include <cmath>
#include <ostream>
#include <vector>

#include "EngineFixture.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"

using namespace engine;
using engine::testing::runFrames;

namespace {

// One row of the timing table: expectedFrame is the smallest n for which n x dt reaches 0.5 s.
// With dt 0.3, frame 1 ends at 0.3 and frame 2 at 0.6, so the row expects 2.
struct FrameCase {
    float dt;
    int expectedFrame;  // 1-based frame in which the call-back fires
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// FrameCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << "dt " << c.dt << " -> frame " << c.expectedFrame; }

class ActionTest : public EngineFixture {};
class MoveThenCallTest : public EngineFixture, public ::testing::WithParamInterface<FrameCase> {};

}  // namespace

TEST_P(MoveThenCallTest, CallbackFiresInTheFrameThatCrossesHalfASecond) {
    Scene* scene = runScene();
    auto node = Node::create();
    scene->addChild(node);
    // Frames count from 1, so 0 can stand for "not fired yet" and also keeps the loop below
    // running.
    int firedInFrame = 0;
    int frame = 0;
    Vec2 positionWhenFired;
    // The position is copied inside the call-back, so the check sees what the node looked like at
    // that moment and not after the rest of the frame.
    node->runAction(Sequence::create(MoveTo::create(0.5f, Vec2(100, 40)), CallFunc::create([&] {
                                         firedInFrame = frame;
                                         positionWhenFired = node->getPosition();
                                     })));
    // The limit of 60 turns a call-back that never fires into a failed expectation, not an endless
    // loop. The final ++frame still runs after the hit, which is why firedInFrame is compared and
    // not frame.
    for (frame = 1; frame <= 60 && firedInFrame == 0; ++frame) Director::getInstance()->mainLoop(GetParam().dt);

    EXPECT_EQ(firedInFrame, GetParam().expectedFrame);
    // Exact even when the frame overshoots: at dt 0.7 the move is handed 0.2 s too much and must
    // still stop on its target.
    EXPECT_EQ(positionWhenFired, Vec2(100, 40));
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, MoveThenCallTest,
                         ::testing::Values(FrameCase{1.0f / 60, 30},  // 30 x 16667 us = 500010 us
                                           FrameCase{0.1f, 5},        // reaches 500000 exactly
                                           FrameCase{0.25f, 2}, FrameCase{0.3f, 2}, FrameCase{0.5f, 1},
                                           FrameCase{0.7f, 1}));

TEST_F(ActionTest, SequenceCarriesLeftoverIntoTheNextStep) {
    Scene* scene = runScene();
    auto node = Node::create();
    scene->addChild(node);
    bool done = false;
    node->runAction(Sequence::create(MoveBy::create(0.3f, Vec2(30, 0)), MoveBy::create(0.3f, Vec2(0, 60)),
                                     CallFunc::create([&] { done = true; })));

    runFrames(2, 0.25f);  // 0.5 s: first move done at 0.3, second 0.2 s in
    EXPECT_EQ(node->getPositionX(), 30);
    // This move is still interpolating, 0.2 / 0.3 of 60 = 40, so rounding is allowed for; the
    // finished move above must match exactly.
    EXPECT_NEAR(node->getPositionY(), 40, 1e-3);
    EXPECT_FALSE(done);
    runFrames(1, 0.25f);  // 0.75 s: second move ended at 0.6
    EXPECT_TRUE(done);
    EXPECT_EQ(node->getPosition(), Vec2(30, 60));
}

TEST_F(ActionTest, SpawnEndsWithItsLongestChild) {
    Scene* scene = runScene();
    auto node = Node::create();
    scene->addChild(node);
    int firedInFrame = 0;
    int frame = 0;
    auto spawn = Spawn::create(MoveTo::create(0.2f, Vec2(5, 5)), FadeTo::create(0.5f, 10), ScaleTo::create(0.3f, 2));
    // The longest of 200000, 500000 and 300000, not their sum.
    EXPECT_EQ(spawn->getDurationMicros(), 500000);
    node->runAction(Sequence::create(spawn, CallFunc::create([&] { firedInFrame = frame; })));

    for (frame = 1; frame <= 10 && firedInFrame == 0; ++frame) {
        Director::getInstance()->mainLoop(0.1f);
        // At 0.3 s the move has been over for 0.1 s, while the fade is at 3/5 of its time.
        if (frame == 3) {
            // Shorter children are finished, the longest is still going.
            EXPECT_EQ(node->getPosition(), Vec2(5, 5));
            EXPECT_GT(node->getOpacity(), 10);
        }
    }
    EXPECT_EQ(firedInFrame, 5);
    EXPECT_EQ(node->getOpacity(), 10);
    EXPECT_EQ(node->getScale(), 2);
}

TEST_F(ActionTest, ExponentialEaseInOutReachesExactlyItsEnd) {
    Scene* scene = runScene();
    auto node = Node::create();
    scene->addChild(node);
    node->setPosition(3.3f, 7.7f);
    // These decimals have no exact binary form, so adding a scaled difference to the start could
    // miss the end by a rounding error, which the equality check below would catch.
    const Vec2 end(123.456f, -78.9f);
    node->runAction(EaseExponentialInOut::create(MoveTo::create(0.5f, end)));

    runFrames(1, 0.125f);
    // A quarter of the way through, a linear move would already be at about 33.3.
    EXPECT_LT(node->getPositionX(), 10);  // slow start
    runFrames(1, 0.125f);
    EXPECT_NEAR(node->getPositionX(), (3.3f + 123.456f) / 2, 1e-3);  // symmetric about the middle
    runFrames(2, 0.125f);
    EXPECT_EQ(node->getPosition(), end);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    auto ease = EaseExponentialInOut::create(DelayTime::create(1));
    // The plain curve 2^(20t - 10) / 2 gives about 0.0005 at 0, so both ends need exact values of
    // their own.
    EXPECT_EQ(ease->ease(0.0f), 0.0f);
    EXPECT_EQ(ease->ease(1.0f), 1.0f);
}

TEST_F(ActionTest, RepeatCarriesLeftoverAcrossRounds) {
    Scene* scene = runScene();
    auto node = Node::create();
    scene->addChild(node);
    int finite = 0, forever = 0;
    node->runAction(Repeat::create(Sequence::create(DelayTime::create(0.2f), CallFunc::create([&] { ++finite; })), 3));
    node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.2f), CallFunc::create([&] { ++forever; }))));

    // The third round is then already 0.1 s in, and that share has to survive into the next frame.
    runFrames(1, 0.5f);  // rounds end at 0.2 and 0.4
    EXPECT_EQ(finite, 2);
    EXPECT_EQ(forever, 2);
    runFrames(1, 0.5f);  // 0.6 ends the repeat; 0.6, 0.8, 1.0 for ever
    EXPECT_EQ(finite, 3);
    EXPECT_EQ(forever, 5);
    // The finished Repeat has been removed; only the endless one remains.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, AnimateShowsEachFrameForItsDelayAndCanRestore) {
    Scene* scene = runScene();
    auto sprite = Sprite::create("base");
    scene->addChild(sprite);
    const std::vector<std::string> frames{"f1", "f2", "f3", "f4", "f5"};
    auto animate = Animate::create(frames, 0.05f, true);
    EXPECT_EQ(animate->getDurationMicros(), 250000);
    sprite->runAction(animate);

    std::vector<std::string> seen;
    for (int i = 0; i < 5; ++i) {
        Director::getInstance()->mainLoop(0.05f);
        // Sampled after the frame has run, so the first sample is taken at 0.05 s and f1 is never
        // seen.
        seen.push_back(sprite->getSpriteFrameName());
    }
    // Each boundary is reached exactly, so frame i + 1 shows at i x 0.05 s;
    // the last frame's end restores the original picture.
    EXPECT_EQ(seen, (std::vector<std::string>{"f2", "f3", "f4", "f5", ""}));
    EXPECT_EQ(sprite->getTextureName(), "base");
}

TEST_F(ActionTest, ActionStartedDuringAFrameStartsAtThatFramesTime) {
    Scene* scene = runScene();
    auto node = Node::create();
    scene->addChild(node);
    int frame = 0, startedIn = 0, firedIn = 0;
    node->scheduleOnce(
        [&](float) {
            startedIn = frame;
            // The inner call-back outlives the outer one, but its references lead to the test's
            // own locals, which last until the loop is done.
            node->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { firedIn = frame; })));
        },
        0.1f, "start");
    for (frame = 1; frame <= 20 && firedIn == 0; ++frame) Director::getInstance()->mainLoop(0.1f);
    EXPECT_EQ(startedIn, 1);
    // If the new action were also given the 0.1 s of the frame that started it, it would fire in
    // frame 5.
    EXPECT_EQ(firedIn, 6);  // started at 0.1 s, so ends at 0.6 s
}

TEST_F(ActionTest, PauseFreezesActionsAndResumeContinues) {
    Scene* scene = runScene();
    auto node = Node::create();
    scene->addChild(node);
    node->runAction(MoveBy::create(1, Vec2(100, 0)));
    runFrames(1, 0.25f);
    Director::getInstance()->pause();
    // These 2.5 s would be more than enough to finish the 1 s move if paused time counted.
    runFrames(10, 0.25f);
    EXPECT_EQ(node->getPositionX(), 25);
    Director::getInstance()->resume();
    runFrames(3, 0.25f);
    EXPECT_EQ(node->getPositionX(), 100);
}

TEST_F(ActionTest, ActionsOfANodeOffStageWaitUntilItEnters) {
    Scene* scene = runScene();
    auto node = Node::create();
    node->runAction(MoveTo::create(0.5f, Vec2(50, 0)));
    node->runAction(FadeOut::create(0.5f))->setTag(7);
    // Longer than either action, so both would have finished had they been running off stage.
    runFrames(3, 0.25f);
    EXPECT_EQ(node->getPositionX(), 0);

    scene->addChild(node);
    // Stopped before the first frame on stage, so the fade never gets to change the opacity.
    node->stopActionByTag(7);
    runFrames(1, 0.25f);
    // Half of 50 after 0.25 of 0.5 s: the move starts from zero on entering, and the 0.75 s of
    // waiting is not made up.
    EXPECT_EQ(node->getPositionX(), 25);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
}
