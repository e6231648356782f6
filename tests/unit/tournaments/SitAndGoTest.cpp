// The sit-and-go: the level chooser, the join, the result dialog in the
// lobby and at the table.
#include "TournamentFixture.h"

#include <algorithm>

#include "app/R.h"
#include "common/PokerUtil.h"
#include "engine/Sprite.h"
#include "lobby/DeskList.h"
#include "tournaments/SNGDialogs.h"
#include "tournaments/TourTextures.h"

namespace {

using tour_test::TournamentFixture;

std::string text(int id) { return RUtils::getInstance()->getString(id); }

// Adds three levels to the common fixture and a helper that opens the chooser the way a player
// does, by tapping the lobby cell.
class SitAndGoTest : public TournamentFixture {
protected:
    void SetUp() override {
        TournamentFixture::SetUp();
        DeskConfigManager* desks = DeskConfigManager::getInstance();
        // The last argument is the fee. The levels keep this order, not the order of price: level
        // 1 is the cheapest at 333 + 33 = 366, against 1100 for level 0.
        desks->addDeskConfig(new DeskConfig(12001, 1000, 1000, 0, 100));
        desks->addDeskConfig(new DeskConfig(12002, 333, 333, 0, 33));
        desks->addDeskConfig(new DeskConfig(12003, 10000, 10000, 0, 1000));
    }
    SNGBuyinDialog* openChooser() {
        // The cell is past the screen's edge: scrolled into view first.
        DeskList* list = layer()->getDeskList();
        const auto& kinds = list->getKinds();
        const auto index = std::find(kinds.begin(), kinds.end(), 4) - kinds.begin();
        // Puts the cell's left edge at x = 250. The offset is capped at 0, so a cell that already
        // lies further left does not pull the list to the right.
        list->getTableView()->setContentOffset(
            engine::Vec2(std::min(0.0f, 250.0f - static_cast<float>(index) * DeskItem::PICTURE_WIDTH), 0));
        // The cell is looked up after a frame, so that the list has applied the new offset.
        engine::testing::runFrames(1);
        tap(list->getItemOfKind(4));
        return SNGBuyinDialog::of(layer());
    }
};

}  // namespace

