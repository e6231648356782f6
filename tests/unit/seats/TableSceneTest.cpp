// The table layer built by the table controller: its parts in order, its
// buttons and dialogs, the information bar's fades, the notifications it
// observes, and betting through a touch on the real layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/NotificationDialog.h"
#include "app/R.h"
#include "app/RUtils.h"
#include "app/UIButton.h"
#include "common/Messages.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/NotificationCenter.h"
#include "engine/Sprite.h"
#include "table/GameInfoBar.h"
#include "table/MainGameBuyinDialog.h"
#include "table/MainGameLayer.h"
#include "table/MainGameViews.h"
#include "table/PlayerNode.h"
#include "table/PokerNode.h"
#include "table/TableDialog.h"
#include "unit/seats/TableSceneFixture.h"

namespace {

using seats_test::SentBet;

// Each test runs on the layer that the game object supplies, with view calls going to
// MainGameViews. The controllers are singletons shared between tests, so whatever a test sets on
// them has to be undone in TearDown.
class TableSceneTest : public seats_test::TableSceneFixture {
protected:
    void SetUp() override {
        // The base goes first: it resets the engine, runs `scene`, signs the user in and holds
        // requests in the queue, and the steps below and the tests rely on all of that.
        TableSceneFixture::SetUp();
        // The fixture's own layer steps aside for the real one.
        bets()->quit();
        // Only detached from the scene; the fixture's `table` reference keeps the object alive
        // until the test object is destroyed.
        table->removeFromParent();
        // Replaces the recording `views` set by the base, so information bar calls made through
        // the game now reach the real layer and `infoBars` stays empty.
        game()->setTableViews(MainGameViews::getInstance());
        // The cast yields null if the game returns another kind of layer. The assertion then ends
        // SetUp and gtest skips the test body, but TearDown still runs.
        layer = dynamic_cast<MainGameLayer*>(game()->getLayer());
        ASSERT_NE(layer, nullptr);
        scene->addChild(engine::RefPtr<engine::Node>(layer));
        engine::testing::runFrames(1);
    }

    void TearDown() override {
        // The links are static and may hold lambdas that capture a test's local variables by
        // reference, so they are emptied before anything below could call them.
        MainGameLayer::links() = {};
        // Several tests leave the table themselves, and the check avoids stopping the view a
        // second time.
        if (game()->hasTableScene()) game()->stopView();
        game()->cleanLayer();
        // The base comes last because it clears the table views and resets the engine, which the
        // steps above may still need.
        TableSceneFixture::TearDown();
    }

    static std::string text(R::string::name n) { return RUtils::getInstance()->getString(n); }

