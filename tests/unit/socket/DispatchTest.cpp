// The game thread's side of the dispatch: the queue, the drain, and the
// per-frame pump driven by the director's frames.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "common/BlockingQueue.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "net/table/BaseResponse.h"
#include "net/table/SocketResponseManager.h"
#include "net/table/Updater.h"

namespace {

// Kept outside the responses, because their destructors still write here when the queue deletes
// them.
std::vector<std::string> events;

// Records its handler and its destruction; a handler may queue another.
class RecordingResponse final : public BaseResponse {
public:
    // The follower is held as a plain pointer and passes to the queue when the handler runs; this
    // class never deletes it.
    explicit RecordingResponse(std::string name, RecordingResponse* follower = nullptr)
        : name_(std::move(name)), follower_(follower) {}
    ~RecordingResponse() override { events.push_back("~" + name_); }
    void read(int, mina::IOBuffer*) override {}
    std::string toString() override { return "RecordingResponse " + name_; }
    void dealInGLThread() override {
        // Recorded before the follower is pushed, so the trail shows when handling began.
        events.push_back(name_);
        if (follower_ != nullptr) SocketResponseManager::getInstance()->pushResponse(follower_);
    }

private:
    std::string name_;
    RecordingResponse* follower_;
};

class DispatchTest : public ::testing::Test {
protected:
    DispatchTest() {
        events.clear();
        responses->clearResponses();
    }
    ~DispatchTest() override {
        // The updater is a singleton: left running, it would go on draining during the frames of
        // later tests.
        Updater::getInstance()->stop();
        responses->clearResponses();
    }
    SocketResponseManager* responses = SocketResponseManager::getInstance();
};

TEST_F(DispatchTest, OneFrameHandlesEveryQueuedResponseInOrderThenDestroysIt) {
    responses->pushResponse(new RecordingResponse("a"));
    responses->pushResponse(new RecordingResponse("b", new RecordingResponse("queued while draining")));
    responses->pushResponse(new RecordingResponse("c"));
    responses->dealResponsesInGLThread();
    // The follower goes to the back, behind "c", which was already waiting, yet the same call
    // still handles it. Each response is destroyed before the next one is handled.
    EXPECT_EQ(events, (std::vector<std::string>{"a", "~a", "b", "~b", "c", "~c", "queued while draining",
                                                "~queued while draining"}));
    EXPECT_EQ(responses->getPendingResponseCount(), 0u);
}

TEST_F(DispatchTest, ClearingDestroysWithoutHandling) {
    responses->pushResponse(new RecordingResponse("x"));
    responses->clearResponses();
    // "~x" without an "x" before it: destroyed, but its handler never ran.
    EXPECT_EQ(events, (std::vector<std::string>{"~x"}));

    engine::LogCapture log;
    responses->onServerError(17);
    EXPECT_TRUE(log.contains("onServerError: 17"));
}

TEST_F(DispatchTest, TheUpdaterDrainsOnEveryFrameWhileStarted) {
    engine::Director* director = engine::Director::getInstance();
    responses->pushResponse(new RecordingResponse("before start"));
    director->mainLoop(1.0f / 60);
    // A frame without the updater leaves the response in the queue; it isn't lost and is handled
    // after start().
    EXPECT_TRUE(events.empty());

    Updater::getInstance()->start();
    director->mainLoop(1.0f / 60);
    EXPECT_EQ(events, (std::vector<std::string>{"before start", "~before start"}));

    Updater::getInstance()->stop();
    responses->pushResponse(new RecordingResponse("after stop"));
    director->mainLoop(1.0f / 60);
    // Still the two entries from before. The third response stays queued until the fixture clears
    // it.
    EXPECT_EQ(events.size(), 2u);
}

TEST(GameBlockingQueue, PopWaitsForAPushAndTryFrontLeavesTheFront) {
    BlockingQueue<int> queue;
    int front = 0;
    // On an empty queue tryFront() returns false at once, where pop() would wait.
    EXPECT_FALSE(queue.tryFront(front));
    std::thread producer([&] {
        queue.push(1);
        queue.push(2);
    });
    // Right whichever thread is faster: pop() either finds the 1 or waits for it.
    EXPECT_EQ(queue.pop(), 1);
    // After the join the 2 is surely queued, so the checks below don't depend on timing.
    producer.join();
    ASSERT_TRUE(queue.tryFront(front));
    EXPECT_EQ(front, 2);
    // Still 1 after tryFront(), so the value was copied out and not removed.
    EXPECT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue.pop(), 2);
    EXPECT_TRUE(queue.empty());
}

}  // namespace
