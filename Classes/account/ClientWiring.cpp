#include "account/ClientWiring.h"

#include "account/AccountLinks.h"
#include "account/CoverManager.h"
#include "account/User.h"
#include "account/UserModel.h"
#include "app/AbstractLayer.h"
#include "app/GameLayerManager.h"
#include "app/LayerSwitchData.h"
#include "app/LogoLayer.h"
#include "app/NotificationDialog.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "lobby/DeskConfigManager.h"
#include "lobby/HallManager.h"
#include "net/gateway/GatewayLinks.h"
#include "net/gateway/RequestController.h"
#include "rewards/ChargeIdsConfig.h"
#include "rewards/MissionManager.h"
#include "rewards/RewardWiring.h"
#include "rewards/ShopManager.h"
#include "rewards/SpecialOfferManager.h"
#include "table/GameModel.h"
#include "table/MainGameManager.h"
#include "table/MainGameViews.h"
#include "table/PlayerManager.h"
#include "table/TableLinks.h"

namespace {

// The table's calls into the lobby and the user record.
class ClientTableLinks : public TableLinks {
public:
    void slideToHall(GameLayerSwitchObserver* from, int animationType) override {
        HallManager::getInstance()->slideToHall(from, animationType);
    }
    void setQuitMoneyLoaded(bool loaded) override { HallManager::getInstance()->setQuitMoneyLoaded(loaded); }
    void addHallNotification(int id) override { HallManager::getInstance()->addNotification(id); }
    void loadUserInfoAfterGame() override { UserModel::getInstance()->loadUserInfoAfterGame(); }
    void slideToShop(GameLayerSwitchObserver* from, int animationType) override {
        ShopManager::getInstance()->slideToShop(from, animationType);
    }
    void randomSpecialOffer() override { SpecialOfferManager::getInstance()->randomSpecialOffer(); }
    bool isFestivalRunning() override { return MissionManager::getInstance()->isFestivalRunning(); }
    std::optional<DeskConfigValues> getDeskConfig(int32_t deskType) override {
        const DeskConfig* c = DeskConfigManager::getInstance()->getDeskConfig(deskType);
        if (!c) return std::nullopt;
        return DeskConfigValues{c->getMinBuyIn(), c->getMaxBuyIn()};
    }
};

AbstractLayer* tableLayer() {
    return dynamic_cast<AbstractLayer*>(MainGameManager::getInstance()->getTableLayer());
}

int gatewayPumpTarget;

}  // namespace

void ClientWiring::wire(const Options& options) {
    LogoLayer::setCoverObserver(CoverManager::getInstance());
    AbstractLayer::globalActions().restartWithCover = [] { CoverManager::getInstance()->restartWithCover(); };

    AccountLinks& a = AccountLinks::get();
    a.hallScreen = [] { return static_cast<GameLayerSwitchObserver*>(HallManager::getInstance()); };
    a.leaveHall = [] { HallManager::getInstance()->leaveHall(); };
    a.clearHallGameData = [] { HallManager::getInstance()->clearGameData(); };
    a.quitMoneyLoaded = [] { HallManager::getInstance()->setQuitMoneyLoaded(true); };
    a.suggestUpdate = [] { HallManager::getInstance()->addNotification(HallManager::NOTIFY_SUGGEST_UPDATE); };
    a.startMainGame = [](GameLayerSwitchObserver* from) { MainGameManager::getInstance()->startMainGame(from); };
    a.leaveMainGame = [] { MainGameManager::getInstance()->clearData(); };

    static ClientTableLinks tableLinks;
    MainGameManager::getInstance()->setTableLinks(&tableLinks);
    MainGameManager::getInstance()->setTableViews(MainGameViews::getInstance());

    GameModel::Links& g = GameModel::links();
    g.tableLayerExists = [] { return MainGameManager::getInstance()->hasTableScene(); };
    g.showLoading = [] {
        if (AbstractLayer* layer = tableLayer()) layer->showLoading();
    };
    g.hideLoading = [] {
        if (AbstractLayer* layer = tableLayer()) layer->hideLoading();
    };
    g.norExit = [] { MainGameManager::getInstance()->norExit(); };
    g.showNotEnoughMoney = [] {
        AbstractLayer* layer = tableLayer();
        if (!layer) return;
        layer->getNotification()->setStyleMoneyNotEnough([] { MainGameManager::getInstance()->mainToShop(); });
        layer->getNotification()->show();
    };
    PlayerManager::getInstance()->setProfileLoader(
        [](const std::vector<std::string>& uids) { UserModel::getInstance()->loadPlayerData(uids); });

    reward_wiring::wire();
    ChargeIdsConfig::getInstance()->initChargeIdData();

    GatewayLinks gateway = GatewayLinks::defaults();
    gateway.clientType = [] { return std::max(0, ChargeIdsConfig::getInstance()->getClientType()); };
    RequestController::getInstance()->setLinks(gateway);
    if (options.pumpGateway) {
        engine::Director::getInstance()->getScheduler()->scheduleUpdate(
            [](float) {
                RequestController* gateway = RequestController::getInstance();
                gateway->handleResponsesInGLThread();
                gateway->sendCommandsAsync();
            },
            &gatewayPumpTarget, 0, false);
    }
}

void ClientWiring::unwire() { engine::Director::getInstance()->getScheduler()->unscheduleUpdate(&gatewayPumpTarget); }