    // Not an owning pointer. It goes stale once the table is cleaned and built again, so it must
    // be fetched anew then, and a test that needs nodes after leaving holds them in a RefPtr.
    MainGameLayer* layer = nullptr;
};

TEST_F(TableSceneTest, PartsAreBuiltInOrderAndDialogsStartHidden) {
    // Drawn back to front: background, darkening, inner area, then seats,
    // board and pot, betting controls, buttons and dialogs.
    EXPECT_LT(layer->getTableBackground()->getLocalZOrder(), layer->getGameoverShadow()->getLocalZOrder());
    EXPECT_LT(layer->getGameoverShadow()->getLocalZOrder(), layer->getInnerArea()->getLocalZOrder());
    EXPECT_LT(seats()->getPlayerNode(0)->getLocalZOrder(), bets()->getBetGroup()->getLocalZOrder());
    EXPECT_LT(bets()->getBetGroup()->getLocalZOrder(), layer->getBackButton()->getLocalZOrder());
    EXPECT_LT(layer->getBackButton()->getLocalZOrder(), layer->getChatDialog()->getLocalZOrder());
    EXPECT_FALSE(layer->getGameoverShadow()->isVisible());
    EXPECT_FALSE(layer->getInfoBar()->isVisible());
    // Seats are numbered 0 to 8. The null check is an assertion because the next lines use the
    // node.
    for (int i = 0; i < 9; ++i) {
        ASSERT_NE(seats()->getPlayerNode(i), nullptr);
        // The base SetUp built the seats inside the fixture's own layer, so this shows that they
        // now belong to the real one.
        EXPECT_EQ(seats()->getPlayerNode(i)->getParent(), layer);
        EXPECT_FALSE(seats()->getPlayerNode(i)->isVisible());
    }
    EXPECT_EQ(bets()->getBetGroup()->getParent(), layer);
    for (TableDialog* d : {layer->getChatDialog(), layer->getRecordDialog(), layer->getSocialDialog(),
                           layer->getFriendRequestDialog(), layer->getInviteDialog(), layer->getSpecialOfferDialog(),
                           layer->getSNGResultDialog(), layer->getSNGScoreDialog()}) {
        EXPECT_FALSE(d->isOpen());
    }
    EXPECT_FALSE(layer->getBuyInDialog()->isOpen());
    EXPECT_FALSE(layer->getSpecialOfferButton()->isVisible());
    // The dealing area is the felt in the middle of the table.
    const engine::Rect area = MainGameViews::getInstance()->tableInnerArea();
    EXPECT_TRUE(area.containsPoint(engine::Vec2(400, 250)));
    // Seat 4 is the place the fixture gives to the local user.
    EXPECT_FALSE(area.containsPoint(PlayerManager::getSeatPosition(4)));
}

TEST_F(TableSceneTest, ButtonsOpenAndCloseTheirDialogs) {
    tap(layer->getChatButton());
    EXPECT_TRUE(layer->getChatDialog()->isOpen());
    // The open dialog takes the touches: the chat button below cannot be hit.
    tap(layer->getChatButton(), 2);
    EXPECT_TRUE(layer->getChatDialog()->isOpen());
    tap(layer->getChatDialog()->getCloseButton(), 3);
    EXPECT_FALSE(layer->getChatDialog()->isOpen());

    // Called directly rather than tapped: the same handler opens the dialog and, on the second
    // call, closes it.
    layer->onRecord();
    EXPECT_TRUE(layer->getRecordDialog()->isOpen());
    layer->onRecord();
    EXPECT_FALSE(layer->getRecordDialog()->isOpen());

    layer->onSpecialOffer();
    EXPECT_TRUE(layer->getSpecialOfferDialog()->isOpen());
    // Has to be closed before the next tap, because an open dialog would take the touch meant for
    // the back button.
    layer->getSpecialOfferDialog()->close();

    // Back: the chip check and the leave question.
    tap(layer->getBackButton(), 4);
    ASSERT_NE(layer->getNotification(), nullptr);
    EXPECT_TRUE(layer->getNotification()->isVisible());
    EXPECT_EQ(layer->getNotification()->getText(), text(R::string::confirm_leave_game));
    bool checked = false;
    // Requests stay in the queue because the fixture holds them. Draining hands over raw pointers,
    // so each one is deleted here whether or not it matches.
    for (mina::IRequest* request : rrm()->getRequestQueue().drain()) {
        checked = checked || request->type() == 28000;  // the chip check
        delete request;
    }
    EXPECT_TRUE(checked);
}

TEST_F(TableSceneTest, BackKeyGoesToAnOpenDialogFirst) {
    layer->getRecordDialog()->open();
    engine::Director::getInstance()->injectBackKey();
    engine::testing::runFrames(1);
    EXPECT_FALSE(layer->getRecordDialog()->isOpen());
    EXPECT_FALSE(layer->getNotification()->isVisible());

    // While loading is shown, the back key must not bring up the leave question. The last press,
    // with nothing open, shows that the key does raise it otherwise.
    layer->showLoading();
    engine::Director::getInstance()->injectBackKey();
    engine::testing::runFrames(1);
    EXPECT_FALSE(layer->getNotification()->isVisible());
    layer->hideLoading();

    engine::Director::getInstance()->injectBackKey();
    engine::testing::runFrames(1);
    EXPECT_TRUE(layer->getNotification()->isVisible());
}

TEST_F(TableSceneTest, BackKeyWithTheBuyInDialogOpenLeavesAndClosesIt) {
    // Through the engine (the dialog in front takes the key) and through the
    // table's own handler (the key reaching the layer).
    for (bool throughEngine : {true, false}) {
        SCOPED_TRACE(throughEngine ? "engine" : "table handler");
        // The first pass ends with the table left, so the second needs a new layer before it can
        // open the dialog again.
        if (!game()->hasTableScene()) {
            // The table built again, as at the next visit.
            layer->removeFromParent();
            // Drops the old layer so that the next getLayer call builds another; `layer` must be
            // reassigned straight after.
            game()->cleanLayer();
            layer = dynamic_cast<MainGameLayer*>(game()->getLayer());
            scene->addChild(engine::RefPtr<engine::Node>(layer));
            engine::testing::runFrames(1);
        }
        // As the table opens it: closing leaves.
        MainGameViews::getInstance()->showBuyInDialog(
            1000, 5000, [](double) {}, [] { game()->exitMainGame(); }, [] {});
        // Held by reference because leaving the table may release the layer's children, and the
        // dialog is still queried afterwards.
        engine::RefPtr<MainGameBuyinDialog> dialog(layer->getBuyInDialog());
        ASSERT_TRUE(dialog->isOpen());
        if (throughEngine) {
            engine::Director::getInstance()->injectBackKey();
            engine::testing::runFrames(1);
        } else {
            game()->keyBackClicked();
        }
        EXPECT_FALSE(dialog->isOpen());
        EXPECT_FALSE(game()->hasTableScene()) << "the table was left";
        bool quit = false;
        // Drained on each pass, so a leave request from the first cannot satisfy the check in the
        // second.
        for (mina::IRequest* request : rrm()->getRequestQueue().drain()) {
            quit = quit || request->type() == 50000;
            delete request;
        }
        EXPECT_TRUE(quit);
    }
}

TEST_F(TableSceneTest, LeavingRunsTheLayersCleanUpAndStopsTheSeatsCardFlips) {
    layer->getChatDialog()->open();
    layer->showGameInfoBar("เปิด3ใบ", 0xFFFFFF, 3.0f);
    seats()->getPlayerNode(0)->flipCards();
    // The card and the bar are held so that they can still be examined after the view stops.
    engine::RefPtr<engine::Node> card(seats()->getPlayerNode(0)->getPokerNode(0));
    engine::RefPtr<engine::Node> bar(layer->getInfoBar());
    // Both must be animating beforehand, otherwise the zero counts after stopView would prove
    // nothing. No frame runs in between, so the actions cannot simply have finished.
    ASSERT_GT(card->getNumberOfRunningActions(), 0u);
    ASSERT_GT(bar->getNumberOfRunningActions(), 0u);

    game()->stopView();
    EXPECT_FALSE(layer->getChatDialog()->isOpen());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(card->getNumberOfRunningActions(), 0u) << "the seat views outlive the records while the table slides out";
}

TEST_F(TableSceneTest, TheTablesNoticesOfferTheirAnswersAboveEverythingOfTheTable) {
    NotificationDialog* notice = layer->getNotification();
    // Nothing of the table (pot, seats, betting controls, buttons, dialogs) lies over the notice.
    for (const auto& child : layer->getChildren()) {
        // The notice itself and the loading shadow are the two exceptions; every other child must
        // have a strictly lower order.
        if (child.get() == notice || child.get() == layer->getLoadingShadow()) continue;
        EXPECT_LT(child->getLocalZOrder(), notice->getLocalZOrder());
    }

    // The leave question: cancel closes and the player stays.
    tap(layer->getBackButton());
    ASSERT_TRUE(notice->isVisible());
    ASSERT_TRUE(notice->hasSecondButton());
    tap(notice->getSecondButton(), 2);
    EXPECT_FALSE(notice->isVisible());
    EXPECT_TRUE(game()->hasTableScene());

    // The bigger desk: later closes, OK moves.
    int moves = 0;
    MainGameViews::getInstance()->showSuitTableNotice("go", [&moves] { ++moves; });
    ASSERT_TRUE(notice->hasSecondButton());
    tap(notice->getSecondButton(), 3);
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(moves, 0);
    // Shown again because the second button closed it. The count then goes from 0 to 1, so only OK
    // runs the callback.
    MainGameViews::getInstance()->showSuitTableNotice("go", [&moves] { ++moves; });
    tap(notice->getOkButton(), 4);
    EXPECT_EQ(moves, 1);

    // The lost connection: the back key, like the no button, leaves the table.
    engine::NotificationCenter::getInstance()->postNotification(Messages::MINA_CONNECT_ERROR);
    ASSERT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->getText(), RUtils::getInstance()->getString(144));
    ASSERT_TRUE(notice->hasSecondButton());
    for (mina::IRequest* request : rrm()->getRequestQueue().drain()) delete request;
    engine::Director::getInstance()->injectBackKey();
    engine::testing::runFrames(1);
    EXPECT_FALSE(notice->isVisible());
    EXPECT_FALSE(game()->hasTableScene()) << "the player is not left on a dead table";
}

