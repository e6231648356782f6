// Friend replies, requests, acceptances, search, and the lobby's social
// dialog built from them.
#include "app/UIButton.h"
#include "engine/EditBox.h"
#include "lobby/HallLayer.h"
#include "social/SocialDialogs.h"
#include "unit/social/SocialFixture.h"

namespace {

using social_test::SocialFixture;

// Feeds prepared server replies to the friend and user models, then compares what SocialManager
// holds, which commands were recorded and what the dialogs show. State builds up within a test, so
// the order of the replies is part of each case. Before a step whose commands are compared
// exactly, the recorded ones are cleared where earlier steps may have left some. Requests and
// notices reach the lobby through hall()->update, so tests that expect a dialog or notice there
// call it after the reply.
class FriendsTest : public SocialFixture {};

TEST_F(FriendsTest, FriendListRepliesAreReadByPositionOnlineFirst) {
    struct Case {
        const char* what;
        JSONNode reply;
        std::vector<int64_t> ids;  // sorted: online ones first
    };
    // The cases run in order against one manager and build on each other. The second reply
    // replaces the three friends of the first, and the third expects 1000004 because that is what
    // the second left behind.
    const Case cases[] = {
        {"one online, two offline",
         JSONNode::array({friendRecord(1000001, "a", false), friendRecord(1000002, "b", true),
                          friendRecord(1000003, "c", false)}),
         {1000002, 1000001, 1000003}},
        {"numeric strings and short records",
         JSONNode::array({JSONNode::array({"1000004", "d", 0, "2", "777", 1, 1, "fb"}),
                          JSONNode::array({1000005, "short", 0, "1", 5, 0, 1})}),
         {1000004}},
        {"not a list keeps the friends", JSONNode("oops"), {1000004}},
    };
    for (const Case& c : cases) {
        friendReply("loadFriend", c.reply);
        std::vector<int64_t> ids;
        // Ids are collected in list order, so the comparison covers the sorting as well as the
        // membership: 1000002 is online and comes before 1000001, though the reply names it
        // second.
        for (const FriendData* f : SocialManager::getInstance()->getFriendList()) ids.push_back(f->getUserID());
        EXPECT_EQ(ids, c.ids) << c.what;
    }
    // Read from the eight-entry record, where "777" at index 4 becomes the number 777 and "fb" at
    // index 7 the Facebook id. The seven-entry record beside it was dropped, and the "oops" reply
    // left this friend in place.
    const FriendData* d = SocialManager::getInstance()->findFriend(1000004);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getMoney(), 777);
    EXPECT_TRUE(d->getGiftSent());
    EXPECT_TRUE(d->getIsOnline());
    EXPECT_EQ(d->getFacebookID(), "fb");
}

TEST_F(FriendsTest, OnlineChangesResortOnlyWhenSomethingChanged) {
    SocialManager* social = SocialManager::getInstance();
    friendReply("loadFriend", JSONNode::array({friendRecord(1000001, "a", false), friendRecord(1000002, "b", true)}));
    // Loading the friends may have set both flags, so they are cleared here and a later true can
    // come from the online reply alone.
    social->setFriendListUpdated(false);
    social->setInviteListUpdated(false);
    friendReply("loadFriendOnNOff", JSONNode::array({JSONNode::array(), JSONNode::array()}));
    EXPECT_FALSE(social->getFriendListUpdated());
    EXPECT_FALSE(social->getInviteListUpdated());
    // The first list holds ids that came online, the second those that went offline. Ids arrive as
    // text or as numbers, and 1000001 now has to move ahead of 1000002.
    friendReply("loadFriendOnNOff", JSONNode::array({JSONNode::array({"1000001"}), JSONNode::array({1000002})}));
    EXPECT_TRUE(social->getFriendListUpdated());
    EXPECT_TRUE(social->getInviteListUpdated());
    EXPECT_EQ(social->getFriendList().front()->getUserID(), 1000001);
}

