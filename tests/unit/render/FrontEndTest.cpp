#include "engine/window/FrontEnd.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "RenderTestSupport.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/Scene.h"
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
    EXPECT_EQ(img.pixel(200, 120), (engine::render::Rgba{0, 200, 0, 255}));

    fe->stop();
    EXPECT_FALSE(fe->step(1.0f / 60));
    fe.reset();
    EXPECT_EQ(Director::getInstance()->getFrameRenderer(), nullptr);
}

}  // namespace
