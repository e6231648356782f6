// Walks every visible node of the table scene, the cover and the e-mail
// dialog in each of their states, with the renderer's own text layout, and
// fails where a caption is wider than its button or its room, where a text
// overflows its box, or where a node is drawn outside the 800 x 480 design
// area.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "account/CoverLayer.h"
#include "account/CoverManager.h"
#include "account/EmailLoginDialog.h"
#include "account/User.h"
#include "account/UserModel.h"
#include "app/NotificationDialog.h"
#include "app/RUtils.h"
#include "app/UIButton.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/render/Renderer.h"
#include "engine/testing/FrameStepper.h"
#include "net/table/RequestResponseManager.h"
#include "support/TempDir.h"
#include "table/BetController.h"
#include "table/ChipManager.h"
#include "table/CommunityCardManager.h"
#include "table/MainGameBuyinDialog.h"
#include "table/MainGameLayer.h"
#include "table/MainGameManager.h"
#include "table/MainGameViews.h"
#include "table/Player.h"
#include "table/ChipNode.h"
#include "table/PlayerManager.h"
#include "table/PlayerNode.h"
#include "table/TableDialog.h"

namespace {

constexpr float kDesignWidth = 800;
constexpr float kDesignHeight = 480;
// Rounding in the layout and the transforms.
constexpr float kSlack = 0.5f;

// Builds the readable name of one step in a fault path. Labels and buttons are tried before the
// node's own name, so the text a player would see identifies the culprit. A button without a title
// gives plain "button", and an unnamed node gives "node".
std::string nameOf(const engine::Node* node) {
    if (const auto* label = dynamic_cast<const engine::Label*>(node)) return "label \"" + label->getString() + "\"";
    if (const auto* button = dynamic_cast<const UIButton*>(node)) {
        return "button" + (button->getTitle() ? " \"" + button->getTitle()->getString() + "\"" : std::string());
    }
    return node->getName().empty() ? "node" : node->getName();
}

// Gives the upright box in world coordinates that encloses the node's content rectangle. All four
// corners are transformed because a rotation or a mirroring can make a different one the extreme:
// a 100 x 20 node turned by 90 degrees has to come out as 20 x 100, which the size alone would not
// show.
engine::Rect worldBox(const engine::Node* node) {
    const engine::Size s = node->getContentSize();
    const engine::Vec2 corners[4] = {node->convertToWorldSpace(engine::Vec2(0, 0)),
                                     node->convertToWorldSpace(engine::Vec2(s.width, 0)),
                                     node->convertToWorldSpace(engine::Vec2(0, s.height)),
                                     node->convertToWorldSpace(engine::Vec2(s.width, s.height))};
    // Seeded from a real corner and not from zero, which would stretch every box lying at positive
    // coordinates back to the origin.
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const engine::Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return engine::Rect(minX, minY, maxX - minX, maxY - minY);
}

// Every fault under `node` (visible nodes only), as readable lines.
void walk(const engine::Node* node, const std::string& path, std::vector<std::string>& faults) {
    // Returning here skips the whole subtree, so a child that is itself visible under a hidden
    // parent is not examined.
    if (!node->isVisible()) return;
    const std::string here = path + " > " + nameOf(node);
    const engine::Size size = node->getContentSize();
    // Plain containers often have no size and therefore no box to check. Their children are still
    // visited at the end of the function.
    if (size.width > 0 && size.height > 0) {
        const engine::Rect box = worldBox(node);
        // The slack applies on all four sides: a right edge at 800.4 passes, one at 800.6 is
        // reported.
        if (box.getMinX() < -kSlack || box.getMinY() < -kSlack || box.getMaxX() > kDesignWidth + kSlack ||
            box.getMaxY() > kDesignHeight + kSlack) {
            faults.push_back(here + ": drawn outside the design area at (" + std::to_string(box.getMinX()) + ", " +
                             std::to_string(box.getMinY()) + ")-(" + std::to_string(box.getMaxX()) + ", " +
                             std::to_string(box.getMaxY()) + ")");
        }
    }
    // A label without text has nothing to overflow and skips the three text checks, though its box
    // was already tested above.
    if (const auto* label = dynamic_cast<const engine::Label*>(node); label && !label->getString().empty()) {
        const engine::Size text = label->getTextSize();
        const engine::Size dims = label->getDimensions();
        // A maximum width of zero counts as no limit. With a limit of 120, text of 120.5 passes
        // and text of 120.6 is a fault.
        if (label->getMaxWidth() > 0 && text.width > label->getMaxWidth() + kSlack) {
            faults.push_back(here + ": " + std::to_string(text.width) + " wide in a room of " +
                             std::to_string(label->getMaxWidth()));
        }
        // Height is judged only when both dimensions are set. A label with a fixed width alone may
        // grow downwards as its text wraps.
        if (dims.width > 0 && dims.height > 0 && text.height > dims.height + kSlack) {
            faults.push_back(here + ": " + std::to_string(text.height) + " high in a box of " +
                             std::to_string(dims.height));
        }
        // Only the label that the button reports as its title is compared, not other labels placed
        // on the button. Both widths are world widths, so a scale on the caption or on the button
        // is taken into account.
        if (const auto* button = dynamic_cast<const UIButton*>(node->getParent()); button && button->getTitle() == label) {
            if (worldBox(label).size.width > worldBox(button).size.width + kSlack) {
                faults.push_back(here + ": wider than its button");
            }
        }
    }
    // The path so far is handed down, so a fault deep in a dialog lists its ancestors from the
    // scene on.
    for (const auto& child : node->getChildren()) walk(child.get(), here, faults);
}

// Collects the faults of a whole tree. An empty list means that everything visible fits.
std::vector<std::string> faultsOf(const engine::Node* root) {
    std::vector<std::string> faults;
    walk(root, "", faults);
    return faults;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// Gives each test a fresh engine on a temporary directory, the real text measurer and a signed-in
// user whose name and money are long enough to strain the captions. Tests put a layer on screen
// with show() and then measure the running scene.
class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::testing::resetEngine();
        // The path is set before the settings are reloaded, so that whatever they read from it
        // belongs to this test's own directory.
        engine::FileUtils::getInstance()->setWritablePath(dir_.path());
        engine::Settings::getInstance()->reload();
        // The renderer's measurer: the sizes are the ones drawn.
        engine::render::installEngineHooks();
        // The same constants are the limits in walk(), so the scene and the check cannot drift
        // apart.
        engine::Director::getInstance()->setDesignResolutionSize(kDesignWidth, kDesignHeight);
        RUtils::getInstance()->init();
        UserModel::getInstance()->initUser();
        User* user = UserModel::getInstance()->getUser();
        // fullTable() gives the same id, 7004, to seat 4, which is what makes that seat the local
        // player's.
        user->userLoginSuccess(7004, 1);
        user->setUserInfoBase("คุณสมชายผู้โชคดีมาก", "0");
        user->setUserMoney(123456789);
        RequestResponseManager::getInstance()->holdRequests(true);
    }
    void TearDown() override {
        MainGameManager* game = MainGameManager::getInstance();
        // The cover test builds no table scene, so the view is stopped only if there is one. Views
        // and layers are taken down before the engine they live in is reset.
        if (game->hasTableScene()) game->stopView();
        game->cleanLayer();
        CoverManager::getInstance()->cleanLayer();
        RequestResponseManager::getInstance()->clearRequest();
        engine::testing::resetEngine();
        // Cleared last, because dir_ is destroyed with the fixture right after this and the path
        // must not go on naming its directory.
        engine::FileUtils::getInstance()->setWritablePath({});
    }

