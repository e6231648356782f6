/*
 * Checks that a log capture keeps complete lines, including those from other threads, and that a
 * manual clock replaces the global one only within its scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/Clock.h"
#include "engine/Log.h"

namespace {

TEST(Log, CaptureKeepsTagLevelAndFormattedMessage) {
    engine::LogCapture capture;
    ENGINE_LOG_WARN("MINA", "session %d closed after %s", 7, "timeout");
    std::string longText(2000, 'x');
    ENGINE_LOG_INFO("NET", "%s", longText.c_str());

    auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Warn);
    EXPECT_EQ(lines[0].tag, "MINA");
    EXPECT_EQ(lines[0].message, "session 7 closed after timeout");
    EXPECT_EQ(lines[1].message, longText);  // longer than the stack buffer
}

TEST(Log, LinesFromManyThreadsAreAllKept) {
    engine::LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i) ENGINE_LOG_DEBUG("T", "%d-%d", t, i);
        });
    for (auto& th : threads) th.join();
    // 4 threads with 100 lines each. All are joined first, so no line can still arrive while
    // counting.
    EXPECT_EQ(capture.lines().size(), 400u);
}

TEST(Clock, ManualClockIsInstalledForItsScopeAndMovesBothReadings) {
    engine::ManualClock manual(1000, 50);
    {
        engine::ScopedClock scope(manual);
        EXPECT_EQ(engine::clock().wallMillis(), 1000);
        manual.advanceMillis(250);
        EXPECT_EQ(engine::clock().wallMillis(), 1250);
        // 250 ms is 250'000 microseconds, added to the starting 50. The wall reading started at
        // 1000 ms and moved by the same 250.
        EXPECT_EQ(engine::clock().monotonicMicros(), 250'050);
        manual.setWallMillis(0);  // a wall clock set back leaves the monotonic one alone
        EXPECT_EQ(engine::clock().monotonicMicros(), 250'050);
    }
    // With the scope gone the real clock answers again, far beyond the 0 that the manual one was
    // left at.
    EXPECT_GT(engine::clock().wallMillis(), 1'600'000'000'000);
}

}  // namespace
