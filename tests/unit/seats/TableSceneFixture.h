#pragma once
// A running scene with a touchable table layer holding the nine seats and the
// betting controls, a signed-in user, requests held for reading back, a
// recording audio engine and host, and a manual clock. The hand flow's view
// calls go to `views`, which records the information bar and forwards the
// countdown and betting calls to the real controllers.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "account/User.h"
#include "account/UserModel.h"
#include "app/AudioManager.h"
#include "app/RUtils.h"
#include "app/UILayer.h"
#include "app/UITouchEventDispatcher.h"
#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/testing/FrameStepper.h"
#include "host/HostBridge.h"
#include "net/table/RequestResponseManager.h"
#include "storage/LocalDataManager.h"
#include "table/BetController.h"
#include "table/MainGameManager.h"
#include "table/Player.h"
#include "table/PlayerManager.h"
#include "table/TableViews.h"
#include "support/TempDir.h"
#include "unit/host/RecordingHost.h"
#include "unit/seats/SentBet.h"

namespace seats_test {

class RecordingViews : public TableViews {
public:
    struct InfoBar {
        std::string text;
        engine::Color3B colour;
        float seconds = 0;
    };
    void showInfoBar(const std::string& text, engine::Color3B colour, float seconds) override {
        infoBars.push_back({text, colour, seconds});
    }
    void stopCurPlayerCountDown() override { PlayerManager::getInstance()->stopCurPlayerCountDown(); }
    void showBetBtnsWaiting() override {
        BetController::getInstance()->showBetBtns();
        BetController::getInstance()->showBetBtnsWaiting();
    }
    std::vector<InfoBar> infoBars;
};

class TableSceneFixture : public ::testing::Test {
protected:
    static constexpr int64_t kLocalUid = 7001;
    static constexpr int32_t kDeskNum = 31;
    static constexpr int32_t kHand = 412;
    static constexpr int32_t kRound = 2;

    void SetUp() override {
        engine::testing::resetEngine();
        engine::FileUtils::getInstance()->setWritablePath(dir.path());
        engine::Settings::getInstance()->reload();
        LocalDataManager::getInstance()->commonDataInit();
        HostBridge::setHost(host);
        RUtils::getInstance()->init();
        AudioManager::getInstance()->init();
        engine::AudioEngine::getInstance()->clearCalls();

        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        engine::testing::runFrames(1);
        UITouchEventDispatcher::getInstance()->registerTouch();

        UserModel::getInstance()->initUser();
        UserModel::getInstance()->getUser()->userLoginSuccess(kLocalUid, 5);
        rrm()->holdRequests(true);
        game()->setTableViews(&views);
        game()->setDeskNum(kDeskNum);
        game()->setCurHand(kHand);
        game()->setCurRound(kRound);
        game()->setSmallBlind(10);
        game()->setCountDownTime(10000);
        game()->checkGameMode(10001);

        table = UILayer::create();
        table->setNeedTouchChildren(true);
        scene->addChild(table);
        seats()->initPlayers(table.get());
        bets()->initBetBtns(table.get());
        engine::testing::runFrames(1);
    }

    void TearDown() override {
        bets()->quit();
        seats()->quit();
        takeBets();
        rrm()->holdRequests(false);
        game()->setTableViews(nullptr);
        UITouchEventDispatcher::getInstance()->unregisterTouch();
        HostBridge::setHost(nullptr);
        engine::testing::resetEngine();
        engine::FileUtils::getInstance()->setWritablePath({});
    }

    static MainGameManager* game() { return MainGameManager::getInstance(); }
    static PlayerManager* seats() { return PlayerManager::getInstance(); }
    static BetController* bets() { return BetController::getInstance(); }
    static RequestResponseManager* rrm() { return RequestResponseManager::getInstance(); }
    static Player* record(int index) { return seats()->getPlayerData(index); }

    // Seats a player at a place with a stack, round chips and state.
    static void sit(int index, int64_t handChip, int64_t roundChip, int32_t state) {
        Player* p = record(index);
        p->setDataInGame(index == 4 ? kLocalUid : 9000 + index, index, handChip, state, roundChip);
        p->setPlayerInDesk(true);
    }

    // The desk as the local player sees it when a countdown starts.
    static void desk(int64_t curRoundChip, int64_t minRaise, bool canRaise, int32_t deskState = 2) {
        game()->setCurRoundChip(curRoundChip);
        game()->setMinRaise(minRaise);
        game()->setCanRaise(canRaise);
        game()->setDeskState(deskState);
    }

    // Every action sent since the last call, in order.
    std::vector<SentBet> takeBets() { return takeSentBets(rrm()->getRequestQueue()); }

    static SentBet sent(int32_t type, int64_t chip) { return {kDeskNum, kHand, kRound, type, chip}; }

    // How many times an effect was started.
    static int plays(int sound) {
        const Sound* s = AudioManager::getInstance()->getSound(sound);
        int n = 0;
        for (const auto& call : engine::AudioEngine::getInstance()->calls()) {
            n += call.op == engine::AudioEngine::Op::PlayEffect && s && call.path == s->getPath() ? 1 : 0;
        }
        return n;
    }

    // A tap through the engine's touch path at a node's centre.
    static void tap(engine::Node* node, int id = 1) {
        const engine::Size size = node->getContentSize();
        const engine::Vec2 at = node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        auto* director = engine::Director::getInstance();
        director->injectTouchBegan(id, at);
        director->injectTouchEnded(id, at);
        engine::testing::runFrames(1);
    }

    testsupport::TempDir dir;
    std::shared_ptr<testing_support::RecordingHost> host = std::make_shared<testing_support::RecordingHost>();
    // Far from 0, so the audio repeat check never hides a first play.
    engine::ManualClock clock{1'700'000'000'000, 10'000'000'000};
    engine::ScopedClock scopedClock{clock};
    RecordingViews views;
    engine::RefPtr<engine::Scene> scene;
    engine::RefPtr<UILayer> table;
};

}  // namespace seats_test
