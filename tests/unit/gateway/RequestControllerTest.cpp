/*
 * Drives the gateway controller over real HTTP against GatewayTestPeer and checks the documents it
 * sends, how it batches and queues commands, and how replies and failures come back. The fixture
 * points the shared controller at a new peer for each test and replaces its links with lambdas
 * that record flags and notices. A test adds commands, calls frame() to send them, waits for the
 * exchange to finish and delivers the outcome on its own thread, which is when models and links
 * are called. Because the controller outlives a test, setup and teardown both clear it.
 */
#include "net/gateway/RequestController.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <thread>

#include "GatewayTestPeer.h"
#include "account/LoginManager.h"
#include "account/UserModel.h"
#include "common/IntegerObject.h"
#include "common/Messages.h"
#include "engine/NotificationCenter.h"
#include "common/ServerInterfaces.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "net/gateway/BaseModel.h"
#include "net/table/BaseResponse.h"
#include "net/table/SocketResponseManager.h"
#include "net/table/Updater.h"

using namespace std::chrono_literals;

namespace {

// Copies the id and the result during the callback instead of keeping the Command pointer, so
// later assertions do not depend on how long the command lives.
class RecordingModel : public BaseModel {
public:
    struct Reply {
        std::string method;
        std::string commandId;
        JSONNode node;
    };
    std::vector<Reply> replies;
    std::vector<std::string> failed;

    void processResult(const std::string& method, const JSONNode& result, Command* command) override {
        replies.push_back({method, command->getCommandID(), result});
    }
    void requestFailed(Command* command) override { failed.push_back(command->getCommandID()); }
};

// Answers each command of a batch with [its position], with the given flag and time.
GatewayTestPeer::Reply echoReply(int flag = 0, int64_t time = 0) {
    // Captures by value, because the peer calls this long after echoReply() has returned.
    return [=](const RecordedRequest& r) {
        JSONNode doc = JSONNode::parse(r.body);
        JSONNode results = JSONNode::array();
        // args[5] is the command list, so a batch of three is answered with [[0],[1],[2]].
        // Numbering starts again at 0 in each batch.
        for (size_t i = 0; i < doc["args"][5].size(); ++i) results.push_back(JSONNode::array({i}));
        return GatewayTestPeer::envelope(JSONNode::array({0, results, flag, time}).dump());
    };
}

GatewayTestPeer::Reply fixedReply(const std::string& body) {
    return [=](const RecordedRequest&) { return body; };
}

size_t commandsIn(const RecordedRequest& r) { return JSONNode::parse(r.body)["args"][5].size(); }

class GatewayTest : public ::testing::Test {
protected:
    void SetUp() override {
        rc = RequestController::getInstance();
        rc->clear();
        rc->setServerUrl(peer.url());
        // Restores the default limits, which some tests lower on the shared controller.
        rc->setTransferLimits(GatewayTransferLimits{});
        rc->setVersion(87);
        GatewayLinks links;
        links.clientType = [] { return 5; };
        // The ids are read through the fixture when the link is called, so a test may change
        // userId or sessionId after setup.
        links.userId = [this] { return userId; };
        links.sessionId = [this] { return sessionId; };
        links.commandNeedFlag = [this] { return needFlag; };
        links.processFlag = [this](int32_t f) { flags.push_back(f); };
        links.postNotification = [this](const std::string& name, std::optional<int32_t> v) {
            notices.push_back(name);
            noticeValues.push_back(v);
        };
        rc->setLinks(links);
        peer.setReply(echoReply());
    }
    void TearDown() override {
        // Lets a request that is still held finish before the controller is cleared. The links
        // capture the fixture, so they are replaced before it is destroyed.
        peer.release();
        rc->clear();
        rc->setLinks(GatewayLinks{});
    }

    void add(int n, const char* method = "getFlag") {
        for (int i = 0; i < n; ++i)
            rc->addCommand(&model, ServerInterfaces::Classes::PHP_USER, method, JSONNode::array());
    }
    // One game frame: deliver what arrived, then form a batch.
    void frame() {
        rc->handleResponsesInGLThread();
        rc->sendCommandsAsync();
    }
    // Waits for `n` finished exchanges and delivers them.
    void deliver(size_t n) {
        // The 20 s is a ceiling, not a delay. A failed ASSERT leaves this helper but not the test
        // that called it.
        ASSERT_TRUE(rc->waitForResults(n, 20s));
        rc->handleResponsesInGLThread();
    }

