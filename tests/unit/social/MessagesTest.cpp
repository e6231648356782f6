// Conversations and their files, system messages, and gifts.
#include <fstream>

#include "engine/EditBox.h"
#include "engine/Settings.h"
#include "social/SocialDialogs.h"
#include "storage/LengthPrefixedFile.h"
#include "unit/social/SocialFixture.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;
using social_test::SocialFixture;

// Runs messages and gifts through their managers and the lobby's dialogs, and looks at the
// conversation files as well as at memory. A conversation is stored per account and per other
// player, in a length-prefixed JSON file bounded to 30 messages. The friend list decides which
// conversations are listed, while the files outlive a changed list. Tests that plant files do so
// before calling readMsgFromLocal, and those that read the list back befriend the players first.
class MessagesTest : public SocialFixture {
protected:
    static MessageManager* mm() { return MessageManager::getInstance(); }
    // Goes to the file directly, past the manager, so a result here proves what was written and
    // not what is held in memory.
    static std::optional<json> stored(int64_t me, int64_t other) {
        return LengthPrefixedFile::read(conversationFile(me, other));
    }
    // Sends a whole friend list, which replaces the previous one: players left out of ids are no
    // longer friends afterwards.
    void befriend(std::initializer_list<int64_t> ids) {
        JSONNode list = JSONNode::array();
        for (int64_t id : ids) list.push_back(friendRecord(id, "f" + std::to_string(id), true));
        friendReply("loadFriend", list);
    }
};

TEST_F(MessagesTest, TheThirtyFirstMessageDropsTheFirstInMemoryAndOnDisk) {
    // The number serves as text and as time, so m2 with time 2 is the oldest message left after
    // the 31st pushes out m1.
    for (int i = 1; i <= 31; ++i) mm()->addFriendMsg("m" + std::to_string(i), 1000001, i);
    const MessageData* c = mm()->findConversation(1000001);
    ASSERT_EQ(c->getMsgs().size(), 30u);
    EXPECT_EQ(c->getMsgs().front()->getContent(), "m2");
    const auto file = stored(kUid, 1000001);
    ASSERT_TRUE(file && file->is_array());
    ASSERT_EQ(file->size(), 30u);
    EXPECT_EQ((*file)[0]["msg_content"], "m2");
    // Members in the stored order: from, content, time.
    std::ifstream in(conversationFile(kUid, 1000001), std::ios::binary);
    // The order of members has to be looked for in the raw bytes, because nlohmann::json sorts the
    // keys of an object when it parses one.
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(bytes.find("{\"msg_from\":1,\"msg_content\":\"m2\",\"msg_time\":2}"), std::string::npos);
}

TEST_F(MessagesTest, ANewMessageMovesItsConversationAheadAndAReplyMarksItRead) {
    befriend({1000001, 1000002});
    mm()->addUserMsg("hi", 1000001);
    mm()->addUserMsg("hi", 1000002);
    // A friend's message puts the conversation in front and marks it as new. The user's own answer
    // below takes the mark away again.
    mm()->addFriendMsg("สวัสดี", 1000002, 5);
    EXPECT_EQ(mm()->getMessageList().front()->getUid(), 1000002);
    EXPECT_TRUE(mm()->hasNewMsg());
    mm()->addUserMsg("ok", 1000002);
    EXPECT_FALSE(mm()->hasNewMsg());
}

TEST_F(MessagesTest, SenderIdsOfZeroOrLessAreNobody) {
    // Ids 0 and -5 are dropped with their messages, while "1000001" sent as text is accepted as a
    // number.
    friendReply("loadUserMessage", JSONNode::array({JSONNode::array({0, "", "", 0, 9, "x", ""}),
                                                    JSONNode::array({-5, "", "", 0, 9, "x", ""}),
                                                    JSONNode::array({"1000001", "", "", 0, 9, "ข้อความ", ""})}));
    EXPECT_EQ(mm()->findConversation(0), nullptr);
    EXPECT_EQ(mm()->findConversation(-5), nullptr);
    ASSERT_NE(mm()->findConversation(1000001), nullptr);
    // Nothing may reach the disk for a dropped sender either.
    EXPECT_FALSE(exists(conversationFile(kUid, 0)));
}

