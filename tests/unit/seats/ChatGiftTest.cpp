// Chat, gifts, the profile dialog's target and festival drops on the real
// table layer: what is sent, what is shown and what the filters hide.
#include <gtest/gtest.h>

#include <memory>

#include "account/ConfigModel.h"
#include "common/TextureConstants.h"
#include "engine/EditBox.h"
#include "engine/Sprite.h"
#include "net/mina/IOBuffer.h"
#include "rewards/MissionManager.h"
#include "social/BlacklistManager.h"
#include "table/ChatManager.h"
#include "table/GiftManager.h"
#include "table/MainGameLayer.h"
#include "table/MainGameViews.h"
#include "table/MissionCollectManager.h"
#include "table/PlayerNode.h"
#include "table/RecordManager.h"
#include "table/TableDialog.h"
#include "table/TablePanels.h"
#include "table/TableLinks.h"
#include "table/TablePictures.h"
#include "unit/seats/TableSceneFixture.h"

namespace {

// Puts the real MainGameLayer in place of the fixture's plain table and seats four players at
// places 0, 2, 4 and 6. Place 4 is the local player; the others have user ids of 9000 plus their
// place, such as 9002. Tests feed in server broadcasts or press the real controls, then look at
// the request queue, the bubbles and the gifts.
class ChatGiftTest : public seats_test::TableSceneFixture {
protected:
    void SetUp() override {
        TableSceneFixture::SetUp();
        // The betting controls are shut down before the table they were set up with leaves the
        // scene.
        bets()->quit();
        table->removeFromParent();
        // The views decide which layer getLayer builds, so they are installed first. With other
        // views the cast below gives null and the assertion stops the test.
        game()->setTableViews(MainGameViews::getInstance());
        layer = dynamic_cast<MainGameLayer*>(game()->getLayer());
        ASSERT_NE(layer, nullptr);
        scene->addChild(engine::RefPtr<engine::Node>(layer));
        game()->setInGame(true);
        ConfigModel::getInstance()->init();
        // The first group lists the festival items, the second the gifts with id, price and
        // picture, the fourth the chat phrases. Gift 1 costs 100; gift 2 costs 500 and has a
        // picture name that must not end up in a path.
        ConfigModel::getInstance()->update(JSONNode::parse(
            R"([[[3, "item_lotus", 1]], [[1, 100, "gift_rose", 1], [2, 500, "../x", 1]], [], [[1, "สวัสดีครับ", 1]]])"));
        // 1000 covers either gift for one player, and gift 1 for the three others; a test that
        // needs a shortage lowers it.
        UserModel::getInstance()->getUser()->setUserMoney(1000);
        for (int i : {0, 2, 4, 6}) sit(i, 2000, 0, 1);
        seats()->showPlayersInGame();
        engine::testing::runFrames(1);
        // Discards what the setup itself queued, so the first drainRequests in a test returns just
        // what the test caused.
        rrm()->getRequestQueue().drain();
    }
    // Undoes the setup from the inside out: requests, running view, layer, game flag, then the
    // base fixture. The layer pointer must not be used after cleanLayer.
    void TearDown() override {
        drainRequests();
        if (game()->hasTableScene()) game()->stopView();
        game()->cleanLayer();
        game()->setInGame(false);
        TableSceneFixture::TearDown();
    }

    // The types of the table requests sent since the last call.
    std::vector<int32_t> drainRequests() {
        std::vector<int32_t> types;
        // The queue hands over plain pointers and with them the ownership. The unique_ptr deletes
        // each request once its type is noted.
        for (mina::IRequest* r : rrm()->getRequestQueue().drain()) {
            std::unique_ptr<mina::IRequest> owned(r);
            types.push_back(owned->type());
        }
        return types;
    }
    static bool giftShown(int index) { return seats()->getPlayerNode(index)->isGiftShown(); }
    // A missing bubble and a hidden one both give an empty string, so a test can compare texts
    // without asking about visibility.
    static std::string bubble(int index) {
        ChatNode* b = ChatManager::getInstance()->getBubble(index);
        return b && b->isVisible() ? b->getText() : "";
    }