    GatewayTestPeer peer;
    RequestController* rc = nullptr;
    RecordingModel model;
    int64_t userId = 77;
    int64_t sessionId = 123456789;
    int32_t needFlag = 1;
    std::vector<int32_t> flags;
    std::vector<std::string> notices;
    std::vector<std::optional<int32_t>> noticeValues;
};

}  // namespace

TEST_F(GatewayTest, GetFlagBatchIsOneCompactDocument) {
    add(1);
    frame();
    deliver(1);
    auto reqs = peer.requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].path, "/json/gateway2.php");
    // The five leading values travel as text: client type, version, user id, session id and need
    // flag, as set by the fixture. The list of [class, method, arguments] follows them.
    EXPECT_EQ(reqs[0].body,
              R"({"tUri":"CommandTH.sendCommand","args":["5","87","77","123456789","1",[["User.php","getFlag",[]]]]})");
    EXPECT_EQ(reqs[0].contentType, "application/json");
    // With an Expect header the client could wait for an interim answer before it sends the body.
    EXPECT_FALSE(reqs[0].hasExpect);
    EXPECT_NE(reqs[0].acceptEncoding.find("gzip"), std::string::npos) << reqs[0].acceptEncoding;
    ASSERT_EQ(model.replies.size(), 1u);
    EXPECT_EQ(model.replies[0].method, "getFlag");
}

// A socket message that notes its handling and queues a gateway command.
class NotingResponse final : public BaseResponse {
public:
    // Keeps a reference to the test's event list, which therefore has to outlive the delivery of
    // this message.
    NotingResponse(std::vector<std::string>& events, std::function<void()> then)
        : events_(events), then_(std::move(then)) {}
    void read(int, mina::IOBuffer*) override {}
    std::string toString() override { return "NotingResponse"; }
    void dealInGLThread() override {
        events_.push_back("socket message");
        then_();
    }

private:
    std::vector<std::string>& events_;
    std::function<void()> then_;
};

TEST_F(GatewayTest, ThePumpDeliversRepliesSendsThenDeliversSocketMessagesThenTransfers) {
    // A reply and a socket message wait for the same frame. Each queues a
    // command: the reply's leaves in this frame (the send follows the
    // delivery), the socket message's waits for the next one.
    std::vector<std::string> events;
    struct FollowUp : BaseModel {
        std::vector<std::string>* events = nullptr;
        RequestControllerObserver* next = nullptr;
        void processResult(const std::string&, const JSONNode&, Command*) override {
            events->push_back("gateway reply");
            RequestController::getInstance()->addCommand(next, ServerInterfaces::Classes::PHP_USER, "afterReply",
                                                          JSONNode::array());
        }
        void requestFailed(Command*) override { events->push_back("gateway failure"); }
    } followUp;
    // Both pointers are set before the command is added, because processResult() uses them without
    // a check.
    followUp.events = &events;
    followUp.next = &model;
    rc->addCommand(&followUp, ServerInterfaces::Classes::PHP_USER, "getFlag", JSONNode::array());
    frame();
    // Waits without delivering, so that the reply is still pending when the updater runs its
    // frame.
    ASSERT_TRUE(rc->waitForResults(1, 20s));
    SocketResponseManager::getInstance()->pushResponse(new NotingResponse(events, [this] {
        rc->addCommand(&model, ServerInterfaces::Classes::PHP_USER, "afterSocket", JSONNode::array());
    }));
    Updater::links().deliverTransfers = [&events] { events.push_back("transfers"); };

    // One update runs all the stages, so the order of the recorded events is the order within a
    // single frame.
    Updater::getInstance()->update(1.0f / 60);
    EXPECT_EQ(events, (std::vector<std::string>{"gateway reply", "socket message", "transfers"}));
    ASSERT_TRUE(peer.waitForRequests(2));
    EXPECT_NE(peer.requests()[1].body.find("afterReply"), std::string::npos);
    EXPECT_EQ(peer.requests()[1].body.find("afterSocket"), std::string::npos);
    EXPECT_EQ(rc->queuedCommands(), 1u) << "the socket message's command waits for the next frame";
    deliver(1);
    // These links outlive the test, and the lambda refers to the local event list, so it is
    // removed before that list goes away.
    Updater::links() = Updater::Links{};
}