TEST_F(TableSceneTest, TheReconnectNoticesNoButtonLeavesTheTable) {
    engine::NotificationCenter::getInstance()->postNotification(Messages::MINA_CONNECT_ERROR);
    NotificationDialog* notice = layer->getNotification();
    ASSERT_TRUE(notice->isVisible());
    tap(notice->getSecondButton());
    EXPECT_FALSE(notice->isVisible());
    EXPECT_FALSE(game()->hasTableScene());
    bool quit = false;
    for (mina::IRequest* request : rrm()->getRequestQueue().drain()) {
        // The same request type that leaving through the buy-in dialog sends.
        quit = quit || request->type() == 50000;
        delete request;
    }
    EXPECT_TRUE(quit);
}

TEST_F(TableSceneTest, InformationBarFadesInStaysAndFadesOut) {
    // Eighty steps of 0.05 s cover the whole 4 s: 0.5 s fading in, the 3 s asked for at full
    // opacity, and 0.5 s fading out. The duration passed in therefore excludes both fades.
    constexpr float dt = 0.05f;
    layer->showGameInfoBar("เปิด3ใบ", 0xFFF152, 3.0f);
    GameInfoBar* bar = layer->getInfoBar();
    EXPECT_FLOAT_EQ(bar->getPositionY(), 480 * MainGameLayer::INFO_BAR_HEIGHT_SHARE);
    EXPECT_EQ(bar->getLabel()->getString(), "เปิด3ใบ");
    // The packed 0xFFF152 is split into red FF, green F1 and blue 52.
    EXPECT_EQ(bar->getLabel()->getColor(), engine::Color3B(0xFF, 0xF1, 0x52));
    EXPECT_TRUE(bar->isVisible());
    // Visible but fully transparent until the first frame advances the fade.
    EXPECT_EQ(bar->getOpacity(), 0);
    engine::testing::runFrames(5, dt);  // 0.25 s
    // Halfway through the fade the opacity is about 127 of 255; the bounds leave room for
    // rounding.
    EXPECT_GT(bar->getOpacity(), 100);
    EXPECT_LT(bar->getOpacity(), 155);
    engine::testing::runFrames(5, dt);  // 0.5 s
    EXPECT_EQ(bar->getOpacity(), 255);
    engine::testing::runFrames(60, dt);  // 3.5 s
    EXPECT_EQ(bar->getOpacity(), 255);
    engine::testing::runFrames(9, dt);  // 3.95 s
    EXPECT_TRUE(bar->isVisible());
    // With 0.05 s of the 0.5 s fade left, about a tenth of 255 remains, roughly 25.
    EXPECT_LT(bar->getOpacity(), 40);
    engine::testing::runFrames(1, dt);  // 4 s
    EXPECT_FALSE(bar->isVisible());

    // A new hand hides a bar that is showing; a new text restarts the fades.
    layer->showGameInfoBar("a", 0xFFFFFF, 5.0f);
    // One second in, "a" is past its fade-in, so the opacity of 0 after "b" can only come from a
    // restart.
    engine::testing::runFrames(20, dt);
    layer->showGameInfoBar("b", 0xFFFFFF, 5.0f);
    EXPECT_EQ(bar->getOpacity(), 0);
    layer->newGameInit();
    EXPECT_FALSE(bar->isVisible());
    layer->showGameoverShadow();
    EXPECT_TRUE(layer->getGameoverShadow()->isVisible());
    EXPECT_EQ(layer->getGameoverShadow()->getOpacity(), MainGameLayer::GAMEOVER_SHADOW_OPACITY);
    layer->newGameInit();
    EXPECT_FALSE(layer->getGameoverShadow()->isVisible());
}

