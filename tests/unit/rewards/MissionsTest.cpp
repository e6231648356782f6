// Missions and the festival bag on the client.
#include "account/ConfigModel.h"
#include "app/UIButton.h"
#include "engine/Sprite.h"
#include "engine/Label.h"
#include "net/gateway/Command.h"
#include "rewards/MissionDialog.h"
#include "rewards/RewardDialogs.h"
#include "rewards/RewardWiring.h"
#include "rewards/MissionManager.h"
#include "rewards/MissionModel.h"
#include "unit/lobby/LobbyFixture.h"

namespace {

using lobby_test::LobbyFixture;

// Feeds MissionModel its answers by hand, so no request needs to reach a server. The server time
// starts at kNow, and the times in the replies are given relative to it.
class MissionsTest : public LobbyFixture {
protected:
    void SetUp() override {
        LobbyFixture::SetUp();
        RequestController::getInstance()->setServerTime(kNow);
    }
    static MissionManager* missions() { return MissionManager::getInstance(); }
    // The arguments matter where the reply does not name its subject: a getReward answer of [1]
    // can be tied to mission 101 only through the arguments of its command.
    void answer(const char* method, const JSONNode& r, const JSONNode& args = JSONNode::array()) {
        Command cmd(MissionModel::getInstance(), "Mission.php", method, args);
        MissionModel::getInstance()->processResult(method, r, &cmd);
    }
    void failed(const char* method, const JSONNode& args = JSONNode::array()) {
        Command cmd(MissionModel::getInstance(), "Mission.php", method, args);
        MissionModel::getInstance()->requestFailed(&cmd);
    }
    // A full reply has seven elements: the refresh time, four lists, a link and a picture. The
    // first list feeds the daily tab and the second the event tab. Entry 102 is too short on
    // purpose, and event 201 expires 90 seconds after kNow.
    static JSONNode lists(int32_t refresh) {
        return JSONNode::array({refresh,
                                JSONNode::array({JSONNode::array({101, "play", 2000, 2, 3, 3, 500, 1}),
                                                 JSONNode::array({102, "short"})}),
                                JSONNode::array({JSONNode::array({201, kNow + 90, "event", 10, 1, 0, 1, "", 1, 0, 1})}),
                                JSONNode::array(), JSONNode::array(), "link", "pic"});
    }
    // Counts whatever is queued, not just mission loads, so the tests clear the queue before they
    // rely on the number.
    static size_t loadsQueued() {
        return RequestController::getInstance()->queuedCommands();
    }
    static constexpr int32_t kNow = 1'750'000'000;
};

}  // namespace

TEST_F(MissionsTest, ListsReplyAndItsShortForm) {
    JSONNode six = lists(kNow + 100);
    // Drops the picture, the last of the seven elements. The reply must then be refused as a
    // whole, before its refresh time or lists are stored.
    six.erase(6);
    missions()->setMissionLists(six);
    EXPECT_EQ(missions()->getDailyExpireTime(), 0) << "six elements change nothing";
    EXPECT_TRUE(missions()->getMissions(MissionManager::DAILY).empty());

    missions()->setMissionLists(lists(kNow + 100));
    EXPECT_EQ(missions()->getDailyExpireTime(), kNow + 100);
    ASSERT_EQ(missions()->getMissions(MissionManager::DAILY).size(), 1u) << "the short entry is skipped";
    EXPECT_EQ(missions()->getMissionData(201, MissionManager::EVENT)->getExpireTime(), kNow + 90);
    EXPECT_TRUE(missions()->getMissionUpdate(MissionManager::DAILY));
    EXPECT_EQ(hall()->getShareMissionGameLink(), "link");
    EXPECT_TRUE(missions()->takeFinished());
    EXPECT_FALSE(missions()->takeNew()) << "taking the finished mark clears the new one";
}

