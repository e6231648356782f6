/*
 * Checks what the base screen gives each screen built on it: touch and Back key state, a hidden
 * notice dialog, a hidden loading shadow, and reactions to four app-wide notifications. The
 * fixture swaps the global actions (store, restart, exit) for recorders, puts a TestLayer into a
 * running scene and steps one frame. Tests then post a notification, press Back or OK, or send
 * touches, and compare the dialog state and the recorded actions. The last test stands apart and
 * checks the geometry of the framed full-screen variant.
 */
#include "app/AbstractLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AbstractFullScreenLayer.h"
#include "app/NotificationDialog.h"
#include "app/RUtils.h"
#include "app/Screen.h"
#include "app/UIButton.h"
#include "app/UITouchEventDispatcher.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/TouchDispatcher.h"
#include "engine/testing/FrameStepper.h"

namespace {

using engine::Director;
using engine::RefPtr;

// Notes what the base had done when the screen built its content.
class TestLayer : public AbstractLayer {
public:
    ENGINE_CREATE_FUNC(TestLayer)
    void initItems() override {
        touchOnAtItems = isUITouchEnabled() && needTouchChildren();
        noticeAtItems = getNotification() != nullptr;
    }
    // Both flags start as the opposite of what the test expects, so a initItems() that never ran
    // would be noticed. They record that touch is already on, and the notice not yet built, when a
    // screen creates its content.
    bool touchOnAtItems = false;
    bool noticeAtItems = true;
};

class FramedLayer : public AbstractFullScreenLayer {
public:
    ENGINE_CREATE_FUNC(FramedLayer)
};

// The list lives for the whole process, so the callbacks left in globalActions() stay valid after
// a test ends. It also carries over between tests, so clear it before comparing where earlier
// entries could matter.
std::vector<std::string>& actions() {
    static std::vector<std::string> done;
    return done;
}

class AbstractLayerTest : public ::testing::Test {
protected:
    // The recorders go in before any notice can be posted, so pressing OK never opens a store or
    // ends the test process.
    void SetUp() override {
        RUtils::getInstance()->init();
        AbstractLayer::GlobalActions& g = AbstractLayer::globalActions();
        g.openStore = [] { actions().push_back("store"); };
        g.restartWithCover = [] { actions().push_back("restart"); };
        g.exitProcess = [] { actions().push_back("exit"); };
        layer_ = TestLayer::create();
        auto scene = engine::Scene::create();
        scene->addChild(layer_);
        Director::getInstance()->runWithScene(scene);
        engine::testing::runFrames(1);
    }

    void post(const char* name) { engine::NotificationCenter::getInstance()->postNotification(name); }
    NotificationDialog* notice() const { return layer_->getNotification(); }

