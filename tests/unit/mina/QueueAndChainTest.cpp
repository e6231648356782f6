// The framework's queue and the filter chain on their own: the order each event
// travels, names, and the ends of the chain.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "MinaTestCodec.h"
#include "net/mina/BlockingQueue.h"
#include "net/mina/IOConnector.h"
#include "net/mina/IOFilterChain.h"
#include "net/mina/IOSession.h"
#include "net/mina/LoggingFilter.h"
#include "net/mina/MinaException.h"
#include "net/mina/ProtocolCodecFilter.h"

namespace {

TEST(MinaBlockingQueue, PollHandsBackAQueuedHeadWithoutWaitingAndKeepsOrder) {
    mina::BlockingQueue<int*> queue;
    int a = 1, b = 2;
    queue.add(&a);
    queue.add(&b);
    // A poll that waited despite the queued head would hang here for an hour.
    EXPECT_EQ(queue.poll(3'600'000), &a);
    EXPECT_EQ(queue.poll(3'600'000), &b);
    EXPECT_EQ(queue.poll(10), nullptr);
    EXPECT_EQ(queue.poll(0), nullptr);
}

TEST(MinaBlockingQueue, RemoveWaitsForAnAdd) {
    mina::BlockingQueue<int*> queue;
    int value = 7;
    std::thread producer([&] { queue.add(&value); });
    EXPECT_EQ(queue.remove(), &value);
    producer.join();
    EXPECT_TRUE(queue.empty());
}

TEST(MinaBlockingQueue, AHeldQueueKeepsItsItemsFromAConsumerAlreadyWaiting) {
    mina::BlockingQueue<int*> queue;
    int value = 7;
    std::atomic<bool> polled{false};
    int* got = nullptr;
    // The consumer starts waiting before the hold, as the connecting thread does.
    std::thread consumer([&] {
        got = queue.poll(200);
        polled = true;
    });
    queue.setHeld(true);
    queue.add(&value);
    consumer.join();
    EXPECT_TRUE(polled);
    EXPECT_EQ(got, nullptr);
    auto all = queue.drain();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all.front(), &value);
    queue.setHeld(false);
    queue.add(&value);
    EXPECT_EQ(queue.poll(0), &value);
}

// A consumer holding a taken item learns whether a clear came after its take.
TEST(MinaBlockingQueue, DrainCountTellsTakesBeforeAClearFromTakesAfterIt) {
    mina::BlockingQueue<int*> queue;
    int a = 1, b = 2;
    queue.add(&a);
    uint64_t seen = 99;
    EXPECT_EQ(queue.poll(0, seen), &a);
    EXPECT_EQ(seen, 0u);
    EXPECT_TRUE(queue.drain().empty());
    EXPECT_NE(queue.drainCount(), seen) << "the item taken before the clear is stale";
    queue.add(&b);
    EXPECT_EQ(queue.poll(0, seen), &b);
    EXPECT_EQ(queue.drainCount(), seen) << "one taken after it is not";
    EXPECT_EQ(queue.poll(0, seen), nullptr);
    EXPECT_EQ(seen, 1u);
}

// Records every event it sees as "<name>.<event>" and passes it on.
class RecordingFilter final : public mina::IOFilter {
public:
    RecordingFilter(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    void beforeAdd(mina::NextFilter* next, mina::IOSession* s) override {
        log_.push_back(name_ + ".beforeAdd");
        next->beforeAdd(s);
    }
    void sendMessage(mina::NextFilter* next, mina::IOSession* s, void* m) override {
        log_.push_back(name_ + ".send");
        next->sendMessage(s, m);
    }
    void receiveMessage(mina::NextFilter* next, mina::IOSession* s, void* m) override {
        log_.push_back(name_ + ".receive");
        next->receiveMessage(s, m);
    }
    void idleSession(mina::NextFilter* next, mina::IOSession* s) override {
        log_.push_back(name_ + ".idle");
        next->idleSession(s);
    }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

class FilterChainTest : public ::testing::Test {
protected:
    FilterChainTest() : session(1, &connector, 4096) {
        chain().addLast("first", new RecordingFilter("first", log));
        chain().addLast("codec", new mina::ProtocolCodecFilter(new minatest::TestDecoder(), new minatest::TestEncoder()));
        chain().addLast("last", new RecordingFilter("last", log));
    }
    mina::IOFilterChain& chain() { return *connector.getFilterChain(); }

    std::vector<std::string> log;
    mina::IOConnector connector;
    mina::IOSession session;  // never connected: its socket is closed
};

TEST_F(FilterChainTest, OutgoingEventsRunHeadToTailAndIncomingTailToHead) {
    chain().fireBeforeAdd(&session);
    chain().fireIdleSession(&session);
    EXPECT_EQ(log, (std::vector<std::string>{"first.beforeAdd", "last.beforeAdd", "first.idle", "last.idle"}));

    // A decoded frame comes back up the chain into the response queue.
    log.clear();
    mina::IOBuffer frame(64);
    frame.setAutoExpansion(true);
    frame.putInt(6);
    frame.putInt(4242);
    frame.putRaw("hi", 2);
    chain().fireReceiveMessage(&session, &frame);
    EXPECT_EQ(log, (std::vector<std::string>{"last.receive", "first.receive"}));
    std::unique_ptr<mina::IResponse> got(session.read(10));
    auto* response = dynamic_cast<minatest::TestResponse*>(got.get());
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->type(), 4242);
    EXPECT_EQ(response->payload(), "hi");
}

TEST_F(FilterChainTest, TheTailReportsAFrameItCannotSendAsMinaException) {
    minatest::TestRequest request(100, "abc");
    try {
        chain().fireSendMessage(&session, &request);
        FAIL() << "a send on a closed socket must throw";
    } catch (const mina::MinaException& e) {
        EXPECT_EQ(e.getMessage(), "Send Message Failed!");
        EXPECT_NE(e.getErrorNumber(), 0);
    }
    // The codec sits between the two, so only the first saw a request.
    EXPECT_EQ(log, (std::vector<std::string>{"first.send", "last.send"}));
}

TEST_F(FilterChainTest, NamesAreUniqueAndFindable) {
    mina::IOFilter* codec = chain().getFilter("codec");
    ASSERT_NE(codec, nullptr);
    EXPECT_EQ(chain().addLast("codec", new mina::LoggingFilter()), -1);
    EXPECT_EQ(chain().getFilter("codec"), codec);
    EXPECT_NE(chain().getFilter("head"), nullptr);
    EXPECT_NE(chain().getFilter("tail"), nullptr);
    EXPECT_EQ(chain().getFilter("logging"), nullptr);

    // The refused filter went nowhere: events still pass each filter once.
    chain().fireIdleSession(&session);
    EXPECT_EQ(log, (std::vector<std::string>{"first.idle", "last.idle"}));
}

}  // namespace
