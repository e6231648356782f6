#pragma once
// The lobby fixture with the tournaments wired for real: a championship
// configured around a manual server clock, the sit-and-go levels' desk
// configurations, and helpers that hand replies to the models as the
// gateway would.
#include <gtest/gtest.h>

#include "app/UIButton.h"
#include "common/ServerInterfaces.h"
#include "engine/Label.h"
#include "table/GameModel.h"
#include "table/MainGameManager.h"
#include "tournaments/ChampionShipLayer.h"
#include "tournaments/ChampionshipDialogs.h"
#include "tournaments/ChampionshipManager.h"
#include "tournaments/TournamentWiring.h"
#include "unit/lobby/LobbyFixture.h"

namespace tour_test {

class TournamentFixture : public lobby_test::LobbyFixture {
protected:
    static constexpr int32_t kNow = 1'750'000'000;
    static constexpr int32_t kDeskType = 13001;

    void SetUp() override {
        LobbyFixture::SetUp();
        tournament_wiring::wire();
        RequestController::getInstance()->setServerTime(kNow);
    }
    void TearDown() override {
        if (tour()->getChampionshipLayer()) leaveScreen();
        tour()->reset();
        LobbyFixture::TearDown();
    }

    static ChampionshipManager* tour() { return ChampionshipManager::getInstance(); }
    static int32_t now() { return RequestController::getInstance()->getServerTime(); }
    // Moves the server clock (and the frames' clock with it) without running frames.
    void advanceClock(int64_t seconds) { clock.advanceMillis(seconds * 1000); }

    // The configuration reply: start and end relative to now.
    static JSONNode cfgReply(int state, int startIn, int endIn, int posterTime = 0) {
        return JSONNode::parse(R"([)" + std::to_string(state) + R"(, 0, )" + std::to_string(kNow + startIn) + ", " +
                               std::to_string(kNow + endIn) +
                               R"(, "http://pictures.test/tour.png", [13001, 1000, 100], [100, 60, 30], 0, )" +
                               std::to_string(posterTime) +
                               R"(, 3600, 500, 3, [[0, 0, 50000], [1, 2, 20000], [3, 9, 1000]], 7])");
    }
    static void cfg(const JSONNode& reply) {
        UserModel::getInstance()->processResult(ServerInterfaces::Functions::FUNCTION_LOAD_TOURNAMENT_CFG, reply,
                                                nullptr);
    }
    static void result(const JSONNode& reply) {
        UserModel::getInstance()->processResult(ServerInterfaces::Functions::FUNCTION_LOAD_TOURNAMENT_RESULT, reply,
                                                nullptr);
    }
    static void ticketReply(const JSONNode& reply) {
        GameModel::getInstance()->processResult(ServerInterfaces::Functions::FUNCTION_BUY_TICKET, reply, nullptr);
    }
    // A running championship (started a minute ago, an hour left).
    static void configureRunning() { cfg(cfgReply(1, -60, 3600)); }

    // Builds the screen and puts it on the scene, as the switch does.
    ChampionShipLayer* enterScreen() {
        engine::Layer* layer = tour()->getLayer();
        scene->addChild(engine::RefPtr<engine::Node>(layer));
        engine::testing::runFrames(1);
        return tour()->getChampionshipLayer();
    }
    void leaveScreen() {
        tour()->leaveChampionship();
        if (ChampionShipLayer* l = tour()->getChampionshipLayer()) l->removeFromParent();
        tour()->cleanLayer();
        engine::testing::runFrames(1);
    }
    static ChampionShipLayer* screen() { return tour()->getChampionshipLayer(); }
    static ChampionshipInfoTab* info() { return screen()->getInfoTab(); }

    // Queued gateway commands' function names, first out first.
    static std::vector<std::string> queuedFunctions() {
        std::vector<std::string> out;
        for (const Command* c : RequestController::getInstance()->queuedCommandList()) out.push_back(c->getMethod());
        return out;
    }
    static int countQueued(const std::string& function) {
        int n = 0;
        for (const std::string& f : queuedFunctions()) n += f == function ? 1 : 0;
        return n;
    }
};

}  // namespace tour_test
