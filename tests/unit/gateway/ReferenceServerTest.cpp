// The client's gateway against the reference web server: what one side
// encodes the other must decode.
#include <gtest/gtest.h>

#include "devserver/store/AccountStore.h"
#include "devserver/web/WebServer.h"
#include "net/gateway/BaseModel.h"
#include "net/gateway/RequestController.h"

using namespace std::chrono_literals;

namespace {

// Keeps results in arrival order, so each can be matched to its command by position.
class Recorder : public BaseModel {
public:
    std::vector<JSONNode> results;
    int failures = 0;
    void processResult(const std::string&, const JSONNode& result, Command*) override { results.push_back(result); }
    void requestFailed(Command*) override { ++failures; }
};

}  // namespace

TEST(GatewayAgainstReferenceServer, TextSurvivesTheRoundTrip) {
    auto store = devserver::AccountStore::open(":memory:");
    ASSERT_NE(store, nullptr);
    devserver::WebServer server(*store);
    // A command added for this test: the registry takes one handler per command.
    server.commands().add("Test.php", "echo", [](devserver::CommandContext&, const devserver::Json& args) {
        // The text returns both as an array element and as an object member, because the client
        // form-decodes the first and leaves the second alone. Both ways must give back the
        // original.
        return devserver::Json::array({args[0], devserver::Json{{"member", args[0]}}});
    });
    ASSERT_TRUE(server.start("127.0.0.1", 0));
    auto user = store->findOrCreateGuest("device", 1234);
    const int64_t session = store->startSession(user.id);

    RequestController* rc = RequestController::getInstance();
    rc->setServerUrl("http://127.0.0.1:" + std::to_string(server.port()) + "/json/gateway2.php");
    GatewayLinks links;
    links.userId = [&] { return user.id; };
    links.sessionId = [&] { return session; };
    rc->setLinks(links);

    // Holds what form decoding could damage: a plus sign, a literal %20, a lone percent sign,
    // quotes, a backslash and multi-byte letters.
    const std::string tricky = "ผู้เล่น a+b %20 100% \"q\" \\ é";
    Recorder model;
    rc->addCommand(&model, "Test.php", "echo", JSONNode::array({tricky}));
    rc->addCommand(&model, "User.php", "getUserCoin", JSONNode::array());
    // An unknown command travels in the same batch to show that it gets a result of its own and
    // does not spoil its neighbours'.
    rc->addCommand(&model, "User.php", "nothingLikeThis", JSONNode::array());
    rc->sendCommandsAsync();
    // One exchange is enough, since the three commands leave as one batch.
    ASSERT_TRUE(rc->waitForResults(1, 20s));
    rc->handleResponsesInGLThread();
    server.stop();

    ASSERT_EQ(model.results.size(), 3u);
    EXPECT_EQ(model.results[0][0], tricky);
    EXPECT_EQ(model.results[0][1]["member"], tricky);
    // 1234 is the number the guest was created with.
    EXPECT_EQ(model.results[1], JSONNode::array({1234, 0}));
    EXPECT_EQ(model.results[2], JSONNode::array({devserver::CommandRegistry::kUnknownCommand}));
    EXPECT_EQ(model.failures, 0);
}
