/*
 * Tests the front end without opening a window: which kind gets created, how a headless one drives
 * the Director and saves a picture, and how long the loop waits between frames. The first two
 * tests reset the engine before creating a front end, because the Director they work through is
 * shared by the whole process. The wait test needs no such setup, since it only feeds numbers to a
 * static function.
 */
#include "engine/window/FrontEnd.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "RenderTestSupport.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/render/ArtProvider.h"
#include "engine/testing/FrameStepper.h"

using namespace engine;
using namespace engine::window;

namespace {

TEST(FrontEnd, HeadlessWhenAskedOrWithoutADisplay) {
    engine::testing::resetEngine();
    FrontEndOptions headless;
    headless.headless = true;
    EXPECT_TRUE(createFrontEnd(headless)->isHeadless());

    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    // Nothing here restores the two variables, so they stay unset for later tests in this process.
    EXPECT_FALSE(displayAvailable());
    EXPECT_EQ(createWindow(), nullptr);
    EXPECT_TRUE(createFrontEnd()->isHeadless());
}

TEST(FrontEnd, HeadlessStepsTheDirectorAndWritesTheFrame) {
    engine::testing::resetEngine();
    render_test::PictureFolder folder;
    FrontEndOptions o;
    o.headless = true;
    o.width = 400;
    o.height = 240;
    auto fe = createHeadless(o);
    EXPECT_EQ(Director::getInstance()->getFrameSize(), Size(400, 240));
    EXPECT_EQ(Director::getInstance()->getFrameRenderer(), &fe->renderer());

    EXPECT_FALSE(fe->writeFrame(folder.path("none.png"))) << "nothing runs yet";
    auto scene = Scene::create();
    auto fill = LayerColor::create(Color4B(0, 200, 0, 255));
    scene->addChild(fill);
    Director::getInstance()->runWithScene(scene);
    EXPECT_TRUE(fe->step(1.0f / 60));
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 1u);

    const std::string path = folder.path("frame.png");
    ASSERT_TRUE(fe->writeFrame(path));
    const auto img = engine::render::ArtProvider::loadFile(path);
    ASSERT_EQ(img.width(), 400);
    // The centre of the 400 x 240 frame, read back from the saved file, so drawing and encoding
    // are both checked.
    EXPECT_EQ(img.pixel(200, 120), (engine::render::Rgba{0, 200, 0, 255}));

    fe->stop();
    EXPECT_FALSE(fe->step(1.0f / 60));
    // The Director holds a plain pointer to this renderer, which must be cleared when the front
    // end goes.
    fe.reset();
    EXPECT_EQ(Director::getInstance()->getFrameRenderer(), nullptr);
}

}  // namespace

namespace {

// The loop's wait after a frame: 60 a second while anything moved, was
// touched or is due; idle, up to the next timed callback but never longer
// than the poll that keeps the network pumps running.
TEST(FrontEnd, TheLoopIdlesUntilTheNextDueTimeButPollsAtLeastTenTimesASecond) {
    constexpr int64_t kNever = engine::Scheduler::kNever;
    constexpr int64_t kFrame = FrontEnd::kFrameMicros, kPoll = FrontEnd::kIdlePollMicros;
    constexpr int64_t kIdle = FrontEnd::kLingerMicros;  // long enough since anything happened
    struct Case {
        const char* what;
        int64_t sinceActive, spent, due, wait;
    };
    // Both due and spent count from the frame's start: a timer at 40,000 with 1,000 spent leaves
    // 39,000. A timer at 5,000 still waits out the frame, and an overlong frame gives 0, not a
    // negative wait.
    const Case cases[] = {
        {"just drew", 0, 2'000, kNever, kFrame - 2'000},
        {"drew a moment ago", kIdle - 1, 0, kNever, kFrame},
        {"a frame slower than the rate", 0, 20'000, kNever, 0},
        {"idle, an action runs", kIdle, 1'000, 0, kFrame - 1'000},
        {"idle, nothing due", kIdle, 1'000, kNever, kPoll - 1'000},
        {"idle, a timer in 40 ms", kIdle, 1'000, 40'000, 39'000},
        {"idle, a timer sooner than a frame", kIdle, 1'000, 5'000, kFrame - 1'000},
        {"idle, a timer in 3 s", kIdle, 0, 3'000'000, kPoll},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrontEnd::idleWaitMicros(c.sinceActive, c.spent, c.due), c.wait) << c.what;
}

}  // namespace