TEST_F(FriendsTest, RequestsQueueOncePerPlayerAndAcceptancesReloadOncePerReply) {
    SocialManager* social = SocialManager::getInstance();
    const JSONNode req = JSONNode::array({1000007, "seven", 0, "3", ""});
    friendReply("loadFriendRequest", JSONNode::array({req}));
    // Repeats the queued player and adds a two-entry record. One proceed call must then empty the
    // queue, which fails if either of them was added.
    friendReply("loadFriendRequest", JSONNode::array({req, JSONNode::array({1000008, "short"})}));
    ASSERT_NE(social->getFrontAddRequest(), nullptr);
    social->frontAddRequestProceed();
    EXPECT_EQ(social->getFrontAddRequest(), nullptr) << "the same player queued twice";

    // In the lobby: not announced; two acceptances in one reply, one reload.
    RequestController::getInstance()->clear();
    friendReply("loadNewFriend", JSONNode::array({req, JSONNode::array({1000009, "nine", 0, "1", ""})}));
    EXPECT_EQ(social->getFrontAcceptResponse(), nullptr);
    EXPECT_EQ(countOf("loadFriend"), 1);
    RequestController::getInstance()->clear();
    // An empty reply brings no new friend, so it must not cost a reload.
    friendReply("loadNewFriend", JSONNode::array());
    EXPECT_EQ(countOf("loadFriend"), 0);
}

TEST_F(FriendsTest, AcceptingAndRefusingTheFrontRequestFromTheLobby) {
    enterLobby();
    friendReply("loadFriendRequest", JSONNode::array({JSONNode::array({1000007, "เจ็ด", 0, "3", ""}),
                                                      JSONNode::array({1000008, "แปด", 0, "3", ""})}));
    RequestController::getInstance()->clear();
    // The dialog opens from the lobby's update, not from the reply, and shows the request at the
    // front of the queue.
    hall()->update(0.016f);
    AddFriendDialog* d = SocialDialogs::getInstance()->addFriend();
    ASSERT_TRUE(d->isShown());
    engine::testing::runFrames(20);
    tap(d->getAcceptButton());
    // The id came as a number but goes out as quoted text.
    EXPECT_EQ(commands(), std::vector<std::string>{"Friend.php.agreeFriendRequest[\"1000007\"]"});
    // Answering took 1000007 off the queue, so this update opens the dialog again for 1000008.
    hall()->update(0.016f);
    ASSERT_TRUE(d->isShown());
    engine::testing::runFrames(20);
    tap(d->getRefuseButton());
    // The record was not cleared after the acceptance, hence the look at the last command alone.
    EXPECT_EQ(commands().back(), "Friend.php.refuseFriendRequest[\"1000008\"]");
    EXPECT_EQ(SocialManager::getInstance()->getFrontAddRequest(), nullptr);
    // An accepted request reloads the friends.
    RequestController::getInstance()->clear();
    // Result code 0 means the server agreed.
    friendReply("agreeFriendRequest", JSONNode::array({0}));
    EXPECT_EQ(commands(), std::vector<std::string>{"Friend.php.loadFriend[]"});
}

