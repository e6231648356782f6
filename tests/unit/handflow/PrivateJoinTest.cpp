// A join of a private desk that succeeds: the seats of the desk left behind
// go (the own place stays), the waiting shadow hides and the private join
// ends, so a later "not in desk" ping does not send it again.
#include <gtest/gtest.h>

#include "app/RUtils.h"
#include "table/Player.h"
#include "table/PlayerManager.h"
#include "unit/handflow/TableFlowHarness.h"

using namespace flow;

namespace {

class PrivateJoinTest : public TableFlowTest {
protected:
    void SetUp() override {
        RUtils::getInstance()->init();
        TableFlowTest::SetUp();
        DeskInfo d;
        d.deskState = 1;
        d.players = {{kLocalUid, 0, 1000, 1, 0}, {9001, 1, 990, 1, 10}, {9002, 2, 980, 1, 20}};
        deliver(kDeskInfo, d.bytes());
        views.loading = true;
        links.privateJoin = true;
    }
    static int othersSeated() {
        int n = 0;
        for (int i = 0; i < 9; ++i) {
            const Player* p = PlayerManager::getInstance()->getPlayerData(i);
            if (i != PlayerManager::kLocalIndex && p && p->getPlayerUID() > 0) ++n;
        }
        return n;
    }
};

TEST_F(PrivateJoinTest, InPrivateModeTheOldSeatsGoAndThePrivateJoinEnds) {
    ASSERT_EQ(othersSeated(), 2);
    game()->checkGameMode(11001);
    ASSERT_EQ(game()->getGameMode(), 6);
    game()->joinDeskSuccess();
    EXPECT_FALSE(views.loading);
    EXPECT_FALSE(links.privateJoin);
    EXPECT_EQ(othersSeated(), 0);
    const Player* me = PlayerManager::getInstance()->getPlayerData(PlayerManager::kLocalIndex);
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->getPlayerUID(), kLocalUid) << "the own place stays";
}

TEST_F(PrivateJoinTest, OtherModesKeepEverything) {
    game()->joinDeskSuccess();
    EXPECT_TRUE(views.loading);
    EXPECT_TRUE(links.privateJoin);
    EXPECT_EQ(othersSeated(), 2);
}

}  // namespace
