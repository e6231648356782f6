// The connection manager and the dispatch to the game thread, against the
// scripted peer on 127.0.0.1: the handshake, unreachable servers, server
// changes, pause and resume, breaks with and without keep-alive, reset, and
// bursts of messages. "No error" is checked after taking the session lock,
// which the connecting thread holds for the whole pass that could report one.
#include <gtest/gtest.h>


#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/Messages.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "net/table/RequestResponseManager.h"
#include "net/table/SocketResponseManager.h"
#include "net/table/Updater.h"
#include "support/LoopbackPeer.h"
#include "support/SocketWaits.h"
#include "SocketTestMessages.h"

namespace {

using namespace std::chrono_literals;
using testsupport::LoopbackPeer;
using testsupport::makeFrame;
using testsupport::RefusingPort;
using testsupport::waitUntil;
using testsupport::Payload;

constexpr int64_t kUserId = 4242;
// Larger than 32 bits can hold (the limit is 4294967295), so a session id cut short on its way
// into the ping would show.
constexpr int64_t kSessionId = 987654321987;

class ConnectionManagerTest : public ::testing::Test {
protected:
    // Both managers are singletons and carry state from test to test. Leftover errors are dealt
    // before the observer is added, so they don't count in connectErrors.
    ConnectionManagerTest() {
        manager->reset();
        responses->clearResponses();
        responses->dealErrorInGLThread();
        manager->setConnectTimeout(8000);
        engine::NotificationCenter::getInstance()->addObserver(
            this, [this](engine::Ref*) { ++connectErrors; }, Messages::MINA_CONNECT_ERROR);
    }
    ~ConnectionManagerTest() override {
        // The observer goes first: the errors dealt below would otherwise still call into this
        // object while it is being destroyed.
        engine::NotificationCenter::getInstance()->removeAllObservers(this);
        manager->reset();
        responses->clearResponses();
        responses->dealErrorInGLThread();
    }

    // Errors queued once every pass that was running has ended.
    std::size_t settledErrors() {
        manager->lockSession();
        manager->unlockSession();
        return responses->getPendingErrorCount();
    }

    // setServer and the wait for the ping reply on the game-thread queue.
    void connectTo(LoopbackPeer& peer) {
        // Counted before connecting, so the wait is relative and works with earlier replies still
        // queued: with 1 waiting, it waits for 2. A failed ASSERT leaves only this helper, and the
        // calling test goes on.
        const std::size_t before = responses->getPendingResponseCount();
        manager->setServer("127.0.0.1", peer.port(), kUserId, kSessionId);
        ASSERT_TRUE(responses->waitForResponses(before + 1, 10s));
        // Waited for on its own, so the tests don't depend on whether the reply is queued or the
        // state changes first.
        ASSERT_TRUE(waitUntil([&] { return manager->isConnected(); }));
    }

    // The game thread's side without the table's own handlers (a ping reply
    // would have the table join a desk): messages are dropped, errors become
    // notifications.
    void dropMessages() { responses->clearResponses(); }
    void deliverErrors() { responses->dealErrorInGLThread(); }

    // Members are built before the constructor's body runs, so the capture is already on during
    // the reset there.
    engine::LogCapture log;
    RequestResponseManager* manager = RequestResponseManager::getInstance();
    SocketResponseManager* responses = SocketResponseManager::getInstance();
    int connectErrors = 0;
};

TEST_F(ConnectionManagerTest, TheHandshakePingCarriesTheGivenUserAndItsReplyReachesTheGameThread) {
    EXPECT_FALSE(manager->isConnected());
    // The value without a session; it is back after reset(). Once connected it becomes -1 until a
    // delay has been measured.
    EXPECT_EQ(manager->getNetworkDelay(), 65535);

    LoopbackPeer peer;
    connectTo(peer);
    auto frames = peer.frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].type, LoopbackPeer::kPingRequest);
    // The user id fills bytes 0 to 7 and the session id bytes 8 to 15. The last eight are not
    // checked here.
    ASSERT_EQ(frames[0].payload.size(), 24u);
    EXPECT_EQ(testsupport::readInt64(frames[0].payload, 0), kUserId);
    EXPECT_EQ(testsupport::readInt64(frames[0].payload, 8), kSessionId);

    EXPECT_EQ(manager->getNetworkDelay(), -1) << "connected, nothing measured yet";
    EXPECT_TRUE(log.contains("Response Got: UserPingResponse"));
    EXPECT_EQ(responses->getPendingResponseCount(), 1u) << "the ping reply, queued for the game thread";
    EXPECT_EQ(settledErrors(), 0u);
    // Searches everything captured since the fixture was built, so the connect and the ping are
    // covered.
    EXPECT_EQ(log.text().find(std::to_string(kSessionId)), std::string::npos) << "the session id is never logged";
}

