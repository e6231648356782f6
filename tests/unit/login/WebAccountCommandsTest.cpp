// The reference web server's answers to what sign-in, the user record and
// joining send, driven through the gateway envelope without a socket.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "devserver/store/AccountStore.h"
#include "devserver/store/TournamentStore.h"
#include "devserver/web/FormEncoding.h"
#include "devserver/web/WebServer.h"
#include "engine/Clock.h"

namespace {

using devserver::Json;

// Drives the development web server in process, passing JSON text to handleGateway and reading the
// answer as the client would. SetUp signs in one guest by device id and keeps the user and session
// ids, which command then puts into the envelope of each later request, so the login has to
// succeed before anything else works. The tests compare the answers with the account store behind
// the server, and they replace the table side with small callbacks that report a seat or record a
// join.
class WebAccountCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        store_ = devserver::AccountStore::open(":memory:");
        // The server is built on *store_, so a store that failed to open has to stop the test
        // here.
        ASSERT_TRUE(store_);
        web_ = std::make_unique<devserver::WebServer>(*store_);
        // Joining and creating a desk answer with this address, so the checks below expect port
        // 4321.
        web_->setTableServer("127.0.0.1", 4321);
        const Json login = web_->handleGateway(
            Json{{"tUri", "LoginTH.processLogin"},
                 {"args", Json::array({"0", "87", "6", "dev-1", "", "", "", "", "", "", "", "1"})}}
                .dump());
        const Json& user = login["result"][1];
        // An id is accepted either as a string or as a number, so the fixture does not depend on
        // which form the login uses.
        userId_ = std::stoll(user[0].is_string() ? user[0].get<std::string>() : std::to_string(user[0].get<int64_t>()));
        sessionId_ = user[1].is_string() ? std::stoll(user[1].get<std::string>()) : user[1].get<int64_t>();
    }

    // The one command's result of a batch.
    Json command(const std::string& cls, const std::string& fn, Json args, int64_t session = 0) {
        // Zero for session stands for the session from SetUp; any other value is sent as given,
        // which lets a test present a wrong one. The command travels as a list of one, so its
        // result is the first entry of the result list.
        const Json doc{{"tUri", "CommandTH.sendCommand"},
                       {"args", Json::array({"0", "87", std::to_string(userId_),
                                             std::to_string(session ? session : sessionId_), "0",
                                             Json::array({Json::array({cls, fn, std::move(args)})})})}};
        const Json reply = web_->handleGateway(doc.dump());
        lastStatus_ = reply["result"][0].get<int>();
        // With a non-zero status the result list is not read and a null value is returned, so
        // callers look at lastStatus_ instead.
        return lastStatus_ == 0 ? reply["result"][1][0] : Json();
    }

    // Declared before web_ so that it is destroyed after the server built on it.
    std::unique_ptr<devserver::AccountStore> store_;
    std::unique_ptr<devserver::WebServer> web_;
    int64_t userId_ = 0;
    int64_t sessionId_ = 0;
    int lastStatus_ = -1;
};

TEST_F(WebAccountCommandsTest, BatchLoadHasThirtyTwoElementsShapedForTheirOwners) {
    const Json r = command("User.php", "batchLoad", Json::array({1, 4}));
    ASSERT_TRUE(r.is_array());
    ASSERT_EQ(r.size(), 32u);
    for (int i : {1, 2, 4, 7, 17, 19, 20, 22, 23, 24, 25, 26, 28, 30, 31}) EXPECT_TRUE(r[i].is_array()) << i;
    EXPECT_GE(r[17].size(), 7u);  // missions
    EXPECT_GE(r[26].size(), 4u);  // collections
    EXPECT_GE(r[23].size(), 3u);  // three slot machines
    EXPECT_GE(r[24].size(), 3u);
    // The shape the client takes as having no desk to return to.
    EXPECT_EQ(r[19], Json::array({"", 0, 0}));
}

TEST_F(WebAccountCommandsTest, BatchLoadNamesTheDeskThePlayerStillSitsAt) {
    // Answers only for the signed-in user, so the desk in element 19 also shows that the right id
    // was asked for.
    web_->setSeatLocator([this](int64_t uid) -> std::optional<devserver::WebServer::Seat> {
        if (uid != userId_) return std::nullopt;
        return devserver::WebServer::Seat{"127.0.0.1", 4321, 0};
    });
    const Json r = command("User.php", "batchLoad", Json::array({4}));
    ASSERT_EQ(r.size(), 32u);
    EXPECT_EQ(r[19][0], "127.0.0.1");
    EXPECT_EQ(r[19][1], 4321);
}

