/*
 * Exercises the path by which calls from the host platform enter the game: an entry point copies
 * its arguments into a task on HostCallbackQueue, and the task takes effect when the game thread
 * calls drain(). The tests act as both sides, posting from real threads or directly and then
 * draining by hand. Queue, settings and notification center are singletons, so the fixture resets
 * what it touches around each test.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "account/LoginManager.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Settings.h"
#include "host/HostCallbackQueue.h"
#include "host/HostCallbacks.h"
#include "storage/LocalDataManager.h"
#include "support/TempDir.h"

namespace {

using testsupport::TempDir;

class HostCallbacksTest : public ::testing::Test {
protected:
    // The path is set before reload(), so that settings are read from this test's own directory
    // and a referrer saved elsewhere cannot show up.
    void SetUp() override {
        engine::FileUtils::getInstance()->setWritablePath(dir_.path());
        engine::Settings::getInstance()->reload();
        HostCallbackQueue::getInstance()->clear();
    }
    // Queued tasks and observers may hold references to locals of the finished test body, so both
    // are dropped here. The writable path is reset while dir_ still exists, since members are
    // destroyed after TearDown.
    void TearDown() override {
        HostCallbackQueue::getInstance()->clear();
        engine::NotificationCenter::getInstance()->removeAllObservers(this);
        engine::FileUtils::getInstance()->setWritablePath({});
    }
    static HostCallbackQueue& queue() { return *HostCallbackQueue::getInstance(); }

    TempDir dir_;
};

TEST_F(HostCallbacksTest, CallbacksFromTheHostsThreadTakeEffectOnlyWhenTheGameThreadDrains) {
    std::thread hostThread([] {
        std::string referrer = "utm_source=desk";
        std::string account = "acct-1";
        Java_com_lanternwick_zrpoker_th_ReferrerReceiver_saveReferrerString(referrer.c_str());
        Java_com_lanternwick_zrpoker_th_jni_LoginSSO_bindService(account.c_str(), nullptr, "",
                                                                  1);
        // The host reuses its buffers at once; the queued work kept copies.
        referrer.assign(referrer.size(), 'x');
        account.assign(account.size(), 'x');
    });
    // Joining first makes the pending count exact: both calls have been posted and nothing has run
    // yet.
    hostThread.join();

    EXPECT_EQ(queue().pending(), 2u);
    EXPECT_EQ(LocalDataManager::getInstance()->readReferrerString(), "");
    EXPECT_EQ(LoginManager::getInstance()->getLanternUserId(), "");

    EXPECT_EQ(queue().drain(), 2u);
    EXPECT_EQ(LocalDataManager::getInstance()->readReferrerString(), "utm_source=desk");
    EXPECT_EQ(LoginManager::getInstance()->getLanternUserId(), "acct-1");
    // bindService got null as its second argument and empty text as its third; the Facebook id
    // reads as empty text afterwards.
    EXPECT_EQ(LoginManager::getInstance()->getFacebookId(), "");
}

TEST_F(HostCallbacksTest, ANetworkErrorPostsLoginFailedWithoutACode) {
    int posts = 0;
    // Starts as true, so the final false can come only from the observer having run with a null
    // object.
    bool withObject = true;
    engine::NotificationCenter::getInstance()->addObserver(
        this,
        [&](engine::Ref* object) {
            ++posts;
            withObject = object != nullptr;
        },
        "login_failed");

    Java_com_lanternwick_zrpoker_th_jni_LoginSSO_showNetworkError();
    EXPECT_EQ(posts, 0);
    queue().drain();
    EXPECT_EQ(posts, 1);
    EXPECT_FALSE(withObject);
}

TEST_F(HostCallbacksTest, TheQueueKeepsOrderAndWorkPostedWhileDrainingWaitsForTheNextFrame) {
    std::vector<int> ran;
    queue().post([&] {
        ran.push_back(1);
        // Posted from inside a running task. The first drain() still returns 2 and leaves this one
        // behind, which keeps a task that reposts itself from holding up a frame forever.
        queue().post([&] { ran.push_back(3); });
    });
    queue().post([&] { ran.push_back(2); });

    EXPECT_EQ(queue().drain(), 2u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(queue().drain(), 1u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

// Covers both a std::exception, whose text is logged, and a thrown int, which has no what().
// Failed tasks still count, so drain() returns 4 although only two values are recorded.
TEST_F(HostCallbacksTest, ACallbackThatThrowsIsLoggedAndTheRestOfTheBatchStillRuns) {
    engine::LogCapture log;
    std::vector<int> ran;
    queue().post([&] { ran.push_back(1); });
    queue().post([] { throw std::runtime_error("bad reply"); });
    queue().post([] { throw 7; });
    queue().post([&] { ran.push_back(2); });

    EXPECT_EQ(queue().drain(), 4u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_TRUE(log.contains("host callback failed: bad reply"));
    EXPECT_EQ(queue().pending(), 0u);
}

TEST_F(HostCallbacksTest, ManyHostThreadsPostingAtOnceLoseNothing) {
    std::atomic<int> ran{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 250; ++i) {
                queue().post([&] { ran.fetch_add(1); });
            }
        });
    }
    // Draining competes with four threads posting 250 tasks each, 1000 in total. Tasks run on this
    // thread, inside drain().
    size_t drained = 0;
    while (ran.load() < 1000 && drained < 1000) {
        drained += queue().drain();  // the game thread's frames, meanwhile
    }
    for (auto& t : threads) {
        t.join();
    }
    // Picks up whatever arrived after the loop's last drain. Both totals must be exactly 1000:
    // fewer means a lost task, more means one that ran twice.
    drained += queue().drain();
    EXPECT_EQ(drained, 1000u);
    EXPECT_EQ(ran.load(), 1000);
}

}  // namespace