TEST_F(MissionsTest, DailyRefreshTimingAndBackOff) {
    // The refresh time equals the server time here. A reload is due only once the server time is
    // past it, which the one-second step below brings about.
    missions()->setMissionLists(lists(kNow));
    RequestController::getInstance()->clear();
    missions()->update();
    EXPECT_EQ(loadsQueued(), 0u) << "equal to the server time: not yet";
    clock.advanceMillis(1000);
    missions()->update();
    // The second call must see the marker set by the first and send nothing, or each update would
    // queue another load.
    missions()->update();
    EXPECT_EQ(frontCommand(), "Mission.php.loadUserMission[4]");
    EXPECT_EQ(loadsQueued(), 1u) << "once until the answer";

    // A failure clears the marker and waits 30 s, then 60 s.
    failed("loadUserMission");
    EXPECT_FALSE(missions()->getDailyRefreshing());
    RequestController::getInstance()->clear();
    // One millisecond short of the 30 s wait; the next step of 1 ms lands exactly on its end,
    // where the load is allowed.
    clock.advanceMillis(29'999);
    missions()->update();
    EXPECT_EQ(loadsQueued(), 0u);
    clock.advanceMillis(1);
    missions()->update();
    EXPECT_EQ(loadsQueued(), 1u);
    // An answer whose refresh time has passed backs off too, doubled.
    answer("loadUserMission", lists(kNow - 5));
    // kNow - 5 is already past, so reloading at once would only ask again and again. This counts
    // as the second failure in a row: 30,000 becomes 60,000.
    EXPECT_EQ(missions()->getBackoffMillis(), 60'000);
    RequestController::getInstance()->clear();
    clock.advanceMillis(59'000);
    missions()->update();
    EXPECT_EQ(loadsQueued(), 0u);
    clock.advanceMillis(1'000);
    missions()->update();
    EXPECT_EQ(loadsQueued(), 1u);
    // Uncapped, eight more doublings would give 60,000 x 256 = 15,360,000 ms; the wait must stop
    // at the limit instead.
    for (int i = 0; i < 8; ++i) missions()->refreshFailed();
    EXPECT_EQ(missions()->getBackoffMillis(), MissionManager::MAX_BACKOFF_MS);
}

TEST_F(MissionsTest, ClaimsAreSentAsIdThenTypeAndRefusalsEndTheWait) {
    enterLobby();
    missions()->setMissionLists(lists(kNow + 100));
    int failedClaims = 0, okClaims = 0;
    // The listener takes the type first and the id second, the reverse of the order in which the
    // request sends them.
    MissionModel::getInstance()->listener().rewardFailed = [&](int type, int id) {
        EXPECT_EQ(type, 1);
        EXPECT_EQ(id, 101);
        ++failedClaims;
    };
    MissionModel::getInstance()->listener().rewardSuccess = [&](int, int) { ++okClaims; };
    hall()->getMissionReward(1, 101);
    EXPECT_EQ(frontCommand(), R"(Mission.php.getReward["101","1"])");
    // The same strings the request carried; the model reads the mission's id and type back from
    // them.
    const JSONNode args = JSONNode::array({"101", "1"});
    answer("getReward", JSONNode::array({1}), args);
    EXPECT_EQ(failedClaims, 1);
    EXPECT_EQ(hall()->getNotificationQueueSize(), 1u) << "notice 6";
    // A request that fails outright ends in the same callback as a refusal, so whoever waits for
    // the claim is released either way.
    failed("getReward", args);
    EXPECT_EQ(failedClaims, 2);
    // After the 0 for success come the new chip and coin balances. They replace the old values and
    // are not added to them.
    answer("getReward", JSONNode::array({0, 22000, 4}), args);
    EXPECT_EQ(okClaims, 1);
    EXPECT_EQ(user()->getUserMoney(), 22000);
    EXPECT_EQ(user()->getZrCoin(), 4);
    // The claimed mission stays in its list and only changes state.
    EXPECT_EQ(missions()->getMissionData(101, 1)->getMissionState(), MissionManager::STATE_REWARDED);
}

TEST_F(MissionsTest, BagExchangesAndFailedTrades) {
    // Bag and needs are flat lists of id and count pairs: 3, 2, 5, 1 means two of item 3 and one
    // of item 5. The entry [9] is too short and is skipped, which leaves two exchanges.
    missions()->setCollectInfo(JSONNode::array(
        {kNow + 100, "title", JSONNode::array({3, 2, 5, 1}),
         JSONNode::array({JSONNode::array({1, 5000, JSONNode::array({3, 2, 5, 1}), ""}),
                          JSONNode::array({2, 100, JSONNode::array({5, 2}), ""}), JSONNode::array({9})})}));
    EXPECT_TRUE(missions()->isFestivalRunning());
    EXPECT_EQ(missions()->getMissions(MissionManager::FESTIVAL).size(), 2u);
    EXPECT_TRUE(missions()->isExchangeEnough(1));
    EXPECT_FALSE(missions()->isExchangeEnough(2));
    // Exchange 2 needs two of item 5 and the bag holds one, so this one more makes it possible.
    missions()->addMyItem(5);
    EXPECT_TRUE(missions()->isExchangeEnough(2));
    // An item not yet in the bag is appended with a count of 1.
    missions()->addMyItem(7);
    EXPECT_EQ(missions()->getMyItem().back(), (MissionFestivalItem{7, 1}));

    // Failed trades: no balance moves and the bag stays.
    user()->setZrCoin(3);
    // A copy, not a reference, so that the comparison below still has the bag as it was before the
    // trades.
    const auto bag = missions()->getMyItem();
    const JSONNode one = JSONNode::array({1});
    // The first element is not 0, so the rest must be ignored. Read as a success, this reply would
    // set the chips to 1 and the coins to 0.
    answer("tradeCollectItem", JSONNode::array({12003, 1, 1, 0}), one);
    failed("tradeCollectItem", one);
    EXPECT_EQ(user()->getUserMoney(), 20000);
    EXPECT_EQ(user()->getZrCoin(), 3);
    EXPECT_EQ(missions()->getMyItem(), bag);
    EXPECT_NE(missions()->getMissionData(1, MissionManager::FESTIVAL), nullptr);

    // The example: item 3 x2 and item 5 x1 for exchange 1; keep flag 1 keeps it.
    missions()->setMyItem({{3, 2}, {5, 1}});
    answer("tradeCollectItem", JSONNode::array({0, 25000, 1, 3}), one);
    // The trade takes the needed items out of the local bag, and an item whose count reaches zero
    // leaves the list instead of staying with 0.
    EXPECT_TRUE(missions()->getMyItem().empty());
    EXPECT_EQ(user()->getUserMoney(), 25000);
    EXPECT_NE(missions()->getMissionData(1, MissionManager::FESTIVAL), nullptr);
    // The first trade emptied the bag, so it is filled again for the same trade with the other
    // keep flag, the third element of the reply.
    missions()->setMyItem({{3, 2}, {5, 1}});
    answer("tradeCollectItem", JSONNode::array({0, 30000, 0, 3}), one);
    EXPECT_EQ(missions()->getMissionData(1, MissionManager::FESTIVAL), nullptr) << "keep 0: gone";
}

TEST_F(MissionsTest, DialogTabsClaimsAndEventRowsThatRunOut) {
    // The reward links are set up before the lobby is entered and before the dialog is opened
    // through them.
    reward_wiring::wire();
    enterLobby();
    missions()->setMissionLists(lists(kNow + 100));
    HallLinks::get().showMissionDialog();
    MissionDialog* d = RewardDialogs::getInstance()->missions();
    ASSERT_TRUE(d->isShown());
    ASSERT_EQ(d->getRows().size(), 1u);
    UIButton* claim = d->getRows()[0].action;
    ASSERT_NE(claim, nullptr) << "a finished mission shows its claim button";
    EXPECT_NE(d->getRows()[0].share, nullptr) << "a share reward shows the share button";
    RequestController::getInstance()->clear();
    claim->activate();
    // The button stays disabled until the answer comes, so a second tap cannot send the same claim
    // again.
    EXPECT_FALSE(claim->isEnabled());
    EXPECT_EQ(frontCommand(), R"(Mission.php.getReward["101","1"])");
    answer("getReward", JSONNode::array({1}), JSONNode::array({"101", "1"}));
    // Reads the same button pointer as before the answer, so a refusal has to enable the existing
    // button and not build the row anew.
    EXPECT_TRUE(claim->isEnabled()) << "a refusal ends the wait";

    d->selectTab(MissionManager::EVENT);
    ASSERT_EQ(d->getRows().size(), 1u);
    // 90 seconds are left, and the text drops the part below a full minute: 90 / 60 gives 1m.
    EXPECT_NE(d->getRows()[0].detail->getString().find("0d 0h 1m"), std::string::npos)
        << d->getRows()[0].detail->getString();
    // Moves the time to the event's expiry. The frames then let the mission leave the manager and
    // its row leave the open dialog, without a new reply.
    clock.advanceMillis(90'000);
    engine::testing::runFrames(2);
    EXPECT_EQ(missions()->getMissionData(201, MissionManager::EVENT), nullptr);
    EXPECT_TRUE(d->getRows().empty());
    EXPECT_TRUE(d->getEmptyLabel()->isVisible());
}

TEST_F(MissionsTest, FestivalRowsShowTheConfiguredIconsOfTheNeededItems) {
    // Item 3 is configured, 5 has an icon that is no picture name, 7 has no
    // configuration; 8 is configured but inactive (state 0).
    ASSERT_TRUE(ConfigModel::getInstance()->update(JSONNode::array(
        {JSONNode::array({JSONNode::array({3, "lantern", 1}), JSONNode::array({5, "../../secret", 1}),
                          JSONNode::array({8, "kite", 0})}),
         JSONNode::array(), JSONNode::array(), JSONNode::array()})));
    // The configured name is put into a fixed path: "lantern" becomes present_item_lantern.png. A
    // name that is no plain picture name gives the default picture instead, and an empty result
    // means no icon.
    EXPECT_EQ(missions()->getItemIcon(3), "single_imgs/festival/present_item_lantern.png");
    EXPECT_EQ(missions()->getItemIcon(5), "single_imgs/festival/present_item_default.png");
    EXPECT_EQ(missions()->getItemIcon(7), "");
    EXPECT_EQ(missions()->getItemIcon(8), "");

    reward_wiring::wire();
    enterLobby();
    // The bag has one of item 3. The exchange needs two of item 3, one of item 5 and one of item
    // 7, which covers a configured icon, the default icon and none.
    missions()->setCollectInfo(JSONNode::array(
        {kNow + 100, "title", JSONNode::array({3, 1}),
         JSONNode::array({JSONNode::array({1, 5000, JSONNode::array({3, 2, 5, 1, 7, 1}), ""})})}));
    HallLinks::get().showMissionDialog();
    MissionDialog* d = RewardDialogs::getInstance()->missions();
    d->selectTab(MissionManager::FESTIVAL);
    ASSERT_EQ(d->getRows().size(), 1u);
    const auto& icons = d->getRows()[0].icons;
    ASSERT_EQ(icons.size(), 2u) << "the unconfigured item has no icon";
    EXPECT_EQ(icons[0]->getTextureName(), "single_imgs/festival/present_item_lantern.png");
    EXPECT_EQ(icons[1]->getTextureName(), "single_imgs/festival/present_item_default.png");
    std::vector<std::string> counts;
    // The row's node holds other children too, so only labels with a slash are taken as counts.
    // They come in the order of the needs, and item 7, having no icon, is named by its number.
    for (const auto& child : d->getRows()[0].node->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child.get());
            label && label->getString().find('/') != std::string::npos)
            counts.push_back(label->getString());
    EXPECT_EQ(counts, (std::vector<std::string>{"1/2", "0/1", "#7 0/1"})) << "in the bag / needed";

    missions()->addMyItem(3);
    engine::testing::runFrames(1);
    // The row is fetched again because the rebuild may have replaced it; the icons reference from
    // above must not be used after this frame.
    ASSERT_EQ(d->getRows().size(), 1u);
    EXPECT_EQ(d->getRows()[0].icons.size(), 2u) << "a collected item rebuilds the row";
}
