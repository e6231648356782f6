// Casinos and the buy-in dialog: labels and enabling by chips, a missing
// configuration, the buy-in amount by percent, the slider and the speed
// switch by touches, and what OK sends.
#include <gtest/gtest.h>

#include "LobbyFixture.h"
#include "app/UIButton.h"
#include "engine/Label.h"
#include "engine/LabelAtlas.h"
#include "engine/Sprite.h"
#include "lobby/BuyInDialog.h"
#include "lobby/CasinoItem.h"
#include "lobby/DeskList.h"
#include "lobby/ModeSelectBar.h"
#include "lobby/SelectCasinoDialog.h"
#include "common/PokerUtil.h"
#include "table/GameModel.h"

namespace {

using lobby_test::LobbyFixture;

// Drives the lobby with injected touches and checks both what the dialogs show and what reaches
// the request queue. Desk configurations and the user's chips go in first; a touched casino then
// opens the buy-in dialog, whose slider fraction becomes a chip amount, and OK queues the desk
// command and leaves the amount in GameModel. The helpers look the dialogs up through the current
// layer on each call, so they follow the new layer built on re-entry. Tests let half a second pass
// after a dialog opens before touching its slider or buttons.
class CasinoAndBuyInTest : public LobbyFixture {
protected:
    static SelectCasinoDialog* casinos() { return layer()->getSelectCasinoDialog(); }
    static BuyInDialog* buyIn() { return layer()->getBuyInDialog(); }
    // Opens the casinos through the menu cell and touches casino i.
    void chooseCasino(int i) {
        tap(layer()->getDeskList()->getItemOfKind(3));
        // A fatal assertion returns only from this helper, not from the calling test, so callers
        // still check the dialog they expect.
        ASSERT_TRUE(casinos()->isShown());
        engine::testing::advance(0.5f);
        tap(casinos()->getCasino(i));
    }
    // Fraction 0 is the bar's left end and 1 its right; dy shifts the point off the bar's line in
    // panel units. Touches are injected in world coordinates, hence the conversion, which needs
    // the panel at its final place.
    static engine::Vec2 onBar(float fraction, float dy = 0) {
        return buyIn()->panelToWorld(engine::Vec2(BuyInDialog::BAR_LEFT + fraction * BuyInDialog::BAR_WIDTH,
                                                  BuyInDialog::BAR_Y + dy));
    }
    // One touch id runs through all three events so they count as a single gesture. The move jumps
    // straight to the end point, and equal points make a plain press.
    static void drag(engine::Vec2 from, engine::Vec2 to) {
        auto* director = engine::Director::getInstance();
        director->injectTouchBegan(1, from);
        director->injectTouchMoved(1, to);
        director->injectTouchEnded(1, to);
        engine::testing::runFrames(1);
    }
};

TEST_F(CasinoAndBuyInTest, CasinoLabelsGroupTheMinimumAndChipsEnableTheCasino) {
    struct Case {
        int64_t chips;
        int64_t min;
        const char* label;
        bool enabled;
    };
    // Chips equal to the minimum are enough: 400 against 400 enables, 399 does not. The last row,
    // beyond the signed 32-bit range, differs by a single chip, so a narrowed or rounded
    // comparison would show.
    const Case cases[] = {
        {0, 0, ":0", true},
        {399, 400, ":400", false},
        {400, 400, ":400", true},
        {1'500'000, 1'500'000, ":1;500;000", true},
        {2'999'999'999, 3'000'000'000, ":3;000;000;000", false},
    };
    enterLobby();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // init() drops the desk of the previous case, leaving the one added next as the only
        // configuration.
        DeskConfigManager::getInstance()->init();
        DeskConfigManager::getInstance()->addDeskConfig(new DeskConfig(10001, c.min, 0, 0, 0));
        user()->setUserMoney(c.chips);
        // The layer was built before this configuration existed, so the labels are rebuilt by
        // hand; the enabling then compares the chips with the new minimum.
        casinos()->initDesks();
        casinos()->updateDesksEnable();
        CasinoItem* item = casinos()->getCasino(0);
        EXPECT_EQ(item->getChipLabel()->getString(), c.label);
        EXPECT_EQ(item->isEnabled(), c.enabled);
        EXPECT_EQ(item->getPicture()->getOpacity(), c.enabled ? 255 : 128);
    }
}

