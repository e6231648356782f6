/*
 * Checks how the scheduler orders, starts, stops and times callbacks. The first tests call
 * update() directly with a step in microseconds, and name each callback by a target address plus,
 * for timers, a key. The later tests schedule through a Node and move time with runFrames(), whose
 * optional step is in seconds, so the node's place in the running scene also decides whether its
 * callbacks run. Callbacks leave their trace in a log or a counter, which is compared after the
 * frames have run.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Scheduler.h"

using namespace engine;
using engine::testing::runFrames;

namespace {

class SchedulerTest : public EngineFixture {
protected:
    Scheduler& scheduler() { return *Director::getInstance()->getScheduler(); }
    std::vector<std::string> log;
};

// A node that notes when it goes away.
class TrackedNode : public Node {
public:
    static RefPtr<TrackedNode> create(bool* destroyed) {
        auto n = adoptRef(new TrackedNode(destroyed));
        n->init();
        return n;
    }
    // Writes through the pointer given to create(), so the flag must outlive the node.
    ~TrackedNode() override { *destroyed_ = true; }

private:
    explicit TrackedNode(bool* destroyed) : destroyed_(destroyed) {}
    bool* destroyed_;
};

}  // namespace

TEST_F(SchedulerTest, UpdatesRunByPriorityThenInOrderOfScheduling) {
    // Only the addresses of these integers matter, as targets that identify a callback; their
    // values are never read.
    int a, b, c, d;
    scheduler().scheduleUpdate([&](float) { log.push_back("b0"); }, &b, 0, false);
    scheduler().scheduleUpdate([&](float) { log.push_back("c5"); }, &c, 5, false);
    scheduler().scheduleUpdate([&](float) { log.push_back("a-3"); }, &a, -3, false);
    scheduler().scheduleUpdate([&](float) { log.push_back("d0"); }, &d, 0, false);
    // Interval 0 means a call in every update. The target is a, whose own update has priority -3,
    // yet the timer is expected last: timers run after the priority updates.
    scheduler().schedule([&](float) { log.push_back("timer"); }, &a, 0, Scheduler::kRepeatForever, 0, false, "t");
    scheduler().update(1000);
    EXPECT_EQ(log, (std::vector<std::string>{"a-3", "b0", "d0", "c5", "timer"}));
}

TEST_F(SchedulerTest, UnschedulingInsideACallbackStopsAtOnce) {
    int self, other, third;
    scheduler().scheduleUpdate(
        [&](float) {
            log.push_back("self");
            // The next line still uses this lambda's captures, so the scheduler must keep a
            // running callback alive until it returns.
            scheduler().unscheduleUpdate(&self);
            scheduler().unscheduleUpdate(&other);  // later in this same frame
        },
        &self, 0, false);
    scheduler().scheduleUpdate([&](float) { log.push_back("other"); }, &other, 1, false);
    scheduler().scheduleUpdate([&](float) { log.push_back("third"); }, &third, 2, false);
    scheduler().update(1000);
    scheduler().update(1000);
    EXPECT_EQ(log, (std::vector<std::string>{"self", "third", "third"}));
}

TEST_F(SchedulerTest, EntryScheduledInsideACallbackStartsNextFrame) {
    int a, b;
    scheduler().scheduleUpdate(
        [&](float) {
            log.push_back("a");
            // Priority -100 would put b ahead of a, but b must not run in the frame that adds it.
            // In the second frame it comes first, giving b, a.
            scheduler().scheduleUpdate([&](float) { log.push_back("b"); }, &b, -100, false);
        },
        &a, 0, false);
    scheduler().update(1000);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    scheduler().update(1000);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));
}

TEST_F(SchedulerTest, TimersFireOnExactBoundariesAndCatchUp) {
    int t;
    std::vector<int> fires;  // frame numbers
    int frame = 0;
    // Three repeats mean four calls. The callback receives the interval, 0.25, not the 0.1 s
    // length of a frame.
    scheduler().schedule([&](float dt) {
        EXPECT_FLOAT_EQ(dt, 0.25f);
        fires.push_back(frame);
    }, &t, 0.25f, 3, 0, false, "every quarter");
    // Frames 5 and 10 land exactly on 0.5 and 1.0 s, so an elapsed time that rounding had left
    // slightly low would fire one frame late.
    for (frame = 1; frame <= 12; ++frame) scheduler().update(100000);
    // 0.25, 0.5, 0.75, 1.0 s: frames 3, 5, 8 and 10 (1 + 3 repeats).
    EXPECT_EQ(fires, (std::vector<int>{3, 5, 8, 10}));
    EXPECT_FALSE(scheduler().isScheduled("every quarter", &t));

    fires.clear();
    scheduler().schedule([&](float) { fires.push_back(frame); }, &t, 0.25f, Scheduler::kRepeatForever, 0, false, "k");
    frame = 1;
    // One step of 0.6 s passes two due times, so the callback runs twice within frame 1.
    scheduler().update(600000);  // crosses 0.25 and 0.5
    EXPECT_EQ(fires, (std::vector<int>{1, 1}));
}

TEST_F(SchedulerTest, OnceAfterADelayAndRescheduleKeepsElapsedTime) {
    Scene* scene = runScene();
    auto node = Node::create();
    scene->addChild(node);
    int once = 0, ticks = 0;
    node->scheduleOnce([&](float) { ++once; }, 0.3f, "once");
    node->schedule([&](float) { ++ticks; }, 1.0f, "tick");
    runFrames(2, 0.2f);  // 0.4 s
    // The same key changes the interval of the existing timer. With 0.4 s kept, the next frame
    // reaches 0.6 s and fires; counting afresh would give 0.2 s and no tick.
    node->schedule([&](float) { ++ticks; }, 0.5f, "tick");  // 0.4 s already elapsed
    runFrames(1, 0.2f);  // 0.6 s
    EXPECT_EQ(once, 1);
    EXPECT_EQ(ticks, 1);
    runFrames(5, 0.2f);
    EXPECT_EQ(once, 1);
}

TEST_F(SchedulerTest, NodeCallbacksPauseOffStageAndStopOnCleanup) {
    Scene* scene = runScene();
    auto node = Node::create();
    int updates = 0;
    node->schedule([&](float) { ++updates; }, 0, "u");
    runFrames(2);
    EXPECT_EQ(updates, 0);  // not running yet
    scene->addChild(node);
    runFrames(2);
    EXPECT_EQ(updates, 2);
    // Without cleanup the callback is kept but paused: two frames off stage add nothing, and the
    // first frame back makes it 3.
    node->removeFromParentAndCleanup(false);
    runFrames(2);
    scene->addChild(node);
    runFrames(1);
    EXPECT_EQ(updates, 3);
    // Cleanup drops the callback for good, so adding the node again does not revive it.
    node->removeFromParent();  // with cleanup
    scene->addChild(node);
    runFrames(2);
    EXPECT_EQ(updates, 3);
}

TEST_F(SchedulerTest, NodeDroppingItsLastReferenceInsideItsOwnCallbackIsSafe) {
    Scene* scene = runScene();
    bool destroyed = false;
    int calls = 0;
    {
        auto node = TrackedNode::create(&destroyed);
        scene->addChild(node);
        // A counted reference inside the callback would keep the node alive through its removal,
        // and the test would no longer cover losing the last one in mid-call.
        Node* raw = node.get();
        node->schedule([raw, &calls](float) {
            ++calls;
            raw->removeFromParent();  // the scene held the only reference
        }, 0, "leave");
    }
    runFrames(1);
    EXPECT_TRUE(destroyed);
    runFrames(2);
    EXPECT_EQ(calls, 1);
}