    // Shows `layer` alone in a running scene.
    engine::Scene* show(engine::Node* layer) {
        auto scene = engine::Scene::create();
        scene->addChild(engine::RefPtr<engine::Node>(layer));
        engine::Director::getInstance()->runWithScene(scene);
        // One frame of zero seconds lets the scene settle without moving any animation forward.
        engine::testing::runFrames(1, 0.f);
        // The caller gets a plain pointer without ownership. The local reference ends here, and
        // the pointer is good only while the director keeps the scene running.
        return scene.get();
    }

    testsupport::TempDir dir_{"vp-layout"};
};

// A nine-seat desk on the flop with long names and big stacks, bets in front
// of everybody, the local player at place 4.
MainGameLayer* fullTable() {
    MainGameManager* game = MainGameManager::getInstance();
    game->setTableViews(MainGameViews::getInstance());
    auto* layer = dynamic_cast<MainGameLayer*>(game->getLayer());
    game->checkGameMode(10001);
    game->setDeskNum(12);
    game->setCurHand(81);
    game->setSmallBlind(50000);
    game->setCountDownTime(15000);
    game->setDeskState(2);
    game->setDealerPosition(2);
    game->setSmallBlindPosition(3);
    game->setBigBlindPosition(4);
    PlayerManager* seats = PlayerManager::getInstance();
    const char* names[9] = {"ประเสริฐศักดิ์", "WWWWWWWWWWWW", "สมศักดิ์ศรี", "มานีมานะมาก", "คุณสมชายผู้โชคดีมาก",
                            "Beamnaruemon", "อรุณรุ่งโรจน์", "สมชายใจดีมาก", "Jokerjokerjo"};
    // Seat 4 gets the signed-in id and the others get 8000 + i, so no id occurs twice. The icons
    // run from "0" to "6" and then start again at "0" for seat 7.
    for (int i = 0; i < 9; ++i) {
        Player* p = seats->getPlayerData(i);
        p->setDataInGame(i == 4 ? 7004 : 8000 + i, i, 987654321, 1, 88888888);
        p->setPlayerInDesk(true);
        p->setDataFromPhp(names[i], std::to_string(i % 7), "", 0, 0);
        p->setPlayerHand1(Poker(3, 7));
        p->setPlayerHand2(Poker(2, 12));
    }
    // The seats are drawn only after all nine records are complete. The markers use the same
    // places, 2, 3 and 4, that were given to the game above.
    seats->showPlayersInGame();
    seats->showDealerMarkers(2, 3, 4);
    seats->showUserHandsAtOnce();
    CommunityCardManager* board = CommunityCardManager::getInstance();
    // Fills all five board places with (0, 9), (1, 10), (2, 11), (3, 12) and (0, 13). The first
    // value wraps at 4, the second keeps rising.
    for (int i = 0; i < 5; ++i) *board->getPokerData(i) = Poker(i % 4, 9 + i);
    board->showCardsWithoutAnimation();
    // The LL suffix marks a total beyond 32 bits. Ten digits make the pot caption wide.
    game->setCurTotalChip(9876543210LL);
    game->setCurRoundChip(188888888);
    game->setMinRaise(100000);
    game->setCanRaise(true);
    // Comes after the totals are set, so that the pot view is refreshed with the new amount.
    ChipManager::getInstance()->updateTotalChipView();
    return layer;
}