TEST_F(TableSceneTest, SpecialOfferNotificationsStartTheOfferAndTheEndHidesTheChipButton) {
    int started = 0;
    // Captures a local by reference, which is why TearDown empties the links.
    MainGameLayer::links().startSpecialOffer = [&] { ++started; };
    engine::NotificationCenter::getInstance()->postNotification(Messages::SPECIAL_OFFER_START);
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(layer->getSpecialOfferButton()->isVisible()) << "only once the server has opened the offer";
    // Shown by hand first, so that the hiding below is the work of the end notification.
    layer->showSpecialOfferButton(true);
    engine::NotificationCenter::getInstance()->postNotification(Messages::SPECIAL_OFFER_OVER);
    EXPECT_FALSE(layer->getSpecialOfferButton()->isVisible());

    // Off screen the layer no longer listens.
    engine::RefPtr<MainGameLayer> keep(layer);
    layer->removeFromParent();
    engine::NotificationCenter::getInstance()->postNotification(Messages::SPECIAL_OFFER_START);
    EXPECT_EQ(started, 1);
    scene->addChild(engine::RefPtr<engine::Node>(layer));
}

TEST_F(TableSceneTest, ASeatTapOpensTheProfileAndBettingTouchesReachTheServer) {
    sit(4, 2000, 0, 1);
    sit(2, 3000, 100, 1);
    // The name given here is what the profile title must show.
    record(2)->setDataFromPhp("มานี", "5", "", 0, 0);
    desk(100, 100, true);
    seats()->showPlayersInGame();
    tap(seats()->getPlayerNode(2));
    EXPECT_TRUE(layer->getSocialDialog()->isOpen());
    // The layer remembers the seat index, not the user id, which is 9002 for this seat.
    EXPECT_EQ(layer->getSocialIndex(), 2);
    EXPECT_EQ(layer->getSocialDialog()->getTitle()->getString(), "มานี");
    // Closed before betting, as the open dialog would take the touch on the fold button.
    layer->hideMaingameSocial();
    EXPECT_FALSE(layer->getSocialDialog()->isOpen());

    // Seat 4 is the local user, so this is the countdown during which the betting buttons are
    // used.
    seats()->startPlayerCountDown(4);
    tap(bets()->getFoldBtn(), 2);
    // Comparing whole vectors demands exactly one action: type 1 with no chips, carrying the
    // fixture's desk 31, hand 412 and round 2.
    EXPECT_EQ(takeBets(), std::vector<SentBet>{sent(1, 0)});
    // The waiting look follows the action.
    EXPECT_FALSE(seats()->isCountDownRunning());
    EXPECT_FALSE(bets()->getFoldBtn()->isEnabled());
}

