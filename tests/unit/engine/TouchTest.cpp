/*
 * Checks how touches travel from the dispatcher to delegates, menus and layers. Delegates register
 * with a priority, lower numbers first, and a swallow flag. The answer to onTouchBegan decides
 * whether a delegate hears the rest of that touch, and a swallowing claim ends the walk. Calls on
 * the dispatcher deliver at once, while touches injected through the Director wait for the next
 * frame. Several tests change the set of delegates from inside a callback, when the dispatcher is
 * still busy with a touch.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Touch.h"
#include "engine/TouchDelegate.h"
#include "engine/TouchDispatcher.h"

using namespace engine;
using engine::testing::runFrames;

namespace {

// Logs each event under its own name, such as "low began 1", and claims or declines as told. The
// log belongs to the test and has to outlive the recorder.
struct Recorder : TouchDelegate {
    Recorder(std::vector<std::string>* log, std::string name, bool claims) : log(log), name(std::move(name)), claims(claims) {}
    bool onTouchBegan(Touch* t) override {
        log->push_back(name + " began " + std::to_string(t->getID()));
        // Runs before the answer is returned, so it can alter the dispatcher in the middle of a
        // walk. The check is needed because calling an empty std::function throws.
        if (onBegan) onBegan();
        return claims;
    }
    void onTouchMoved(Touch*) override { log->push_back(name + " moved"); }
    void onTouchEnded(Touch*) override { log->push_back(name + " ended"); }
    void onTouchCancelled(Touch*) override { log->push_back(name + " cancelled"); }
    std::vector<std::string>* log;
    std::string name;
    bool claims;
    std::function<void()> onBegan;
};

class TouchTest : public EngineFixture {
protected:
    TouchDispatcher& dispatcher() { return *Director::getInstance()->getTouchDispatcher(); }
    std::vector<std::string> log;
};

}  // namespace

TEST_F(TouchTest, BeganWalksByPriorityUntilASwallowingClaim) {
    Recorder low(&log, "low", true), passer(&log, "passer", false), shared(&log, "shared", true),
        swallower(&log, "swallower", true), below(&log, "below", true);
    // Registered first but with priority 10, so it comes last and the order of registration does
    // not help it.
    dispatcher().addTargetedDelegate(&below, 10, true);
    dispatcher().addTargetedDelegate(&swallower, 0, true);
    dispatcher().addTargetedDelegate(&shared, -5, false);   // claims, lets the walk go on
    dispatcher().addTargetedDelegate(&passer, -10, true);   // declines
    dispatcher().addTargetedDelegate(&low, 0, false);       // same priority as swallower, added later

    // The walk is passer (-10), shared (-5), swallower (0). The claim of swallower ends it, so low
    // and below hear nothing. Moves and the end then go to the two that claimed, in the same
    // order.
    dispatcher().touchBegan(1, Vec2(1, 1));
    dispatcher().touchMoved(1, Vec2(2, 2));
    dispatcher().touchEnded(1, Vec2(2, 2));
    dispatcher().touchMoved(1, Vec2(3, 3));  // ended: nobody hears it any more
    EXPECT_EQ(log, (std::vector<std::string>{"passer began 1", "shared began 1", "swallower began 1", "shared moved",
                                             "swallower moved", "shared ended", "swallower ended"}));
}

TEST_F(TouchTest, DelegatesRemovedDuringDeliveryHearNothingMore) {
    Recorder first(&log, "first", false), second(&log, "second", true), later(&log, "later", true);
    // The callback runs again for touch 2, when second is already gone and later already
    // registered; the log still shows one call to later.
    first.onBegan = [&] {
        dispatcher().removeDelegate(&second);
        dispatcher().addTargetedDelegate(&later, 1, true);
    };
    dispatcher().addTargetedDelegate(&first, 0, true);
    dispatcher().addTargetedDelegate(&second, 1, true);
    // During touch 1 second is removed before its turn and later is added too late to take part,
    // so neither is called.
    dispatcher().touchBegan(1, Vec2());
    // Nobody claimed touch 1, as first declines, so its end adds no line to the log.
    dispatcher().touchEnded(1, Vec2());
    dispatcher().touchBegan(2, Vec2());
    EXPECT_EQ(log, (std::vector<std::string>{"first began 1", "first began 2", "later began 2"}));
}

TEST_F(TouchTest, TouchKeepsStartAndPreviousLocations) {
    struct Tracker : TouchDelegate {
        bool onTouchBegan(Touch*) override { return true; }
        void onTouchMoved(Touch* t) override {
            start = t->getStartLocation();
            previous = t->getPreviousLocation();
            now = t->getLocation();
        }
        Vec2 start, previous, now;
    } tracker;
    dispatcher().addTargetedDelegate(&tracker, 0, true);
    Director::getInstance()->injectTouchBegan(3, Vec2(10, 10));
    Director::getInstance()->injectTouchMoved(3, Vec2(20, 15));
    Director::getInstance()->injectTouchMoved(3, Vec2(25, 30));
    EXPECT_EQ(tracker.now, Vec2());  // queued for the next frame
    runFrames(1);
    EXPECT_EQ(tracker.start, Vec2(10, 10));
    // The location before the last move, not the start: both queued moves were delivered one after
    // the other within a single frame.
    EXPECT_EQ(tracker.previous, Vec2(20, 15));
    EXPECT_EQ(tracker.now, Vec2(25, 30));
}

TEST_F(TouchTest, MenuActivatesTheItemTheTouchEndsOn) {
    Scene* scene = runScene();
    std::vector<std::string> fired;
    // The lambda copies the name, since the callback runs long after makeItem has returned, but
    // refers to the shared list, which outlives it.
    auto makeItem = [&](const std::string& name, Vec2 at) {
        auto item = MenuItem::create([&fired, name](Ref*) { fired.push_back(name); });
        item->setContentSize(Size(100, 40));
        item->setPosition(at);
        return item;
    };
    // These ranges are the item's size centred on its position, measured from a menu origin at
    // (400, 240): 400 - 50 = 350 and 240 - 20 = 220.
    auto ok = makeItem("ok", Vec2(0, 0));        // world (350..450, 220..260)
    auto cancel = makeItem("cancel", Vec2(0, 100));  // world (350..450, 320..360)
    auto menu = Menu::createWithItems(ok, cancel);
    Recorder layerBelow(&log, "layer", true);
    // Registered before the menu and with priority 0, yet the menu hears its touches first, so the
    // menu's own priority must be below 0.
    dispatcher().addTargetedDelegate(&layerBelow, 0, true);
    scene->addChild(menu);

    struct Case {
        const char* what;
        Vec2 begin, end;
        bool disableOk;
        std::vector<std::string> fired;
    };
    // The item under the finger at the end counts, not the one where the touch began, so a slide
    // from ok onto cancel fires cancel. Ending at x = 600, outside both items, fires nothing.
    const std::vector<Case> cases{
        {"tap on ok", {400, 240}, {405, 245}, false, {"ok"}},
        {"slide off", {400, 240}, {600, 240}, false, {}},
        {"slide from ok onto cancel", {400, 240}, {400, 340}, false, {"cancel"}},
        {"disabled item", {400, 240}, {400, 240}, true, {}},
    };
    int id = 0;
    for (const auto& c : cases) {
        fired.clear();
        // Set in every case, so a disabled item does not carry over into the next one.
        ok->setEnabled(!c.disableOk);
        // A new id for each case lets the log name the touch that got through: the fourth, on the
        // disabled item.
        ++id;
        dispatcher().touchBegan(id, c.begin);
        dispatcher().touchMoved(id, c.end);
        dispatcher().touchEnded(id, c.end);
        EXPECT_EQ(fired, c.fired) << c.what;
    }
    // Touches the menu claimed were swallowed; the one on the disabled item
    // went on to the layer below.
    EXPECT_EQ(log, (std::vector<std::string>{"layer began 4", "layer moved", "layer ended"}));
}

TEST_F(TouchTest, MenuItemCallbackMayRemoveTheMenu) {
    Scene* scene = runScene();
    auto item = MenuItem::create();
    item->setContentSize(Size(50, 50));
    auto menu = Menu::createWithItems(item);
    Menu* raw = menu.get();
    int calls = 0;
    // The count comes first, because removing the menu gives up the last reference to it and,
    // through it, to the item that owns this callback.
    item->setCallback([raw, &calls](Ref*) {
        ++calls;
        raw->removeFromParent();
    });
    scene->addChild(menu);
    // From here the scene alone keeps the menu, and the menu the item, so the removal inside the
    // callback can destroy both.
    menu.reset();
    item.reset();
    dispatcher().touchBegan(1, Vec2(400, 240));
    dispatcher().touchEnded(1, Vec2(400, 240));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // The menu may be gone by now, so raw serves just as the value to look up and must not be
    // dereferenced.
    EXPECT_FALSE(dispatcher().hasDelegate(raw));
}

TEST_F(TouchTest, LayerRegistersOnlyWhileRunning) {
    Scene* scene = runScene();
    auto layer = Layer::create();
    layer->setTouchEnabled(true);
    layer->setTouchPriority(-3);
    EXPECT_FALSE(dispatcher().hasDelegate(layer.get()));
    scene->addChild(layer);
    EXPECT_TRUE(dispatcher().hasDelegate(layer.get()));
    // The local reference keeps the layer alive, so it is leaving the scene that unregisters it,
    // not its destruction.
    layer->removeFromParent();
    EXPECT_FALSE(dispatcher().hasDelegate(layer.get()));
}