TEST_F(LayoutTest, EveryStateOfTheTableSceneFitsItsCaptionsAndTheScreen) {
    MainGameLayer* layer = fullTable();
    show(layer);
    MainGameManager* game = MainGameManager::getInstance();
    MainGameViews* views = MainGameViews::getInstance();
    PlayerManager* seats = PlayerManager::getInstance();
    BetController* bets = BetController::getInstance();
    // Closes dialogs between states. The raise panel is hidden separately, and chips, round bets
    // and player states are left as the previous state set them.
    auto closeAll = [&] {
        layer->cleanUp();
        bets->getRaisePanel()->setVisible(false);
    };
    // The entries share one table and run in this order, each inheriting the data of those before
    // it. A new entry must set every value it depends on, and moving one can change what the later
    // ones show.
    const struct State {
        const char* name;
        std::function<void()> enter;
    } states[] = {
        {"another player's turn: the pre-selections", [&] { seats->startPlayerCountDown(0); }},
        {"pre-selections with check and call", [&] {
             // With no bet in the round there is nothing to call, which brings up the check
             // variant of the pre-selections.
             game->setCurRoundChip(0);
             seats->startPlayerCountDown(0);
         }},
        {"the local turn: fold, call, raise", [&] {
             // The round stands at 312345677 and the player has put in nothing, so a nine-digit
             // amount is open.
             game->setCurRoundChip(188888888 + 123456789);
             seats->getPlayerData(4)->setPlayerRoundChip(0);
             seats->startPlayerCountDown(4);
         }},
        {"the local turn: all in for less", [&] {
             // A stack of 1000 cannot cover a bet of 5000000, so calling means going all in for
             // less.
             seats->getPlayerData(4)->setPlayerHandChip(1000);
             game->setCurRoundChip(5000000);
             seats->startPlayerCountDown(4);
         }},
        {"the raise panel", [&] {
             // Restores the big stack, since the state before left only 1000 chips and a raise
             // needs more than the round's 100000.
             seats->getPlayerData(4)->setPlayerHandChip(987654321);
             game->setCurRoundChip(100000);
             seats->startPlayerCountDown(4);
             bets->onRaise();
         }},
        {"waiting, out of the hand", [&] {
             // No later entry sets this back, so the dialogs below are measured with the local
             // player out of the hand.
             seats->getPlayerData(4)->setPlayerState(-1);
             seats->startPlayerCountDown(4);
         }},
        {"information bar", [&] { layer->showGameInfoBar("ไพ่ใบสุดท้าย  ฟลัชสเตรทฟลัชรอยัล", 0xFFF152, 3); }},
        {"chat dialog", [&] { layer->onChat(); }},
        {"record dialog", [&] { layer->onRecord(); }},
        {"profile dialog", [&] { layer->showPlayerInfo(1); }},
        {"friend request", [&] { layer->showAddFriendDialog(); }},
        {"friend request sent", [&] { layer->showAddRequestSent(); }},
        {"invitation", [&] { layer->showInvite(); }},
        {"special offer", [&] { layer->onSpecialOffer(); }},
        {"buy-in", [&] { views->showBuyInDialog(2000000, 987654321, [](double) {}, [] {}, [] {}); }},
        {"sit-and-go result", [&] { layer->showSNGResDialog(3, 1234567); }},
        {"championship score", [&] { layer->showSNGScoreDialog(128, 99999); }},
        {"leave question", [&] { game->showExit(); }},
        {"reconnect notice", [&] { views->showReconnectNotice(RUtils::getInstance()->getString(144), [] {}, [] {}); }},
        {"bigger desk", [&] { views->showSuitTableNotice(RUtils::getInstance()->getString(48), [] {}); }},
        {"desk full", [&] { views->showNotice(RUtils::getInstance()->getString(43), [] {}); }},
        {"loading", [&] { layer->showLoading(); }},
        {"showdown", [&] {
             // The showdown stands last because it marks the game as over and no entry undoes
             // that. The mask has bits 2 to 6 set, five in all.
             seats->getPlayerData(0)->setWinInfo(9876543210LL, 100, 8, 11, 0b1111100);
             game->setIsGameOver(true);
             layer->showGameoverShadow();
             seats->showDownWithoutDelay();
             // The showdown unfolds over time, and the zero-length frame in the loop would not
             // bring its later parts on screen.
             engine::testing::advance(2.3f);
         }},
    };
    for (const State& state : states) {
        SCOPED_TRACE(state.name);
        // Closing comes before entering, so the last state needs no successor and the first also
        // starts from a closed table.
        closeAll();
        state.enter();
        engine::testing::runFrames(1, 0.f);
        // The walk starts at the running scene and not at the layer, so dialogs attached elsewhere
        // in the scene are included. EXPECT lets the remaining states run after a failure.
        const std::vector<std::string> faults = faultsOf(engine::Director::getInstance()->getRunningScene());
        EXPECT_TRUE(faults.empty()) << joined(faults);
    }
}

