// Draws the tournaments headless into PNGs and prints each PNG's path: the
// championship screen before, during (join and play) and after, both rank
// list looks with a three-digit rank, the rules with ten scores, the reward,
// score and notice dialogs, the sit-and-go chooser (affordable and not), the
// results of places 1 to 4 and the lobby's championship cell with each badge.
//
//   tournament-shots [--out DIR] [--scale S]
#include <cstdio>
#include <string>

#include <ctime>
#include <memory>

#include "ShotSupport.h"
#include "host/HostBridge.h"
#include "host/HostPlatform.h"
#include "app/NotificationDialog.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/TableView.h"
#include "engine/testing/FrameStepper.h"
#include "lobby/DeskConfigManager.h"
#include "lobby/DeskList.h"
#include "lobby/HallLayer.h"
#include "lobby/HallManager.h"
#include "net/gateway/RequestController.h"
#include "table/MainGameManager.h"
#include "tournaments/ChampionShipLayer.h"
#include "tournaments/ChampionshipDialogs.h"
#include "tournaments/ChampionshipManager.h"
#include "tournaments/SNGDialogs.h"
#include "tournaments/TournamentWiring.h"

namespace {

void usage() { std::fprintf(stderr, "usage: tournament-shots [--out DIR] [--scale S]\n"); }

// Every schedule in this tool is an offset from this fixed second, and main() hands the same value
// to RequestController as the server time, so a championship's phase does not depend on the day of
// the run.
constexpr int32_t kNow = 1'767'000'000;

// The host's date texts (the rules show the schedule), in UTC.
class DateHost : public HostPlatform {
public:
    // Answers a single method by name and returns nullopt for the rest. arg has to begin with
    // decimal seconds since the epoch, because std::stoll throws when it finds no number.
    std::optional<std::string> invoke(std::string_view, std::string_view method, std::string_view arg) override {
        if (method != "getDateFormatNormal") return std::nullopt;
        const std::time_t t = static_cast<std::time_t>(std::stoll(std::string(arg)));
        std::tm tm{};
        // UTC keeps the drawn dates the same on every machine; local time would make the pictures
        // depend on its time zone.
        gmtime_r(&t, &tm);
        // The pattern gives 16 characters for a four-digit year, 17 with the terminator, so 32
        // leaves room.
        char out[32];
        std::strftime(out, sizeof out, "%d/%m/%Y %H:%M", &tm);
        return std::string(out);
    }
};

// startIn and endIn are seconds relative to kNow, and a negative value lies in the past:
// config(-3600, 7200) began an hour ago and has two hours left. The array is positional, so an
// entry put in or taken out shifts the meaning of those after it.
JSONNode config(int startIn, int endIn) {
    JSONNode scores = JSONNode::array({1000, 600, 400, 300, 200, 150, 100, 80, 60, 40});
    // These triples agree with the amounts in results(): index 0 gets 5,000,000, indexes 1 to 2
    // get 2,000,000 and indexes 3 to 9 get 250,000. Change both places together, or the rewards
    // and the rank list contradict each other.
    JSONNode rewards = JSONNode::array({JSONNode::array({0, 0, 5'000'000}), JSONNode::array({1, 2, 2'000'000}),
                                        JSONNode::array({3, 9, 250'000})});
    return JSONNode::array({1, 0, kNow + startIn, kNow + endIn, "", JSONNode::array({13001, 10000, 1000}), scores, 0,
                            kNow + endIn, 3600, 50000, 3, rewards, 0});
}

// counted sets the flag in the third entry and also decides whether the ten leading rows carry
// their rewards or 0. reward travels in its own array, apart from the rows.
JSONNode results(bool counted, int64_t reward) {
    const char* names[] = {"สมชาย มั่งมีศรีสุข", "Valentina Rosalind-Montgomery", "นภัสสร", "Kenji", "ปิยะพงษ์",
                           "Ana", "ธนากร ใจดี", "Lukas", "มาลี", "Ole"};
    JSONNode list = JSONNode::array();
    for (int i = 0; i < 10; ++i) {
        const int64_t r = i == 0 ? 5'000'000 : i < 3 ? 2'000'000 : 250'000;
        // The scores fall by 700 a row, from 9000 at index 0 to 2700 at index 9, so the list is
        // already in rank order. i % 6 cycles the picture numbers 0 to 5.
        list.push_back(JSONNode::array({1000 + i, names[i], std::to_string(i % 6), i, 9000 - i * 700,
                                        counted ? r : 0, ""}));
    }
    // The player's own row jumps from index 9 to 122, which supplies the three-digit rank. Its 122
    // and 120 repeat the first two entries of the answer returned below.
    list.push_back(JSONNode::array({7004, "สมศักดิ์ ใจดี", "3", 122, 120, 0, ""}));
    return JSONNode::array({122, 120, counted ? 1 : 0, JSONNode::array({reward, 0}), list, 0, 2});
}

}  // namespace

// Returns 2 for bad options, 1 if a picture failed and 0 otherwise. ok is gathered with &=, so one
// failed picture does not keep the later ones from being drawn.
int main(int argc, char** argv) {
    shot::Options options;
    if (!shot::parseOptions(argc, argv, "tournament-shots", options)) {
        usage();
        return 2;
    }
    const std::string data = shot::prepareFolders(options.dir);
    User* user = shot::preparePlayer(data);
    shot::addFirstStakeDesk();
    DeskConfigManager* desks = DeskConfigManager::getInstance();
    desks->addDeskConfig(new DeskConfig(12001, 1000, 1000, 0.f, 100));
    desks->addDeskConfig(new DeskConfig(12002, 100000, 100000, 0.f, 10000));
    desks->addDeskConfig(new DeskConfig(12003, 5'000'000, 5'000'000, 0.f, 500'000));
    tournament_wiring::wire();
    HostBridge::setHost(std::make_shared<DateHost>());
    // Set before the first schedule is loaded, since config() counts its start and end from this
    // same second.
    RequestController::getInstance()->setServerTime(kNow);

    ChampionshipManager* tour = ChampionshipManager::getInstance();
    UserModel* model = UserModel::getInstance();
    shot::Shooter shots("tournament-shots", options.dir, options.scale, 0.5f);
    bool ok = true;
    auto* director = engine::Director::getInstance();
    engine::RefPtr<engine::Scene> scene;
    // scene is captured by reference and replaced on each call, so every later shoot(*scene) draws
    // the layer handed in last.
    auto onScene = [&](engine::Layer* layer) {
        scene = engine::Scene::create();
        scene->addChild(engine::RefPtr<engine::Node>(layer));
        director->runWithScene(scene);
        engine::testing::runFrames(2);
    };
    // Leaves and cleans the former championship layer before asking for one again, so each phase
    // starts on a new screen. Callers must take the returned pointer in place of the one they
    // held.
    auto freshScreen = [&] {
        tour->leaveChampionship();
        tour->cleanLayer();
        onScene(tour->getLayer());
        return tour->getChampionshipLayer();
    };

    // --- the screen's states ---------------------------------------------------------
    model->responseLoadChampionshipCfg(config(2 * 3600 + 125, 26 * 3600));
    model->responseLoadChampionshipResult(results(false, 0));
    // The schedule and ranks are loaded before the screen is made. The start is 2 * 3600 + 125 =
    // 7325 seconds away, which is 2 hours, 2 minutes and 5 seconds.
    ChampionShipLayer* screen = freshScreen();
    ok &= shots.shoot(*scene, "championship_not_started");
    screen->showTab(1);
    ok &= shots.shoot(*scene, "championship_ranks_counting");

    // Running since an hour ago, with 50 hours and 7 minutes left, or 2 days, 2 hours and 7
    // minutes.
    model->responseLoadChampionshipCfg(config(-3600, 50 * 3600 + 7 * 60));
    model->responseLoadChampionshipResult(results(false, 0));
    screen = freshScreen();
    ok &= shots.shoot(*scene, "championship_join");
    screen->showTab(1);
    ok &= shots.shoot(*scene, "championship_ranks_live");
    auto toEnd = [&] {
        // Looked up on every call, because the lambda is used again after freshScreen() has
        // replaced the screen.
        engine::TableView* table = tour->getChampionshipLayer()->getRankTab()->getTableView();
        table->setContentOffset(table->maxContainerOffset());
        engine::testing::runFrames(1);
    };
    toEnd();
    ok &= shots.shoot(*scene, "championship_ranks_live_end");
    screen->showTab(0);
    // Lowered for this one picture. The balance goes back up before the play picture, and the
    // lobby's chooser further down relies on the higher amount too.
    user->setUserMoney(20'000);
    engine::testing::runFrames(2);
    ok &= shots.shoot(*scene, "championship_join_disabled");
    user->setUserMoney(1'234'567);
    // Uses the same 122 and 120 as results(), so the player's standing matches the row in the rank
    // list.
    tour->setChampionshipUserInfo(122, 120, 0, 2, 3125);
    engine::testing::runFrames(2);
    ok &= shots.shoot(*scene, "championship_play");

    screen->showHelp();
    ok &= shots.shoot(*scene, "championship_rules");
    screen->getHelpDialog()->hide();
    // Half a second for the closing dialog to go away, so that it does not show in the next
    // picture.
    engine::testing::advance(0.5f);
    // The same call brings up the score dialog here, on the championship screen, and the
    // SNGResDialog in the lobby loop at the end.
    MainGameManager::getInstance()->sngResultReceived(2, 0);
    engine::testing::runFrames(1);
    ok &= shots.shoot(*scene, "championship_score");
    screen->getScoreDialog()->hide();
    engine::testing::advance(0.5f);
    tour->addNotification(ChampionshipManager::NOTIFY_TOUR_OVER);
    engine::testing::runFrames(1);
    ok &= shots.shoot(*scene, "championship_notice_over");
    screen->getNotification()->hide();

    // Began 26 hours ago and ended 60 seconds ago, while the results are still uncounted: the
    // state between the end and the rewards.
    model->responseLoadChampionshipCfg(config(-26 * 3600, -60));
    model->responseLoadChampionshipResult(results(false, 0));
    screen = freshScreen();
    ok &= shots.shoot(*scene, "championship_over_counting");
    // The counted results arrive while the screen is open, and this brings up the reward dialog.
    // It has to be hidden before the plain counted screen can be drawn.
    model->responseLoadChampionshipResult(results(true, 250'000));
    engine::testing::runFrames(1);
    ok &= shots.shoot(*scene, "championship_reward");
    screen->getRewardDialog()->hide();
    engine::testing::advance(0.5f);
    ok &= shots.shoot(*scene, "championship_over_counted");
    screen->showTab(1);
    engine::testing::runFrames(1);
    ok &= shots.shoot(*scene, "championship_ranks_counted");
    toEnd();
    ok &= shots.shoot(*scene, "championship_ranks_counted_end");
    tour->leaveChampionship();
    tour->cleanLayer();

    // --- the lobby: the cell's badges, the chooser, the results ---------------------------
    HallManager* hall = HallManager::getInstance();
    onScene(hall->getLayer());
    HallLayer* lobby = hall->getHallLayer();
    // From here the lobby stays up and only the schedule changes: an hour before the start, then a
    // minute into play, then a minute after the end.
    model->responseLoadChampionshipCfg(config(3600, 7200));
    lobby->getDeskList()->updateDeskList();
    engine::testing::runFrames(2);
    ok &= shots.shoot(*scene, "lobby_cell_start_soon");
    model->responseLoadChampionshipCfg(config(-60, 7200));
    engine::testing::runFrames(2);
    ok &= shots.shoot(*scene, "lobby_cell_in_play");
    model->responseLoadChampionshipCfg(config(-7200, -60));
    engine::testing::runFrames(2);
    ok &= shots.shoot(*scene, "lobby_cell_over");

    hall->showSNGBuyinDialog();
    SNGBuyinDialog* chooser = SNGBuyinDialog::of(lobby);
    // The balance was last set to 1,234,567, so 0.4 lands on a stake the player can pay and 0.9 on
    // one he cannot.
    chooser->changeViewByPercent(0.4f);
    ok &= shots.shoot(*scene, "sng_chooser_affordable");
    chooser->changeViewByPercent(0.9f);
    ok &= shots.shoot(*scene, "sng_chooser_not_affordable");
    chooser->hide();
    engine::testing::advance(0.5f);

    // Indexed by place - 1. The amounts share 9,000,000 as 50, 30 and 20 percent, and fourth place
    // gets nothing. All of them fit the int32_t the call below takes.
    const int64_t bonuses[] = {4'500'000, 2'700'000, 1'800'000, 0};
    for (int place = 1; place <= 4; ++place) {
        MainGameManager::getInstance()->sngResultReceived(place, static_cast<int32_t>(bonuses[place - 1]));
        engine::testing::runFrames(1);
        ok &= shots.shoot(*scene, "sng_result_" + std::to_string(place));
        // Each result is closed before the next place is reported, so no two result dialogs
        // overlap in a picture.
        SNGResDialog::of(lobby, 20)->hide();
        engine::testing::advance(0.5f);
    }
    return ok ? 0 : 1;
}
