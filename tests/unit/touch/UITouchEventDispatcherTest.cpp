/*
 * Sends touches into the engine's dispatcher and checks which nodes of the running scene get them
 * by way of UITouchEventDispatcher. The nodes and an engine-level delegate write what reaches them
 * into one static list, which the tests compare in order and clear when they need a fresh start. A
 * touch is offered from the top node downwards until one accepts and swallows it; if none accepts,
 * it goes on to the engine delegate. A touch that was taken must end or be cancelled before
 * another finger is served.
 */
#include "app/UITouchEventDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameLayerManager.h"
#include "app/GameLayerSwitchObserver.h"
#include "app/UILayer.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"
#include "engine/testing/FrameStepper.h"

namespace {

using engine::Director;
using engine::RefPtr;
using engine::Vec2;

std::vector<std::string>& events() {
    static std::vector<std::string> log;
    return log;
}

// A node that takes part in the walk and writes down what reaches it.
class Probe : public engine::Node, public UITouchDelegateImpl, public engine::TouchDelegate {
public:
    static RefPtr<Probe> create(const std::string& name, bool accepts = true, bool swallows = true) {
        auto probe = engine::adoptRef(new Probe(name, accepts));
        probe->init();
        probe->setUITouchEnabled(true);
        probe->setTouchSwallowed(swallows);
        probe->setContentSize(engine::Size(100, 100));
        return probe;
    }
    // Shows when the last reference goes, which the test with the removed node relies on.
    ~Probe() override { events().push_back(name_ + ":gone"); }

    bool onTouchBegan(engine::Touch* t) override {
        events().push_back(name_ + ":began" + std::to_string(t->getID()));
        return accepts_;
    }
    void onTouchMoved(engine::Touch* t) override { events().push_back(name_ + ":moved" + std::to_string(t->getID())); }
    void onTouchEnded(engine::Touch* t) override { events().push_back(name_ + ":ended" + std::to_string(t->getID())); }
    void onTouchCancelled(engine::Touch* t) override {
        events().push_back(name_ + ":cancelled" + std::to_string(t->getID()));
    }

private:
    Probe(std::string name, bool accepts) : name_(std::move(name)), accepts_(accepts) {}
    std::string name_;
    bool accepts_;
};

// An engine delegate behind the dispatcher, as the menus are.
class EngineHandler : public engine::TouchDelegate {
public:
    bool onTouchBegan(engine::Touch* t) override {
        events().push_back("engine:began" + std::to_string(t->getID()));
        // Reached when the UI dispatcher turned a touch down, so an engine entry in the list means
        // that no UI node took it.
        return true;
    }
};

engine::TouchDispatcher* touches() { return Director::getInstance()->getTouchDispatcher(); }

class UITouchEventDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        UITouchEventDispatcher::getInstance()->registerTouch();
        touches()->addTargetedDelegate(&engine_, 0, true);
        scene_ = engine::Scene::create();
        screen_ = UILayer::create();
        screen_->setNeedTouchChildren(true);
        scene_->addChild(screen_);
        Director::getInstance()->runWithScene(scene_);
        // One frame lets the new scene start running. While a scene is still staging, touches are
        // claimed and ignored, and no node would see them.
        engine::testing::runFrames(1);
    }
    // The dispatcher was given the address of a member of this fixture, so it has to let go of it
    // before the fixture is destroyed.
    void TearDown() override { touches()->removeDelegate(&engine_); }

    // The parent keeps the node alive, so callers may drop the returned pointer.
    RefPtr<Probe> add(engine::Node* parent, const std::string& name, int z = 0, bool accepts = true,
                      bool swallows = true) {
        auto probe = Probe::create(name, accepts, swallows);
        parent->addChild(probe, z);
        return probe;
    }

    EngineHandler engine_;
    RefPtr<engine::Scene> scene_;
    RefPtr<UILayer> screen_;
};

