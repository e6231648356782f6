// The championship's web commands from the stored state, through the gateway
// envelope without a socket, on a hand-moved clock.
#include <gtest/gtest.h>

#include "devserver/store/AccountStore.h"
#include "devserver/store/DeskCatalog.h"
#include "devserver/store/TournamentStore.h"
#include "devserver/web/FormEncoding.h"
#include "devserver/web/WebServer.h"
#include "engine/Clock.h"

using devserver::ChampionshipTerms;
using devserver::Json;
using devserver::TournamentStore;

namespace {

// No port is opened here: a command goes to handleGateway as text and its reply comes straight
// back on the test's own thread. tours_ works on the same store as the server, so a row it writes
// shows in the next reply.
class TournamentCommandsTest : public ::testing::Test {
protected:
    // The store comes first because the tournament store and the server are both built on it. The
    // sign-in comes last: the new account takes its starting money from the server's setting, and
    // the tests count from 10 000.
    void SetUp() override {
        store_ = devserver::AccountStore::open(":memory:");
        ASSERT_TRUE(store_);
        tours_ = std::make_unique<TournamentStore>(*store_);
        web_ = std::make_unique<devserver::WebServer>(*store_);
        web_->setTableServer("127.0.0.1", 4321);
        web_->setJoinAnnouncer([this](int64_t, int32_t type) { announced_ = type; });
        web_->setStartingMoney(10'000);
        user_ = signIn("dev-1");
    }
    struct Session {
        int64_t id = 0;
        int64_t session = 0;
    };
    Session signIn(const std::string& device) {
        const Json login = web_->handleGateway(
            Json{{"tUri", "LoginTH.processLogin"},
                 {"args", Json::array({"0", "87", "6", device, "", "", "", "", "", "", "", "1"})}}
                .dump());
        const Json& u = login["result"][1];
        // Ids are accepted as JSON numbers or as decimal text.
        auto num = [](const Json& v) { return v.is_string() ? std::stoll(v.get<std::string>()) : v.get<int64_t>(); };
        return {num(u[0]), num(u[1])};
    }
    // Sends a batch holding this one command, so its answer is the first entry of the reply list,
    // result[1][0]. Without s, the fixture's own user sends it.
    Json command(const std::string& cls, const std::string& fn, Json args = Json::array(), const Session* s = nullptr) {
        const Session& who = s ? *s : user_;
        const Json doc{{"tUri", "CommandTH.sendCommand"},
                       {"args", Json::array({"0", "87", std::to_string(who.id), std::to_string(who.session), "0",
                                             Json::array({Json::array({cls, fn, std::move(args)})})})}};
        return web_->handleGateway(doc.dump())["result"][1][0];
    }
    int64_t now() const { return clock_.wallMillis() / 1000; }
    int64_t money() const { return store_->money(user_.id); }

    // Declared ahead of the store and the server, so the clock is in place before they are built
    // and outlives them on destruction.
    engine::ManualClock clock_{1'800'000'000'000};
    engine::ScopedClock scoped_{clock_};
    std::unique_ptr<devserver::AccountStore> store_;
    std::unique_ptr<TournamentStore> tours_;
    std::unique_ptr<devserver::WebServer> web_;
    Session user_;
    int32_t announced_ = 0;
};

}  // namespace

TEST_F(TournamentCommandsTest, WithoutAChampionshipTheRepliesSayNone) {
    const Json cfg = command("User.php", "loadTournamentCfg");
    ASSERT_EQ(cfg.size(), 14u);
    EXPECT_EQ(cfg[0], 0);
    const Json res = command("User.php", "loadTournamentResult");
    ASSERT_EQ(res.size(), 7u);
    EXPECT_EQ(res[0], -1);
    EXPECT_EQ(res[3], Json::array({0, 0}));
    EXPECT_EQ(command("Game.php", "buyTournamentTicket3"), Json::array({30006}));
    EXPECT_EQ(money(), 10'000);
}

TEST_F(TournamentCommandsTest, TheConfigurationIsTheStoredOneWithATestableStart) {
    ChampionshipTerms t;
    t.start = now() + 2;
    t.end = now() + 602;
    t.scores = {100, 60, 30};
    // A row is first rank, last rank and money, ranks counted from 0 and both ends included: {3,
    // 9, 1000} pays the fourth to the tenth player.
    t.rewards = {{0, 0, 50000}, {3, 9, 1000}};
    t.ticketSeconds = 3600;
    t.ticketPrice = 2000;
    t.ticketMax = 3;
    t.poster = "";
    const int64_t id = tours_->putChampionship(t);
    const Json cfg = command("User.php", "loadTournamentCfg");
    ASSERT_EQ(cfg.size(), 14u) << cfg.dump();
    EXPECT_EQ(cfg[0], 1);
    EXPECT_EQ(cfg[1], id);
    EXPECT_EQ(cfg[2], t.start);
    EXPECT_EQ(cfg[3], t.end);
    // Desk type, buy-in and fee. The terms above leave buy-in and fee unset, so 1000 and 100 are
    // the defaults.
    EXPECT_EQ(cfg[5], Json::array({devserver::kChampionshipDeskType, 1000, 100}));
    EXPECT_EQ(cfg[6], Json::array({100, 60, 30}));
    EXPECT_EQ(cfg[8], t.end) << "no poster picture: no poster queued";
    EXPECT_EQ(cfg[9], 3600);
    EXPECT_EQ(cfg[10], 2000);
    EXPECT_EQ(cfg[11], 3);
    EXPECT_EQ(cfg[12], Json::array({Json::array({0, 0, 50000}), Json::array({3, 9, 1000})}));
}

TEST_F(TournamentCommandsTest, TicketRepliesAndTheBatchLoadFollowTheStore) {
    // Starts in 5 s and lasts 20 000 s. The clock steps below add up to 10 805 s, so no refusal
    // here comes from the championship having ended.
    const int64_t id = tours_->scheduleChampionship(now() + 5, 20000);
    const int64_t price = ChampionshipTerms{}.ticketPrice;
    EXPECT_EQ(command("Game.php", "buyTournamentTicket3"), Json::array({30006})) << "not started";
    clock_.advanceMillis(5000);
    const Json bought = command("Game.php", "buyTournamentTicket3");
    // The reply is the code, the money left and the tickets still to be bought.
    EXPECT_EQ(bought, Json::array({0, 10'000 - price, ChampionshipTerms{}.ticketMax - 1}));
    EXPECT_EQ(money(), 10'000 - price);
    clock_.advanceMillis(600'000);
    // 600 s into a ticket of 3600 s leaves 3000 s. While one ticket runs, a second is refused with
    // the seconds remaining.
    EXPECT_EQ(command("Game.php", "buyTournamentTicket3"), Json::array({1102, 3000}));
    const Json batch = command("User.php", "batchLoad", Json::array({1, 4}));
    EXPECT_EQ(batch[6], 3000);
    EXPECT_EQ(batch[18], ChampionshipTerms{}.ticketMax - 1);
    const Json res = command("User.php", "loadTournamentResult");
    EXPECT_EQ(res[5], 3000);
    EXPECT_EQ(res[6], ChampionshipTerms{}.ticketMax - 1);

    // Two more, each once the last expired, then the limit.
    clock_.advanceMillis(3000'000);
    // The clock has moved by exactly the 3000 s that were left, so a ticket no longer blocks the
    // next one in the second it expires.
    ASSERT_EQ(command("Game.php", "buyTournamentTicket3")[0], 0);
    clock_.advanceMillis(3600'000);
    ASSERT_EQ(command("Game.php", "buyTournamentTicket3")[0], 0);
    EXPECT_EQ(tours_->ticketsLeft(id, user_.id), 0);
    clock_.advanceMillis(3600'000);
    // The third ticket has expired too, so the refusal is the limit (1103) and not a running
    // ticket (1102).
    EXPECT_EQ(command("Game.php", "buyTournamentTicket3"), Json::array({1103}));

    const Session poor = signIn("dev-poor");
    // Takes the new account from 10 000 down to one below the ticket price, the largest sum that
    // must still be refused.
    ASSERT_TRUE(store_->adjustMoney(poor.id, -(10'000 - price + 1), "test"));
    EXPECT_EQ(command("Game.php", "buyTournamentTicket3", Json::array(), &poor), Json::array({1}));
    EXPECT_EQ(store_->money(poor.id), price - 1);
}

TEST_F(TournamentCommandsTest, TheGameServerChoiceChecksEntryAndTicket) {
    // Sit-and-go: buy-in + fee.
    const auto* sng = devserver::findDesk(devserver::kFirstSitAndGoType + 2);  // 20 000 + 2 000
    ASSERT_NE(sng, nullptr);
    // The entry costs 22 000 and the user has 10 000, so the answer is 1, not enough money.
    EXPECT_EQ(command("Game.php", "choseGameServer", Json::array({std::to_string(sng->deskType)}))[0], 1);
    const auto* cheap = devserver::findDesk(devserver::kFirstSitAndGoType);
    const Json ok = command("Game.php", "choseGameServer", Json::array({std::to_string(cheap->deskType)}));
    EXPECT_EQ(ok[0], 0);
    EXPECT_EQ(announced_, cheap->deskType);

    const std::string champ = std::to_string(devserver::kChampionshipDeskType);
    // Starts at the current second, so a ticket can be bought without moving the clock.
    tours_->scheduleChampionship(now(), 3600);
    EXPECT_EQ(command("Game.php", "choseGameServer", Json::array({champ}))[0], 50001) << "no ticket";
    ASSERT_EQ(command("Game.php", "buyTournamentTicket3")[0], 0);
    const Json joined = command("Game.php", "choseGameServer", Json::array({champ}));
    EXPECT_EQ(joined[0], 0);
    EXPECT_EQ(joined[1], devserver::kChampionshipDeskType);
    EXPECT_EQ(announced_, devserver::kChampionshipDeskType);
    // 1099 is one short of the buy-in of 1000 plus the fee of 100. The ticket is still running, so
    // the code is 1 for money and not 50001 for the ticket.
    ASSERT_TRUE(store_->adjustMoney(user_.id, -(money() - 1099), "test"));
    EXPECT_EQ(command("Game.php", "choseGameServer", Json::array({champ}))[0], 1) << "below buy-in + fee";
}

TEST_F(TournamentCommandsTest, ResultsListTheRanksAndAnnounceARewardOnce) {
    ChampionshipTerms t;
    t.start = now();
    t.end = now() + 60;
    t.scores = {100, 60, 30};
    t.rewards = {{0, 0, 50000}, {1, 9, 1000}};
    const int64_t id = tours_->putChampionship(t);
    const Session other = signIn("dev-2");
    const int64_t tour = tours_->openTournament(t.deskType, id, 1000, 100);
    ASSERT_TRUE(tours_->enter(tour, user_.id));
    ASSERT_TRUE(tours_->enter(tour, other.id));
    // The loser is placed first, the winner last. Place 2 scores 60 and place 1 scores 100, the
    // second and first entries of t.scores.
    ASSERT_TRUE(tours_->place(tour, other.id, 2, 0));
    ASSERT_TRUE(tours_->place(tour, user_.id, 1, 0));

    Json live = command("User.php", "loadTournamentResult");
    EXPECT_EQ(live[0], 0);
    EXPECT_EQ(live[1], 100);
    EXPECT_EQ(live[2], 0) << "not counted while open";
    EXPECT_EQ(live[3], Json::array({0, 0}));
    ASSERT_EQ(live[4].size(), 2u);
    EXPECT_EQ(live[4][0][0], user_.id);
    EXPECT_EQ(live[4][0][3], 0);
    EXPECT_EQ(live[4][0][4], 100);
    EXPECT_EQ(live[4][1][0], other.id);
    EXPECT_EQ(live[4][1][4], 60);

    // Moves the clock exactly to t.end before the championship is closed.
    clock_.advanceMillis(60'000);
    ASSERT_TRUE(tours_->closeChampionship(id, now()));
    // 10 000 less the 1100 that entering took, so 8900. With the reward the balance becomes 58
    // 900.
    const int64_t before = 10'000 - 1100;
    const Json counted = command("User.php", "loadTournamentResult");
    EXPECT_EQ(counted[2], 1);
    // The reward and the balance that already includes it.
    EXPECT_EQ(counted[3], Json::array({50000, before + 50000}));
    EXPECT_EQ(counted[4][0][5], 50000);
    EXPECT_EQ(command("User.php", "loadTournamentResult")[3], Json::array({0, 0})) << "announced once";
    EXPECT_EQ(money(), before + 50000);
    // The first player's announcement does not use up this one. Rank 1 falls in the row for ranks
    // 1 to 9, which pays 1000.
    EXPECT_EQ(command("User.php", "loadTournamentResult", Json::array(), &other)[3][0], 1000);
}