TEST_F(SitAndGoTest, LevelForSliderPosition) {
    struct Case {
        int n;
        float p;
        int level;
    };
    const Case cases[] = {{3, 0.0f, 0},  {3, 0.33f, 0}, {3, 0.34f, 1}, {3, 0.99f, 2},
                          {3, 1.0f, -1}, {0, 0.5f, -1}, {1, 0.0f, 0},  {1, 1.0f, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(SNGBuyinDialog::getCurDeskIndex(c.n, c.p), c.level) << c.n << " levels at " << c.p;
    struct Prize {
        int64_t buyin, first, second, third;
    };
    // The prizes are 50, 30 and 20 percent of nine buy-ins, cut to whole chips: 9 * 333 = 2997
    // gives 1498, 899 and 599. The large row needs 64 bits throughout.
    for (Prize p : {Prize{1000, 4500, 2700, 1800}, Prize{333, 1498, 899, 599},
                    Prize{3'000'000'000LL, 13'500'000'000LL, 8'100'000'000LL, 5'400'000'000LL}}) {
        EXPECT_EQ(SNGBuyinDialog::prizeOf(1, p.buyin), p.first);
        EXPECT_EQ(SNGBuyinDialog::prizeOf(2, p.buyin), p.second);
        EXPECT_EQ(SNGBuyinDialog::prizeOf(3, p.buyin), p.third);
    }
}

// Moving the slider selects a level and rewrites its texts, and OK is enabled when the chips cover
// buy-in plus fee. Opening puts the slider back to the middle.
TEST_F(SitAndGoTest, ChooserShowsTheLevelAndOkFollowsTheChips) {
    enterLobby();
    ASSERT_EQ(hall()->getSNGDeskCount(), 3);
    user()->setUserMoney(1100);
    SNGBuyinDialog* d = openChooser();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->isShown());
    EXPECT_FLOAT_EQ(d->getPercent(), 0.5f);
    EXPECT_EQ(d->getSelectedIndex(), 1) << "0.5 of three levels";
    EXPECT_EQ(d->getCostLabel()->getString(), SNGBuyinDialog::getChipToJoinStr(333, 33));
    EXPECT_EQ(d->getPrizeLabel(1)->getString(), PokerUtil::getChipStr(1498));
    EXPECT_TRUE(d->getOkButton()->isEnabled());

    d->changeViewByPercent(0.0f);
    EXPECT_EQ(d->getSelectedIndex(), 0);
    EXPECT_EQ(d->getCostLabel()->getString(), SNGBuyinDialog::getChipToJoinStr(1000, 100));
    EXPECT_EQ(d->getPrizeLabel(1)->getString(), PokerUtil::getChipStr(4500));
    EXPECT_EQ(d->getPrizeLabel(2)->getString(), PokerUtil::getChipStr(2700));
    EXPECT_EQ(d->getPrizeLabel(3)->getString(), PokerUtil::getChipStr(1800));
    EXPECT_TRUE(d->getOkButton()->isEnabled()) << "chips = b + f";
    EXPECT_FALSE(d->isCostGrey());
    // Position 1.0 maps to no level, so the slider moves but the earlier selection and its texts
    // stay.
    d->changeViewByPercent(1.0f);
    EXPECT_EQ(d->getSelectedIndex(), 0) << "1.0 selects nothing new";
    EXPECT_FLOAT_EQ(d->getPercent(), 1.0f);

    // One chip less: the same level after a reopening is refreshed and OK goes off.
    d->closeCallback();
    user()->setUserMoney(1099);
    d->initSNG();
    d->changeViewByPercent(0.1f);
    d->initSNG();
    // Reopening went back to 0.5, which is level 1 of three. Moving to level 0 afterwards is
    // therefore a real change and recomputes OK with the chips of now.
    EXPECT_EQ(d->getSelectedIndex(), 1);
    d->changeViewByPercent(0.1f);
    EXPECT_EQ(d->getSelectedIndex(), 0);
    EXPECT_FALSE(d->getOkButton()->isEnabled()) << "1099 < 1100";
    EXPECT_TRUE(d->isCostGrey());
    d->closeCallback();
    d->initSNG();
    d->changeViewByPercent(0.0f);
    d->initSNG();  // level 1 again at 0.5 ...
    d->changeViewByPercent(0.2f);  // ... and level 0 with the texts of now
    EXPECT_FALSE(d->getOkButton()->isEnabled());
    EXPECT_EQ(d->getChipsLabel()->getString(), PokerUtil::getChipStr(1099));
}

TEST_F(SitAndGoTest, SliderTouchAndJoinInOrder) {
    enterLobby();
    user()->setUserMoney(5000);
    SNGBuyinDialog* d = openChooser();
    engine::testing::runFrames(30);  // the zoom ends
    // A touch at the bar's left end picks level 0.
    tapAt(d->panelToWorld(engine::Vec2(SNGBuyinDialog::BAR_LEFT - 10, SNGBuyinDialog::BAR_Y)));
    // The touch was 10 to the left of the bar, and the position is held at 0 instead of going
    // negative.
    EXPECT_EQ(d->getSelectedIndex(), 0);
    EXPECT_FLOAT_EQ(d->getPercent(), 0.0f);
    RequestController::getInstance()->clear();
    tap(d->getOkButton());
    // The cost is 1000 + 100, and the same sum becomes the model's buy-in. The dialog closes as
    // the lobby's veil goes up.
    EXPECT_EQ(hall()->getSNGCost(), 1100);
    EXPECT_EQ(frontCommand(), R"(Game.php.choseGameServer["12001"])");
    EXPECT_EQ(GameModel::getInstance()->getBuyIn(), 1100);
    EXPECT_TRUE(layer()->getLoadingShadow()->isVisible());
    EXPECT_FALSE(d->isShown());

    // A missing level: nothing.
    RequestController::getInstance()->clear();
    // Only levels 0 to 2 exist. An index beyond them must neither send a command nor overwrite the
    // cost from the join before.
    hall()->joinSNG(7);
    EXPECT_EQ(RequestController::getInstance()->queuedCommands(), 0u);
    EXPECT_EQ(hall()->getSNGCost(), 1100);
}

// The total is worked back from the bonus and the place's share: 4500 at 50%, 2700 at 30% and 1800
// at 20% all give 9000. Fourth place has no share, so its reward and total labels are hidden.
TEST_F(SitAndGoTest, ResultDialogPlacesOneToFour) {
    struct Case {
        int place;
        int64_t bonus;
        bool topThree;
        const char* medal;
        std::string reward, total;
    };
    const Case cases[] = {
        {1, 4500, true, tour_textures::SNG_RESULT_1ST, PokerUtil::getChipStr(4500) + "  (50%)",
         PokerUtil::getChipStr(9000)},
        {2, 2700, true, tour_textures::SNG_RESULT_2ND, PokerUtil::getChipStr(2700) + "  (30%)",
         PokerUtil::getChipStr(9000)},
        {3, 1800, true, tour_textures::SNG_RESULT_3RD, PokerUtil::getChipStr(1800) + "  (20%)",
         PokerUtil::getChipStr(9000)},
        {4, 0, false, tour_textures::SNG_RESULT_4TH, "", ""},
    };
    enterLobby();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        MainGameManager::getInstance()->sngResultReceived(c.place, static_cast<int32_t>(c.bonus));
        // The result waits in the manager until the lobby's frame step shows it and clears the
        // flag.
        engine::testing::runFrames(1);
        SNGResDialog* d = SNGResDialog::of(layer(), 20);
        ASSERT_TRUE(d->isShown()) << "the lobby's frame step shows it";
        EXPECT_FALSE(MainGameManager::getInstance()->getSNGResReceived());
        EXPECT_EQ(d->isTopThree(), c.topThree);
        EXPECT_EQ(d->getMedalName(), c.medal);
        EXPECT_EQ(d->getTitleLabel()->getString(),
                  text(c.topThree ? R::string::congratulations : R::string::thanks_for_joining));
        if (c.topThree) {
            EXPECT_EQ(d->getRankLabel()->getString(), text(R::string::rank_number) + " " + std::to_string(c.place));
            EXPECT_EQ(d->getRewardLabel()->getString(), c.reward);
            EXPECT_EQ(d->getTotalLabel()->getString(), c.total);
            EXPECT_TRUE(d->getRewardLabel()->isVisible());
        } else {
            EXPECT_EQ(d->getRankLabel()->getString(), RUtils::fill(text(R::string::you_won_place), "4"));
            EXPECT_FALSE(d->getRewardLabel()->isVisible());
            EXPECT_FALSE(d->getTotalLabel()->isVisible());
        }
        tap(d->getOkButton());
        EXPECT_FALSE(d->isShown());
        // Lets the closing run out before the next row brings the dialog up again.
        engine::testing::runFrames(30);
    }
}