TEST_F(LayoutTest, NoBetStackLiesOverThePotOrAnotherStack) {
    show(fullTable());
    PlayerManager* seats = PlayerManager::getInstance();
    // Measured after show(), when the layer has its place in a running scene and world coordinates
    // mean screen positions.
    const engine::Rect pot = worldBox(ChipManager::getInstance()->getPotView());
    std::vector<engine::Rect> stacks;
    for (int i = 0; i < PlayerManager::kPlayerCount; ++i) {
        const engine::Node* stack = seats->getPlayerNode(i)->getRoundChip();
        // A hidden stack would make the overlap checks pass without proving anything, so the test
        // stops here.
        ASSERT_TRUE(stack->isVisible()) << i;
        const engine::Rect box = worldBox(stack);
        EXPECT_FALSE(box.intersectsRect(pot)) << "the stack at place " << i << " lies over the pot";
        // Each new box is compared with the earlier ones only, so every pair is tested once: nine
        // places give 36 pairs.
        for (size_t j = 0; j < stacks.size(); ++j) {
            EXPECT_FALSE(box.intersectsRect(stacks[j])) << "places " << j << " and " << i;
        }
        stacks.push_back(box);
    }
}

TEST_F(LayoutTest, TheCoverAndEveryTabOfTheEmailDialogFitTheirCaptionsAndTheScreen) {
    show(CoverManager::getInstance()->getLayer());
    CoverLayer* cover = CoverManager::getInstance()->getCoverLayer();
    // The entries below call through this pointer, so the test cannot go on without it.
    ASSERT_NE(cover, nullptr);
    // Nothing is closed between these entries. The sign-in entry opens the e-mail dialog, and the
    // two after it only switch tabs on the dialog that is already up.
    const struct State {
        const char* name;
        std::function<void()> enter;
    } states[] = {
        {"the sign-in buttons", [&] { cover->showButtons(); }},
        {"waiting", [&] { cover->showWaiting(); }},
        {"e-mail: sign in", [&] { cover->getEmailDialog()->show(EmailLoginDialog::TAB_SIGN_IN); }},
        {"e-mail: sign up", [&] { cover->getEmailDialog()->showTab(EmailLoginDialog::TAB_SIGN_UP); }},
        {"e-mail: waiting", [&] { cover->getEmailDialog()->showTab(EmailLoginDialog::TAB_WAITING); }},
        {"e-mail: an error", [&] { cover->showEmailError(7004); }},
    };
    for (const State& state : states) {
        SCOPED_TRACE(state.name);
        state.enter();
        engine::testing::runFrames(1, 0.f);
        const std::vector<std::string> faults = faultsOf(engine::Director::getInstance()->getRunningScene());
        EXPECT_TRUE(faults.empty()) << joined(faults);
    }
}

}  // namespace