TEST_F(GatewayTest, CommandIdsCountEveryConstruction) {
    // Each test runs in a process of its own, and the fixture builds no
    // command: these are the process's first.
    Command a(&model, "User.php", "x", JSONNode::array());
    Command b(&model, "User.php", "x", JSONNode::array());
    // Ids are decimal text. The order checks in other tests convert them with stoll, because "10"
    // would sort before "9" as text.
    EXPECT_EQ(a.getCommandID(), "1");
    EXPECT_EQ(b.getCommandID(), "2");
}

TEST_F(GatewayTest, ArgumentsAreCopiedWhenTheCommandIsAdded) {
    JSONNode args = JSONNode::array({"before"});
    rc->addCommand(&model, "User.php", "changeUserName", args);
    // Changes the caller's array while the command is still queued; the request must carry the old
    // value.
    args[0] = "after";
    frame();
    ASSERT_TRUE(peer.waitForRequests(1));
    EXPECT_NE(peer.requests()[0].body.find("before"), std::string::npos);
    deliver(1);
}

TEST_F(GatewayTest, HundredTwentyCommandsLeaveInThreeBatches) {
    add(120);
    // 120 commands make batches of 50, 50 and 20. Each pass finishes its exchange before the next
    // frame, so no tasks pile up.
    for (size_t k = 1; k <= 3; ++k) {
        frame();
        ASSERT_TRUE(peer.waitForRequests(k));
        deliver(1);
    }
    // With the queue empty, a further frame must not form an empty batch.
    frame();
    EXPECT_EQ(rc->waitingTasks(), 0u);
    auto reqs = peer.requests();
    ASSERT_EQ(reqs.size(), 3u);
    EXPECT_EQ(commandsIn(reqs[0]), 50u);
    EXPECT_EQ(commandsIn(reqs[1]), 50u);
    EXPECT_EQ(commandsIn(reqs[2]), 20u);
    ASSERT_EQ(model.replies.size(), 120u);
    for (size_t i = 1; i < model.replies.size(); ++i)
        EXPECT_LT(std::stoll(model.replies[i - 1].commandId), std::stoll(model.replies[i].commandId));
    // Reply 50 is the first of the second batch, hence [0]. Reply 119 is the twentieth of the
    // third, hence [19].
    EXPECT_EQ(model.replies[50].node, JSONNode::array({0})) << "each command gets its own result";
    EXPECT_EQ(model.replies[119].node, JSONNode::array({19}));
}

TEST_F(GatewayTest, NoBatchIsFormedWhileTwoTasksWait) {
    peer.hold();
    add(200);
    frame();
    // The first task has to be in flight before the next frames, or it would still count as
    // waiting and stop a batch too early.
    ASSERT_TRUE(peer.waitForRequests(1));  // the first is in flight
    frame();
    frame();
    EXPECT_EQ(rc->waitingTasks(), 2u);
    // 150 of the 200 commands have left the queue by now: 50 in flight and 100 in two waiting
    // tasks. This frame must leave the last 50 where they are.
    frame();
    EXPECT_EQ(rc->waitingTasks(), 2u);
    EXPECT_EQ(rc->queuedCommands(), 50u);
    peer.release();
    // One release lets the held exchange and both waiting tasks finish, which gives three results
    // and 150 replies.
    deliver(3);
    EXPECT_EQ(model.replies.size(), 150u);
    frame();
    deliver(1);
    EXPECT_EQ(model.replies.size(), 200u);
}