TEST_F(MessagesTest, StoredFilesAreReadOnlyWhenTheyAreWellFormedConversations) {
    const std::string folder = MessageFiles::folderFor(kUid);
    std::filesystem::create_directories(folder);
    json forty = json::array();
    for (int i = 1; i <= 40; ++i) forty.push_back({{"msg_from", 1}, {"msg_content", "n" + std::to_string(i)}, {"msg_time", i}});
    const json one = json::array({{{"msg_from", 0}, {"msg_content", "x"}, {"msg_time", 1}}});
    testsupport::writeBytes(folder + "1000040", LengthPrefixedFile::encode(forty));
    testsupport::writeBytes(folder + "1000007", LengthPrefixedFile::encode(one));
    // The names from here to "0" hold good content, so it is the name that must rule them out: a
    // temporary suffix, a minus sign, leading zeros and a zero id.
    testsupport::writeBytes(folder + "1000007_temp", LengthPrefixedFile::encode(one));
    testsupport::writeBytes(folder + "-5", LengthPrefixedFile::encode(one));
    testsupport::writeBytes(folder + "007", LengthPrefixedFile::encode(one));
    testsupport::writeBytes(folder + "0", LengthPrefixedFile::encode(one));
    // The size 6 is given because the text contains zero bytes, at which a plain C string would
    // end. The prefix announces more bytes than the two that follow it.
    testsupport::writeBytes(folder + "1000008", std::string("\x40\0\0\0[{", 6));  // damaged
    // Readable JSON, but an object where a conversation has to be an array.
    testsupport::writeBytes(folder + "1000009", LengthPrefixedFile::encode(json::object({{"a", 1}})));
    mm()->readMsgFromLocal();
    // Befriends the players of the rejected files too. Otherwise 007, read as 7, or the damaged
    // 1000008 could be missing from the list just for not being friends.
    befriend({1000040, 1000007, 7, 1000008, 1000009});
    std::set<int64_t> uids;
    for (const MessageData* c : mm()->getMessageList()) uids.insert(c->getUid());
    EXPECT_EQ(uids, (std::set<int64_t>{1000040, 1000007}));
    const MessageData* big = mm()->findConversation(1000040);
    ASSERT_EQ(big->getMsgs().size(), 30u);
    // Of 40 stored messages the first 10 go, so n11 leads.
    EXPECT_EQ(big->getMsgs().front()->getContent(), "n11") << "the newest 30 are kept";
    // History loaded from disk does not count as new.
    EXPECT_FALSE(big->getHasNewMsg());
}

TEST_F(MessagesTest, WritingRefusesWhatIsNotAConversationAndBoundsIt) {
    EXPECT_FALSE(MessageFiles::write(kUid, 1000001, json::object()));
    // An empty array is a valid conversation, so here it is the player id 0 that is refused.
    EXPECT_FALSE(MessageFiles::write(kUid, 0, json::array()));
    json many = json::array();
    // Plain numbers are enough, as writing looks at the array and its length and not at the single
    // messages. 45 entries are cut to 30.
    for (int i = 0; i < 45; ++i) many.push_back(i);
    ASSERT_TRUE(MessageFiles::write(kUid, 1000001, many));
    EXPECT_EQ(stored(kUid, 1000001)->size(), 30u);
    EXPECT_FALSE(exists(conversationFile(kUid, 1000001) + "_temp"));
}

TEST_F(MessagesTest, AccountAFilesAreNotReadForAccountB) {
    mm()->addFriendMsg("for A", 1000001, 1);
    // Empties memory but leaves the files, so whatever is found after the next read must come from
    // the disk.
    mm()->clearMsgList();
    // Reading uses the folder of the account logged in at that moment, so the login has to come
    // before readMsgFromLocal.
    user()->userLoginSuccess(8202, 77);
    mm()->readMsgFromLocal();
    EXPECT_EQ(mm()->findConversation(1000001), nullptr);
    user()->userLoginSuccess(kUid, 77);
    mm()->readMsgFromLocal();
    EXPECT_NE(mm()->findConversation(1000001), nullptr);
}

TEST_F(MessagesTest, ANewFriendListHidesConversationsButOnlyAConfirmedDeleteRemovesFiles) {
    befriend({1000001, 1000002});
    mm()->addFriendMsg("a", 1000001, 1);
    mm()->addFriendMsg("b", 1000002, 1);
    // A temporary file as an interrupted write could leave it. Deleting the friend has to remove
    // it together with the conversation.
    testsupport::writeBytes(conversationFile(kUid, 1000001) + "_temp", "leftover");
    friendReply("loadFriend", JSONNode::array());  // empty list, say a bad moment on the server
    EXPECT_TRUE(mm()->getMessageList().empty());
    EXPECT_TRUE(exists(conversationFile(kUid, 1000001)));
    EXPECT_TRUE(exists(conversationFile(kUid, 1000002)));
    befriend({1000001, 1000002});
    EXPECT_EQ(mm()->getMessageList().size(), 2u) << "the history is back with the friends";

    enterLobby();
    friendReply("delFriend", JSONNode::array({0}), JSONNode::array({"1000001"}));
    EXPECT_FALSE(exists(conversationFile(kUid, 1000001)));
    EXPECT_FALSE(exists(conversationFile(kUid, 1000001) + "_temp"));
    // The deletion touches the files of the named friend and no others.
    EXPECT_TRUE(exists(conversationFile(kUid, 1000002)));
}

