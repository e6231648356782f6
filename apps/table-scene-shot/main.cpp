// Draws the table scene headless into a PNG and prints the PNG's path.
// --state picks the moment: "showdown" (default) the end of a river
// showdown with nine seats, the board, the pot and winner frames; "turn" the
// flop with bets on the table and the local player to act (the turn
// controls); "preselect" the same with another player to act (the
// pre-selection buttons); "leave" the leave question over the table.
// --view picks what is drawn over the showdown: chat (the chat dialog),
// profile, gifts (the profile dialog and its gift page), records (a full
// table log), bubbles (a chat bubble at every place), flight (gifts and a
// festival item in the air).
//
//   table-scene-shot [--out PATH] [--scale S] [--state showdown|turn|preselect|leave] [--view NAME]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "account/ConfigModel.h"
#include "account/User.h"
#include "account/UserModel.h"
#include "app/RUtils.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/testing/FrameStepper.h"
#include "table/BetController.h"
#include "table/ChatManager.h"
#include "table/GiftManager.h"
#include "table/MissionCollectManager.h"
#include "table/RecordManager.h"
#include "table/TableDialog.h"
#include "table/TablePanels.h"
#include "table/ChipManager.h"
#include "table/CommunityCardManager.h"
#include "table/MainGameLayer.h"
#include "table/MainGameManager.h"
#include "table/MainGameViews.h"
#include "table/Player.h"
#include "table/PlayerManager.h"

namespace {

struct Seat {
    int index;
    const char* name;
    const char* avatar;
    int64_t stack;
    int32_t state;  // -1 folded or out
    Poker first, second;
    bool showdown;
};

// Index 4 is the local player; the others go round clockwise.
const Seat kSeats[] = {
    {0, "Nok", "4", 8420, 0, Poker(0, 12), Poker(0, 11), true},
    {1, "ปิยะ", "1", 31050, -1, Poker(), Poker(), false},
    {2, "Lek", "2", 5300, 0, Poker(0, 9), Poker(2, 9), true},
    {3, "มานี", "5", 12800, -1, Poker(), Poker(), false},
    {4, "คุณ", "0", 24560, 0, Poker(3, 7), Poker(2, 7), false},
    {5, "Beam", "3", 2150, -1, Poker(), Poker(), false},
    {6, "อรุณ", "6", 47900, 0, Poker(0, 1), Poker(3, 9), true},
    {7, "สมชาย", "", 9990, -1, Poker(), Poker(), false},
    {8, "Joker", "0", 15000, 0, Poker(0, 2), Poker(1, 7), true},
};

// Board: ten of hearts, jack of diamonds, four of clubs, queen of spades,
// king of hearts.
const Poker kBoard[5] = {Poker(2, 10), Poker(1, 11), Poker(0, 4), Poker(3, 12), Poker(2, 13)};

void usage() {
    std::fprintf(stderr,
                 "usage: table-scene-shot [--out PATH] [--scale S] [--state showdown|turn|preselect|leave] "
                 "[--view showdown|chat|profile|gifts|records|bubbles|flight]\n");
}

const char* const kViews[] = {"showdown", "chat", "profile", "gifts", "records", "bubbles", "flight"};

// A configuration like the reference server's: gifts, Thai phrases, items.
const char* kConfig = R"([[[1, "item_lantern", 1], [2, "item_drum", 1]],
    [[1, 100, "gift_rose", 1], [2, 200, "gift_beer", 1], [3, 500, "gift_cake", 1], [4, 1000, "gift_wine", 1],
     [5, 2000, "gift_ring", 1], [6, 5000, "gift_car", 1], [7, 300, "gift_coffee", 1]],
    [],
    [[1, "สวัสดีครับ", 1], [2, "เล่นเร็วหน่อย", 1], [3, "ยินดีด้วย", 1], [4, "โชคดีนะ", 1],
     [5, "ขอบคุณมาก", 1], [6, "มือดีมาก", 1], [7, "ใจเย็นๆ นะทุกคน", 1], [8, "ไม่ต้องกลัว ลุยเลย", 1]]])";

