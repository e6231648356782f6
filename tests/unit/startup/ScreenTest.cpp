/*
 * Checks how a window size is turned into the scales, margin and content height that fit an 800 x
 * 480 design, and how the two fitting helpers apply them to nodes. Screen::init replaces the
 * current screen, which the helpers then work from, so each test calls it before measuring or
 * fitting anything.
 */
#include "app/Screen.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "common/LayoutUtil.h"
#include "common/PokerUtil.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace {

// A window size and the metrics expected for it. The scaled design keeps one side of 800 x 480 and
// stretches the other to the window's shape: 1280 x 720 keeps 480 and gets 480 * 16 / 9 = 853.33,
// hence scaleX = 853.33 / 800 = 1.0667.
struct MetricsCase {
    friend void PrintTo(const MetricsCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }
    float width, height;
    float scaledWidth, scaledHeight;
    float scaleX, scaleY;
    float margin, contentHeight, contentScale;
};

class ScreenMetrics : public ::testing::TestWithParam<MetricsCase> {};

TEST_P(ScreenMetrics, FitsTheDesignOntoTheWindow) {
    const MetricsCase c = GetParam();
    const Screen* s = Screen::init(c.width, c.height);
    // The returned pointer must be the current screen itself, so that the values checked below are
    // those that other code sees.
    ASSERT_EQ(s, Screen::getCurrentScreen());
    constexpr float eps = 1e-3f;
    EXPECT_FLOAT_EQ(s->getScreenWidth(), c.width);
    EXPECT_FLOAT_EQ(s->getScreenHeight(), c.height);
    EXPECT_NEAR(s->getScaledDesignedWidth(), c.scaledWidth, eps);
    EXPECT_NEAR(s->getScaledDesignedHeight(), c.scaledHeight, eps);
    EXPECT_NEAR(s->getFitScreenScaleX(), c.scaleX, 1e-4f);
    EXPECT_NEAR(s->getFitScreenScaleY(), c.scaleY, 1e-4f);
    EXPECT_NEAR(s->getMarginHeight(), c.margin, eps);
    EXPECT_NEAR(s->getContentHeight(), c.contentHeight, eps);
    EXPECT_NEAR(s->getContentHeightScale(), c.contentScale, 1e-5f);
    // The tolerance is wider than for the scales because multiplying by 100 enlarges their
    // rounding error as well.
    EXPECT_NEAR(s->getScaledX(100), 100 * c.scaleX, 1e-2f);
    EXPECT_NEAR(s->getScaledY(100), 100 * c.scaleY, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ScreenMetrics,
    ::testing::Values(
        // Exactly the design: nothing moves.
        MetricsCase{800, 480, 800, 480, 1, 1, 0, 480, 1},
        // 16 : 9 is wider than the design; the negative margin is clamped.
        MetricsCase{1280, 720, 853.3333f, 480, 1.0666667f, 1, 0, 480, 1},
        // 4 : 3 is taller: a 5 : 3 content band with 60 above and below.
        MetricsCase{1024, 768, 800, 600, 1, 1.25f, 60, 480, 1}),
    [](const auto& info) {
        // A test name may hold only letters, digits and underscores, so the sizes are cast to int
        // to keep out the decimal point.
        return std::to_string(static_cast<int>(info.param.width)) + "x" +
               std::to_string(static_cast<int>(info.param.height));
    });

TEST(Screen, LogsEveryValue) {
    engine::LogCapture log;
    Screen::init(1024, 768);
    // The first six lines are compared with their values, the last three only by their label, so a
    // change in those three numbers is not noticed here.
    for (const char* line :
         {"_realWidth = 1024.000000", "_realHeight = 768.000000", "_scaledDesignWidth = 800.000000",
          "_scaledDesignHeight = 600.000000", "_fitScreenScaleX = 1.000000",
          "_fitScreenScaleY = 1.250000", "_marginHeight = ", "_contentHeight = ",
          "_contentHeightScale = "}) {
        EXPECT_TRUE(log.contains(line)) << line;
    }
}

// A window of 0 x 0 has no aspect ratio to fit. The metrics then fall back to the unscaled design,
// which keeps a division by zero out of every later layout.
TEST(Screen, UnusableWindowKeepsTheDesignMetrics) {
    const Screen* s = Screen::init(0, 0);
    EXPECT_FLOAT_EQ(s->getScaledDesignedWidth(), Screen::DESIGN_WIDTH);
    EXPECT_FLOAT_EQ(s->getFitScreenScaleY(), 1);
    EXPECT_FLOAT_EQ(s->getContentHeightScale(), 1);
}

// On 4 : 3 only the forced fit scales; on 16 : 9 both do.
TEST(Screen, FitRuleDependsOnTheWindowShape) {
    auto plain = engine::Node::create();
    auto forced = engine::Node::create();

    Screen::init(1024, 768);
    // The 4 : 3 window has scaleY = 600 / 480 = 1.25. The plain fit leaves the node at 1 there,
    // while the forced fit applies the 1.25.
    LayoutUtil::fitScreen(plain.get());
    PokerUtil::forceFitScreen(forced.get());
    EXPECT_FLOAT_EQ(plain->getScaleX(), 1);
    EXPECT_FLOAT_EQ(plain->getScaleY(), 1);
    EXPECT_FLOAT_EQ(forced->getScaleX(), 1);
    EXPECT_FLOAT_EQ(forced->getScaleY(), 1.25f);

    Screen::init(1280, 720);
    LayoutUtil::fitScreen(plain.get());
    EXPECT_NEAR(plain->getScaleX(), 1.0666667f, 1e-5f);
    EXPECT_FLOAT_EQ(plain->getScaleY(), 1);
}

}  // namespace