TEST_F(MessagesTest, OpeningSystemMessagesMarksOnlyTheUnviewedOnes) {
    // Marked before parsing, because the messages are expected to come out of parsing with their
    // new flag already decided. Message 13 lacks its text and is dropped.
    LocalDataManager::getInstance()->setSysMsgViewed(11);
    mm()->parseSysMessages(JSONNode::array({JSONNode::array({11, 100, "old"}), JSONNode::array({12, 200, "ใหม่"}),
                                            JSONNode::array({13, 300})}));
    const auto sys = mm()->getSysMessages();
    ASSERT_EQ(sys.size(), 2u);
    EXPECT_FALSE(sys[0]->getIsNewMsg());
    EXPECT_TRUE(sys[1]->getIsNewMsg());
    EXPECT_TRUE(mm()->getNewMsgFlag());
    // Forget message 11's mark behind the manager's back: a second write of
    // an already viewed message would bring it back.
    engine::Settings::getInstance()->setBoolForKey("sys_msg_viewed11", false);
    enterLobby();
    hall()->showMsgDialogForSys();
    EXPECT_TRUE(SocialDialogs::getInstance()->messages()->isShown());
    EXPECT_TRUE(hall()->getIsPrivateMsgDialogVisible());
    EXPECT_TRUE(LocalDataManager::getInstance()->isSysMsgViewed(12));
    // Opening the dialog wrote a mark for 12 alone. Had it written one for each message shown, 11
    // would be viewed again.
    EXPECT_FALSE(LocalDataManager::getInstance()->isSysMsgViewed(11));
    EXPECT_FALSE(mm()->hasNewMsg());
}

TEST_F(MessagesTest, SendingFromTheDialogTrimsAndABlankTextSendsNothing) {
    befriend({1000001});
    enterLobby();
    hall()->showMsgDialogByUID(1000001);
    PrivateMsgDialog* d = SocialDialogs::getInstance()->messages();
    RequestController::getInstance()->clear();
    d->getField()->setText("   ");
    d->sendPressed();
    EXPECT_TRUE(commands().empty());
    d->getField()->setText("  สวัสดีครับ ");
    d->sendPressed();
    EXPECT_EQ(commands(), std::vector<std::string>{"Friend.php.sendMessage[\"1000001\",\"สวัสดีครับ\"]"});
    // The reply brings just the code, so both the friend and the text are taken from the request's
    // parameters.
    friendReply("sendMessage", JSONNode::array({0}), JSONNode::array({"1000001", "สวัสดีครับ"}));
    ASSERT_NE(mm()->findConversation(1000001), nullptr);
    // Messages from the user are stored with sender 0, those from the friend with 1.
    EXPECT_EQ(mm()->findConversation(1000001)->getMsgs().back()->getMsgFrom(), 0);
    EXPECT_EQ(d->getCounter()->getString(), RUtils::fill(RUtils::getInstance()->getString(R::string::private_message_limit), "1"));
    // Any text would do here: code 5 means the server refused it, and the notice appears with the
    // next update of the lobby.
    friendReply("sendMessage", JSONNode::array({5}), JSONNode::array({"1000001", "x"}));
    hall()->update(0.016f);
    EXPECT_TRUE(notice()->isVisible()) << "a refused message: notice 6";
}

TEST_F(MessagesTest, GiftsFromTheSystemShowNoSendBack) {
    enterLobby();
    // 999999 and 1000000 lie on either side of the border between system and player ids. The third
    // record has six entries instead of seven and is left out.
    reply(GiftModel::getInstance(), "Gift.php", "loadGift",
          JSONNode::array({JSONNode::array({999999, "ระบบ", 0, "", 500, 1700000000, ""}),
                           JSONNode::array({1000000, "คน", 0, "", 300, 1700000000, ""}),
                           JSONNode::array({1000001, "short", 0, "", 300, 1})}));
    EXPECT_TRUE(SocialManager::getInstance()->hasNewGift());
    SocialDialog* d = SocialDialogs::getInstance()->social();
    d->initBeforeShow();
    d->show();
    d->selectTab(SocialDialog::GIFTS);
    ASSERT_EQ(d->getRows().size(), 2u);
    // The system cannot be sent a gift in return, so its row has no second button and carries the
    // icon instead.
    EXPECT_EQ(d->getRows()[0].second, nullptr);
    ASSERT_NE(d->getRows()[0].mark, nullptr) << "the system icon";
    ASSERT_NE(d->getRows()[1].second, nullptr);
    EXPECT_EQ(d->getRows()[1].mark, nullptr);

    user()->setUserMoney(1000);
    RequestController::getInstance()->clear();
    engine::testing::runFrames(20);
    tap(d->getRows()[1].action);
    EXPECT_EQ(commands(), std::vector<std::string>{"Gift.php.receiveGift[\"1000000\"]"});
    // 1300 is the new balance, not an amount to add: 1000 plus the gift of 300. Adding it would
    // give 2300.
    reply(GiftModel::getInstance(), "Gift.php", "receiveGift", JSONNode::array({0, 1300}), JSONNode::array({"1000000"}));
    EXPECT_EQ(user()->getUserMoney(), 1300);
    EXPECT_TRUE(SocialManager::getInstance()->getGiftList()[1]->getIsOpen());
    // The collected gift also queues one chip change for the lobby to show.
    EXPECT_EQ(hall()->getChipChangeQueueSize(), 1u);
}

}  // namespace
