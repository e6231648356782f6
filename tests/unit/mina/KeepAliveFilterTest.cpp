// Keep-alive timing with the clock moved by hand: the interval, the 100 s
// timeout, the round trip, and what a new session inherits from an old one.
#include <gtest/gtest.h>

#include <memory>

#include "MinaTestCodec.h"
#include "engine/Clock.h"
#include "net/mina/IOConnector.h"
#include "net/mina/IOFilterChain.h"
#include "net/mina/IOSession.h"
#include "net/mina/KeepAliveFilter.h"

namespace {

using minatest::TestRequest;
using minatest::TestResponse;

constexpr int64_t kStepMs = 100;  // one read-thread pass

class KeepAliveTest : public ::testing::Test {
protected:
    KeepAliveTest() : scoped(clock) {
        minatest::processedResponses = 0;
        filter = new mina::KeepAliveFilter(
            5000, 100000,
            [](mina::IOSession*, void* m) {
                return static_cast<TestResponse*>(static_cast<mina::IResponse*>(m))->isKeepAliveReply();
            },
            [this](mina::IOSession*) -> mina::IRequest* {
                return makeRequests ? new TestRequest(11000, std::string(1, '\x01')) : nullptr;
            });
        connector.getFilterChain()->addLast("keepAlive", filter);
    }

    std::unique_ptr<mina::IOSession> openSession() {
        auto s = std::make_unique<mina::IOSession>(nextId++, &connector, 4096);
        s->setState(mina::SessionState::CONNECTED);
        connector.getFilterChain()->fireBeforeAdd(s.get());
        return s;
    }

    // Runs the session's idle checks every 100 ms up to `untilMs`, answering
    // each keep-alive request after `replyAfterMs` (never when negative).
    // Returns the time the session stopped being connected, or -1.
    int64_t runUntil(mina::IOSession& s, int64_t untilMs, int64_t replyAfterMs) {
        int64_t replyAt = -1;
        while (now() < untilMs && s.isConnected()) {
            clock.advanceMillis(kStepMs);
            if (replyAt >= 0 && now() >= replyAt) {
                replyAt = -1;
                connector.getFilterChain()->fireReceiveMessage(&s, syncReplyFrame());
            }
            if (s.checkAndSetIdle(now())) {
                ++idleEvents;
                connector.getFilterChain()->fireIdleSession(&s);
                if (replyAfterMs >= 0) replyAt = now() + replyAfterMs;
            }
        }
        return s.isConnected() ? -1 : now();
    }

    // The receive side without a codec: the "frame" is the decoded reply.
    void* syncReplyFrame() { return static_cast<mina::IResponse*>(new TestResponse(11001, std::string(1, '\x02'))); }

    int64_t now() const { return clock.monotonicMillis(); }

    static std::size_t drainRequests(mina::IOSession& s) {
        auto all = s.getRequestQueue().drain();
        for (auto* r : all) delete r;
        return all.size();
    }

