// Sessions over real loopback sockets against the scripted peer: connecting,
// sending, frame assembly on the receive side, and the ways a session ends.
#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "MinaTestCodec.h"
#include "net/mina/IOConnector.h"
#include "net/mina/IOFilterChain.h"
#include "net/mina/IOSession.h"
#include "net/mina/ProtocolCodecFilter.h"
#include "net/mina/ReadThread.h"
#include "net/mina/WriteThread.h"
#include "support/LoopbackPeer.h"
#include "support/SocketWaits.h"

namespace {

using namespace std::chrono_literals;
using minatest::TestRequest;
using minatest::TestResponse;
using testsupport::LoopbackPeer;
using testsupport::makeFrame;
using testsupport::RefusingPort;
using testsupport::waitUntil;

class SessionSocketTest : public ::testing::Test {
protected:
    SessionSocketTest() {
        connector.getFilterChain()->addLast(
            "codec", new mina::ProtocolCodecFilter(new minatest::TestDecoder(), new minatest::TestEncoder()));
        connector.setConnectTimeout(2);
    }
    // Closes the session and takes it off the connector before the members go. The session is
    // declared last and so is destroyed first, while the connector and the peer still exist.
    ~SessionSocketTest() override {
        if (session) {
            session->close();
            connector.removeSession(session.get());
        }
    }

    // A failed ASSERT here leaves only this helper, not the test that called it.
    void open() {
        session.reset(connector.connect("127.0.0.1", peer.port()));
        ASSERT_NE(session, nullptr);
        ASSERT_TRUE(peer.waitForConnections(1, 5s));
    }

    // Bytes the kernel holds for the client that its read thread has not taken.
    int unreadByClient() {
        int n = 0;
        ::ioctl(session->getSocket().getDescriptor(), FIONREAD, &n);
        return n;
    }

    // The cast holds because the codec's decoder creates nothing but TestResponse. The caller owns
    // the result and must check it for null before use.
    std::unique_ptr<TestResponse> next(std::chrono::milliseconds timeout = 5s) {
        return std::unique_ptr<TestResponse>(static_cast<TestResponse*>(session->read(timeout.count())));
    }

    LoopbackPeer peer;
    mina::IOConnector connector;
    std::unique_ptr<mina::IOSession> session;
};

TEST_F(SessionSocketTest, ConnectFailsWithoutLeavingASession) {
    RefusingPort refusing;
    struct Case {
        const char* name;
        std::string host;
        uint16_t port;
    };
    // The three bad addresses use the port of a listening peer, so only the address can make them
    // fail. The refused case turns this round, with a good address and a port that takes no
    // connection.
    for (const Case& c : {Case{"refused", "127.0.0.1", refusing.port()}, Case{"empty address", "", peer.port()},
                          Case{"a name, not an address", "localhost", peer.port()},
                          Case{"not IPv4", "256.0.0.1", peer.port()}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(connector.connect(c.host, c.port), nullptr);
        EXPECT_EQ(connector.getSessionCount(), 0u);
    }
}

TEST_F(SessionSocketTest, AnOpenSessionSendsFramesAndCloseEndsTheConnection) {
    open();
    EXPECT_EQ(session->getState(), mina::SessionState::CONNECTED);
    EXPECT_EQ(connector.getSessionCount(), 1u);

    session->write(new TestRequest(77, "xyz"));
    // An empty payload makes the smallest valid frame, whose length is 4.
    session->write(new TestRequest(78, ""));
    // Waiting for the second type is enough for both frames, because they travel in order on one
    // connection.
    ASSERT_TRUE(peer.waitForFrames(78, 1, 5s));
    auto frames = peer.frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].type, 77);
    EXPECT_EQ(frames[0].payload, "xyz");
    EXPECT_EQ(frames[1].type, 78);

    session->close();
    EXPECT_EQ(session->getState(), mina::SessionState::CLOSED);
    EXPECT_FALSE(session->getSocket().isOpen());
    EXPECT_TRUE(peer.waitForConnectionEnd(0, 5s));
    // The fixture's destructor calls close and removeSession again on this same session, so both
    // have to tolerate a second call.
    connector.removeSession(session.get());
    EXPECT_EQ(connector.getSessionCount(), 0u);
}

TEST_F(SessionSocketTest, ABurstOfFramesIsDecodedCompletelyAndInOrder) {
    open();
    std::string burst;
    // Payload sizes run from 0 to 6 and start over, so frames with no payload sit among the
    // others: frame 6 carries six bytes and frame 7 none. The rising type shows a lost, repeated
    // or swapped frame.
    for (int i = 0; i < 200; ++i) burst += makeFrame(1000 + i, std::string(static_cast<size_t>(i % 7), 'p'));
    ASSERT_TRUE(peer.send(burst));
    for (int i = 0; i < 200; ++i) {
        auto r = next();
        ASSERT_NE(r, nullptr) << "frame " << i;
        EXPECT_EQ(r->type(), 1000 + i);
        EXPECT_EQ(r->payload().size(), static_cast<size_t>(i % 7));
    }
    EXPECT_TRUE(session->isConnected());
}