TEST_F(UITouchEventDispatcherTest, SecondFingerIsClaimedAndDropped) {
    add(screen_.get(), "button");
    engine::LogCapture log;
    touches()->touchBegan(1, Vec2(10, 10));
    // Claimed, so it does not reach the engine delegate either, and dropped, so its move and end
    // go nowhere. Finger 1 keeps its node throughout.
    touches()->touchBegan(2, Vec2(20, 20));
    touches()->touchMoved(2, Vec2(21, 21));
    touches()->touchEnded(2, Vec2(21, 21));
    touches()->touchMoved(1, Vec2(11, 11));
    touches()->touchEnded(1, Vec2(11, 11));
    EXPECT_EQ(events(), (std::vector<std::string>{"button:began1", "button:moved1", "button:ended1"}));
    EXPECT_TRUE(log.contains("deal with single-point-touch only, multi-touch is discarded"));
    EXPECT_TRUE(log.contains("touch node handler count 1, touch id 1"));
    EXPECT_TRUE(UITouchEventDispatcher::getInstance()->getTouchedNodes().empty());
}

TEST_F(UITouchEventDispatcherTest, SwallowingDialogHidesTheButtonBelow) {
    add(screen_.get(), "button");
    auto dialog = UILayer::create();
    dialog->setUITouchEnabled(true);
    dialog->setNeedTouchChildren(true);
    screen_->addChild(dialog, 4);
    auto ok = add(dialog.get(), "ok");
    ok->setPositionCheckEnabled(true);
    ok->setPosition(300, 300);

    // The touch misses ok, but the dialog itself takes and swallows it, so neither the button nor
    // the engine delegate hears of it.
    touches()->touchBegan(1, Vec2(10, 10));  // beside the dialog's button
    touches()->touchEnded(1, Vec2(10, 10));
    touches()->touchBegan(2, Vec2(350, 350));  // on it
    touches()->touchEnded(2, Vec2(350, 350));
    EXPECT_EQ(events(), (std::vector<std::string>{"ok:began2", "ok:ended2"}));

    events().clear();
    // A hidden dialog is left out of the walk along with its children, so the touch gets through
    // to the button.
    dialog->setVisible(false);
    touches()->touchBegan(3, Vec2(10, 10));
    touches()->touchEnded(3, Vec2(10, 10));
    EXPECT_EQ(events(), (std::vector<std::string>{"button:began3", "button:ended3"}));
}

TEST_F(UITouchEventDispatcherTest, NonSwallowingNodeLetsNodesBelowTakeTheTouch) {
    // The higher z order is asked first. Both nodes accept, so both are kept for the touch and get
    // its later events in the same order.
    add(screen_.get(), "below", 0);
    add(screen_.get(), "above", 1, /*accepts=*/true, /*swallows=*/false);
    touches()->touchBegan(1, Vec2(10, 10));
    touches()->touchMoved(1, Vec2(12, 12));
    touches()->touchEnded(1, Vec2(12, 12));
    EXPECT_EQ(events(), (std::vector<std::string>{"above:began1", "below:began1", "above:moved1", "below:moved1",
                                                  "above:ended1", "below:ended1"}));
}

TEST_F(UITouchEventDispatcherTest, RemovedNodeGetsNoEndButIsReleased) {
    {
        auto button = add(screen_.get(), "button");
        touches()->touchBegan(1, Vec2(10, 10));
        button->removeFromParent();
    }
    // Only the dispatcher holds it now.
    EXPECT_EQ(events(), (std::vector<std::string>{"button:began1"}));
    // The node is no longer in the scene, so it gets neither event. It is destroyed when the end
    // of the touch releases it; without that held reference the dispatcher would be left with a
    // freed node.
    touches()->touchMoved(1, Vec2(11, 11));
    touches()->touchEnded(1, Vec2(11, 11));
    EXPECT_EQ(events(), (std::vector<std::string>{"button:began1", "button:gone"}));
}

TEST_F(UITouchEventDispatcherTest, NothingAcceptsSoTheEngineOffersItOn) {
    // Being asked is not enough: the node declines, the dispatcher returns false and the engine
    // goes on to its next delegate.
    add(screen_.get(), "declines", 0, /*accepts=*/false);
    engine::LogCapture log;
    touches()->touchBegan(1, Vec2(10, 10));
    EXPECT_EQ(events(), (std::vector<std::string>{"declines:began1", "engine:began1"}));
    EXPECT_TRUE(log.contains("no ui layer for touch event, return false"));
}

