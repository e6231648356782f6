// Draws the lobby headless (with four and with five menu cells), the casino
// dialog, the buy-in dialog at both speeds, every notice style and the
// loading veil into PNGs, and prints each PNG's path.
//
//   lobby-shot [--dir DIR] [--scale S]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "ShotSupport.h"
#include "account/User.h"
#include "account/UserModel.h"
#include "app/NotificationDialog.h"
#include "app/RUtils.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/testing/FrameStepper.h"
#include "lobby/BuyInDialog.h"
#include "lobby/DeskConfigManager.h"
#include "lobby/HallLayer.h"
#include "lobby/HallLinks.h"
#include "lobby/HallManager.h"
#include "lobby/ModeSelectBar.h"
#include "lobby/SelectCasinoDialog.h"
#include "net/gateway/RequestController.h"
#include "storage/LocalDataManager.h"
#include "table/Poker.h"

namespace {

void usage() { std::fprintf(stderr, "usage: lobby-shot [--dir DIR] [--scale S]\n"); }

// The stakes the reference servers serve: small blinds 10 .. 1,000,000,
// buy-ins 20 to 200 big blinds.
void addDeskConfigs() {
    DeskConfigManager* desks = DeskConfigManager::getInstance();
    desks->init();
    int64_t blind = 10;
    // blind is multiplied after the inner loop, so the four kinds of a level share one stake.
    for (int level = 1; level <= 6; ++level, blind *= 10) {
        // The type is kind plus level: level 3 has blind 1000, so desk 10103 takes 40,000 to
        // 400,000. Four kinds by six levels give 24 desks.
        for (int32_t kind : {10000, 10100, 10200, 10300})
            desks->addDeskConfig(new DeskConfig(kind + level, 40 * blind, 400 * blind, 0.f, 0));
    }
    // Types 12001 to 12005 get identical numbers, with the minimum buy-in equal to the maximum.
    for (int i = 0; i < 5; ++i) desks->addDeskConfig(new DeskConfig(12001 + i, 1000, 1000, 0.f, 100));
}


}  // namespace

// Returns 2 for bad options, 1 when a shot failed, else 0.
int main(int argc, char** argv) {
    shot::Options options;
    if (!shot::parseOptions(argc, argv, "lobby-shots", options)) {
        usage();
        return 2;
    }
    const std::string& dir = options.dir;
    const std::string data = shot::prepareFolders(dir);

    User* user = shot::prepareClient(data);
    user->setUserInfoBase("สมศักดิ์ ใจดี", "3");
    user->setUserInfoDetail(128, 96, 12, 1'250'000, 3400, 5000,
                            {Poker(2, 1), Poker(2, 13), Poker(2, 12), Poker(2, 11), Poker(2, 10)});
    user->setHonor(2150);
    user->setUserMoney(1'234'567);
    addDeskConfigs();

    HallLinks& links = HallLinks::get();
    bool championship = false;
    // The flag is captured by reference, so setting it later changes the answer without replacing
    // the link. The link sits in a shared object and must not be called once main's flag is gone.
    links.showChampionshipBtn = [&championship] { return championship; };
    // Worked out at each call from the server time, the start stays 3600 seconds ahead and the end
    // 7200, however long the shots take.
    links.championshipStart = [] { return int64_t{RequestController::getInstance()->getServerTime()} + 3600; };
    links.championshipEnd = [] { return int64_t{RequestController::getInstance()->getServerTime()} + 7200; };

    HallManager* hall = HallManager::getInstance();
    shot::Shooter shots("lobby-shot", dir, options.scale);
    bool ok = true;
    auto* director = engine::Director::getInstance();

    // A fresh lobby on a fresh scene.
    engine::RefPtr<engine::Scene> scene;
    // The old layer is left and cleaned before getLayer is asked for one, so the new lobby is
    // built with the current championship flag.
    auto enter = [&] {
        hall->leaveHall();
        hall->cleanLayer();
        scene = engine::Scene::create();
        scene->addChild(engine::RefPtr<engine::Node>(hall->getLayer()));
        director->runWithScene(scene);
        engine::testing::runFrames(2);
    };

    enter();
    ok &= shots.shoot(*scene, "lobby_four_cells");
    championship = true;
    // A changed flag needs a new lobby, which takes the menu from four cells to five.
    enter();
    ok &= shots.shoot(*scene, "lobby_five_cells");

    // Taken after the last enter, because each enter cleans the layer before it and would leave an
    // older pointer stale.
    HallLayer* layer = hall->getHallLayer();
    hall->showSelectCasino();
    engine::testing::advance(0.5f);
    ok &= shots.shoot(*scene, "casino_dialog");

    hall->showBuyInDialog(2);
    BuyInDialog* buyIn = layer->getBuyInDialog();
    buyIn->changeViewByPercent(0.4f);
    engine::testing::advance(0.5f);
    ok &= shots.shoot(*scene, "buyin_normal");
    buyIn->getSpeedBar()->rightSelected();
    buyIn->changeViewByPercent(1.0f);
    engine::testing::runFrames(1);
    ok &= shots.shoot(*scene, "buyin_fast");
    // The buy-in dialog was opened over the casino dialog, so both are closed before the notices
    // are drawn.
    buyIn->hide();
    layer->getSelectCasinoDialog()->hide();
    engine::testing::advance(0.5f);

    NotificationDialog* notice = layer->getNotification();
    for (int id : {0, 1, 2, 3, 4, 5, 6, 8, 9}) {
        // One notice object is restyled and shown again for each picture, without hiding in
        // between; the hide after the second loop ends the series.
        notice->setStyleByType(id);
        notice->show();
        engine::testing::runFrames(1);
        ok &= shots.shoot(*scene, "notice_" + std::to_string(id));
    }
    const std::pair<const char*, std::function<void()>> others[] = {
        {"notice_desk_full", [notice] { notice->setStyleDeskFull(); }},
        {"notice_desk_not_exist", [notice] { notice->setStyleDeskNotExist(); }},
        {"notice_exit_game", [notice] { notice->setStyleExitGame(); }},
        {"notice_logout", [notice] { notice->setStyleLogout({}); }},
    };
    for (const auto& [name, style] : others) {
        style();
        notice->show();
        engine::testing::runFrames(1);
        ok &= shots.shoot(*scene, name);
    }
    notice->hide();
    layer->showLoading();
    engine::testing::runFrames(10);
    ok &= shots.shoot(*scene, "loading_veil");
    layer->hideLoading();

    // The lobby goes before main returns, while the flag captured by its link is still alive.
    hall->leaveHall();
    hall->cleanLayer();
    return ok ? 0 : 1;
}