TEST_F(GatewayTest, StringsInArraysAreFormDecodedAndObjectMembersAreNot) {
    peer.setReply(fixedReply(GatewayTestPeer::envelope(
        R"([0,[["a%20b+c",{"k":"a%20b+c","n":["a+b"]},["x+y","%zz","100%","%E0%B8%81",5]]],0,0])")));
    add(1);
    frame();
    deliver(1);
    ASSERT_EQ(model.replies.size(), 1u);
    const JSONNode& n = model.replies[0].node;
    // Both %20 and + turn into a space. Further down, "%zz" and the trailing percent of "100%" are
    // no valid escapes and stay as they are, three escaped bytes join into one Thai letter, and
    // the number 5 passes through.
    EXPECT_EQ(n[0], "a b c");
    EXPECT_EQ(n[1]["k"], "a%20b+c");
    EXPECT_EQ(n[1]["n"][0], "a+b") << "below an object nothing is decoded";
    EXPECT_EQ(n[2], JSONNode::array({"x y", "%zz", "100%", "ก", 5}));
}

TEST_F(GatewayTest, NetworkDownFailsEveryCommandOnceWithoutRetry) {
    rc->setServerUrl("http://127.0.0.1:" + std::to_string(closedPort()) + "/json/gateway2.php");
    add(3);
    frame();
    deliver(1);
    // One exchange failed, yet each of its three commands is reported, in the order they were
    // added.
    ASSERT_EQ(model.failed.size(), 3u);
    EXPECT_LT(std::stoll(model.failed[0]), std::stoll(model.failed[1]));
    EXPECT_LT(std::stoll(model.failed[1]), std::stoll(model.failed[2]));
    EXPECT_TRUE(model.replies.empty());
    frame();
    frame();
    EXPECT_EQ(rc->waitingTasks(), 0u);
    // A retry would show up as another finished exchange, so this wait is expected to run out.
    EXPECT_FALSE(rc->waitForResults(1, 200ms)) << "nothing is retried";
    EXPECT_EQ(model.failed.size(), 3u);
}

TEST_F(GatewayTest, StatusOtherThanZeroOnlyNotifies) {
    // Statuses 3, 4 and 5 have notices of their own, while 2 and -1 share the timeout notice. Two
    // commands are sent but one notice is expected, because the status belongs to the exchange;
    // neither model callback runs.
    const struct {
        int status;
        const char* notice;
    } cases[] = {{3, "session_invalid"}, {4, "server_invalid"}, {5, "force_upgrade"}, {2, "request_timeout"},
                 {-1, "request_timeout"}};
    for (const auto& c : cases) {
        notices.clear();
        peer.setReply(fixedReply(GatewayTestPeer::envelope("[" + std::to_string(c.status) + "]")));
        add(2);
        frame();
        deliver(1);
        EXPECT_EQ(notices, std::vector<std::string>{c.notice}) << c.status;
    }
    EXPECT_TRUE(model.replies.empty());
    EXPECT_TRUE(model.failed.empty());
    EXPECT_TRUE(flags.empty());
}

TEST_F(GatewayTest, UnusableRepliesCountAsFailedTransfers) {
    // Each body breaks a condition for a batch of two: valid JSON, the envelope, a numeric status,
    // four entries, and an array with one result per command. With [[1]], for example, both
    // commands fail and the first does not receive the lone result.
    const char* bodies[] = {
        "not json at all",
        "[0,[[1],[2]],0,0]",
        R"({"errorcode":0})",
        R"({"errorcode":0,"result":5})",
        R"({"errorcode":0,"result":[]})",
        R"({"errorcode":0,"result":["0",[[1],[2]],0,0]})",
        R"({"errorcode":0,"result":[0,[[1],[2]],0]})",
        R"({"errorcode":0,"result":[0,[[1]],0,0]})",
        R"({"errorcode":0,"result":[0,{"a":1},0,0]})",
    };
    size_t expectedFailures = 0;
    for (const char* body : bodies) {
        peer.setReply(fixedReply(body));
        add(2);
        frame();
        deliver(1);
        // Both commands of the batch are reported as failed, so the total grows by two for each
        // body.
        expectedFailures += 2;
        EXPECT_EQ(model.failed.size(), expectedFailures) << body;
    }
    EXPECT_TRUE(model.replies.empty());
    EXPECT_TRUE(notices.empty());
}

