// The private-room screen, its dialogs, joining and creating, and
// invitations in the lobby.
#include "app/GameLayerManager.h"
#include "common/Messages.h"
#include "engine/EditBox.h"
#include "engine/NotificationCenter.h"
#include "net/table/ClientUserCreateDeskRequest.h"
#include "net/table/ClientUserJoinSpDeskRequest.h"
#include "privateroom/PrivateRoomLayer.h"
#include "privateroom/PrivateRoomManager.h"
#include "social/SocialDialogs.h"
#include "table/MainGameManager.h"
#include "unit/social/SocialFixture.h"

namespace {

using social_test::SocialFixture;

// [uid, name, 0, icon, inRoom, host, port, desk, players, small blind, locked, fbid]
JSONNode room(int64_t uid, int32_t desk, int locked, int inRoom = 1) {
    // Host, port, player count and small blind are the same for each room, so the tests tell rooms
    // apart by owner, desk, lock and in-room mark. The desk number is repeated in the name.
    return JSONNode::array({uid, "ห้อง" + std::to_string(desk), 0, "1", inRoom, "127.0.0.1", 7001, desk, 3, 50, locked, ""});
}

// Puts the private-room screen into the test scene and follows a join in two stages: the
// connection attempt shows up in servers, and the request itself in requests once sentJoin plays
// the part of the answering server.
class PrivateRoomsTest : public SocialFixture {
protected:
    static PrivateRoomManager* rooms() { return PrivateRoomManager::getInstance(); }
    PrivateRoomLayer* enterRooms() {
        engine::Layer* l = rooms()->getLayer();
        // The scene takes a counted reference to the layer. The frame after it lets the layer
        // start up before a test uses it.
        scene->addChild(engine::RefPtr<engine::Node>(l));
        engine::testing::runFrames(1);
        return rooms()->getPrivateLayer();
    }
    void listRooms(const JSONNode& list) {
        friendReply("checkFriendList", list);
        // Gives the screen a frame to take over the new rooms before its rows are read.
        engine::testing::runFrames(1);
    }
    // The join or creation sent once the table server answers.
    mina::IRequest* sentJoin() {
        // Emptied first, so that the last entry can only be the request added below. The list owns
        // that request: the pointer returned is good until the next call clears it. Null means
        // that nothing was waiting to be sent.
        requests.clear();
        MainGameManager::getInstance()->setGameMode(6);
        GameModel::getInstance()->addJoinDeskRequest();
        return requests.empty() ? nullptr : requests.back().get();
    }
};

TEST_F(PrivateRoomsTest, RoomRecordsNeedTwelveEntriesAndTheInRoomMark) {
    PrivateRoomLayer* layer = enterRooms();
    EXPECT_TRUE(layer->getRoomList()->isLoading());
    JSONNode eleven = room(1000001, 11, 0);
    // Removes the last entry, the Facebook id, which leaves eleven and makes the record too short.
    eleven.erase(11);
    // One record is too short, one has the in-room mark at 0 and one has three entries. Desk 12
    // alone is left.
    listRooms(JSONNode::array({eleven, room(1000002, 12, 1), room(1000003, 13, 0, 0), JSONNode::array({1, 2, 3})}));
    EXPECT_FALSE(layer->getRoomList()->isLoading());
    const auto list = SocialManager::getInstance()->getPrivateRoomList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->getDeskID(), 12);
    const auto& rows = layer->getRoomList()->getRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].lock->isVisible());
    EXPECT_NE(rows[0].blind->getString().find("100"), std::string::npos) << "small blind 50 is a big blind of 100";
    EXPECT_EQ(rows[0].players->getString(), "3/9");
}

