/*
 * Gives lobby tests a running scene whose outside effects can be read back as names, task numbers
 * and command strings. SetUp points storage at a temporary folder, signs a user in, loads the desk
 * limits and, if recordLinks is still true, swaps the lobby's links for recorders before the scene
 * starts. A test then enters the lobby, taps nodes and reads the recorder, the host or the gateway
 * queue. The managers are reached through getInstance and so share state with other code in the
 * process, which is why the queue and the engine are reset on both sides of a test.
 */
#pragma once
// The lobby on a running scene: a signed-in user with chips, the desk
// configurations of the six casinos (and their fast and five-seat kinds),
// every lobby link recording its calls, the gateway's commands held for
// reading back, a recording host and a manual clock. Frames are stepped.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "account/User.h"
#include "account/UserModel.h"
#include "app/AudioManager.h"
#include "app/GameLayerManager.h"
#include "app/NotificationDialog.h"
#include "app/RUtils.h"
#include "app/UITouchEventDispatcher.h"
#include "common/NamedLink.h"
#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/testing/FrameStepper.h"
#include "host/HostBridge.h"
#include "lobby/DeskConfigManager.h"
#include "lobby/HallLayer.h"
#include "lobby/HallLinks.h"
#include "lobby/HallManager.h"
#include "net/gateway/RequestController.h"
#include "storage/LocalDataManager.h"
#include "support/TempDir.h"
#include "unit/host/RecordingHost.h"

namespace lobby_test {

// Sets every link of the lobby to one that records its name and answers
// from a table (false / 0 by default).
class RecordingLinks {
public:
    // The recorders installed here capture this object, so it has to stay alive for as long as the
    // lobby may call a link.
    void install(HallLinks& l) {
        record(l.slideToChampionship);
        record(l.slideToPrivate);
        record(l.slideToShop);
        record(l.showChampionshipBtn);
        record(l.championshipStart);
        record(l.championshipEnd);
        record(l.showSNGBuyinDialog);
        record(l.joinSNG);
        record(l.showSNGResultDialog);
        record(l.showSlotDialog);
        record(l.slotDialogVisible);
        record(l.clearSlotDialog);
        record(l.slotHasFree);
        record(l.showLotteryDialog);
        record(l.lotteryDialogVisible);
        record(l.clearLotteryDialog);
        record(l.showLotteryStoreDialog);
        record(l.refreshSocialLists);
        record(l.hasNewGift);
        record(l.markMessagesForUpdate);
        record(l.hasNewMsg);
        record(l.showSocialDialog);
        record(l.socialDialogVisible);
        record(l.socialShowsMessageTab);
        record(l.socialShowsGiftTab);
        record(l.refreshSocialDialog);
        record(l.hasFriendRequest);
        record(l.addFriendDialogVisible);
        record(l.showAddFriendDialog);
        record(l.hasPrivateInvitation);
        record(l.inviteDialogVisible);
        record(l.showInviteDialog);
        record(l.refreshMissions);
        record(l.missionUpdate);
        record(l.takeMissionFinished);
        record(l.takeNewMission);
        record(l.showMissionDialog);
        record(l.missionDialogVisible);
        record(l.refreshMissionDialog);
        record(l.autoShowUpdate);
        record(l.autoShowLeaveHall);
        record(l.addAutoShowTask);
        record(l.postersUpdate);
        record(l.specialOfferRunning);
        record(l.loginRewardDialogVisible);
        record(l.dailyOfferDialogVisible);
        record(l.bankruptcyDialogVisible);
        record(l.hideBankruptcyDialog);
        record(l.showAvatarDialog);
        record(l.showNameDialog);
        record(l.showSettingsDialog);
        record(l.showExchangeCodeDialog);
        record(l.showPromotionDialog);
        record(l.showMonthlyCardDialog);
        record(l.showGiftPackDialog);
        record(l.showDailyOfferDialog);
        record(l.applySettings);
        record(l.loginSuccess);
        record(l.loginFailed);
        record(l.logoutFailed);
        record(l.iconUploadSuccess);
        record(l.iconUploadFail);
        record(l.clearGameData);
        // Replaces the generic recorder given to this link above, because that one discards its
        // arguments and the task number has to be kept. The name is written out here, so count and
        // take see the call like the others.
        l.addAutoShowTask = [this](int task) {
            calls.push_back("HallAutoShowManager::addTask");
            autoShowTasks.push_back(task);
        };
    }

    // Names called since the last take, in order.
    std::vector<std::string> take() { return std::exchange(calls, {}); }
    // Counts only calls made since the last take, which leaves the list empty.
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& c : calls) n += c == name ? 1 : 0;
        return n;
    }

    std::vector<std::string> calls;
    // Task numbers in call order. Emptying the calls with take does not empty this list, so it
    // covers the whole test.
    std::vector<int> autoShowTasks;
    // Keyed by the link's own name and looked up at call time, so a test may set or change an
    // answer after install.
    std::map<std::string, int64_t> answers;

private:
    // The result and argument types are deduced from the link's signature, so one template serves
    // links of different shapes. A result type must be default constructible and convertible from
    // int64_t.
    template <class R, class... A>
    void record(NamedLink<R(A...)>& link) {
        const std::string name = link.name();
        // The name is copied into the lambda, which therefore doesn't need to read the link again
        // when it is called.
        link = [this, name](A... args) -> R {
            calls.push_back(name);
            ((void)args, ...);
            // A link returning void must not reach the conversion, so that branch is dropped at
            // compile time. For a bool link a stored 1 becomes true, and a name without an entry
            // yields false.
            if constexpr (!std::is_void_v<R>) {
                auto it = answers.find(name);
                return it == answers.end() ? R{} : static_cast<R>(it->second);
            }
        };
    }
};

