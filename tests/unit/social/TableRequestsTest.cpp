// Friend requests, acceptances and invitations at the table, in that order
// of preference, one dialog at a time.
#include "app/UIButton.h"
#include "table/MainGameLayer.h"
#include "table/MainGameManager.h"
#include "table/MainGameViews.h"
#include "table/TableDialog.h"
#include "unit/social/SocialFixture.h"

namespace {

using social_test::SocialFixture;

class TableRequestsTest : public SocialFixture {
protected:
    void SetUp() override {
        SocialFixture::SetUp();
        MainGameManager* game = MainGameManager::getInstance();
        game->setTableViews(MainGameViews::getInstance());
        // The layer has to be in the running scene, and one frame has to pass, before the test
        // works with its dialogs.
        scene->addChild(engine::RefPtr<engine::Node>(game->getLayer()));
        engine::testing::runFrames(1);
        // A failed cast leaves null, so the test asserts on it before the first use.
        layer = dynamic_cast<MainGameLayer*>(game->getTableLayer());
    }
    void TearDown() override {
        // Clean the layer while the views are still set, then detach them; the base teardown comes
        // last.
        MainGameManager::getInstance()->cleanLayer();
        MainGameManager::getInstance()->setTableViews(nullptr);
        SocialFixture::TearDown();
    }
    // Runs the check directly, so each call is exactly one look at the queues and no frame timing
    // is involved.
    static void frame() { MainGameManager::getInstance()->updateAddFriendRequests(); }
    MainGameLayer* layer = nullptr;
};

// The acceptance is queued before the request, so the dialogs can only come up in the expected
// order by preference, not by arrival.
TEST_F(TableRequestsTest, RequestThenAcceptanceThenInvitation) {
    ASSERT_NE(layer, nullptr);
    SocialManager* social = SocialManager::getInstance();
    social->addAccepted(new AddFriendData("ตอบรับ", 1000002, "", ""));
    social->addUserAsFriend(new AddFriendData("ขอ", 1000001, "", ""));
    social->gameInviteReceived(new PrivateRoomData("เชิญ", "", "", 77, "127.0.0.1", 7001, "pw"));
    TableDialog* friends = layer->getFriendRequestDialog();
    TableDialog* invite = layer->getInviteDialog();

    frame();
    ASSERT_TRUE(friends->isOpen());
    EXPECT_FALSE(invite->isOpen());
    frame();  // nothing new while the dialog is open
    // Empties the command queue, so the comparison below sees only what the accept button sends.
    RequestController::getInstance()->clear();
    engine::Node* accept = friends->getContent()->getChildByName("social_content")->getChildByName("table_friend_accept");
    ASSERT_NE(accept, nullptr);
    // One press does three things: it sends the uid, as a string, removes the request from the
    // front and closes the dialog.
    dynamic_cast<UIButton*>(accept)->activate();
    EXPECT_EQ(commands(), std::vector<std::string>{"Friend.php.agreeFriendRequest[\"1000001\"]"});
    EXPECT_EQ(social->getFrontAddRequest(), nullptr);
    EXPECT_FALSE(friends->isOpen());

    frame();
    ASSERT_TRUE(friends->isOpen()) << "the acceptance";
    EXPECT_EQ(social->getFrontAcceptResponse(), nullptr) << "dropped once shown";
    // An open dialog holds back the next one, so the acceptance has to be closed before the
    // invitation can show.
    friends->close();

    frame();
    ASSERT_TRUE(invite->isOpen());
    EXPECT_EQ(social->getFrontInviteData(), nullptr) << "the invitation left the queue";
    // Showing the invitation moves its data here from the social queue; desk, port and password
    // must arrive unchanged.
    const GameModel::Invitation& pending = GameModel::getInstance()->getInvitation();
    EXPECT_TRUE(pending.pending);
    EXPECT_EQ(pending.deskId, 77);
    EXPECT_EQ(pending.port, 7001);
    EXPECT_EQ(pending.password, "pw");
}

}  // namespace