TEST_F(PrivateRoomsTest, TheTipPrintsTheCutAtItsShortest) {
    struct Case {
        float cut;
        const char* shown;
    };
    // The cuts are floats and not exact: 0.1f is slightly more than a tenth, yet must print as 10
    // without a tail of decimals.
    for (const Case& c : {Case{0.05f, "5"}, Case{0.025f, "2.5"}, Case{0.1f, "10"}, Case{0.0f, "0"}}) {
        EXPECT_EQ(PrivateRoomManager::shortestPercent(c.cut), c.shown) << c.cut;
    }
    // Has to run before the configuration is added, as it covers the missing one.
    EXPECT_EQ(PrivateRoomManager::tipText(), "") << "no configuration for 11001";
    DeskConfigManager::getInstance()->addDeskConfig(new DeskConfig(11001, 0, 0, 0.025f, 0));
    const std::string tip = PrivateRoomManager::tipText();
    // The spaces in the search make sure that the number stands alone, without further digits in
    // front.
    EXPECT_NE(tip.find(" 2.5% "), std::string::npos) << tip;
}

TEST_F(PrivateRoomsTest, OneAndTwoChipsJoinAndCreate) {
    PrivateRoomLayer* layer = enterRooms();
    listRooms(JSONNode::array({room(1000002, 12, 0)}));
    // One chip is too little for joining and for creating, and neither may contact a table server.
    user()->setUserMoney(1);
    rooms()->joinDesk(1000002, "");
    rooms()->createDesk(4, "", {});
    EXPECT_TRUE(servers.empty());
    // The empty check comes first because back() on an empty vector is undefined. Entering the
    // screen may have recorded commands of its own.
    EXPECT_TRUE(commands().empty() || commands().back() != "Game.php.createDesk[11001]");
    EXPECT_TRUE(layer->getNotification()->isVisible());
    EXPECT_EQ(layer->getNotification()->getStyle(), NotificationDialog::Style::MoneyNotEnough);
    layer->getNotification()->hide();

    user()->setUserMoney(2);
    rooms()->joinDesk(1000002, "");
    ASSERT_EQ(servers.size(), 1u);
    // Host and port come from the friend's room record.
    EXPECT_EQ(servers[0], std::make_pair(std::string("127.0.0.1"), uint16_t{7001}));
    // Of the two chips, one is brought to the table.
    EXPECT_EQ(GameModel::getInstance()->getBuyIn(), 1);
}

TEST_F(PrivateRoomsTest, JoiningAFriendStartsOneJoinAtMost) {
    enterRooms();
    // The same friend has two rooms. The join has to settle on desk 12, the first in the list.
    listRooms(JSONNode::array({room(1000002, 12, 0), room(1000002, 14, 0)}));
    user()->setUserMoney(1000);
    rooms()->joinDesk(1000002, "");
    rooms()->joinDesk(1000002, "");  // a double tap
    ASSERT_EQ(servers.size(), 1u);
    auto* join = dynamic_cast<ClientUserJoinSpDeskRequest*>(sentJoin());
    ASSERT_NE(join, nullptr);
    EXPECT_NE(join->toString().find("12"), std::string::npos) << "the first matching room";
    // A refused join ends it: the next one goes out.
    engine::NotificationCenter::getInstance()->postNotification(Messages::DESK_FULL);
    rooms()->joinDesk(1000002, "");
    EXPECT_EQ(servers.size(), 2u);
    rooms()->joinDesk(4242, "");
    EXPECT_EQ(servers.size(), 2u) << "an id with no room does nothing";
}

TEST_F(PrivateRoomsTest, ARefusedPrivateJoinHidesTheVeilLikeARefusedCreation) {
    PrivateRoomLayer* layer = enterRooms();
    for (const char* failure : {Messages::JOIN_DESK_FAIL, Messages::CREATE_DESK_FAIL}) {
        // Shown anew for each failure, and the notification is hidden at the end of the round, so
        // the second failure cannot pass on what the first one left on the screen.
        layer->showLoading();
        engine::NotificationCenter::getInstance()->postNotification(failure);
        EXPECT_FALSE(layer->getLoadingShadow()->isVisible()) << failure;
        EXPECT_TRUE(layer->getNotification()->isVisible()) << failure;
        layer->getNotification()->hide();
    }
    layer->showLoading();
    engine::NotificationCenter::getInstance()->postNotification(Messages::WRONG_PASSWORD);
    EXPECT_EQ(layer->getNotification()->getText(), RUtils::getInstance()->getString(R::string::wrong_password));
}