TEST_F(GatewayTest, LoginTravelsAloneAndReachesTheLoginManager) {
    JSONNode args = JSONNode::array({"5", "87", "6", "dev__-42", "", "", "", "", "", "", "", "1"});
    peer.setReply(fixedReply(GatewayTestPeer::envelope("[5002]")));
    // Queued but not sent, since no frame runs; the login must neither take it along nor wait for
    // it.
    add(1);
    peer.hold();
    rc->loginAsync(args);
    EXPECT_TRUE(peer.waitForRequests(1)) << "sent at once, without waiting for a frame";
    peer.release();
    deliver(1);
    auto reqs = peer.requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].body, R"({"tUri":"LoginTH.processLogin","args":["5","87","6","dev__-42","","","","","","","","1"]})");
    // A login status without a notice of its own becomes login_failed, and the status itself, here
    // 5002, is passed on as the value.
    EXPECT_EQ(notices, std::vector<std::string>{"login_failed"});
    EXPECT_EQ(noticeValues[0], 5002);
    EXPECT_EQ(rc->queuedCommands(), 1u) << "the command waits for its own frame";

    const struct {
        const char* body;
        const char* notice;
    } cases[] = {{"garbage", "login_timeout"},
                 {R"({"errorcode":0,"result":[0,[],0]})", "login_timeout"},
                 {R"({"errorcode":0,"result":[3]})", "session_invalid"}};
    for (const auto& c : cases) {
        notices.clear();
        peer.setReply(fixedReply(c.body));
        rc->loginAsync(args);
        deliver(1);
        EXPECT_EQ(notices, std::vector<std::string>{c.notice}) << c.body;
    }
    rc->setServerUrl("http://127.0.0.1:" + std::to_string(closedPort()) + "/json/gateway2.php");
    notices.clear();
    // Set so that the last check can show that a login which got no answer clears it.
    LoginManager::getInstance()->setFacebookId("fb-1");
    rc->loginAsync(args);
    deliver(1);
    EXPECT_EQ(notices, std::vector<std::string>{"login_timeout"});
    EXPECT_EQ(LoginManager::getInstance()->getFacebookId(), "");
}

TEST_F(GatewayTest, ServerTimeOffsetFollowsTheReplies) {
    // The clock counts milliseconds and moves when told to, while replies carry seconds.
    engine::ManualClock clock(1'700'000'000'000);
    engine::ScopedClock scoped(clock);
    const int64_t local = 1'700'000'000;
    peer.setReply(echoReply(0x11, local + 10));
    add(1);
    frame();
    deliver(1);
    // The reply is 10 s ahead of the device, and that difference is kept. After 5 s on the device
    // clock the server time is therefore local + 15.
    EXPECT_EQ(rc->getServerTime(), local + 10);
    clock.advanceMillis(5'000);
    EXPECT_EQ(rc->getServerTime(), local + 15);
    EXPECT_EQ(flags, std::vector<int32_t>{0x11}) << "the flag goes to the flag model after the reply";
    // The device stands at local + 5 here, so this sets a difference of -100 s and checks that it
    // may be negative.
    rc->setServerTime(static_cast<int32_t>(local + 5 - 100));
    EXPECT_EQ(rc->getServerTime(), local + 5 - 100);
    // A reply's time is any 32-bit value, however far from the device clock.
    for (int32_t server : {INT32_MIN, -1, 0, INT32_MAX}) {
        // For INT32_MIN the difference is -2147483648 - 1700000005 = -3847483653, which does not
        // fit in 32 bits, so it has to be kept in a wider type.
        rc->setServerTime(server);
        EXPECT_EQ(rc->getServerTime(), server);
    }
}

TEST_F(GatewayTest, NonNumericFlagOrServerTimeKeepsTheClockAndRunsNoAction) {
    engine::ManualClock clock(1'700'000'000'000);
    engine::ScopedClock scoped(clock);
    const int64_t local = 1'700'000'000;
    // An offset of 40 s matches none of the replies, so a time wrongly taken from one of them
    // would show; the text "1700000999" would give 999.
    rc->setServerTime(static_cast<int32_t>(local + 40));
    for (const char* tail : {R"("x", null)", R"(null, "1700000999")", R"(3)"}) {
        peer.setReply(fixedReply(GatewayTestPeer::envelope(std::string(R"([0, [[1]], )") + tail + "]")));
        add(1);
        frame();
        deliver(1);
        EXPECT_EQ(rc->getServerTime(), local + 40) << tail;
    }
    // The first two tails are accepted, with their flag read as 0. The third leaves a reply of
    // three entries, which counts as a failed transfer and passes on no flag.
    EXPECT_EQ(flags, (std::vector<int32_t>{0, 0})) << "a flag that is not a number runs nothing";
}

TEST_F(GatewayTest, SessionIdNeverReachesTheLog) {
    engine::LogCapture capture;
    // A long, distinctive number, so that finding it in the log could not be chance.
    sessionId = 918273645546372819;
    const std::string secret = std::to_string(sessionId);
    add(1);
    frame();
    deliver(1);
    peer.setReply(fixedReply(GatewayTestPeer::envelope("[3]")));
    add(1);
    frame();
    deliver(1);
    // Here the session id is inside the reply itself, so logging the text as received would reveal
    // it. The next reply does the same with a body that cannot be parsed.
    peer.setReply(fixedReply(GatewayTestPeer::envelope(
        "[0,[77," + secret + ",\"name\",\"0\"],1700000000,[87,\"\"]]")));
    rc->loginAsync(JSONNode::array({"5", "87", "6", "dev", "", "", "", "", "", "", "", "1"}));
    deliver(1);
    peer.setReply(fixedReply("broken " + secret));
    add(1);
    frame();
    deliver(1);
    rc->setServerUrl("http://127.0.0.1:" + std::to_string(closedPort()) + "/json/gateway2.php");
    add(1);
    frame();
    deliver(1);
    // Shows that the capture works and the login reply was logged; the search below would also
    // succeed on an empty log.
    EXPECT_TRUE(capture.contains("res = ")) << "the login reply was logged";
    EXPECT_EQ(capture.text().find(secret), std::string::npos) << capture.text();
}

TEST_F(GatewayTest, OnlyHttpAndHttpsAreSpoken) {
    // A scheme that is not spoken still ends as a finished exchange, so its command is reported as
    // failed and does not hang.
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "gopher://127.0.0.1/"}) {
        model.failed.clear();
        rc->setServerUrl(url);
        add(1);
        frame();
        deliver(1);
        EXPECT_EQ(model.failed.size(), 1u) << url;
    }
    EXPECT_TRUE(model.replies.empty());
}