TEST_F(TableSceneTest, BuyInDialogTurnsItsSliderIntoTheAmount) {
    std::vector<double> bought;
    int closed = 0;
    int shop = 0;
    MainGameViews::getInstance()->showBuyInDialog(
        1000, 5000, [&](double p) { bought.push_back(p); }, [&] { ++closed; }, [&] { ++shop; });
    MainGameBuyinDialog* dialog = layer->getBuyInDialog();
    ASSERT_TRUE(dialog->isOpen());
    EXPECT_TRUE(MainGameViews::getInstance()->isBuyInDialogOpen());
    // The buy-in dialog is reported by its own query and does not count as another dialog.
    EXPECT_FALSE(MainGameViews::getInstance()->isOtherDialogOpen());
    dialog->setPercent(0.25);
    dialog->onOk();
    ASSERT_EQ(bought.size(), 1u);
    // The callback receives the slider's fraction itself, not a chip amount between 1000 and 5000.
    EXPECT_DOUBLE_EQ(bought[0], 0.25);
    EXPECT_FALSE(dialog->isOpen());

    MainGameViews::getInstance()->showBuyInDialog(
        1000, 5000, [&](double p) { bought.push_back(p); }, [&] { ++closed; }, [&] { ++shop; });
    engine::Director::getInstance()->injectBackKey();
    engine::testing::runFrames(1);
    // A count of exactly 1 also shows that the earlier OK did not run the close callback.
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(dialog->isOpen());
    MainGameViews::getInstance()->showBuyInDialog(
        1000, 5000, [&](double p) { bought.push_back(p); }, [&] { ++closed; }, [&] { ++shop; });
    dialog->onShop();
    EXPECT_EQ(shop, 1);
    // Still the single purchase from OK: neither the back key nor the shop button buys anything.
    EXPECT_EQ(bought.size(), 1u);
}

TEST_F(TableSceneTest, ResultDialogsAndBackgrounds) {
    layer->showSNGResDialog(3, 1500);
    EXPECT_TRUE(layer->getSNGResultDialog()->isOpen());
    layer->showSNGScoreDialog(2, 40);
    EXPECT_TRUE(layer->getSNGScoreDialog()->isOpen());
    EXPECT_TRUE(MainGameViews::getInstance()->isOtherDialogOpen());

    layer->setGameBg(4);
    // The background number is padded to two digits, so 4 becomes 04 in the file name.
    EXPECT_EQ(layer->getTableBackground()->getTextureName(), "single_imgs/table/table_bg_04.jpg");
    layer->refreshLists();
    layer->refreshRecord();
    // After both calls each dialog has been refreshed once, so neither call refreshes both.
    EXPECT_EQ(layer->getChatDialog()->getRefreshCount(), 1);
    EXPECT_EQ(layer->getRecordDialog()->getRefreshCount(), 1);
}

}  // namespace