TEST_F(ConnectionManagerTest, AServerThatDoesNotAnswerThePingIsUnreachable) {
    // Replaces the fixture's 8000, since both cases have to run into a failure and would otherwise
    // hold up the test.
    manager->setConnectTimeout(300);
    // Any first message other than the ping reply fails the attempt just as silence does, and that
    // message is thrown away.
    for (auto reply : {LoopbackPeer::PingReply::OtherMessage, LoopbackPeer::PingReply::Ignore}) {
        SCOPED_TRACE(reply == LoopbackPeer::PingReply::Ignore ? "silent" : "another message first");
        LoopbackPeer peer;
        peer.setPingReply(reply);
        manager->setServer("127.0.0.1", peer.port(), kUserId, kSessionId);
        ASSERT_TRUE(responses->waitForErrors(1, 10s));
        EXPECT_TRUE(peer.waitForConnectionEnd(0, 5s)) << "the attempt's session was closed";
        EXPECT_FALSE(manager->isConnected());
        EXPECT_EQ(responses->getPendingResponseCount(), 0u) << "the other message is not delivered";
        EXPECT_EQ(settledErrors(), 1u);
        // The counter runs on through the loop, so it starts again from zero for each peer.
        connectErrors = 0;
        // Also empties the error queue; the next round's wait for one error would otherwise be met
        // at once by the old one.
        deliverErrors();
        EXPECT_EQ(connectErrors, 1);
    }
}

TEST_F(ConnectionManagerTest, WithoutAServerTheFirstRequestIsDroppedWithExactlyOneError) {
    RefusingPort refusing;
    manager->lockSession();  // both changes are seen by one pass
    manager->setServer("127.0.0.1", refusing.port(), kUserId, kSessionId);
    // The failed connect and the request that can't be sent must together give one error, not two.
    manager->addRequest(new ClientUserLogoutRequest());
    manager->unlockSession();
    ASSERT_TRUE(responses->waitForErrors(1, 10s));
    EXPECT_EQ(settledErrors(), 1u);
    EXPECT_EQ(manager->getRequestCount(), 0u);
    EXPECT_TRUE(log.contains("reconnect fail"));
    deliverErrors();
    EXPECT_EQ(connectErrors, 1);

    // Each queued failure is one notice, all in the same frame.
    responses->onConnectionFailed();
    responses->onConnectionFailed();
    // One update deals both queued failures: the 1 from above plus 2 makes 3.
    Updater::getInstance()->update(1.0f / 60);
    EXPECT_EQ(connectErrors, 3);
}

TEST_F(ConnectionManagerTest, ChangingTheServerWhileConnectedSwitchesWithoutAnError) {
    LoopbackPeer first, second;
    connectTo(first);
    // Goes through setServer() again without closing the first session; the manager has to end
    // that one itself.
    connectTo(second);
    EXPECT_TRUE(first.waitForConnectionEnd(0, 5s));
    EXPECT_EQ(second.frameCount(LoopbackPeer::kPingRequest), 1u);
    EXPECT_EQ(settledErrors(), 0u);
    // Nothing was dealt or cleared in between, so the reply from the first connect is still
    // waiting beside the second.
    EXPECT_EQ(responses->getPendingResponseCount(), 2u) << "both pings reach the game thread";

    manager->addRequest(new ClientUserForceChipRequest());
    // The request goes out as a frame of type 28000. Once it has reached the second peer, the
    // first must still have none.
    EXPECT_TRUE(second.waitForFrames(28000, 1, 5s));
    EXPECT_EQ(first.frameCount(28000), 0u);
}