TEST_F(WebAccountCommandsTest, ChoseGameServerAnnouncesTheJoinToTheTableSide) {
    std::vector<std::pair<int64_t, int32_t>> announced;
    web_->setJoinAnnouncer([&announced](int64_t uid, int32_t type) { announced.emplace_back(uid, type); });
    const Json quick = command("Game.php", "choseGameServer", Json::array({"0"}));
    ASSERT_EQ(quick[0], 0);
    EXPECT_EQ(quick[2], "127.0.0.1");
    EXPECT_EQ(quick[3], 4321);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].first, userId_);
    // The answer is status, desk type, host and port. The announced type must be the one the
    // player was told, or the table side would expect a different join.
    EXPECT_EQ(announced[0].second, quick[1].get<int32_t>());

    const Json priv = command("Game.php", "createDesk", Json::array({11001}));
    // A created desk answers without the type, since the caller chose it. Type 10001 is refused
    // with code 2.
    EXPECT_EQ(priv, Json::array({0, "127.0.0.1", 4321}));
    EXPECT_EQ(announced.back().second, 11001);
    EXPECT_EQ(command("Game.php", "createDesk", Json::array({10001}))[0], 2);
}

TEST_F(WebAccountCommandsTest, RecordCommandsAnswerInTheShapesTheClientReads) {
    web_->setCoverShow({100, 200, "http://pics/cover.png", "http://pics/lottery.png"});
    // Texts in arrays travel form-encoded; the client decodes them.
    EXPECT_EQ(command("User.php", "loadCoverShow", Json::array()),
              Json::array({100, 200, devserver::formUrlEncode("http://pics/cover.png"),
                           devserver::formUrlEncode("http://pics/lottery.png")}));

    EXPECT_EQ(command("User.php", "changeUserIcon", Json::array({5})), Json::array({0}));
    EXPECT_EQ(store_->user(userId_)->avatar, "5");
    // A number too high, one too low, a text and a missing argument are each refused with 1, and
    // the avatar stored before stays.
    for (const Json& bad : {Json::array({7}), Json::array({-1}), Json::array({"x"}), Json::array()})
        EXPECT_EQ(command("User.php", "changeUserIcon", bad), Json::array({1})) << bad.dump();
    EXPECT_EQ(store_->user(userId_)->avatar, "5");

    EXPECT_EQ(command("User.php", "report", Json::array({"12"})), Json::array({0}));

    EXPECT_EQ(command("Game.php", "buyTournamentTicket3", Json::array()), Json::array({30006}))
        << "no championship is open";
    // The start lies one second in the past, so the championship has already begun when the ticket
    // is bought.
    devserver::TournamentStore(*store_).scheduleChampionship(engine::clock().wallMillis() / 1000 - 1, 3600);
    const int64_t before = store_->money(userId_);
    const Json ticket = command("Game.php", "buyTournamentTicket3", Json::array());
    ASSERT_EQ(ticket[0], 0);
    // The answer carries the balance after the purchase. It is compared with the store, so the
    // test does not depend on the ticket's price.
    EXPECT_EQ(ticket[1].get<int64_t>(), store_->money(userId_));
    EXPECT_LT(store_->money(userId_), before);
}

TEST_F(WebAccountCommandsTest, PlayerProfilesAnswerForKnownUidsOnly) {
    const int64_t bot = store_->createBot("สมชาย", 5000);
    ASSERT_TRUE(store_->setAvatar(bot, "3"));
    // Four ids give two profiles: the text that is not a number and the unknown id are skipped
    // without an error, and the rest keep the order asked for. An id may be sent as text or as a
    // number.
    const Json r = command("User.php", "loadPlayerData",
                           Json::array({std::to_string(bot), "nonsense", "999999", userId_}));
    ASSERT_EQ(r.size(), 2u) << r.dump();
    const Json& first = r[0];
    ASSERT_EQ(first.size(), 13u);
    EXPECT_EQ(first[0], bot);
    EXPECT_EQ(first[1], devserver::formUrlEncode("สมชาย"));
    EXPECT_EQ(first[2], "3");
    EXPECT_EQ(first[3], "") << "a guest or bot has no Facebook id";
    EXPECT_EQ(first[8], 1) << "level";
    EXPECT_EQ(first[12], Json::array()) << "no best hand yet";
    EXPECT_EQ(r[1][0], userId_);
    EXPECT_EQ(command("User.php", "loadPlayerData", Json::array()), Json::array());
}

TEST_F(WebAccountCommandsTest, AWrongSessionIsAnsweredWithStatusThree) {
    // One more than the real session is enough to be refused. The returned value is null here, so
    // only the status is checked.
    command("User.php", "batchLoad", Json::array({1, 4}), sessionId_ + 1);
    EXPECT_EQ(lastStatus_, 3);
}

}  // namespace