// A node's own content lies between its negative and non-negative children.
TEST_F(UITouchEventDispatcherTest, NodeIsTriedBeforeItsNegativeChildren) {
    struct Case {
        bool parentSwallows;
        std::vector<std::string> expected;
    };
    for (const Case& c : {Case{true, {"top:began1", "parent:began1"}},
                          Case{false, {"top:began1", "parent:began1", "back:began1"}}}) {
        events().clear();
        auto parent = Probe::create("parent", true, c.parentSwallows);
        parent->setNeedTouchChildren(true);
        screen_->addChild(parent);
        add(parent.get(), "back", -1);
        // top declines, so the search goes on to the parent's own content. A swallowing parent
        // ends it there, while a non-swallowing one lets it reach back.
        add(parent.get(), "top", 1, /*accepts=*/false);
        touches()->touchBegan(1, Vec2(10, 10));
        // Ends the touch, since otherwise the next round would begin while one is still going on.
        touches()->touchCancelled(1, Vec2(10, 10));
        std::vector<std::string> began;
        for (const auto& e : events()) {
            if (e.find(":began") != std::string::npos) began.push_back(e);
        }
        EXPECT_EQ(began, c.expected) << c.parentSwallows;
        parent->removeFromParent();
    }
}

TEST_F(UITouchEventDispatcherTest, PositionCheckKeepsTouchesOutsideAway) {
    auto panel = Probe::create("panel");
    panel->setNeedTouchChildren(true);
    panel->setPositionCheckEnabled(true);
    panel->setPosition(200, 200);
    screen_->addChild(panel);
    add(panel.get(), "inner");  // anywhere in the panel's own space

    // Outside the panel nothing takes the touch, and inner is not asked although it makes no
    // position check of its own. As finger 1 was not taken, finger 2 counts as the first.
    touches()->touchBegan(1, Vec2(50, 50));
    touches()->touchBegan(2, Vec2(250, 250));
    touches()->touchEnded(2, Vec2(250, 250));
    EXPECT_EQ(events(), (std::vector<std::string>{"engine:began1", "inner:began2", "inner:ended2"}));
}

class Screen : public GameLayerSwitchObserver {
public:
    explicit Screen(RefPtr<engine::Layer> l) : layer(std::move(l)) {}
    engine::Layer* getLayer() override { return layer.get(); }
    void cleanLayer() override {}
    RefPtr<engine::Layer> layer;
};

// Claimed and ignored while the scene changes: while a new scene is staged
// and during every frame of a slide.
TEST_F(UITouchEventDispatcherTest, TouchesWhileTheScreenChangesGoNowhere) {
    add(screen_.get(), "old");
    auto next = UILayer::create();
    next->setNeedTouchChildren(true);
    add(next.get(), "new");
    Screen from(screen_), to(next);
    engine::LogCapture log;

    GameLayerManager::getInstance()->scheduleToGame();
    GameLayerManager::getInstance()->slideToLayer(&from, &to, LayerSwitchData::SLIDE_FORWARD);
    int id = 0;
    // Five frames of 0.1 fall within the slide. The sixth ends it but leaves the new scene
    // staging, and the seventh makes that scene the running one, so touches have to be held off in
    // both phases.
    for (int frame = 0; frame < 5; ++frame) {
        engine::testing::runFrames(1, 0.1f);
        ASSERT_TRUE(GameLayerManager::getInstance()->onAnimation()) << frame;
        touches()->touchBegan(++id, Vec2(10, 10));
        touches()->touchEnded(id, Vec2(10, 10));
    }
    engine::testing::runFrames(1, 0.1f);
    ASSERT_FALSE(GameLayerManager::getInstance()->onAnimation());
    ASSERT_TRUE(Director::getInstance()->isNextSceneStaging());
    touches()->touchBegan(++id, Vec2(10, 10));
    touches()->touchEnded(id, Vec2(10, 10));
    // Even the engine delegate saw none of the six touches, because they were claimed.
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(log.contains("layer is changing, return true"));
    EXPECT_TRUE(log.contains("new scene is staging, return true"));

    engine::testing::runFrames(1, 0.1f);
    touches()->touchBegan(++id, Vec2(10, 10));
    // The seventh touch is the first to arrive, and it goes to the new layer alone.
    EXPECT_EQ(events(), (std::vector<std::string>{"new:began" + std::to_string(id)}));
}

}  // namespace