TEST_F(ConnectionManagerTest, PauseClosesQuietlyAndResumeDropsWhatWasQueuedAndReconnects) {
    LoopbackPeer peer;
    connectTo(peer);
    manager->onPause();
    ASSERT_TRUE(peer.waitForConnectionEnd(0, 5s));
    // The peer can see the connection end before the manager's state has changed, so both are
    // waited for.
    ASSERT_TRUE(waitUntil([&] { return !manager->isConnected(); }));
    // Queued while paused, so neither can leave before onResume() throws them away.
    manager->addRequest(new ClientUserLogoutRequest());
    manager->addRequest(new ClientUserLogoutRequest());

    manager->onResume();
    // Checked without a wait: the queue must already be empty when onResume() returns.
    EXPECT_EQ(manager->getRequestCount(), 0u);
    // The peer's count runs over both sessions: one ping from connectTo() and one from the resume
    // make 2.
    ASSERT_TRUE(peer.waitForFrames(LoopbackPeer::kPingRequest, 2, 10s)) << "a fresh session pings again";
    ASSERT_TRUE(waitUntil([&] { return manager->isConnected(); }));
    // A request sent now arrives; the dropped ones would have come before it.
    manager->addRequest(new ClientUserForceChipRequest());
    ASSERT_TRUE(peer.waitForFrames(28000, 1, 5s));
    EXPECT_EQ(peer.frameCount(13000), 0u);
    EXPECT_EQ(settledErrors(), 0u);
}

TEST_F(ConnectionManagerTest, ABrokenSessionIsReportedOnlyWhileKeepAliveIsOn) {
    // Each way of breaking runs once with keep-alive on and once with it off, so only that switch
    // decides whether an error is queued.
    struct Case {
        const char* name;
        bool keepAlive;
        std::string lastBytes;  // what the peer sends before it closes
        bool closeAfter;
    };
    // The payload alone is 20 bytes, so the first 12 bytes of the frame can never make a whole
    // message; the client is still waiting for the rest when the peer closes.
    const std::string half = makeFrame(900001, std::string(20, 'h')).substr(0, 12);
    // A length of 2 followed by 900002. The peer stays open in these cases, so it is the client
    // that has to end the session over the bad length.
    const std::string badLength = Payload().i32(2).i32(900002).bytes();
    for (const Case& c : {Case{"peer closes mid-frame", true, half, true},
                          Case{"malformed length", true, badLength, false},
                          Case{"peer closes mid-frame, keep-alive off", false, half, true},
                          Case{"malformed length, keep-alive off", false, badLength, false}}) {
        SCOPED_TRACE(c.name);
        LoopbackPeer peer;
        connectTo(peer);
        dropMessages();
        // Must follow connectTo(). The first cases report errors without calling startKeepAlive(),
        // although reset() leaves it off, so connecting turns it on and would undo an earlier
        // stop.
        if (!c.keepAlive) manager->stopKeepAlive();
        // A line left by an earlier round or by the server change would end the wait below too
        // soon.
        log.clear();
        ASSERT_TRUE(peer.send(c.lastBytes));
        if (c.closeAfter) peer.closeConnection();
        ASSERT_TRUE(waitUntil([&] { return log.contains("close session"); }));
        EXPECT_FALSE(manager->isConnected());
        // The log line can appear before the pass is over, so the errors are counted through the
        // session lock.
        EXPECT_EQ(settledErrors(), c.keepAlive ? 1u : 0u);
        EXPECT_EQ(responses->getPendingResponseCount(), 0u);
        // Empties the error queue, so the next case counts from zero.
        deliverErrors();
    }
    // Without keep-alive no sync requests are made either.
    manager->stopKeepAlive();
    // Gives null while keep-alive is off; when it is on, the caller owns the request it gets.
    EXPECT_EQ(getRequest(nullptr), nullptr);
    manager->startKeepAlive();
    std::unique_ptr<mina::IRequest> sync(getRequest(nullptr));
    ASSERT_NE(sync, nullptr);
    EXPECT_EQ(sync->type(), 11000);
}

