// The lobby's controller: entering and leaving, the per-frame update, quick
// seat, the notification queue, the chip display and the money check, the
// main menu, the listeners and the back key.
#include <gtest/gtest.h>

#include <algorithm>

#include "LobbyFixture.h"
#include "app/AbstractLayer.h"
#include "app/UIButton.h"
#include "common/Messages.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Sprite.h"
#include "lobby/ChipCounter.h"
#include "lobby/DeskList.h"
#include "lobby/SelectCasinoDialog.h"
#include "net/table/RequestResponseManager.h"
#include "table/MainGameManager.h"

namespace {

using lobby_test::LobbyFixture;

// Runs the lobby's controller through whole visits and single frames, and checks its effects on
// the layer, the notice and the request queue. Calls to neighbouring managers and dialogs go
// through `links`, which records their names and returns prepared answers; take() hands over the
// record and empties it, so a test calls it just before the step it wants to observe. Much of the
// work happens in the per-frame update, so tests change a state, run a frame and then look.
// Settings read while the lobby is built must be in place before enterLobby(), and each visit
// makes a new layer.
class HallManagerTest : public LobbyFixture {};

// `expected` appears in `calls` in this order (other calls may come between).
::testing::AssertionResult inOrder(const std::vector<std::string>& calls, const std::vector<std::string>& expected) {
    // Where the next search begins, one past the last match, so a name expected twice must be
    // recorded twice. After a match on the last call it equals the size, and the next search
    // covers nothing and fails cleanly.
    size_t at = 0;
    for (const std::string& name : expected) {
        auto it = std::find(calls.begin() + static_cast<std::ptrdiff_t>(at), calls.end(), name);
        // The failure names the first call that could not be found after its predecessor, which a
        // plain bool could not tell.
        if (it == calls.end()) return ::testing::AssertionFailure() << name << " missing or out of order";
        at = static_cast<size_t>(it - calls.begin()) + 1;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(HallManagerTest, EnteringRunsTheStepsInOrderAndEveryFrameTheUpdateRunsUntilTheLobbyIsLeft) {
    enterLobby();
    // Entering also runs a frame, so this one record holds the entry steps followed by the first
    // update.
    const std::vector<std::string> entry = links.take();
    EXPECT_TRUE(inOrder(entry, {"ChampionshipManager::getShowChampionshipBtn", "HallLayer::applySettings",
                                "SocialManager::refresh", "MessageManager::setNeedUpdate", "MissionManager::refresh",
                                "MessageManager::hasNewMsg", "SocialManager::hasNewGift"}));
    // The frame after entering ran the update, in its order.
    const std::vector<std::string> frame = {"HallAutoShowManager::update", "MissionManager::update",
                                            "HallManager::updatePosters", "MissionManager::takeFinished",
                                            "AddFriendDialog::isVisible", "SocialManager::hasFrontFriendRequest",
                                            "SocialDialog::refreshIfMarked", "MissionDialog::refreshIfMarked",
                                            "SlotManager::getHasFree"};
    EXPECT_TRUE(inOrder(entry, frame));
    engine::testing::runFrames(1);
    const std::vector<std::string> next = links.take();
    EXPECT_TRUE(inOrder(next, frame));
    // inOrder() ignores repeats, so a second update in the same frame is caught only by counting.
    EXPECT_EQ(std::count(next.begin(), next.end(), "HallAutoShowManager::update"), 1) << "one update a frame";

    // Holding a reference keeps the old layer alive after leaving. Otherwise the new layer could
    // be allocated at the same address, and the inequality below would prove nothing.
    engine::RefPtr<HallLayer> first(layer());
    leaveLobby();
    const std::vector<std::string> leaving = links.take();
    EXPECT_TRUE(inOrder(leaving, {"HallAutoShowManager::leaveHall"}));
    EXPECT_EQ(std::count(leaving.begin(), leaving.end(), "SlotManager::clearDialog"), 1);
    EXPECT_EQ(std::count(leaving.begin(), leaving.end(), "LotteryManager::clearDialog"), 1);
    engine::testing::runFrames(5);
    EXPECT_TRUE(links.take().empty()) << "nothing runs while the lobby is not shown";

    enterLobby();
    EXPECT_NE(layer(), first.get()) << "every visit builds a new lobby layer";
    EXPECT_TRUE(inOrder(links.take(), {"SocialManager::refresh", "HallAutoShowManager::update"}));
}

TEST_F(HallManagerTest, LeavingEmptiesBothQueues) {
    enterLobby();
    hall()->addNotification(1);
    hall()->addChipChangeAnim(5000);
    // No frame runs between filling the queues and leaving, so both entries are still waiting and
    // it is leaveHall() that drops them.
    hall()->leaveHall();
    EXPECT_EQ(hall()->getNotificationQueueSize(), 0u);
    EXPECT_EQ(hall()->getChipChangeQueueSize(), 0u);
}

TEST_F(HallManagerTest, QuickSeatNeedsTheSmallestStakesMinimum) {
    struct Case {
        int64_t chips;
        bool joins;
    };
    // The two sides of the limit: exactly the smallest minimum joins, one chip less is refused.
    for (const Case c : {Case{kMin[0], true}, Case{kMin[0] - 1, false}}) {
        SCOPED_TRACE(c.chips);
        // The queue outlives a lobby visit, so the join of the first case would otherwise be
        // counted in the second.
        RequestController::getInstance()->clear();
        user()->setUserMoney(c.chips);
        enterLobby();
        // Whatever notice or veil entering put up is taken away, leaving only the effect of the
        // tap to be seen.
        notice()->hide();
        layer()->hideLoading();
        tap(layer()->getDeskList()->getItemOfKind(0));
        engine::testing::runFrames(1);
        if (c.joins) {
            // Quick seat sends desk 0 instead of a particular desk such as 10002.
            EXPECT_EQ(frontCommand(), "Game.php.choseGameServer[\"0\"]");
            EXPECT_TRUE(layer()->getLoadingShadow()->isVisible()) << "the veil shows the join";
            EXPECT_FALSE(notice()->isVisible());
        } else {
            EXPECT_EQ(RequestController::getInstance()->queuedCommands(), 0u);
            EXPECT_TRUE(notice()->isVisible());
            EXPECT_EQ(notice()->getStyle(), NotificationDialog::Style::MoneyNotEnough);
            EXPECT_FALSE(layer()->getLoadingShadow()->isVisible());
        }
        leaveLobby();
    }
}

TEST_F(HallManagerTest, WithoutTheSmallestStakesConfigurationQuickSeatShowsTheNetworkNotice) {
    // init() leaves no desk at all. Even with enough chips there is no minimum to compare, so the
    // tap ends in a network error and not in a join.
    DeskConfigManager::getInstance()->init();
    enterLobby();
    tap(layer()->getDeskList()->getItemOfKind(0));
    engine::testing::runFrames(1);
    EXPECT_EQ(RequestController::getInstance()->queuedCommands(), 0u);
    EXPECT_EQ(notice()->getStyle(), NotificationDialog::Style::NetworkError);
    EXPECT_TRUE(notice()->isVisible());
}

TEST_F(HallManagerTest, ANotificationWaitsUntilTheOneShownIsClosed) {
    enterLobby();
    hall()->addNotification(1);
    hall()->addNotification(6);
    // One frame takes only the first entry; the second stays queued for as long as a notice is
    // visible.
    engine::testing::runFrames(1);
    ASSERT_TRUE(notice()->isVisible());
    EXPECT_EQ(notice()->getStyle(), NotificationDialog::Style::MoneyNotEnough);
    engine::testing::runFrames(3);
    EXPECT_EQ(notice()->getStyle(), NotificationDialog::Style::MoneyNotEnough) << "the first stays while open";
    tap(notice()->getOkButton());
    engine::testing::runFrames(1);
    EXPECT_TRUE(notice()->isVisible());
    EXPECT_EQ(notice()->getStyle(), NotificationDialog::Style::NetworkError);
    // An entry leaves the queue when it is shown, not when its notice is closed.
    EXPECT_EQ(hall()->getNotificationQueueSize(), 0u);
}

TEST_F(HallManagerTest, NotificationIdsChooseTheirStyles) {
    enterLobby();
    struct Case {
        int id;
        NotificationDialog::Style style;
        int text;
        bool second;
    };
    using S = NotificationDialog::Style;
    // `text` is a string id resolved through RUtils, and `second` tells whether the notice has a
    // second button. Id 9 has to stay last, because the check after the loop expects its style to
    // be the one still held.
    const Case cases[] = {
        {0, S::TimeoutKick, 86, false},      {1, S::MoneyNotEnough, 116, true},
        {2, S::SuggestUpdate, 169, false},   {3, S::TourOver, 186, false},
        {4, S::RateNow, 140, true},          {5, S::CollectNotEnough, 36, false},
        {6, S::NetworkError, 107, false},    {8, S::SameReferral, 136, false},
        {9, S::WrongReferral, 202, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(notice()->setStyleByType(c.id));
        EXPECT_EQ(notice()->getStyle(), c.style);
        EXPECT_EQ(notice()->getText(), RUtils::getInstance()->getString(c.text));
        EXPECT_EQ(notice()->hasSecondButton(), c.second);
    }
    // Without a style the dialog keeps what it held.
    for (int id : {7, 10, -1}) {
        EXPECT_FALSE(notice()->setStyleByType(id));
        EXPECT_EQ(notice()->getStyle(), S::WrongReferral);
    }
}

TEST_F(HallManagerTest, TheNotEnoughChipsNoticesShopButtonLeavesForTheShop) {
    enterLobby();
    hall()->addNotification(1);
    engine::testing::runFrames(1);
    // The calls from entering and from the frame are discarded, so the leaving found below can
    // only come from the button.
    links.take();
    tap(notice()->getSecondButton());
    EXPECT_FALSE(notice()->isVisible());
    const std::vector<std::string> calls = links.take();
    // The hall is left before the slide to the shop begins.
    EXPECT_TRUE(inOrder(calls, {"HallAutoShowManager::leaveHall", "ShopManager::slideToShop"}));
}

TEST_F(HallManagerTest, QueuedChipTotalsCountUpOneAfterAnotherAndWaitForTheRewardDialogs) {
    enterLobby();
    ChipCounter* counter = layer()->getChipCounter();
    EXPECT_EQ(counter->getShown(), 20'000);

    // An open reward dialog holds the animations back: the totals pile up in the queue and the
    // counter stays at 20,000.
    links.answers["SocialDialog::isVisible"] = 1;
    hall()->addChipChangeAnim(21'000);
    hall()->addChipChangeAnim(22'000);
    hall()->addChipChangeAnim(25'000);
    engine::testing::runFrames(3);
    EXPECT_TRUE(counter->reachedTarget()) << "nothing starts while a waited-on dialog is open";
    EXPECT_EQ(hall()->getChipChangeQueueSize(), 3u);

    links.answers.erase("SocialDialog::isVisible");
    std::vector<int64_t> targets;
    // The limit of 360 frames only keeps the loop from hanging if a total never starts; it
    // normally ends once the third target is seen.
    for (int i = 0; i < 60 * 6 && targets.size() < 3; ++i) {
        engine::testing::runFrames(1);
        // A target is noted only while the counter is moving and only when it differs from the
        // last one, so the many frames of one count add a single entry.
        if (!counter->reachedTarget() && (targets.empty() || targets.back() != counter->getTarget()))
            targets.push_back(counter->getTarget());
        // Never a second start before the first reached its target.
        EXPECT_LE(counter->getShown(), targets.empty() ? 20'000 : targets.back());
    }
    EXPECT_EQ(targets, (std::vector<int64_t>{21'000, 22'000, 25'000}));
    // The loop stops as soon as the third count begins, so that count still needs its full
    // duration, plus a margin, to arrive at 25,000.
    engine::testing::advance(ChipCounter::COUNT_UP_SECONDS + 0.1f);
    EXPECT_EQ(counter->getShown(), 25'000);
}

TEST_F(HallManagerTest, TheMoneyCheckQueuesTheBankruptcyDialogOnceAndSkipsWhileAtATable) {
    hall()->setBankRuptcyLeft(2);
    enterLobby();
    // Entering may queue tasks of its own; from here on the list holds only what the money check
    // adds.
    links.autoShowTasks.clear();

    // A running keep-alive marks a join or a table in progress, and the check then leaves even 100
    // chips alone.
    RequestResponseManager::getInstance()->startKeepAlive();
    user()->setUserMoney(100);
    engine::testing::runFrames(1);
    EXPECT_TRUE(links.autoShowTasks.empty()) << "a join is under way";
    RequestResponseManager::getInstance()->stopKeepAlive();

    user()->setUserMoney(90);
    engine::testing::runFrames(1);
    // A second drop while the dialog is already queued must not queue it again, hence the single
    // entry expected below.
    user()->setUserMoney(80);
    engine::testing::runFrames(1);
    EXPECT_EQ(links.autoShowTasks, std::vector<int>{HallManager::AUTO_SHOW_BANKRUPTCY});
    EXPECT_FALSE(hall()->getQuitMoneyLoaded());

    links.take();
    // Reaching the smallest minimum again withdraws the dialog. The counter shows the new total
    // after one frame, without counting up.
    user()->setUserMoney(kMin[0]);
    engine::testing::runFrames(1);
    EXPECT_EQ(links.count("BankruptcyDialog::hide"), 1);
    EXPECT_EQ(layer()->getChipCounter()->getShown(), kMin[0]);
}

TEST_F(HallManagerTest, TheMainMenuHasTheChampionshipCellOnlyWhileItsButtonIsOn) {
    enterLobby();
    // The kinds keep their numbers when the championship is absent, so a kind is not the same as a
    // position: kind 4 is the fourth cell, at index 3.
    EXPECT_EQ(layer()->getDeskList()->getKinds(), (std::vector<int>{0, 2, 3, 4}));
    EXPECT_EQ(layer()->getDeskList()->getTableView()->getNumberOfCells(), 4u);
    leaveLobby();
    // Changed between two visits, because the menu's cells are chosen when the lobby is entered.
    links.answers["ChampionshipManager::getShowChampionshipBtn"] = 1;
    enterLobby();
    EXPECT_EQ(layer()->getDeskList()->getKinds(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_NE(dynamic_cast<TourDeskItem*>(layer()->getDeskList()->getItemOfKind(1)), nullptr);
}

TEST_F(HallManagerTest, TheChampionshipBadgeFollowsTheServerTimeAndIsAppliedOnlyOnChange) {
    struct Case {
        int64_t now;
        int badge;
    };
    // Both ends belong to the championship: with 1000 to 2000, the times 1000 and 2000 are in
    // play, 999 is before it and 2001 after it.
    const Case cases[] = {{999, TourDeskItem::BADGE_START_SOON},
                          {1000, TourDeskItem::BADGE_IN_PLAY},
                          {2000, TourDeskItem::BADGE_IN_PLAY},
                          {2001, TourDeskItem::BADGE_NONE}};
    for (const Case& c : cases) EXPECT_EQ(TourDeskItem::badgeFor(c.now, 1000, 2000), c.badge) << c.now;

    auto item = TourDeskItem::create();
    EXPECT_EQ(item->getBadgeState(), TourDeskItem::BADGE_UNSET);
    // A new item starts at BADGE_UNSET, so the first update counts as a change; the repeat with
    // the same times does not.
    item->updateBadge(999, 1000, 2000);
    item->updateBadge(999, 1000, 2000);
    EXPECT_EQ(item->getBadgeChanges(), 1);
    EXPECT_TRUE(item->getStartSoonBadge()->isVisible());
    item->updateBadge(1500, 1000, 2000);
    EXPECT_EQ(item->getBadgeChanges(), 2);
    EXPECT_FALSE(item->getStartSoonBadge()->isVisible());
    EXPECT_TRUE(item->getInPlayBadge()->isVisible());

    // On screen it reads the championship's times every frame.
    links.answers["ChampionshipManager::getShowChampionshipBtn"] = 1;
    // A championship from 0 to 10 is long over by the server's time, so the expected state is
    // BADGE_NONE and no longer BADGE_UNSET, which shows that the frame has updated it.
    links.answers["ChampionshipManager::getStartTime"] = 0;
    links.answers["ChampionshipManager::getEndTime"] = 10;
    enterLobby();
    auto* tour = dynamic_cast<TourDeskItem*>(layer()->getDeskList()->getItemOfKind(1));
    ASSERT_NE(tour, nullptr);
    EXPECT_EQ(tour->getBadgeState(), TourDeskItem::BADGE_NONE);
}

TEST_F(HallManagerTest, SitAndGoLevelsAreCountedUpToTheFirstGapAndAtMostFiveHundred) {
    struct Case {
        int configured;
        int counted;
    };
    for (const Case c : {Case{0, 0}, Case{7, 7}, Case{600, 500}}) {
        DeskConfigManager::getInstance()->init();
        for (int i = 0; i < c.configured; ++i)
            DeskConfigManager::getInstance()->addDeskConfig(new DeskConfig(12001 + i, 1000, 1000, 0, 100));
        // One more desk beyond a gap. With 7 levels, 12001 to 12007 exist, 12008 is missing and
        // 12009 exists, so the count must stop at 7 instead of adding up every desk. With 600 the
        // limit of 500 is reached before the gap.
        DeskConfigManager::getInstance()->addDeskConfig(new DeskConfig(12001 + c.configured + 1, 1, 1, 0, 0));
        hall()->initSNGNum();
        EXPECT_EQ(hall()->getSNGDeskCount(), c.counted) << c.configured;
    }
}

TEST_F(HallManagerTest, ListenersAnswerWhileTheLobbyIsShownAndNotAfterItIsLeft) {
    auto* centre = engine::NotificationCenter::getInstance();
    enterLobby();
    layer()->showLoading();
    // The veil must go as well as the notice appear, or a failed join would leave the lobby
    // covered.
    centre->postNotification(Messages::JOIN_DESK_FAIL);
    engine::testing::runFrames(1);
    EXPECT_FALSE(layer()->getLoadingShadow()->isVisible());
    EXPECT_EQ(notice()->getStyle(), NotificationDialog::Style::NetworkError);

    notice()->hide();
    layer()->showLoading();
    // Unlike the failed join above, this notice is checked without running a frame, so the
    // listener has to show it directly.
    centre->postNotification(Messages::DESK_FULL);
    EXPECT_FALSE(layer()->getLoadingShadow()->isVisible());
    EXPECT_EQ(notice()->getStyle(), NotificationDialog::Style::DeskFull);
    // The full-desk notice is still open, and this one replaces it instead of waiting in the
    // queue.
    centre->postNotification(Messages::DESK_NOT_EXIST);
    EXPECT_EQ(notice()->getStyle(), NotificationDialog::Style::DeskNotExist);

    // Starts with the offer button in place of the plain one, so the end of the offer has
    // something to switch back.
    layer()->showShopButtons(true);
    centre->postNotification(Messages::SPECIAL_OFFER_OVER);
    EXPECT_TRUE(layer()->getShopButton()->isVisible());
    EXPECT_FALSE(layer()->getShopOfferButton()->isVisible());

    links.take();
    for (const char* name : {Messages::LOGIN_SUCCESS, Messages::LOGIN_FAILED, Messages::LOGOUT_FAILED,
                             Messages::ICON_UPLOAD_SUCCESS, Messages::ICON_UPLOAD_FAIL})
        centre->postNotification(name);
    // An exact comparison: each message reaches one handler, in posting order. No frame runs in
    // between, as the update's own calls would mix into the record.
    EXPECT_EQ(links.take(), (std::vector<std::string>{"HallManager::loginSuccess", "HallManager::loginFailed",
                                                      "HallManager::logoutFailed", "HallManager::iconUploadSuccess",
                                                      "HallManager::iconUploadFail"}));

    notice()->hide();
    // Keeps the left layer alive so that its notice can still be read after the messages are
    // posted.
    engine::RefPtr<HallLayer> old(layer());
    leaveLobby();
    links.take();
    for (const char* name : {Messages::LOGIN_SUCCESS, Messages::JOIN_DESK_FAIL, Messages::DESK_FULL})
        centre->postNotification(name);
    engine::testing::runFrames(1);
    EXPECT_TRUE(links.take().empty());
    EXPECT_FALSE(old->getNotification()->isVisible());
    EXPECT_EQ(hall()->getNotificationQueueSize(), 0u);
}

TEST_F(HallManagerTest, TheBackKeyAsksBeforeQuittingAndLeavesOpenDialogsToThemselves) {
    int exits = 0;
    // Replaces the real exit with a counter; otherwise confirming the notice would end the test
    // run.
    AbstractLayer::globalActions().exitProcess = [&exits] { ++exits; };
    enterLobby();
    auto* director = engine::Director::getInstance();

    // An open dialog takes the first back key for itself, so neither the exit notice nor an exit
    // may follow from it.
    hall()->showSelectCasino();
    director->injectBackKey();
    engine::testing::runFrames(1);
    EXPECT_FALSE(layer()->getSelectCasinoDialog()->isShown()) << "the casino dialog closes itself";
    EXPECT_FALSE(notice()->isVisible());
    engine::testing::advance(0.5f);

    director->injectBackKey();
    engine::testing::runFrames(1);
    ASSERT_TRUE(notice()->isVisible());
    EXPECT_EQ(notice()->getStyle(), NotificationDialog::Style::ExitGame);
    tap(notice()->getSecondButton());
    EXPECT_FALSE(notice()->isVisible());
    EXPECT_EQ(exits, 0) << "cancel stays";

    director->injectBackKey();
    engine::testing::runFrames(1);
    // The same notice is raised once more, and only its OK button reaches the exit action.
    tap(notice()->getOkButton());
    EXPECT_EQ(exits, 1);
}

TEST_F(HallManagerTest, AFacebookAccountKeepsItsAvatarAndName) {
    // The login type has to be saved before entering, since the buttons are set up with the new
    // layer.
    LocalDataManager::getInstance()->saveLoginType(3);
    enterLobby();
    EXPECT_FALSE(layer()->getAvatarButton()->isEnabled());
    EXPECT_FALSE(layer()->getNameEditButton()->isVisible());
}

TEST_F(HallManagerTest, GlowsFollowTheMessageGiftMissionAndSlotMarks) {
    links.answers["MessageManager::hasNewMsg"] = 1;
    enterLobby();
    EXPECT_TRUE(layer()->isGlowing(HallLayer::Glow::Message));
    // The flag is used up when the glow is lit, so later frames do not light it again.
    EXPECT_FALSE(hall()->getNewMsgFlag());

    // The flag is cleared although no glow appears: with the gift tab open the player already sees
    // the gift, and a kept flag would light the glow after the tab is closed.
    hall()->setNewGiftFlag(true);
    links.answers["SocialDialog::isVisible"] = 1;
    links.answers["SocialDialog::showsGiftTab"] = 1;
    engine::testing::runFrames(1);
    EXPECT_FALSE(layer()->isGlowing(HallLayer::Glow::Gift)) << "the gift tab is already showing";
    EXPECT_FALSE(hall()->getNewGiftFlag());

    tap(layer()->getFriendsButton());
    EXPECT_FALSE(layer()->isGlowing(HallLayer::Glow::Message)) << "pressing the button stops its glows";

    links.answers["MissionManager::takeFinished"] = 1;
    engine::testing::runFrames(1);
    EXPECT_TRUE(layer()->isGlowing(HallLayer::Glow::MissionReward));

    // This glow follows the answer in both directions on each frame and goes out by itself, with
    // no button pressed.
    links.answers["SlotManager::getHasFree"] = 1;
    engine::testing::runFrames(1);
    EXPECT_TRUE(layer()->isGlowing(HallLayer::Glow::Slot));
    links.answers["SlotManager::getHasFree"] = 0;
    engine::testing::runFrames(1);
    EXPECT_FALSE(layer()->isGlowing(HallLayer::Glow::Slot));

    // A free spin still there when the lobby is entered again glows on the new layer.
    links.answers["SlotManager::getHasFree"] = 1;
    // The controller sees the free spin on the old layer first, so the answer is unchanged on
    // re-entry. Acting only on a changed answer would leave the new layer dark.
    engine::testing::runFrames(1);
    leaveLobby();
    enterLobby();
    EXPECT_TRUE(layer()->isGlowing(HallLayer::Glow::Slot));
}

TEST_F(HallManagerTest, ASitAndGoResultIsShownOnce) {
    enterLobby();
    MainGameManager::getInstance()->setSNGRank(2);
    MainGameManager::getInstance()->setSNGBonus(3000);
    // Marks the result as ready, after its rank and bonus are in place. Three frames follow, and
    // only one of them may show the dialog.
    MainGameManager::getInstance()->setSNGResReceived(true);
    links.take();
    engine::testing::runFrames(3);
    EXPECT_EQ(links.count("SNGResultDialog::show"), 1);
}

class UnwiredHallTest : public LobbyFixture {
protected:
    // Set in the constructor because gtest runs it before SetUp(), so the fixture's preparation
    // already finds recording turned off.
    UnwiredHallTest() { recordLinks = false; }
};

TEST_F(UnwiredHallTest, EveryUnbuiltCellAndButtonLogsOnceAndTheLobbyStays) {
    // Default links have nothing connected, so each press has to end in a log line instead of an
    // action.
    HallLinks::get() = HallLinks{};
    // Capturing starts before the lobby is entered, so a line already logged on entry would count
    // towards the single one allowed.
    engine::LogCapture log;
    enterLobby();
    struct Press {
        const engine::Node* node;
        const char* link;
    };
    const Press presses[] = {
        {layer()->getDeskList()->getItemOfKind(2), "PrivateRoomManager::slideToPrivate"},
        {layer()->getDeskList()->getItemOfKind(4), "SNGBuyinDialog::show"},
        {layer()->getShopButton(), "ShopManager::slideToShop"},
        {layer()->getFriendsButton(), "SocialDialog::show"},
        {layer()->getMissionsButton(), "MissionDialog::show"},
        {layer()->getLotteryButton(), "LotteryManager::showDialog"},
        {layer()->getSlotButton(), "SlotManager::showSlotDialog"},
        {layer()->getSettingsButton(), "SettingsDialog::show"},
        {layer()->getExchangeButton(), "ExchangeCodeDialog::show"},
        {layer()->getAvatarButton(), "AvatarDialog::show"},
        {layer()->getNameEditButton(), "NameDialog::show"},
    };
    DeskList* list = layer()->getDeskList();
    for (const Press& p : presses) {
        ASSERT_NE(p.node, nullptr) << p.link;
        // Cells past the screen's edge are scrolled into view first.
        if (auto* cell = dynamic_cast<const DeskItem*>(p.node)) {
            const auto& kinds = list->getKinds();
            // The position in the list is needed here, not the kind: without the championship,
            // kind 4 has index 3.
            const auto index = std::find(kinds.begin(), kinds.end(), cell->getDeskID()) - kinds.begin();
            // This puts the cell's left edge 250 units into the view. The upper bound of 0 keeps
            // the first cells from being pulled away from the list's start.
            list->getTableView()->setContentOffset(
                engine::Vec2(std::min(0.0f, 250.0f - static_cast<float>(index) * DeskItem::PICTURE_WIDTH), 0));
        }
        // Pressed twice on purpose: the second press must neither log again nor break anything.
        tap(p.node);
        tap(p.node);
        const std::string line = std::string("not wired: ") + p.link;
        int lines = 0;
        for (const auto& l : log.lines()) lines += l.message == line ? 1 : 0;
        EXPECT_EQ(lines, 1) << line;
    }
    // No slide to another layer was queued by the presses, so the lobby is still the running
    // layer.
    EXPECT_EQ(GameLayerManager::getInstance()->getQueueSize(), 0u);
    EXPECT_TRUE(layer()->isRunning());
    // The update still runs: a notification still shows.
    hall()->addNotification(6);
    engine::testing::runFrames(1);
    EXPECT_TRUE(notice()->isVisible());
}

}  // namespace