TEST_F(PrivateRoomsTest, TheCreationDialogReopensAt500WithBothBoxesUnchecked) {
    friendReply("loadFriend", JSONNode::array({friendRecord(1000001, "on", true), friendRecord(1000002, "off", false),
                                               friendRecord(1000003, "on2", true)}));
    PrivateRoomLayer* layer = enterRooms();
    rooms()->showCreateSetting();
    CreateSettingDialog* d = layer->getCreateSetting();
    EXPECT_EQ(d->getBigBlindLabel()->getString(), "500");
    ASSERT_EQ(d->getFriendRows().size(), 2u) << "only online friends";
    for (int i = 0; i < 10; ++i) d->changeBigBlind(1);
    EXPECT_EQ(d->getBigBlindLabel()->getString(), "20000");
    // Twelve steps down go past the ten steps up, to below the opening value of 500, and end at
    // 20.
    for (int i = 0; i < 12; ++i) d->changeBigBlind(-1);
    EXPECT_EQ(d->getBigBlindLabel()->getString(), "20");
    // Both boxes and the blind are changed before hiding, so the values found after reopening must
    // come from a reset.
    d->setPasswordChecked(true);
    d->getAllFriendsBox().setChecked(true);
    d->hide();
    rooms()->showCreateSetting();
    EXPECT_EQ(d->getBigBlindLabel()->getString(), "500");
    EXPECT_FALSE(d->getPasswordBox().isChecked());
    EXPECT_FALSE(d->getAllFriendsBox().isChecked());
    EXPECT_FALSE(d->getPasswordField()->isVisible());
}

TEST_F(PrivateRoomsTest, AHiddenPasswordFieldSendsNothingAndTheLimitCountsCharacters) {
    friendReply("loadFriend", JSONNode::array({friendRecord(1000001, "on", true), friendRecord(1000003, "on2", true)}));
    PrivateRoomLayer* layer = enterRooms();
    user()->setUserMoney(1000);
    rooms()->showCreateSetting();
    CreateSettingDialog* d = layer->getCreateSetting();
    engine::testing::runFrames(20);
    tap(d->getPasswordBox().button());
    ASSERT_TRUE(d->getPasswordField()->isVisible());
    d->getPasswordField()->setText("abc");
    // The second tap hides the field with "abc" still typed in it. Creating now must go by the box
    // and not by the text.
    tap(d->getPasswordBox().button());
    EXPECT_FALSE(d->getPasswordField()->isVisible());
    d->createPressed();
    auto* create = sentJoin();
    ASSERT_NE(create, nullptr);
    // 37 is the length of a creation without extras. A password of "abc" would have added three
    // bytes.
    EXPECT_EQ(create->dataLength(), 37) << "no password, no invitations";
    // Ends the pending creation by hand, since no table server answers here, so that the next one
    // can start.
    rooms()->joinEnded();

    // Six Thai characters are 18 bytes and still fit; seven do not.
    EXPECT_EQ(PrivateRoomManager::countChars("รหัสผ่า"), 7u);
    servers.clear();
    rooms()->createDesk(4, "รหัสผ่", {1000001, 1000003});
    create = sentJoin();
    ASSERT_NE(create, nullptr);
    // 18 bytes for the six-character password and 16 for the two invited ids, 8 bytes each.
    EXPECT_EQ(create->dataLength(), 37 + 18 + 16);
    rooms()->joinEnded();
    RequestController::getInstance()->clear();
    // Seven characters are over the limit, so the creation stops before any command is sent.
    rooms()->createDesk(4, "รหัสผ่า", {});
    EXPECT_TRUE(commands().empty());
}