TEST_F(ConnectionManagerTest, MessagesThatCameBeforeABreakStillReachTheGameThread) {
    LoopbackPeer peer;
    connectTo(peer);
    dropMessages();
    // Both frames go out in one send just before the close, so the break follows directly behind
    // unread data.
    ASSERT_TRUE(peer.send(makeFrame(900010) + makeFrame(900011)));
    peer.closeConnection();
    ASSERT_TRUE(responses->waitForErrors(1, 10s));
    EXPECT_EQ(settledErrors(), 1u);
    // Needs no wait of its own: the break is reported after the messages before it were queued, so
    // once the error is there both must be too.
    ASSERT_EQ(responses->getPendingResponseCount(), 2u);
    const std::string text = log.text();
    // Positions in the captured text stand for the order in which the messages were handled.
    EXPECT_LT(text.find("DefaultResponse [type900010]"), text.find("DefaultResponse [type900011]"));
}

TEST_F(ConnectionManagerTest, ResetWhileConnectedClosesWithoutAnError) {
    LoopbackPeer peer;
    connectTo(peer);
    // It may or may not go out before the reset; either way none may be left in the queue.
    manager->addRequest(new ClientUserLogoutRequest());
    manager->reset();
    // These are checked without waiting, since reset() has to be finished when it returns. Only
    // the peer's end needs time.
    EXPECT_FALSE(manager->isConnected());
    EXPECT_FALSE(manager->needKeepAlive());
    EXPECT_EQ(manager->getRequestCount(), 0u);
    EXPECT_EQ(manager->getNetworkDelay(), 65535);
    EXPECT_TRUE(peer.waitForConnectionEnd(0, 5s));
    EXPECT_EQ(settledErrors(), 0u);
}

TEST_F(ConnectionManagerTest, ABurstOfTwoHundredMessagesIsHandledInOrderInOneFrame) {
    LoopbackPeer peer;
    connectTo(peer);
    dropMessages();
    std::string burst;
    // The type carries the index and the payload runs from 0 to 4 bytes, so frames don't repeat at
    // one fixed size. Frame 7 has type 910007 and two bytes.
    for (int i = 0; i < 200; ++i) burst += makeFrame(910000 + i, std::string(static_cast<size_t>(i % 5), 'b'));
    ASSERT_TRUE(peer.send(burst));
    ASSERT_TRUE(responses->waitForResponses(200, 10s));
    // A single call has to empty the queue, however many messages wait in it.
    responses->dealResponsesInGLThread();
    EXPECT_EQ(responses->getPendingResponseCount(), 0u);

    std::vector<std::string> got;
    for (const auto& line : log.lines()) {
        const auto at = line.message.find("Response Got: DefaultResponse [type");
        // The searched text is 35 characters long, so what is left is the number with its bracket,
        // such as "910000]". The ping reply's line has another class name and doesn't match.
        if (at != std::string::npos) got.push_back(line.message.substr(at + 35));
    }
    ASSERT_EQ(got.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(got[static_cast<size_t>(i)], std::to_string(910000 + i) + "]");
}

TEST(KeepAliveReply, OnlyASyncResponseOfTypeTwoIsOne) {
    struct Case {
        const char* name;
        std::string frame;
        bool isReply;
    };
    // The last case carries the value 2 under another type, so the payload alone must not be
    // enough.
    for (const Case& c : {Case{"sync type 2", makeFrame(11001, Payload().i8(2).bytes()), true},
                          Case{"sync type 1", makeFrame(11001, Payload().i8(1).bytes()), false},
                          Case{"another message", makeFrame(990001, Payload().i32(2).bytes()), false}}) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<mina::IResponse> response(decodeForTest(c.frame));
        ASSERT_NE(response, nullptr);
        EXPECT_EQ(isResponse(nullptr, response.get()), c.isReply);
    }
}

}  // namespace
