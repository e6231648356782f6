// Draws the slot machine (at rest, spinning, the jackpot rain, the bet
// pop-up, a free spin with a long Thai winner name and a twelve-digit
// jackpot, the pay table) and the lottery wheel (each type, the store)
// headless over the lobby into PNGs, and prints each PNG's path.
//
//   minigames-shot [--dir DIR] [--scale S]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ShotSupport.h"
#include "account/User.h"
#include "account/UserModel.h"
#include "app/RUtils.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/testing/FrameStepper.h"
#include "lobby/HallLayer.h"
#include "lobby/HallManager.h"
#include "minigames/lottery/LotteryData.h"
#include "minigames/lottery/LotteryDialog.h"
#include "minigames/lottery/LotteryManager.h"
#include "minigames/slot/SlotDialog.h"
#include "minigames/slot/SlotManager.h"
#include "net/gateway/RequestController.h"
#include "storage/LocalDataManager.h"

namespace {

void usage() { std::fprintf(stderr, "usage: minigames-shot [--dir DIR] [--scale S]\n"); }


}  // namespace

// The configuration is parsed before the lobby and the dialogs are built, then one scene serves
// every shot. Returns 2 for bad options, 1 when a shot failed, else 0.
int main(int argc, char** argv) {
    shot::Options options;
    if (!shot::parseOptions(argc, argv, "minigames-shots", options)) {
        usage();
        return 2;
    }
    const std::string& dir = options.dir;
    const std::string data = shot::prepareFolders(dir);

    User* user = shot::preparePlayer(data);
    UserModel* model = UserModel::getInstance();
    user->setZrCoin(1250);

    // Each row is a level number, a stake and nine amounts. The compiler joins the two raw strings
    // into one JSON text.
    model->parseSlotCfg(JSONNode::parse(
        R"([[1,100,[50000,1520,760,380,203,51,253,76,25]],[2,1000,[500000,15200,7600,3800,2030,510,2530,760,253]],)"
        R"([3,10000,[5000000,152000,76000,38000,20300,5100,25300,7600,2530]]])"));
    model->responseRefreshJackpot(JSONNode::parse(
        R"([[1,50420,0,[]],[2,512340,1,[98765432,"ประเสริฐศักดิ์ วงศ์สวัสดิ์ไพบูลย์","2",""]],[3,123456789012,0,[]]])"));
    // Each row has fifteen amounts after its type and price; rows 2 and 3 are row 1 times 10 and
    // 100, so the widest number is 50,000,000.
    model->parseLotteryCfg(JSONNode::parse(
        R"([[1,1,[100,200,300,500,800,1000,1500,2000,3000,5000,10000,20000,50000,100000,500000]],)"
        R"([2,10,[1000,2000,3000,5000,8000,10000,15000,20000,30000,50000,100000,200000,500000,1000000,5000000]],)"
        R"([3,100,[10000,20000,30000,50000,80000,100000,150000,200000,300000,500000,1000000,2000000,5000000,10000000,50000000]]])"));
    std::vector<std::unique_ptr<LotteryItemData>> packs;
    packs.push_back(std::make_unique<LotteryItemData>("coins_60", 60, 0, 3500));
    packs.push_back(std::make_unique<LotteryItemData>("coins_300", 300, 30, 17000));
    packs.push_back(std::make_unique<LotteryItemData>("coins_1500", 1500, 300, 85000));
    // The vector owns the packs through unique_ptr, so they can only be moved in, and packs must
    // not be read afterwards.
    LotteryManager::getInstance()->setLotteryItemData(std::move(packs));

    HallManager* hall = HallManager::getInstance();
    auto scene = engine::Scene::create();
    scene->addChild(engine::RefPtr<engine::Node>(hall->getLayer()));
    auto* director = engine::Director::getInstance();
    director->runWithScene(scene);
    engine::testing::runFrames(2);
    shot::Shooter shots("minigames-shot", dir, options.scale);
    bool ok = true;

    SlotManager* slot = SlotManager::getInstance();
    slot->initSlotDialog(hall->getHallLayer());
    slot->showSlotDialog();
    engine::testing::advance(0.5f);
    ok &= shots.shoot(*scene, "slot_rest");

    SlotDialog* dialog = slot->getDialog();
    slot->startLevelRoll();
    dialog->getLever()->autoPull();
    engine::testing::advance(0.6f);
    ok &= shots.shoot(*scene, "slot_spinning");
    RequestController::getInstance()->clear();
    // The answer is fed in by hand instead of coming from a server. Its rows for levels 2 and 3
    // repeat the values set above, so the long name and the twelve-digit jackpot are still there
    // for the later shots.
    model->processResult("slot", JSONNode::parse(R"([0,[1,1,1],0,50420,1284987,[[1,100,0,[50420,"สมศักดิ์ ใจดี","3",""]],[2,512340,1,[98765432,"ประเสริฐศักดิ์ วงศ์สวัสดิ์ไพบูลย์","2",""]],[3,123456789012,0,[]]]])"), nullptr);
    // Waits frame by frame for the three reels, with 1200 frames as the limit, so reels that never
    // stop can't hang the program.
    for (int i = 0; i < 1200 && slot->getStoppedReels() < 3; ++i) engine::testing::runFrames(1);
    engine::testing::advance(1.5f);
    ok &= shots.shoot(*scene, "slot_jackpot_rain");
    // Eight seconds pass so that the rain doesn't fall into the next picture.
    engine::testing::advance(8);

    dialog->getBetDialog()->setVisible(true);
    engine::testing::runFrames(1);
    ok &= shots.shoot(*scene, "slot_bet_popup");
    dialog->closeBetDialog();

    // The argument counts from 0 while the JSON rows count from 1: 1 picks row 2 with the 512340
    // jackpot, and 2 below picks row 3 with 123456789012.
    slot->changeSlotType(1);  // free spin, long Thai winner name
    engine::testing::runFrames(2);
    ok &= shots.shoot(*scene, "slot_free_long_name");
    slot->changeSlotType(2);  // twelve-digit jackpot
    engine::testing::runFrames(2);
    ok &= shots.shoot(*scene, "slot_twelve_digit_jackpot");
    // The pay table opens over level 3, the one left selected, and is hidden by hand before the
    // slot dialog closes.
    dialog->getPaytableDialog()->setVisible(true);
    engine::testing::runFrames(1);
    ok &= shots.shoot(*scene, "slot_paytable");
    dialog->getPaytableDialog()->setVisible(false);
    slot->hideSlotDialog();
    engine::testing::advance(0.5f);

    LotteryManager* lottery = LotteryManager::getInstance();
    lottery->initDialog(hall->getHallLayer());
    lottery->showDialog();
    engine::testing::advance(0.5f);
    // Types count from 0 and file names from 1, so type 2 is written as lottery_type_3.
    for (int type = 0; type < 3; ++type) {
        lottery->changeType(type);
        engine::testing::runFrames(2);
        ok &= shots.shoot(*scene, "lottery_type_" + std::to_string(type + 1));
    }
    lottery->showLotteryStoreDialog();
    engine::testing::advance(0.5f);
    ok &= shots.shoot(*scene, "lottery_store");

    // Both dialogs were set up on the hall layer, so they are cleared before that layer is
    // dropped.
    slot->clearSlotDialog();
    lottery->clearDialog();
    hall->leaveHall();
    hall->cleanLayer();
    return ok ? 0 : 1;
}