TEST_F(PrivateRoomsTest, ALockedRoomAsksForThePasswordAndNoLogHoldsIt) {
    // Starts before anything else, so the capture covers the whole path of the password.
    engine::LogCapture log;
    PrivateRoomLayer* layer = enterRooms();
    listRooms(JSONNode::array({room(1000002, 12, 1)}));
    user()->setUserMoney(1000);
    engine::testing::runFrames(20);
    tap(layer->getRoomList()->getRows()[0].join);
    PasswordInputDialog* p = layer->getPasswordDialog();
    ASSERT_TRUE(p->isShown());
    // Tapping a locked room opens the dialog and does not connect yet. That waits for the OK
    // button.
    EXPECT_TRUE(servers.empty());
    p->getField()->setText("zq81x");
    engine::testing::runFrames(20);
    tap(p->getOkButton());
    EXPECT_FALSE(p->isShown());
    ASSERT_EQ(servers.size(), 1u);
    mina::IRequest* join = sentJoin();
    ASSERT_NE(join, nullptr);
    // The request's text form must leave the password out, or logging the request would reveal it.
    EXPECT_EQ(join->toString().find("zq81x"), std::string::npos);
    rooms()->showPasswordInput(1000002);
    EXPECT_EQ(p->getField()->getText(), "") << "emptied at each opening";
    // Comes last, after the join and the reopened dialog, so the output of both is included.
    EXPECT_FALSE(log.contains("zq81x"));
}

TEST_F(PrivateRoomsTest, InvitationsAreOnePerDeskAndTheLobbyTakesThemInTurn) {
    // Desk and port vary, the rest is fixed, because an invitation is recognised as a repeat by
    // where it leads.
    const auto invite = [](int desk, int port) {
        return JSONNode::array({"เพื่อน", 0, "1", "127.0.0.1", port, desk, "", ""});
    };
    // The second record repeats the first and is dropped, the third has the same desk on another
    // port and counts as its own, and the last is too short. Three remain: 12 on 7001, 12 on 7002
    // and 13 on 7001.
    friendReply("loadInvite", JSONNode::array({invite(12, 7001), invite(12, 7001), invite(12, 7002), invite(13, 7001),
                                               JSONNode::array({"short"})}));
    EXPECT_EQ(SocialManager::getInstance()->getInviteCount(), 3u);
    // Repeats are also recognised across replies, against what is already queued.
    friendReply("loadInvite", JSONNode::array({invite(13, 7001)}));
    EXPECT_EQ(SocialManager::getInstance()->getInviteCount(), 3u);

    user()->setUserMoney(1);
    enterLobby();
    engine::testing::runFrames(2);
    PrivateInviteDialog* d = SocialDialogs::getInstance()->invite();
    ASSERT_TRUE(d->isShown());
    EXPECT_EQ(d->getRoomLabel()->getString(), RUtils::fill(RUtils::getInstance()->getString(R::string::invite_to_room), "12"));
    engine::testing::runFrames(20);
    // Joining with one chip fails, yet the invitation is used up. Otherwise the lobby would keep
    // offering the same one.
    tap(d->getJoinButton());
    EXPECT_TRUE(servers.empty());
    EXPECT_EQ(SocialManager::getInstance()->getInviteCount(), 2u) << "consumed with one chip";
    engine::testing::runFrames(2);
    EXPECT_TRUE(notice()->isVisible());
    notice()->hide();
    // This is the next invitation in the queue, desk 12 on port 7002.
    ASSERT_TRUE(d->isShown());
    engine::testing::runFrames(20);
    // Putting it off removes it too, which leaves desk 13.
    tap(d->getLaterButton());
    EXPECT_EQ(SocialManager::getInstance()->getInviteCount(), 1u);
    user()->setUserMoney(3);
    engine::testing::runFrames(20);
    ASSERT_TRUE(d->isShown());
    tap(d->getJoinButton());
    ASSERT_EQ(servers.size(), 1u);
    // With three chips the buy-in is still 1, as it was with two.
    EXPECT_EQ(GameModel::getInstance()->getBuyIn(), 1);
    EXPECT_EQ(SocialManager::getInstance()->getInviteCount(), 0u);
}

}  // namespace