void fillRecords() {
    RecordManager* records = RecordManager::getInstance();
    const char* chat[] = {"สวัสดีครับทุกคน", "เล่นเร็วหน่อยนะ เดี๋ยวหมดเวลา", "ยินดีด้วยกับมือนี้ สวยมาก", "โชคดีนะ"};
    for (int i = 0; records->getRecordList().size() < RecordManager::MAX_RECORDS; ++i) {
        switch (i % 3) {
            case 0:
                records->addChatRecord(i % 9, chat[i % 4]);
                break;
            case 1:
                records->addRecord(RecordManager::winnerName("สมชายใจดีมาก"),
                                   RUtils::getInstance()->getString(200) + "$1.5K   ♠A♥10 (" +
                                       RUtils::getInstance()->getString(59) + ")",
                                   RecordData::TYPE_CHAT_OR_WINNER);
                break;
            default:
                records->addRecord(RUtils::getInstance()->getString(16), "♥10♦J♣4♠Q♥K", RecordData::TYPE_BOARD);
                break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = "table-scene.png";
    float scale = 1.f;
    std::string state = "showdown";
    std::string view = "showdown";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (a == "--state" && i + 1 < argc) state = argv[++i];
        else if (a == "--view" && i + 1 < argc) view = argv[++i];
        else if (a == "--scale" && i + 1 < argc) scale = std::strtof(argv[++i], nullptr);
        else {
            usage();
            return 2;
        }
    }
    bool known = false;
    for (const char* v : kViews) known = known || view == v;
    const bool knownState = state == "showdown" || state == "turn" || state == "preselect" || state == "leave";
    if (!(scale > 0.f && scale <= 8.f) || !known || !knownState) {
        usage();
        return 2;
    }

    engine::render::installEngineHooks();
    RUtils::getInstance()->init();
    UserModel::getInstance()->initUser();
    User* user = UserModel::getInstance()->getUser();
    user->userLoginSuccess(7004, 1);
    user->setUserInfoBase("คุณ", "0");
    user->setUserMoney(250000);

    ConfigModel::getInstance()->update(JSONNode::parse(kConfig));

    auto* director = engine::Director::getInstance();
    MainGameManager* game = MainGameManager::getInstance();
    game->setTableViews(MainGameViews::getInstance());
    auto scene = engine::Scene::create();
    auto* layer = dynamic_cast<MainGameLayer*>(game->getLayer());
    if (layer == nullptr) {
        std::fprintf(stderr, "table-scene-shot: no table layer\n");
        return 1;
    }
    scene->addChild(engine::RefPtr<engine::Node>(layer));
    director->runWithScene(scene);
    engine::testing::runFrames(1);

    // The desk: a river showdown at a 100/200 table.
    game->checkGameMode(10001);
    game->setDeskNum(12);
    game->setCurHand(3081);
    game->setSmallBlind(100);
    game->setCountDownTime(15000);
    game->setDeskState(4);
    game->setDealerPosition(2);
    game->setSmallBlindPosition(3);
    game->setBigBlindPosition(4);
    game->resetBgByBlind();

    PlayerManager* seats = PlayerManager::getInstance();
    if (state != "showdown") {
        // The flop, 400 to call: every place in the hand has bet this round.
        game->setDeskState(2);
        for (const Seat& s : kSeats) {
            Player* p = seats->getPlayerData(s.index);
            const bool in = s.index != 1 && s.index != 5;
            p->setDataInGame(s.index == 4 ? 7004 : 8000 + s.index, s.index, s.stack, in ? 1 : -1,
                             in && s.index != 4 ? 400 : (s.index == 4 ? 200 : 0));
            p->setPlayerInDesk(true);
            p->setDataFromPhp(s.name, s.avatar, "", 0, 0);
        }
        seats->getPlayerData(4)->setPlayerHand1(Poker(3, 7));
        seats->getPlayerData(4)->setPlayerHand2(Poker(2, 7));
        seats->showPlayersInGame();
        seats->showDealerMarkers(2, 3, 4);
        seats->showUserHandsAtOnce();
        CommunityCardManager* board = CommunityCardManager::getInstance();
        for (int i = 0; i < 3; ++i) *board->getPokerData(i) = kBoard[i];
        board->showCardsWithoutAnimation();
        game->setCurTotalChip(5400);
        game->setCurRoundChip(400);
        game->setMinRaise(400);
        game->setCanRaise(true);
        ChipManager::getInstance()->updateTotalChipView();
        seats->startPlayerCountDown(state == "turn" ? 4 : 0);
        if (state == "leave") game->showExit();
        engine::testing::advance(0.5f);
    } else {
    for (const Seat& s : kSeats) {
        Player* p = seats->getPlayerData(s.index);
        p->setDataInGame(s.index == 4 ? 7004 : 8000 + s.index, s.index, s.stack, s.state, 0);
        p->setPlayerInDesk(true);
        p->setDataFromPhp(s.name, s.avatar, "", 0, 0);
        p->setPlayerHand1(s.first);
        p->setPlayerHand2(s.second);
        p->setJoinShowdown(s.showdown);
    }
    seats->showPlayersInGame();
    seats->showDealerMarkers(2, 3, 4);
    seats->showUserHandsAtOnce();

    CommunityCardManager* board = CommunityCardManager::getInstance();
    for (int i = 0; i < 5; ++i) *board->getPokerData(i) = kBoard[i];
    board->showCardsWithoutAnimation();

    // Winners: seat 6 takes the main pot with the ace-high straight (its
    // ace and the board but the four), seat 0 a side pot with two pair.
    seats->getPlayerData(6)->setWinInfo(9600, 480, 8, 6, 0b1101110);
    seats->getPlayerData(0)->setWinInfo(3200, 160, 0, 4, 0b0101111);
    game->setIsGameOver(true);
    game->setCurTotalChip(9120 + 3040);
    ChipManager::getInstance()->updateTotalChipView();

    BetController::getInstance()->showBetBtns();
    BetController::getInstance()->showBetBtnsWaiting();
    layer->showGameoverShadow();
    seats->showDownWithoutDelay();
    // The cards turn (0.6 s), the first group is shown a second later and
    // its chips are on their way from the pot.
    engine::testing::advance(2.3f);
    }

    game->setInGame(true);
    if (view == "chat") {
        layer->refreshLists();
        layer->getChatDialog()->open();
        layer->setChatInputText("วันนี้ไพ่ดีจัง ขอให้ทุกคนโชคดี");
    } else if (view == "profile" || view == "gifts") {
        game->showPlayerInfo(6);
        if (view == "gifts") layer->getSocialPanel()->showGiftPage(0);
    } else if (view == "records") {
        fillRecords();
        layer->refreshRecord();
        layer->getRecordDialog()->open();
    } else if (view == "bubbles") {
        const char* lines[] = {"สวัสดีครับ", "เล่นเร็วหน่อย", "ยินดีด้วยนะ มือนี้สวยมากเลย", "โชคดีนะ",
                               "ขอบคุณมาก", "มือดีมาก", "ใจเย็นๆ นะทุกคน", "ไม่ต้องกลัว ลุยเลย",
                               "รอบนี้ขอผ่านก่อนนะครับ แล้วเจอกันมือหน้า"};
        for (int i = 0; i < 9; ++i) ChatManager::getInstance()->showChat(i, lines[i]);
        engine::testing::advance(0.6f);
    } else if (view == "flight") {
        MissionCollectManager::getInstance()->setBagVisible(true);
        GiftManager::getInstance()->sendToWholeTable(layer, 0, 4);
        MissionCollectManager::getInstance()->showItem(1);
        engine::testing::advance(0.25f);
    }
    engine::testing::runFrames(1);

    engine::render::Renderer renderer;
    renderer.setViewport(engine::render::Viewport{static_cast<int>(800 * scale), static_cast<int>(480 * scale), scale,
                                                  scale, 0.f, 0.f});
    renderer.render(*scene);
    const bool ok = renderer.writePng(out);
    game->stopView();
    game->cleanLayer();
    if (!ok) {
        std::fprintf(stderr, "table-scene-shot: could not write %s\n", out.c_str());
        return 1;
    }
    std::error_code ec;
    const auto abs = std::filesystem::absolute(out, ec);
    std::printf("%s\n", ec ? out.c_str() : abs.string().c_str());
    return 0;
}