class LobbyFixture : public ::testing::Test {
protected:
    static constexpr int64_t kUid = 8101;
    // Minimum buy-ins of the six casinos, normal nine seats.
    static constexpr int64_t kMin[6] = {400, 4'000, 40'000, 400'000, 4'000'000, 40'000'000};

    void SetUp() override {
        engine::testing::resetEngine();
        // The folder has to be set before the settings are reloaded and the local data is
        // initialised, so that both work on this test's own directory.
        engine::FileUtils::getInstance()->setWritablePath(dir.path());
        engine::Settings::getInstance()->reload();
        LocalDataManager::getInstance()->commonDataInit();
        HostBridge::setHost(host);
        RUtils::getInstance()->init();
        AudioManager::getInstance()->init();
        RequestController::getInstance()->clear();

        UserModel::getInstance()->initUser();
        user()->userLoginSuccess(kUid, 77);
        // With 20,000 chips the user can meet the minimum of the first two casinos (400 and 4,000)
        // but not the 40,000 of the third, so tests have desks on both sides of the limit.
        user()->setUserMoney(20'000);
        DeskConfigManager* desks = DeskConfigManager::getInstance();
        desks->init();
        // Adds 24 desks. The id is 10001 plus the kind plus the casino index, so kind 200 and
        // index 2 give 10203 with limits of 40,000 and 400,000. The four kinds of one casino share
        // the same limits.
        for (int i = 0; i < 6; ++i) {
            for (int32_t kind : {0, 100, 200, 300})
                desks->addDeskConfig(new DeskConfig(10001 + kind + i, kMin[i], kMin[i] * 10, 0.05f, 0));
        }
        if (recordLinks) links.install(HallLinks::get());

        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        engine::testing::runFrames(1);
        UITouchEventDispatcher::getInstance()->registerTouch();
    }

    // The touch dispatcher is unregistered while the engine is still set up, and the writable path
    // is cleared last because the temporary folder belongs to the fixture.
    void TearDown() override {
        RequestController::getInstance()->clear();
        UITouchEventDispatcher::getInstance()->unregisterTouch();
        HostBridge::setHost(nullptr);
        engine::testing::resetEngine();
        engine::FileUtils::getInstance()->setWritablePath({});
    }

    // Builds the lobby layer and puts it on the scene, as a switch would.
    HallLayer* enterLobby() {
        engine::Layer* layer = hall()->getLayer();
        // The raw pointer is wrapped in a RefPtr so that the scene holds its own reference to the
        // layer.
        scene->addChild(engine::RefPtr<engine::Node>(layer));
        engine::testing::runFrames(1);
        return hall()->getHallLayer();
    }
    // Takes it off again, as the end of a switch away does.
    void leaveLobby() {
        hall()->leaveHall();
        // The layer has to be fetched before cleanLayer is called. The null test lets this run
        // when the manager has no layer.
        if (HallLayer* layer = hall()->getHallLayer()) layer->removeFromParent();
        hall()->cleanLayer();
        engine::testing::runFrames(1);
    }

    static HallManager* hall() { return HallManager::getInstance(); }
    static User* user() { return UserModel::getInstance()->getUser(); }
    static HallLayer* layer() { return hall()->getHallLayer(); }
    // Goes through the layer without a null test, so enterLobby must have been called first.
    static NotificationDialog* notice() { return layer()->getNotification(); }

    // A tap through the engine's touch path at a node's centre, then a frame.
    static void tap(const engine::Node* node, int id = 1) {
        // The centre is half the size in the node's own coordinates: a node of 100 by 40 is tapped
        // at (50, 20), converted to world space.
        const engine::Size size = node->getContentSize();
        tapAt(node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)), id);
    }
    static void tapAt(engine::Vec2 at, int id = 1) {
        auto* director = engine::Director::getInstance();
        // Both halves of the tap use the same id and position, with no frame between them, so it
        // is not seen as a drag.
        director->injectTouchBegan(id, at);
        director->injectTouchEnded(id, at);
        engine::testing::runFrames(1);
    }

    // The first queued gateway command as "Class.function[args]", or "".
    static std::string frontCommand() {
        const Command* c = RequestController::getInstance()->frontCommand();
        if (!c) return {};
        // The brackets come from the dump of the argument array itself, so a command without
        // arguments ends in [].
        return c->getClassName() + "." + c->getMethod() + c->getArguments().dump();
    }

    // Read once in SetUp. A derived fixture that wants the real links must clear it before this
    // SetUp runs.
    bool recordLinks = true;
    RecordingLinks links;
    testsupport::TempDir dir;
    std::shared_ptr<testing_support::RecordingHost> host = std::make_shared<testing_support::RecordingHost>();
    engine::ManualClock clock{1'700'000'000'000, 10'000'000'000};
    // Declared after clock so that it is destroyed first and never refers to a clock that is gone.
    // Both exist before SetUp runs.
    engine::ScopedClock scopedClock{clock};
    engine::RefPtr<engine::Scene> scene;
};

}  // namespace lobby_test