TEST_F(GatewayTest, OversizedReplyIsAFailedTransfer) {
    GatewayTransferLimits limits;
    limits.maxReplyBytes = 64 * 1024;
    rc->setTransferLimits(limits);
    // Well formed and with the right number of results, so its size is the one reason to fail:
    // over 100 KiB against a limit of 64 KiB.
    const std::string big = GatewayTestPeer::envelope("[0,[[\"" + std::string(100 * 1024, 'x') + "\"]],0,0]");
    peer.setReply(fixedReply(big));
    add(1);
    frame();
    deliver(1);
    EXPECT_EQ(model.failed.size(), 1u);
    EXPECT_TRUE(model.replies.empty());
}

TEST_F(GatewayTest, StalledExchangeEndsAtTheOverallLimit) {
    GatewayTransferLimits limits;
    // The peer is held for the whole test, so this one-second limit is what ends the exchange,
    // well inside the 20 s that deliver() allows.
    limits.overallTimeoutSeconds = 1;
    rc->setTransferLimits(limits);
    peer.hold();
    add(1);
    frame();
    ASSERT_TRUE(peer.waitForRequests(1));
    deliver(1);  // the peer still holds its reply
    EXPECT_EQ(model.failed.size(), 1u);
}

TEST_F(GatewayTest, ClearDropsWaitingWorkButDeliversTheExchangeInFlight) {
    peer.hold();
    add(120);
    frame();
    ASSERT_TRUE(peer.waitForRequests(1));
    // The 120 commands are now split into 50 in flight, 50 in a waiting task and 20 in the queue.
    // clear() removes the last two groups, so 50 replies still arrive.
    frame();
    EXPECT_EQ(rc->waitingTasks(), 1u);
    EXPECT_EQ(rc->queuedCommands(), 20u);
    rc->clear();
    EXPECT_EQ(rc->waitingTasks(), 0u);
    EXPECT_EQ(rc->queuedCommands(), 0u);
    peer.release();
    deliver(1);
    EXPECT_EQ(model.replies.size(), 50u);
    frame();
    EXPECT_EQ(rc->waitingTasks(), 0u);
    // The dropped task must not reach the peer later, so the count stays at the one request that
    // was in flight.
    EXPECT_EQ(peer.requests().size(), 1u);
    EXPECT_TRUE(model.failed.empty());
}