    engine::ManualClock clock{1'700'000'000'000, 0};
    engine::ScopedClock scoped;
    mina::IOConnector connector;
    mina::KeepAliveFilter* filter = nullptr;
    bool makeRequests = true;
    int idleEvents = 0;
    long nextId = 0;
};

TEST_F(KeepAliveTest, BeforeAddSetsTheSessionsIntervalAndTimeout) {
    mina::IOSession fresh(0, &connector, 4096);
    EXPECT_EQ(fresh.getIdleInterval(), -1);
    EXPECT_EQ(fresh.getIdleTimeout(), 5000);
    EXPECT_FALSE(fresh.checkAndSetIdle(1'000'000)) << "no idle events before an interval is set";
    auto s = openSession();
    EXPECT_EQ(s->getIdleInterval(), 5000);
    EXPECT_EQ(s->getIdleTimeout(), 100000);
}

TEST_F(KeepAliveTest, WithoutRepliesTheSessionClosesAfterTheTimeout) {
    // Whether or not the factory makes requests, an unanswered wait ends it.
    for (bool requests : {true, false}) {
        SCOPED_TRACE(requests ? "with requests" : "without requests");
        makeRequests = requests;
        idleEvents = 0;
        const int64_t start = now();
        auto s = openSession();
        const int64_t closedAt = runUntil(*s, start + 200000, -1);
        // First idle event at +5 s starts the wait; the event at +105 s is only
        // exactly 100 s later, the one at +110 s is past it.
        EXPECT_EQ(closedAt - start, 110000);
        EXPECT_EQ(s->getState(), mina::SessionState::CLOSING);
        EXPECT_EQ(idleEvents, 22);
        EXPECT_EQ(drainRequests(*s), requests ? 22u : 0u);
        EXPECT_FALSE(filter->isWaiting());
    }
}

TEST_F(KeepAliveTest, AnsweredRequestsKeepTheSessionOpenAndMeasureTheRoundTrip) {
    auto s = openSession();
    EXPECT_EQ(s->getHeartbeatDelay(), -1);
    EXPECT_EQ(runUntil(*s, now() + 601000, 300), -1);
    EXPECT_TRUE(s->isConnected());
    EXPECT_EQ(s->getHeartbeatDelay(), 300);
    EXPECT_EQ(idleEvents, 120);
    // Replies go to their own doProcess, never into the response queue.
    EXPECT_EQ(minatest::processedResponses.load(), 120);
    EXPECT_TRUE(s->getResponseQueue().empty());
    drainRequests(*s);
}

TEST_F(KeepAliveTest, AReplyLaterThanTheTimeoutStillClosesTheSession) {
    auto s = openSession();
    runUntil(*s, now() + 5000, -1);  // first idle event: the wait begins
    ASSERT_TRUE(filter->isWaiting());
    clock.advanceMillis(100001);
    connector.getFilterChain()->fireReceiveMessage(s.get(), syncReplyFrame());
    EXPECT_EQ(s->getState(), mina::SessionState::CLOSING);
    drainRequests(*s);
}

TEST_F(KeepAliveTest, RepliesOutsideAWaitAreDroppedAndOtherMessagesPassOn) {
    auto s = openSession();
    const int before = minatest::liveResponses.load();
    connector.getFilterChain()->fireReceiveMessage(s.get(), syncReplyFrame());
    EXPECT_EQ(minatest::liveResponses.load(), before) << "the unexpected reply is freed";
    EXPECT_EQ(minatest::processedResponses.load(), 0);
    EXPECT_TRUE(s->getResponseQueue().empty());

    connector.getFilterChain()->fireReceiveMessage(
        s.get(), static_cast<mina::IResponse*>(new TestResponse(11001, std::string(1, '\x01'))));
    std::unique_ptr<mina::IResponse> passed(s->read(10));
    EXPECT_NE(passed, nullptr) << "a sync response of another type is an ordinary message";
}

TEST_F(KeepAliveTest, ANewSessionDoesNotInheritAnOldSessionsWait) {
    auto first = openSession();
    runUntil(*first, now() + 5000, -1);
    ASSERT_TRUE(filter->isWaiting());
    first->setState(mina::SessionState::CLOSED);
    drainRequests(*first);

    // Long after the first session's wait began, a second one opens.
    clock.advanceMillis(200000);
    auto second = openSession();
    EXPECT_FALSE(filter->isWaiting());
    const int64_t start = now();
    EXPECT_EQ(runUntil(*second, start + 200000, -1) - start, 110000);
    drainRequests(*second);
}

TEST(IdleCheck, FiresAtMostOncePerIntervalWhoeverAsks) {
    engine::ManualClock clock;
    engine::ScopedClock scoped(clock);
    mina::IOSession s(0, nullptr, 4096);
    s.setIdleInterval(5000);
    const int64_t t0 = clock.monotonicMillis();
    EXPECT_FALSE(s.checkAndSetIdle(t0 + 4999));
    EXPECT_TRUE(s.checkAndSetIdle(t0 + 5000));
    EXPECT_FALSE(s.checkAndSetIdle(t0 + 5000)) << "the second thread to notice gets nothing";
    EXPECT_FALSE(s.checkAndSetIdle(t0 + 9999));
    // Traffic does not move the mark; a late check moves it to when it ran.
    EXPECT_TRUE(s.checkAndSetIdle(t0 + 12000));
    EXPECT_FALSE(s.checkAndSetIdle(t0 + 16999));
    EXPECT_TRUE(s.checkAndSetIdle(t0 + 17000));
}

}  // namespace