    MainGameLayer* layer = nullptr;
};

TEST_F(ChatGiftTest, ChatIsTrimmedSentShownAndLoggedButOnlySpacesAreNotSent) {
    game()->sendChatMsg("   ");
    EXPECT_TRUE(drainRequests().empty());
    EXPECT_TRUE(RecordManager::getInstance()->getRecordList().empty());

    layer->refreshLists();  // the configuration arrived after the layer was built
    // The phrase button fills the input and sends nothing; the send button does that. Without the
    // refresh above, the list wouldn't hold the phrase.
    layer->getChatPanel()->getPhraseButtons().at(0)->activate();
    EXPECT_EQ(layer->getChatPanel()->getInput()->getText(), "สวัสดีครับ");
    layer->getChatPanel()->getSendButton()->activate();
    EXPECT_EQ(drainRequests(), std::vector<int32_t>{14000});
    // The bubble appears at the local place without any server echo, and the message is logged at
    // the same moment.
    EXPECT_EQ(bubble(4), "สวัสดีครับ");
    ASSERT_EQ(RecordManager::getInstance()->getRecordList().size(), 1u);
    EXPECT_EQ(layer->getChatPanel()->getInput()->getText(), "");

    // The bubble lasts 0.5 + 5 + 0.5 s.
    engine::testing::advance(5.9f);
    EXPECT_EQ(bubble(4), "สวัสดีครับ");
    // 5.9 s have passed and the bubble was still there; 0.2 s more makes 6.1 s, just past its 6 s.
    engine::testing::advance(0.2f);
    EXPECT_EQ(bubble(4), "");
}

TEST_F(ChatGiftTest, ChatInputStopsAtTwoHundredBytesOnAWholeCharacter) {
    std::string thai;
    for (int i = 0; i < 70; ++i) thai += "ก";  // 210 bytes
    engine::EditBox* input = layer->getChatPanel()->getInput();
    // Each of these characters takes three bytes in UTF-8. 66 of them make 198 bytes and a 67th
    // would end at 201, so the text stops at 198 and no character is cut in half. With one-byte
    // characters the full 200 are used.
    input->insertText(thai);
    EXPECT_EQ(input->getText().size(), 198u);
    EXPECT_EQ(MainGameManager::limitChatText(std::string(201, 'a')).size(), 200u);
}

TEST_F(ChatGiftTest, BlockedPlayersChatAndGiftsAreHiddenTheirChipsAreNot) {
    // 9002 sits at place 2. The block covers what the player says and gives; the buy-in changes
    // the state of the game and must still arrive, or the chips shown would be wrong.
    BlacklistManager::getInstance()->blockPlayerChat(9002);
    game()->msgBroadcastReceived(9002, 2, "spam");
    game()->giftBroadcastReceived(9002, 2, 6, 1);
    game()->buyinBroadcastReceived(9002, 2, 3000);
    game()->msgBroadcastReceived(9006, 6, "hi");
    engine::testing::advance(1.0f);
    EXPECT_EQ(bubble(2), "");
    EXPECT_FALSE(giftShown(6));
    EXPECT_EQ(record(2)->getPlayerHandChip(), 3000);
    EXPECT_EQ(bubble(6), "hi");
    // The one entry is "hi": a blocked message is kept out of the log as well as out of the
    // bubbles.
    EXPECT_EQ(RecordManager::getInstance()->getRecordList().size(), 1u);
    game()->msgBroadcastReceived(kLocalUid, 4, "echo");
    EXPECT_EQ(bubble(4), "") << "the own message was shown when it was sent";
}

TEST_F(ChatGiftTest, GiftToTheWholeTableReachesEveryOccupiedPlaceButTheSender) {
    // A receiver of -1 means the whole table. Four places are taken and the sender's own is left
    // out, so three gifts fly, to 0, 4 and 6. The gift shows at a place after its flight has
    // landed.
    game()->giftBroadcastReceived(9002, 2, -1, 1);
    EXPECT_EQ(GiftManager::getInstance()->flightsInAir(), 3u);
    engine::testing::advance(1.0f);
    EXPECT_EQ(GiftManager::getInstance()->flightsInAir(), 0u);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(giftShown(i), i == 0 || i == 4 || i == 6) << i;
}

TEST_F(ChatGiftTest, GiftGoesOnlyToThePlayerStillInTheProfileAndOnlyWhenPaid) {
    // The tap makes the player at place 6 the current one. The checks below concern this stored
    // choice, which can go stale while the dialog is open.
    tap(seats()->getPlayerNode(6));
    ASSERT_TRUE(layer->getSocialDialog()->isOpen());
    layer->getSocialPanel()->getGiftButton()->activate();
    ASSERT_TRUE(layer->getSocialPanel()->isGiftPageShown());
    layer->getSocialPanel()->getGiftCells().at(1)->activate();  // 100, the cheaper one
    EXPECT_EQ(drainRequests(), std::vector<int32_t>{15000});
    EXPECT_FALSE(layer->getSocialDialog()->isOpen());

    game()->showPlayerInfo(6);
    // With 250 in the account, gift 2 at 500 is too dear, and gift 1 for three players comes to
    // 300. Both are refused before a request is sent.
    UserModel::getInstance()->getUser()->setUserMoney(250);
    EXPECT_FALSE(game()->sendGiftToCurPlayer(2)) << "500 with 250 in the account";
    EXPECT_FALSE(game()->sendGiftToAll(1)) << "three players at 100 each";
    EXPECT_TRUE(drainRequests().empty());

    // The player leaves and another sits down in the same place.
    record(6)->setPlayerInDesk(false);
    // 250 would pay for gift 1, so this refusal comes from the empty place and not from the money.
    EXPECT_FALSE(game()->sendGiftToCurPlayer(1));
    sit(6, 2000, 0, 1);
    // The place is taken again, but by user 9999. The place number alone would match, so the
    // stored user id has to be compared too; otherwise the gift, the friend request or the block
    // would hit a stranger.
    record(6)->setPlayerUID(9999);
    EXPECT_FALSE(game()->sendGiftToCurPlayer(1));
    game()->addCurPlayer();
    game()->blockCurPlayer();
    EXPECT_TRUE(drainRequests().empty());
    EXPECT_FALSE(BlacklistManager::getInstance()->isPlayerChatBlocked(9999));
    // No time has been advanced since the first gift was sent, so its flight is still in the air
    // and the refused ones added none.
    EXPECT_EQ(GiftManager::getInstance()->flightsInAir(), 1u) << "only the first, paid gift flew";
}

TEST_F(ChatGiftTest, ServerPictureIdsEnterPathsOnlyWhenSafe) {
    namespace tex = TextureConstants::single_imgs;
    // Letters, digits, '_', '-' and single dots pass. A slash, two dots in a row, an empty id, 65
    // characters and non-ASCII letters are refused, since the id becomes part of a file path.
    const struct {
        std::string id;
        bool safe;
    } cases[] = {{"gift_rose", true}, {"a.b-c_9", true}, {"../x", false}, {"a/b", false}, {"", false},
                 {std::string(65, 'a'), false}, {"x..y", false}, {"ก", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(table_pictures::isSafePictureId(c.id), c.safe) << c.id;
        if (!c.safe) {
            EXPECT_EQ(table_pictures::giftPicture(c.id), tex::table::GIFT);
            // Searching for an empty string succeeds at position 0, so the empty id is replaced by
            // a character that no path contains.
            EXPECT_EQ(table_pictures::itemPicture(c.id).find(c.id.empty() ? "\x01" : c.id), std::string::npos);
        }
    }
    // The configuration from SetUp gives gift 2 the picture "../x", so the lookup by gift id must
    // fall back to the default as well.
    EXPECT_EQ(table_pictures::giftPictureOf(2), tex::table::GIFT);
}

TEST_F(ChatGiftTest, FestivalItemWaitsForAHandTheLocalPlayerWins) {
    // Passes the call for the pending item straight on to the game manager. The object lives on
    // this test's stack, so the links are set back to null before the test ends.
    struct Links : TableLinks {
        void showPendingFestivalItem() override { MainGameManager::getInstance()->showPendingFestivalItem(); }
    } links;
    game()->setTableLinks(&links);
    MissionManager::getInstance()->setMyItem({});
    // The item is in the player's collection at once; just its display waits for a won hand.
    game()->festivalCollectReceived(3);
    EXPECT_EQ(MissionManager::getInstance()->getMyItem().size(), 1u);

    // A hand won by place 2: the item stays pending.
    record(2)->setWinChipReal(500);
    record(2)->setCurGameRank(0);
    seats()->showDownFinished();
    engine::testing::advance(PlayerManager::WINNER_DELAY + 0.5f);
    MissionCollectManager* festival = MissionCollectManager::getInstance();
    EXPECT_FALSE(festival->getItemView()->isVisible());
    EXPECT_EQ(game()->getPendingFestivalItem(), 3);

    // A later hand the local player wins shows it once.
    record(2)->setWinChipReal(0);
    // The win moves from place 2 to place 4, the local one. Clearing the old amount matters,
    // because place 2 would otherwise win this hand too.
    record(4)->setWinChipReal(800);
    record(4)->setCurGameRank(0);
    seats()->showDownFinished();
    engine::testing::advance(PlayerManager::WINNER_DELAY);
    EXPECT_EQ(game()->getPendingFestivalItem(), -1);
    EXPECT_TRUE(festival->getItemView()->isVisible());
    // Rises 20 points while fading in over 0.3 s, waits 0.4 s, flies 0.4 s.
    engine::testing::advance(0.3f + 0.2f);
    // 0.5 s is past the 0.3 s rise and inside the 0.4 s wait, so the item rests exactly 20 points
    // above its start.
    EXPECT_NEAR(festival->getItemView()->getPosition().y, festival->getItemPosition().y + 20, 0.01);
    // This makes 1.15 s in all, just past the 1.1 s of rise, wait and flight, so the item is gone
    // and the shine has taken over.
    engine::testing::advance(0.65f);
    EXPECT_FALSE(festival->getItemView()->isVisible());
    EXPECT_TRUE(festival->getShine()->isVisible());
    game()->setTableLinks(nullptr);
}

}  // namespace

namespace {

TEST_F(ChatGiftTest, ChatBlocksAreStoredPerUserAsTextIds) {
    BlacklistManager* blocks = BlacklistManager::getInstance();
    blocks->blockPlayerChat(12);
    blocks->blockPlayerChat(34);
    // Blocking the same player twice must not store the id twice.
    blocks->blockPlayerChat(12);
    EXPECT_EQ(blocks->genChatBlockInfo(), R"(["12","34"])");
    blocks->saveChatBlocksToLocal();
    // Changes the list in memory after saving, so reading it back shows that the stored list
    // replaces the current one: 12 returns. Text that isn't JSON leaves an empty list and not the
    // previous one.
    blocks->releasePlayerChat(12);
    blocks->readChatBlocksFromLocal();
    EXPECT_EQ(blocks->getBlocked(), (std::vector<int64_t>{12, 34}));
    blocks->resolveChatBlockInfo("not json");
    EXPECT_TRUE(blocks->getBlocked().empty());
}

}  // namespace