    RefPtr<TestLayer> layer_;
};

TEST_F(AbstractLayerTest, StartsWithTouchOnAndHiddenParts) {
    EXPECT_TRUE(layer_->touchOnAtItems);
    EXPECT_FALSE(layer_->noticeAtItems);
    EXPECT_TRUE(layer_->isBackKeyEnabled());
    ASSERT_NE(notice(), nullptr);
    EXPECT_FALSE(notice()->isVisible());
    EXPECT_FALSE(layer_->getLoadingShadow()->isVisible());
    // The shadow's order is one higher than the notice's, so it is drawn above the notice when
    // both are visible.
    EXPECT_EQ(notice()->getLocalZOrder(), 4);
    EXPECT_EQ(layer_->getLoadingShadow()->getLocalZOrder(), 5);
    EXPECT_FALSE(layer_->isNotificationLoadingVisible());
    // The combined check is true for either part: first for the shadow alone, then, with the
    // shadow hidden again, for the network error notice alone.
    layer_->showLoading();
    EXPECT_TRUE(layer_->isNotificationLoadingVisible());
    layer_->hideLoading();
    layer_->showNetworkError();
    EXPECT_TRUE(layer_->isNotificationLoadingVisible());
}

// Three of the notices demand an action and ignore Back; the timeout notice is just information,
// so Back or OK closes it.
TEST_F(AbstractLayerTest, GlobalNoticesWithTheirTextsAndButtons) {
    struct Case {
        const char* notification;
        int text;
        const char* action;  // what OK does; "" closes the notice
        bool backKeyCloses;
    };
    for (const Case& c : {Case{"force_upgrade", 92, "store", false}, Case{"session_invalid", 196, "restart", false},
                          Case{"server_invalid", 156, "exit", false}, Case{"request_timeout", 107, "", true}}) {
        actions().clear();
        notice()->hide();
        post(c.notification);
        ASSERT_TRUE(notice()->isVisible()) << c.notification;
        EXPECT_EQ(notice()->getText(), RUtils::getInstance()->getString(c.text)) << c.notification;

        // Back is reported as handled in all four cases, even where the notice stays open, so the
        // key does not fall through to anything else.
        EXPECT_TRUE(Director::getInstance()->handleBackKey());
        EXPECT_EQ(notice()->isVisible(), !c.backKeyCloses) << c.notification;
        // Back has closed the timeout notice by now, so it is shown again before its OK button is
        // tried.
        notice()->show();

        notice()->getOkButton()->activate();
        EXPECT_EQ(actions(), std::string(c.action).empty() ? std::vector<std::string>{}
                                                           : std::vector<std::string>{c.action})
            << c.notification;
        if (std::string(c.action).empty()) {
            EXPECT_FALSE(notice()->isVisible());
        }
    }
}

// The shadow lies above the notice, so a timeout that left it up would cover the message.
TEST_F(AbstractLayerTest, RequestTimeoutHidesTheWaitingShadowFirst) {
    engine::LogCapture log;
    layer_->showLoading();
    post("request_timeout");
    EXPECT_FALSE(layer_->getLoadingShadow()->isVisible());
    EXPECT_EQ(notice()->getStyle(), NotificationDialog::Style::NetworkError);
    EXPECT_TRUE(log.contains("request timeout"));
}

// layer_ still holds a reference after the removal, so the layer and its dialog can be inspected.
// Both the visible effect and the observer registration are checked for each name.
TEST_F(AbstractLayerTest, LeavingTheScreenStopsTheNotices) {
    layer_->removeFromParent();
    for (const char* name : {"force_upgrade", "session_invalid", "server_invalid", "request_timeout"}) {
        post(name);
        EXPECT_FALSE(notice()->isVisible()) << name;
        EXPECT_FALSE(engine::NotificationCenter::getInstance()->hasObserver(layer_.get(), name)) << name;
    }
}

// The notice takes the touch over everything below it; its OK button works.
TEST_F(AbstractLayerTest, ShownNoticeTakesTouchesAndItsButtonWorks) {
    UITouchEventDispatcher::getInstance()->registerTouch();
    auto* touches = Director::getInstance()->getTouchDispatcher();
    post("session_invalid");
    // The zero vector relative to the anchor point gives the button's anchor in world coordinates,
    // which is where the second touch lands.
    const engine::Vec2 ok = notice()->getOkButton()->convertToWorldSpaceAR(engine::Vec2());

    // This touch misses the OK button: the notice must stay up and no action may run. The second
    // touch uses another id and hits the button.
    touches->touchBegan(1, engine::Vec2(5, 5));
    touches->touchEnded(1, engine::Vec2(5, 5));
    EXPECT_TRUE(notice()->isVisible());
    ASSERT_TRUE(actions().empty());
    touches->touchBegan(2, ok);
    touches->touchEnded(2, ok);
    EXPECT_EQ(actions(), std::vector<std::string>{"restart"});
    EXPECT_FALSE(notice()->isVisible());
}

TEST(AbstractFullScreenLayer, SizesItselfToBackgroundAndBars) {
    // Screen size and bar sizes have to be known before create(), because the layer computes its
    // own size from them.
    Screen::init(800, 480);
    auto* cache = engine::TextureCache::getInstance();
    cache->setSize("frame_bar_top", engine::Size(800, 20));
    cache->setSize("frame_bar_bottom", engine::Size(800, 30));
    cache->setSize("frame_bar_left", engine::Size(10, 480));
    cache->setSize("frame_bar_right", engine::Size(12, 480));
    auto layer = FramedLayer::create();
    const engine::Size size = layer->getContentSize();
    // Bars add to the background instead of covering it: 800 + 10 + 12 = 822 wide and 480 + 20 +
    // 30 = 530 high.
    EXPECT_FLOAT_EQ(size.width, 800 + 10 + 12);
    EXPECT_FLOAT_EQ(size.height, 480 + 20 + 30);
    const engine::Rect bg = layer->getBackground()->getBoundingBox();
    // The background is pushed in by the left bar's width and the bottom bar's height. It then
    // ends at x 810 and y 510, where the right and top bars must begin without gap or overlap.
    EXPECT_FLOAT_EQ(bg.getMinX(), 10);
    EXPECT_FLOAT_EQ(bg.getMinY(), 30);
    EXPECT_FLOAT_EQ(layer->getTopBar()->getBoundingBox().getMinY(), bg.getMaxY());
    EXPECT_FLOAT_EQ(layer->getRightBar()->getBoundingBox().getMinX(), bg.getMaxX());
}

}  // namespace
