// The change-flag poll in a live run on the stepped clock: the signed-in
// client asks for its flags every 3 s in the lobby and not at all while it
// sits at a table, counted where the requests arrive.
#include <gtest/gtest.h>

#include <cstdio>

#include "ClientHarness.h"
#include "TablePlay.h"
#include "account/CoverLayer.h"
#include "account/CoverManager.h"
#include "devserver/web/WebServer.h"
#include "lobby/DeskList.h"
#include "lobby/HallLayer.h"
#include "lobby/HallManager.h"
#include "table/MainGameManager.h"

namespace {

using namespace e2e;

constexpr int kSeconds = 60;

TEST(FlagPollTest, OneGetFlagEveryThreeSecondsInTheLobbyNoneAtTheTable) {
    ClientHarness h(tableOptions(), /*steppedClock=*/true);
    ASSERT_TRUE(h.serversUp());
    ASSERT_TRUE(h.stepUntil(coverShown, 60 * 20));
    ClientHarness::tap(CoverManager::getInstance()->getCoverLayer()->getGuestButton());
    ASSERT_TRUE(h.stepUntil(lobbyShown));
    const devserver::WebServer& web = h.servers().web();
    const auto served = [&web] { return web.servedCount("User.php", "getFlag"); };

    const int64_t lobbyStart = served();
    for (int i = 0; i < kSeconds * 60; ++i) h.frame();
    const int64_t lobby = served() - lobbyStart;

    ClientHarness::tapCentre(HallManager::getInstance()->getHallLayer()->getDeskList()->getItemOfKind(0));
    ASSERT_TRUE(h.stepUntil(tableShown));
    const int64_t tableStart = served();
    for (int i = 0; i < kSeconds * 60; ++i) {
        autoPlay();
        h.frame();
    }
    const int64_t table = served() - tableStart;
    EXPECT_TRUE(tableShown()) << "still seated at the end";

    std::printf("e2e flags: lobby_per_min=%lld table_per_min=%lld\n", static_cast<long long>(lobby),
                static_cast<long long>(table));
    // A flag that came with another reply skips one pass.
    EXPECT_GE(lobby, 18);
    EXPECT_LE(lobby, 20);
    EXPECT_EQ(table, 0);
}

}  // namespace
