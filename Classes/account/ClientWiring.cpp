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
#include "lobby/DeskConfigManager.h"
#include "lobby/HallLayer.h"
#include "lobby/HallLinks.h"
#include "lobby/HallManager.h"
#include "minigames/lottery/LotteryManager.h"
#include "minigames/slot/SlotManager.h"
#include "net/gateway/GatewayLinks.h"
#include "net/gateway/RequestController.h"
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
    std::optional<DeskConfigValues> getDeskConfig(int32_t deskType) override {
        const DeskConfig* c = DeskConfigManager::getInstance()->getDeskConfig(deskType);
        if (!c) return std::nullopt;
        return DeskConfigValues{c->getMinBuyIn(), c->getMaxBuyIn()};
    }
};

AbstractLayer* tableLayer() {
    return dynamic_cast<AbstractLayer*>(MainGameManager::getInstance()->getTableLayer());
}

}  // namespace

void ClientWiring::wire() {
    LogoLayer::setCoverObserver(CoverManager::getInstance());
    AbstractLayer::globalActions().restartWithCover = [] { CoverManager::getInstance()->restartWithCover(); };

    AccountLinks& a = AccountLinks::get();
    a.hallScreen = [] { return static_cast<GameLayerSwitchObserver*>(HallManager::getInstance()); };
    a.leaveHall = [] { HallManager::getInstance()->leaveHall(); };
    a.clearHallGameData = [] { HallManager::getInstance()->clearGameData(); };
    a.quitMoneyLoaded = [] { HallManager::getInstance()->setQuitMoneyLoaded(true); };
    a.firstLoginFlag = [](bool firstLogin, int32_t loginType) {
        HallManager::getInstance()->setFirstTimeLogin(firstLogin);
        // A first login, unless through Facebook, queues the lobby's automatic dialogs 1 and 2.
        if (firstLogin && loginType != 3) {
            HallLinks::get().addAutoShowTask(1);
            HallLinks::get().addAutoShowTask(2);
        }
    };
    a.suggestUpdate = [] { HallManager::getInstance()->addNotification(HallManager::NOTIFY_SUGGEST_UPDATE); };
    a.startMainGame = [](GameLayerSwitchObserver* from) { MainGameManager::getInstance()->startMainGame(from); };
    a.leaveMainGame = [] { MainGameManager::getInstance()->clearData(); };

    // Mini-games: configuration from the batch load, the lobby's buttons,
    // glow, back key and layer release.
    a.slotConfig = [](const JSONNode& n) { UserModel::getInstance()->parseSlotCfg(n); };
    a.jackpot = [](const JSONNode& n) { UserModel::getInstance()->responseRefreshJackpot(n); };
    a.lotteryConfig = [](const JSONNode& n) { UserModel::getInstance()->parseLotteryCfg(n); };
    HallLinks& h = HallLinks::get();
    h.showSlotDialog = [] {
        SlotManager* slot = SlotManager::getInstance();
        slot->initSlotDialog(HallManager::getInstance()->getHallLayer());
        slot->showSlotDialog();
    };
    h.slotDialogVisible = [] { return SlotManager::getInstance()->isDialogVisible(); };
    h.clearSlotDialog = [] { SlotManager::getInstance()->clearSlotDialog(); };
    h.slotHasFree = [] { return SlotManager::getInstance()->getHasFree(); };
    h.showLotteryDialog = [] {
        LotteryManager* lottery = LotteryManager::getInstance();
        lottery->initDialog(HallManager::getInstance()->getHallLayer());
        lottery->showDialog();
    };
    h.lotteryDialogVisible = [] { return LotteryManager::getInstance()->isDialogVisible(); };
    h.clearLotteryDialog = [] { LotteryManager::getInstance()->clearDialog(); };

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

    RequestController::getInstance()->setLinks(GatewayLinks::defaults());
}