TEST_F(SessionSocketTest, AFrameSplitOverManySegmentsIsDeliveredOnceWhole) {
    open();
    const std::string first = makeFrame(501, std::string(50, 'a'));
    const std::string second = makeFrame(502, "tail");
    // The stream ends inside the second frame's length field, so the receiver has to keep a rest
    // too short to tell even how long the frame is.
    const std::string stream = first + second.substr(0, 3);
    // One byte per segment, each taken by the client before the next is sent.
    for (std::size_t i = 0; i < stream.size(); ++i) {
        ASSERT_TRUE(peer.send(stream.substr(i, 1)));
        ASSERT_TRUE(waitUntil([&] { return unreadByClient() == 0; })) << "byte " << i;
        // The check stops one byte before the first frame is complete, since from then on its
        // response may arrive at any moment. The frame takes 4 + 4 + 50 = 58 bytes, so index 56 is
        // the last one checked.
        if (i + 1 < first.size()) {
            EXPECT_TRUE(session->getResponseQueue().empty()) << "byte " << i;
        }
    }
    auto r = next();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->type(), 501);
    EXPECT_EQ(r->payload(), std::string(50, 'a'));

    // The three bytes after the first frame were kept as the next frame's start.
    ASSERT_TRUE(peer.send(second.substr(3)));
    r = next();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->type(), 502);
    EXPECT_EQ(r->payload(), "tail");
    EXPECT_TRUE(session->getResponseQueue().empty());
}

TEST_F(SessionSocketTest, FourBytesAreNotEnoughToJudgeALength) {
    open();
    ASSERT_TRUE(peer.send(std::string(4, '\0')));
    ASSERT_TRUE(waitUntil([&] { return unreadByClient() == 0; }));
    EXPECT_TRUE(session->isConnected());
    // With a fifth byte the zero length is seen, and it is no frame.
    ASSERT_TRUE(peer.send(std::string(1, '\0')));
    EXPECT_TRUE(waitUntil([&] { return !session->isConnected(); }));
    EXPECT_TRUE(session->getResponseQueue().empty());
}

// Each case puts a good frame in front of the bad length in the same send. The good one must still
// be delivered, and the bad one must end the session without adding a response.
TEST_F(SessionSocketTest, AnImpossibleLengthClosesTheSessionAfterTheFramesBeforeIt) {
    struct Case {
        const char* name;
        int32_t length;
    };
    // A length of 3 cannot even hold the four type bytes, and the last case is one past the
    // largest size the read thread accepts.
    for (const Case& c : {Case{"zero", 0}, Case{"three", 3}, Case{"negative", -1},
                          Case{"beyond the receive limit", mina::ReadThread::kReceiveLimit + 1}}) {
        SCOPED_TRACE(c.name);
        LoopbackPeer badPeer;
        std::unique_ptr<mina::IOSession> s(connector.connect("127.0.0.1", badPeer.port()));
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(badPeer.waitForConnections(1, 5s));
        std::string bytes = makeFrame(600, "ok");
        // A type and 16 more bytes follow the bad length, so the receiver has enough data to judge
        // it and is not just waiting for more.
        bytes += testsupport::Payload().i32(c.length).i32(601).bytes() + std::string(16, 'x');
        ASSERT_TRUE(badPeer.send(bytes));
        ASSERT_TRUE(waitUntil([&] { return !s->isConnected(); }));
        // The session is no longer connected here, yet a response decoded before the bad length
        // can still be read from its queue.
        std::unique_ptr<TestResponse> good(static_cast<TestResponse*>(s->read(1000)));
        ASSERT_NE(good, nullptr);
        EXPECT_EQ(good->type(), 600);
        EXPECT_TRUE(s->getResponseQueue().empty());
        // This session is local to the loop, so the fixture's destructor does not close or remove
        // it.
        s->close();
        connector.removeSession(s.get());
    }
}

TEST_F(SessionSocketTest, APeerClosingMidFrameEndsTheSessionWithoutAResponse) {
    open();
    const std::string frame = makeFrame(700, std::string(20, 'z'));
    // Ten of the 28 bytes cover the length, the type and two payload bytes. The receiver therefore
    // knows the frame's size and is left waiting for 18 more.
    ASSERT_TRUE(peer.send(frame.substr(0, 10)));
    ASSERT_TRUE(waitUntil([&] { return unreadByClient() == 0; }));
    peer.closeConnection();
    EXPECT_TRUE(waitUntil([&] { return !session->isConnected(); }));
    // The peer's end brings the session only as far as CLOSING. It takes the owner's own close()
    // to reach CLOSED.
    EXPECT_EQ(session->getState(), mina::SessionState::CLOSING);
    EXPECT_TRUE(session->getResponseQueue().empty());
    session->close();
    EXPECT_EQ(session->getState(), mina::SessionState::CLOSED);
}

TEST_F(SessionSocketTest, WhenOneSessionThreadCannotStartTheOtherIsJoined) {
    struct Case {
        const char* name;
        bool refuseRead;
    };
    for (const Case& c : {Case{"write thread refused", false}, Case{"read thread refused", true}}) {
        SCOPED_TRACE(c.name);
        int started = 0;
        // The starter refers to the locals of this loop pass, so connect must run within the same
        // pass. Each pass installs a new one.
        connector.setThreadStarter([&](mina::Thread& t) {
            const bool isRead = dynamic_cast<mina::ReadThread*>(&t) != nullptr;
            // Returning false stands for a thread that could not start. With refuseRead false, the
            // read thread starts and the write thread is turned down.
            if (isRead == c.refuseRead) return false;
            ++started;
            return t.start();
        });
        EXPECT_EQ(connector.connect("127.0.0.1", peer.port()), nullptr);
        EXPECT_EQ(connector.getSessionCount(), 0u);
        // The counts also fix the order: the read thread is tried first. If it is refused, the
        // write thread is not started at all, hence 0; if the write thread is refused, the read
        // thread is already running, hence 1.
        EXPECT_EQ(started, c.refuseRead ? 0 : 1);
    }
}

}  // namespace