TEST_F(FriendsTest, SearchSendsTheTextAsTypedButNothingForBlanks) {
    enterLobby();
    SocialDialog* d = SocialDialogs::getInstance()->social();
    d->initBeforeShow();
    d->show();
    d->selectTab(SocialDialog::SEARCH);
    RequestController::getInstance()->clear();
    d->getSearchField()->setText("   \t ");
    d->search();
    EXPECT_TRUE(commands().empty());
    d->getSearchField()->setText(" นก ");
    engine::testing::runFrames(20);
    tap(d->getSearchButton());
    EXPECT_EQ(commands(), std::vector<std::string>{"User.php.searchUser[\" นก \"]"});

    // Results: [uid, name, icon, (ignored), fbid]; a friend's add button is off.
    friendReply("loadFriend", JSONNode::array({friendRecord(1000002, "b", true)}));
    // The third record has four entries instead of five and is skipped, which leaves two rows.
    reply(UserModel::getInstance(), "User.php", "searchUser",
          JSONNode::array({JSONNode::array({1000001, "นกน้อย", "2", 0, ""}), JSONNode::array({1000002, "นกใหญ่", "", 0, ""}),
                           JSONNode::array({1000003, "short", "", 0})}));
    d->refreshIfMarked();
    ASSERT_EQ(d->getRows().size(), 2u);
    EXPECT_TRUE(d->getRows()[0].action->isEnabled());
    EXPECT_FALSE(d->getRows()[1].action->isEnabled());
    EXPECT_EQ(d->getSearchField()->getText(), "") << "new results empty the box";
    RequestController::getInstance()->clear();
    tap(d->getRows()[0].action);
    EXPECT_EQ(commands(), std::vector<std::string>{"Friend.php.addFriendRequest[\"1000001\"]"});
    // The reply holds just the code 0. The player's id comes from the request's parameters, passed
    // as the last argument, and switches off the button of that row.
    friendReply("addFriendRequest", JSONNode::array({0}), JSONNode::array({"1000001"}));
    EXPECT_FALSE(d->getRows()[0].action->isEnabled());

    reply(UserModel::getInstance(), "User.php", "searchUser", JSONNode::array());
    d->refreshIfMarked();
    EXPECT_TRUE(d->getRows().empty());
    EXPECT_EQ(d->getEmptyLabel()->getString(), RUtils::getInstance()->getString(R::string::search_found_nothing));
}

TEST_F(FriendsTest, AFailedDeleteShowsNoticeSixAndAConfirmedOneRemovesTheFriend) {
    enterLobby();
    friendReply("loadFriend", JSONNode::array({friendRecord(1000002, "b", true)}));
    hall()->showLoading();
    fail(FriendModel::getInstance(), "Friend.php", "delFriend", JSONNode::array({"1000002"}));
    hall()->update(0.016f);
    EXPECT_TRUE(notice()->isVisible());
    EXPECT_TRUE(SocialManager::getInstance()->isFriend(1000002));
    friendReply("delFriend", JSONNode::array({3}), JSONNode::array({"1000002"}));
    // Code 3 is a refusal although the reply itself arrived, so the friend stays until a reply
    // with code 0.
    EXPECT_TRUE(SocialManager::getInstance()->isFriend(1000002)) << "a refusal changes nothing";
    friendReply("delFriend", JSONNode::array({0}), JSONNode::array({"1000002"}));
    EXPECT_FALSE(SocialManager::getInstance()->isFriend(1000002));
}

TEST_F(FriendsTest, FriendsTabShowsTheCountAndGiftButtonsByGiftSent) {
    user()->setFriendCapacity(50);
    enterLobby();
    // The last argument of the first record marks the gift as sent. That friend is also the online
    // one, so row 0 has its button off and row 1 can still send.
    friendReply("loadFriend", JSONNode::array({friendRecord(1000001, "a", true, true), friendRecord(1000002, "b", false)}));
    SocialDialog* d = SocialDialogs::getInstance()->social();
    d->initBeforeShow();
    d->show();
    d->selectTab(SocialDialog::FRIENDS);
    // The inner fill puts in the number of friends, the outer one the capacity set above.
    EXPECT_EQ(d->getCounter()->getString(),
              RUtils::fill(RUtils::fill(RUtils::getInstance()->getString(R::string::friend_count_many), "2"), "50"));
    ASSERT_EQ(d->getRows().size(), 2u);
    EXPECT_FALSE(d->getRows()[0].action->isEnabled());
    EXPECT_TRUE(d->getRows()[1].action->isEnabled());
    RequestController::getInstance()->clear();
    engine::testing::runFrames(20);
    tap(d->getRows()[1].action);
    EXPECT_EQ(commands(), std::vector<std::string>{"Gift.php.sendGift[\"1000002\"]"});
    // The friend is marked from the id in the request's parameters, as the reply carries no id.
    reply(GiftModel::getInstance(), "Gift.php", "sendGift", JSONNode::array({0}), JSONNode::array({"1000002"}));
    EXPECT_TRUE(SocialManager::getInstance()->findFriend(1000002)->getGiftSent());
}

}  // namespace