TEST_F(GatewayTest, CommandsMayBeAddedFromAnotherThread) {
    std::thread poll([this] {
        for (int i = 0; i < 100; ++i) rc->addCommand(&model, "User.php", "getFlag", JSONNode::array());
    });
    // Bounds both loops, so a lost command ends as a failed expectation and not as an endless
    // test.
    size_t rounds = 0;
    while (model.replies.size() < 100 && rounds++ < 2000) {
        frame();
        // The result is ignored on purpose: the short wait just paces the loop, and the next frame
        // delivers whatever has arrived.
        rc->waitForResults(1, 10ms);
    }
    poll.join();
    // After the join no more commands can appear, so this loop drains what is left. It continues
    // the same round count up to 4000.
    while (model.replies.size() < 100 && rounds++ < 4000) {
        frame();
        rc->waitForResults(1, 10ms);
    }
    EXPECT_EQ(model.replies.size(), 100u);
    for (const auto& r : peer.requests()) EXPECT_LE(commandsIn(r), 50u);
}

TEST_F(GatewayTest, DefaultLinksReadTheUserModelAndPostToTheNotificationCentre) {
    rc->setLinks(GatewayLinks::defaults());
    UserModel::getInstance()->initUser();
    UserModel::getInstance()->getUser()->setUserID(31);
    UserModel::getInstance()->getUser()->setSessionID(4242);
    std::vector<int32_t> codes;
    int timeouts = 0;
    // Its address serves as the observer's identity, which lets both observers be removed with one
    // call.
    int token = 0;
    auto* centre = engine::NotificationCenter::getInstance();
    centre->addObserver(&token, [&](engine::Ref* o) { codes.push_back(static_cast<IntegerObject*>(o)->getValue()); },
                        Messages::LOGIN_FAILED);
    centre->addObserver(&token, [&](engine::Ref*) { ++timeouts; }, Messages::REQUEST_TIMEOUT);

    peer.setReply(fixedReply(GatewayTestPeer::envelope("[7004]")));
    rc->loginAsync(JSONNode::array());
    deliver(1);
    peer.setReply(fixedReply(GatewayTestPeer::envelope("[2]")));
    add(1);
    frame();
    deliver(1);
    // The observers refer to local variables, so they have to be gone before the test returns.
    centre->removeAllObservers(&token);

    EXPECT_EQ(codes, std::vector<int32_t>{7004});
    EXPECT_EQ(timeouts, 1);
    ASSERT_EQ(peer.requests().size(), 2u);
    // User 31 and session 4242 come from the user model and 87 from the fixture's setVersion();
    // the client type and the need flag are 0 here.
    EXPECT_NE(peer.requests()[1].body.find(R"("0","87","31","4242","0")"), std::string::npos) << peer.requests()[1].body;
}

// Sign-out and a restart reset the gateway: what was queued goes, and the
// reply to the exchange in flight reaches nobody (it belongs to the account
// that left); what is asked afterwards is answered as usual.
TEST_F(GatewayTest, ResetAlsoDropsTheReplyOfTheExchangeInFlight) {
    peer.hold();
    // 50 commands go into flight and the next frame puts the other 10 into a waiting task, so
    // reset() finds both kinds of work.
    add(60);
    frame();
    ASSERT_TRUE(peer.waitForRequests(1));
    frame();
    rc->reset();
    EXPECT_EQ(rc->waitingTasks(), 0u);
    EXPECT_EQ(rc->queuedCommands(), 0u);
    peer.release();
    // The exchange still counts as finished, so the wait succeeds; its reply is dropped when it is
    // delivered.
    deliver(1);
    EXPECT_TRUE(model.replies.empty());
    EXPECT_TRUE(model.failed.empty());
    add(1);
    frame();
    deliver(1);
    EXPECT_EQ(model.replies.size(), 1u);
}