TEST_F(CasinoAndBuyInTest, ACasinoAboveTheChipsIsDimmedTellsWhyAndComesBackWithMoreChips) {
    enterLobby();
    chooseCasino(2);  // 40,000 against 20,000 chips
    CasinoItem* atlantic = casinos()->getCasino(2);
    EXPECT_EQ(atlantic->getPicture()->getOpacity(), 128);
    engine::testing::runFrames(1);
    EXPECT_FALSE(buyIn()->isShown());
    EXPECT_TRUE(notice()->isVisible());
    EXPECT_EQ(notice()->getStyle(), NotificationDialog::Style::MoneyNotEnough);
    EXPECT_EQ(RequestController::getInstance()->queuedCommands(), 0u);

    // Exactly the minimum. Nothing calls updateDesksEnable() here, so the frame that follows has
    // to notice the new chips itself.
    user()->setUserMoney(40'000);
    engine::testing::runFrames(1);
    EXPECT_TRUE(atlantic->isEnabled());
    EXPECT_EQ(atlantic->getPicture()->getOpacity(), 255);
}

TEST_F(CasinoAndBuyInTest, ACasinoWithoutAConfigurationStaysDisabledWithoutALabel) {
    // Set before entering, because the casinos take their configuration while the lobby is built.
    // Only desk 10001 exists, which leaves casino 3 without one.
    DeskConfigManager::getInstance()->init();
    DeskConfigManager::getInstance()->addDeskConfig(new DeskConfig(10001, 400, 4000, 0, 0));
    enterLobby();
    CasinoItem* missing = casinos()->getCasino(3);
    EXPECT_EQ(missing->getChipLabel()->getString(), "");
    // Disabled by hand first, so a refresh that wrongly enabled a casino without a minimum would
    // be caught.
    missing->setEnabled(false);
    casinos()->updateDesksEnable();
    EXPECT_FALSE(missing->isEnabled());
    chooseCasino(3);
    engine::testing::runFrames(1);
    EXPECT_FALSE(buyIn()->isShown());
    // With no minimum to compare against, the touch reports a network error rather than a lack of
    // chips.
    EXPECT_EQ(notice()->getStyle(), NotificationDialog::Style::NetworkError);
}

TEST_F(CasinoAndBuyInTest, TheBuyInRunsFromTheMinimumToTheMaximumTheChipsAllow) {
    struct Case {
        int64_t min;
        int64_t max;
        int64_t chips;
        double p;
        int64_t buyIn;
    };
    // The upper end is the smaller of the maximum and the chips, and the amount is min + p *
    // (upper - min). For 1000..10000 with 5000 chips and p 0.5 that is 1000 + 0.5 * 4000 = 3000.
    const Case cases[] = {
        {1000, 0, 5000, 1.0, 5000},      // no upper limit: all the chips
        {1000, 10000, 5000, 1.0, 5000},  // a maximum above the chips
        {1000, 10000, 5000, 0.5, 3000},
        {1000, 10000, 5000, 0.0, 1000},
        {1000, 10000, 1000, 0.0, 1000},  // chips equal to the minimum
        {1000, 10000, 1000, 0.5, 1000},
        {1000, 10000, 1000, 1.0, 1000},
        {1000, 10000, 50000, 1.0, 10000},
        {1000, 10000, 50000, 0.333, 3997},  // truncated toward zero
        {3'000'000'000, 6'000'000'000, 10'000'000'000, 0.5, 4'500'000'000},  // past 32 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.min << ".." << c.max << " chips " << c.chips << " p " << c.p);
        DeskConfigManager::getInstance()->init();
        DeskConfigManager::getInstance()->addDeskConfig(new DeskConfig(10001, c.min, c.max, 0, 0));
        user()->setUserMoney(c.chips);
        // No lobby is entered: the amount comes from the configuration and the chips alone,
        // without a layer.
        EXPECT_EQ(hall()->getBuyInChipByPercent(c.p), c.buyIn);
    }
}

TEST_F(CasinoAndBuyInTest, TheSliderFollowsTheFingerAndStopsAtTheEnds) {
    enterLobby();
    chooseCasino(1);  // 4,000 .. 40,000 with 20,000 chips
    ASSERT_TRUE(buyIn()->isShown());
    EXPECT_TRUE(hall()->getIsBuyinDialogVisible());
    EXPECT_EQ(buyIn()->getBuyInLabel()->getString(), PokerUtil::getChipStr(4000));
    EXPECT_EQ(buyIn()->getMaxLabel()->getString(), PokerUtil::getChipStr(20'000));
    engine::testing::advance(0.5f);

    struct Case {
        engine::Vec2 to;
        float percent;
        int64_t buyIn;
    };
    // The points are computed here, after the wait, because they depend on where the panel stands.
    // The range is 4,000 to 20,000, so 0.25 gives 4,000 + 0.25 * 16,000 = 8,000. The offsets stay
    // just inside the touch band and the slack, and positions past an end are clamped to it.
    const Case cases[] = {
        {onBar(0.25f), 0.25f, 8000},
        {onBar(0.5f, BuyInDialog::THUMB_SIZE / 2 - 1), 0.5f, 12'000},
        {onBar(1.0f) + engine::Vec2(BuyInDialog::SLIDER_SLACK - 2, 0), 1.0f, 20'000},  // past the right end
        {onBar(0.0f) - engine::Vec2(BuyInDialog::SLIDER_SLACK - 2, 0), 0.0f, 4000},    // past the left end
    };
    for (const Case& c : cases) {
        // Starting from 0.6 each time moves the thumb away from the previous result, so a passing
        // case cannot be a leftover.
        drag(onBar(0.6f), c.to);
        EXPECT_FLOAT_EQ(buyIn()->getPercent(), c.percent);
        EXPECT_EQ(buyIn()->getBuyInLabel()->getString(), PokerUtil::getChipStr(c.buyIn));
    }

    // Outside the band or the panel the slider stays where it is.
    drag(onBar(0.3f), onBar(0.3f));
    // A full thumb size off the line is outside the band, which reaches about half of one.
    drag(onBar(0.9f, BuyInDialog::THUMB_SIZE), onBar(0.9f, BuyInDialog::THUMB_SIZE));
    EXPECT_FLOAT_EQ(buyIn()->getPercent(), 0.3f);
    const engine::Vec2 outside = buyIn()->panelToWorld(engine::Vec2(-30, BuyInDialog::BAR_Y));
    drag(outside, onBar(0.8f));
    EXPECT_FLOAT_EQ(buyIn()->getPercent(), 0.3f) << "a drag begun outside the panel is ignored";
}

TEST_F(CasinoAndBuyInTest, TheThumbLooksPressedWhileHeld) {
    enterLobby();
    chooseCasino(0);
    engine::testing::advance(0.5f);
    auto* director = engine::Director::getInstance();
    // The dialog opens at the minimum, so the thumb is at fraction 0. The touch is left down to
    // observe the held state.
    director->injectTouchBegan(1, onBar(0));
    engine::testing::runFrames(1);
    EXPECT_TRUE(buyIn()->isThumbPressed());
    director->injectTouchEnded(1, onBar(0));
    engine::testing::runFrames(1);
    EXPECT_FALSE(buyIn()->isThumbPressed());
}

TEST_F(CasinoAndBuyInTest, OkAsksForTheChosenCasinoAndSpeedWithTheSliderAmount) {
    enterLobby();
    chooseCasino(1);
    engine::testing::advance(0.5f);
    drag(onBar(0.5f), onBar(0.25f));
    tap(buyIn()->getOkButton());
    EXPECT_FALSE(buyIn()->isShown());
    EXPECT_FALSE(hall()->getIsBuyinDialogVisible());
    // The command names only the desk; the amount travels separately through GameModel.
    EXPECT_EQ(frontCommand(), "Game.php.choseGameServer[\"10002\"]");
    EXPECT_EQ(GameModel::getInstance()->getBuyIn(), 8000);
    EXPECT_TRUE(layer()->getLoadingShadow()->isVisible());
}

TEST_F(CasinoAndBuyInTest, TheFastSideJoinsTheFastDeskAndStaysChosenWhileTheLayerLives) {
    // Casino 2 needs 40,000 chips, more than the fixture's 20,000, and would refuse the touch.
    user()->setUserMoney(100'000);
    enterLobby();
    chooseCasino(2);
    engine::testing::advance(0.5f);
    ModeSelectBar* speed = buyIn()->getSpeedBar();
    EXPECT_TRUE(speed->isLeftSelected());
    // A quarter of the bar's width right of its position falls on the fast side; the position is
    // in the parent's coordinates, so the parent converts it.
    const engine::Vec2 right = speed->getParent()->convertToWorldSpace(
        speed->getPosition() + engine::Vec2(ModeSelectBar::WIDTH / 4, 0));
    tapAt(right);
    EXPECT_FALSE(speed->isLeftSelected());
    EXPECT_FALSE(buyIn()->isNormalSpeed());
    tap(buyIn()->getOkButton());
    EXPECT_EQ(frontCommand(), "Game.php.choseGameServer[\"10203\"]");

    // Reopened, the switch keeps its side; a new lobby layer starts on normal.
    layer()->hideLoading();
    chooseCasino(2);
    EXPECT_FALSE(buyIn()->isNormalSpeed());
    leaveLobby();
    enterLobby();
    EXPECT_TRUE(buyIn()->isNormalSpeed());
}

TEST_F(CasinoAndBuyInTest, OkNeverAsksForMoreThanThePlayerHas) {
    enterLobby();
    chooseCasino(1);
    engine::testing::advance(0.5f);
    drag(onBar(0.5f), onBar(1.0f));  // 20,000, all the chips

    user()->setUserMoney(10'000);  // chips spent elsewhere meanwhile
    tap(buyIn()->getOkButton());
    EXPECT_EQ(frontCommand(), "Game.php.choseGameServer[\"10002\"]");
    // The slider still stands at its right end, but the amount is limited to the chips held when
    // OK is pressed.
    EXPECT_EQ(GameModel::getInstance()->getBuyIn(), 10'000);

    // The first join's command and veil are removed, so the checks below see only what the second
    // OK does.
    RequestController::getInstance()->clear();
    layer()->hideLoading();
    chooseCasino(1);
    engine::testing::advance(0.5f);
    user()->setUserMoney(3'999);  // below the desk's minimum now
    tap(buyIn()->getOkButton());
    engine::testing::runFrames(1);
    EXPECT_EQ(RequestController::getInstance()->queuedCommands(), 0u);
    EXPECT_EQ(notice()->getStyle(), NotificationDialog::Style::MoneyNotEnough);
    EXPECT_FALSE(layer()->getLoadingShadow()->isVisible());
}

TEST_F(CasinoAndBuyInTest, CloseAndTheBackKeyHideTheDialogs) {
    enterLobby();
    chooseCasino(0);
    engine::testing::advance(0.5f);
    auto* director = engine::Director::getInstance();
    director->injectBackKey();
    engine::testing::runFrames(1);
    EXPECT_FALSE(buyIn()->isShown());
    EXPECT_FALSE(hall()->getIsBuyinDialogVisible());
    EXPECT_TRUE(casinos()->isShown()) << "one back key closes one dialog";
    director->injectBackKey();
    engine::testing::runFrames(1);
    EXPECT_FALSE(casinos()->isShown());

    // The second back key closed the casinos, so the menu cell can be touched again to try the
    // close button.
    chooseCasino(0);
    engine::testing::advance(0.5f);
    tap(buyIn()->getCloseButton());
    EXPECT_FALSE(buyIn()->isShown());
}

}  // namespace
