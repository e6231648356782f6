/*
 * Fills the link tables through which sign-in, the lobby, the table, the gateway and the lifecycle
 * call one another. wire() installs small lambdas, plus one adapter object for the table's wider
 * interface, and then runs the wiring of the rewards, social, tournament and automatic dialog
 * areas. The lambdas capture nothing: one that needs a manager fetches the singleton when it runs,
 * so no link holds a pointer to a layer or model that may be gone by then. Configuration and flag
 * polling are joined in a separate helper, which wire() calls before it hands the gateway its
 * links.
 */
#include "account/ClientWiring.h"

#include "account/AccountLinks.h"
#include "account/ConfigModel.h"
#include "account/CoverManager.h"
#include "account/FlagModel.h"
#include "account/User.h"
#include "account/UserModel.h"
#include "app/AbstractLayer.h"
#include "app/GameLayerManager.h"
#include "app/LayerSwitchData.h"
#include "app/LifeCycle.h"
#include "app/LogoLayer.h"
#include "app/NotificationDialog.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "lobby/AutoShowWiring.h"
#include "lobby/AvatarUpload.h"
#include "lobby/DeskConfigManager.h"
#include "lobby/HallLayer.h"
#include "lobby/HallLinks.h"
#include "lobby/HallManager.h"
#include "minigames/lottery/LotteryManager.h"
#include "minigames/slot/SlotManager.h"
#include "net/gateway/GatewayLinks.h"
#include "net/gateway/RequestController.h"
#include "net/transfer/DownLoadManager.h"
#include "rewards/ChargeIdsConfig.h"
#include "rewards/MissionManager.h"
#include "rewards/RewardWiring.h"
#include "rewards/ShopManager.h"
#include "rewards/SpecialOfferManager.h"
#include "social/BlacklistManager.h"
#include "social/SocialWiring.h"
#include "table/ChatManager.h"
#include "table/GameModel.h"
#include "table/GiftManager.h"
#include "table/MainGameManager.h"
#include "table/MainGameViews.h"
#include "table/MissionCollectManager.h"
#include "table/Player.h"
#include "table/PlayerManager.h"
#include "table/RecordManager.h"
#include "table/TableLinks.h"
#include "tournaments/ChampionshipManager.h"
#include "tournaments/TournamentWiring.h"

namespace {

// The table's calls into the lobby and the user record.
class ClientTableLinks : public TableLinks {
public:
    void slideToHall(GameLayerSwitchObserver* from, int animationType) override {
        HallManager::getInstance()->slideToHall(from, animationType);
    }
    void setQuitMoneyLoaded(bool loaded) override { HallManager::getInstance()->setQuitMoneyLoaded(loaded); }
    void addHallNotification(int id) override { HallManager::getInstance()->addNotification(id); }
    void slideToChampionship(GameLayerSwitchObserver* from, int animationType) override {
        ChampionshipManager::getInstance()->slideToChampionship(from, animationType);
    }
    void addChampionshipNotification(int id) override { ChampionshipManager::getInstance()->addNotification(id); }
    int32_t getChampionshipScore(int32_t rank) override {
        return ChampionshipManager::getInstance()->getChampionshipScore(rank);
    }
    void loadUserInfoAfterGame() override { UserModel::getInstance()->loadUserInfoAfterGame(); }
    void slideToShop(GameLayerSwitchObserver* from, int animationType) override {
        ShopManager::getInstance()->slideToShop(from, animationType);
    }
    void randomSpecialOffer() override { SpecialOfferManager::getInstance()->randomSpecialOffer(); }
    bool isFestivalRunning() override { return MissionManager::getInstance()->isFestivalRunning(); }
    void readChatBlocksFromLocal() override { BlacklistManager::getInstance()->readChatBlocksFromLocal(); }
    void saveChatBlocks() override { BlacklistManager::getInstance()->saveChatBlocksToLocal(); }
    // This call returns to MainGameManager, the same object that wire() gives this adapter to, so
    // it stays within the table area.
    void showPendingFestivalItem() override { MainGameManager::getInstance()->showPendingFestivalItem(); }
    // One call from the table ends three things: the chat, the gift flights and the mission
    // collection. Anything else that must stop at the same moment belongs here, because the table
    // sees only this one operation.
    void stopChatAndGifts() override {
        ChatManager::getInstance()->quit();
        GiftManager::getInstance()->stopFlights();
        MissionCollectManager::getInstance()->quit();
    }
    void addHandResultToRecords() override { RecordManager::getInstance()->addGameRes(); }
    bool getNeedUpdateRecord() override { return RecordManager::getInstance()->getNeedUpdateRecord(); }
    void setNeedUpdateRecord(bool need) override { RecordManager::getInstance()->setNeedUpdateRecord(need); }
    void clearRecords() override { RecordManager::getInstance()->clearRecord(); }
    std::optional<DeskConfigValues> getDeskConfig(int32_t deskType) override {
        // The manager answers with a pointer that is null when it has no configuration for the
        // desk type. The two buy-in limits are copied out, so the table never keeps a pointer into
        // the manager's data, and the null becomes an empty optional that the caller has to check.
        const DeskConfig* c = DeskConfigManager::getInstance()->getDeskConfig(deskType);
        if (!c) return std::nullopt;
        return DeskConfigValues{c->getMinBuyIn(), c->getMaxBuyIn()};
    }
};

// The cast gives null both when there is no table layer and when the layer is not an
// AbstractLayer, so callers test the result before using it.
AbstractLayer* tableLayer() {
    return dynamic_cast<AbstractLayer*>(MainGameManager::getInstance()->getTableLayer());
}

// Only the address counts: it identifies the flag poll to the scheduler, and the value is never
// read. It sits at namespace scope so that the address stays valid for the whole run.
int flagPollTarget;

}  // namespace

namespace {

// Configuration and change flags: what sign-in, the lifecycle and the flag
// bits call, and the flag poll in the per-frame pump.
void wireConfigAndFlags() {
    AccountLinks& a = AccountLinks::get();
    // The order matters. init() empties the lists and clears the mark that a cached file was read,
    // loadLocal() sets that mark again, and loadConfigs() uses it to choose the version it sends.
    // With the request placed before loadLocal(), it would carry version 0 even when the cached
    // file is good.
    a.loadConfigs = [] {
        ConfigModel* config = ConfigModel::getInstance();
        config->init();
        config->loadLocal();
        config->loadConfigs();
    };
    // Sign-in turns polling on after the batch load; logout and a restart
    // with the cover end the signed-in state, so a later resume stays off.
    a.setFlagPolling = [](bool on) {
        FlagModel* flags = FlagModel::getInstance();
        // The signed-in state is set for both values, but only turning on also resumes at once.
        // Turning off does not call onPause() here.
        flags->setSignedIn(on);
        if (on) flags->onResume();
    };
    // The lifecycle's hook has the same name as the account link but a narrower effect: it resumes
    // or pauses and leaves the signed-in state alone. Going to the background and back therefore
    // does not count as a logout.
    LifeCycle::hooks().setFlagPolling = [](bool on) {
        if (on) {
            FlagModel::getInstance()->onResume();
        } else {
            FlagModel::getInstance()->onPause();
        }
    };
    FlagModel::getInstance()->actions().loadUserChip = [] { UserModel::getInstance()->loadUserChip(); };
    // The frame time is ignored, so any spacing between polls has to come from pollTick() itself.
    engine::Director::getInstance()->getScheduler()->scheduleUpdate(
        [](float) { FlagModel::getInstance()->pollTick(); }, &flagPollTarget, 0, false);
}

}  // namespace

void ClientWiring::wire() {
    LogoLayer::setCoverObserver(CoverManager::getInstance());
    AbstractLayer::globalActions().restartWithCover = [] { CoverManager::getInstance()->restartWithCover(); };

    AccountLinks& a = AccountLinks::get();
    a.hallScreen = [] { return static_cast<GameLayerSwitchObserver*>(HallManager::getInstance()); };
    a.leaveHall = [] { HallManager::getInstance()->leaveHall(); };
    a.clearHallGameData = [] { HallManager::getInstance()->clearGameData(); };
    // The link carries no argument, so the true is supplied here. The table's own
    // setQuitMoneyLoaded passes either value to the same lobby setter.
    a.quitMoneyLoaded = [] { HallManager::getInstance()->setQuitMoneyLoaded(true); };
    a.startMainGame = [](GameLayerSwitchObserver* from) { MainGameManager::getInstance()->startMainGame(from); };
    a.leaveMainGame = [] { MainGameManager::getInstance()->clearData(); };
    a.preDownload = [](const std::string& url) { DownLoadManager::getInstance()->addPreDownloadTask(url); };
    a.predownloadedPath = [](const std::string& url) { return DownLoadManager::predownloadedPath(url); };
    HallLinks& h = HallLinks::get();
    h.iconUploadSuccess = [] { AvatarUpload::iconUploadSuccess(); };
    h.iconUploadFail = [] { AvatarUpload::iconUploadFail(); };

    // Mini-games: configuration from the batch load, the lobby's buttons,
    // glow, back key and layer release.
    a.slotConfig = [](const JSONNode& n) { UserModel::getInstance()->parseSlotCfg(n); };
    // The link is named after SlotManager, but the node goes to UserModel, as do the slot and
    // lottery configurations next to it. A change to how these batch elements are read starts in
    // UserModel.
    a.jackpot = [](const JSONNode& n) { UserModel::getInstance()->responseRefreshJackpot(n); };
    a.lotteryConfig = [](const JSONNode& n) { UserModel::getInstance()->parseLotteryCfg(n); };
    h.showSlotDialog = [] {
        SlotManager* slot = SlotManager::getInstance();
        // The lobby layer is asked for at each opening, so the dialog is set up against the layer
        // that exists now and not one from an earlier visit. The set-up has to come before the
        // show call.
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
    h.showLotteryStoreDialog = [] {
        LotteryManager* lottery = LotteryManager::getInstance();
        // The store dialog runs the same set-up as the lottery dialog, so it can be opened first,
        // without the lottery dialog having been shown.
        lottery->initDialog(HallManager::getInstance()->getHallLayer());
        lottery->showLotteryStoreDialog();
    };

    // Static because MainGameManager receives its address and uses it long after wire() has
    // returned; an ordinary local would leave it with a dangling pointer.
    static ClientTableLinks tableLinks;
    MainGameManager::getInstance()->setTableLinks(&tableLinks);
    MainGameManager::getInstance()->setTableViews(MainGameViews::getInstance());

    GameModel::Links& g = GameModel::links();
    g.tableLayerExists = [] { return MainGameManager::getInstance()->hasTableScene(); };
    g.showLoading = [] {
        // A request can end when the table is no longer there. Without a layer the call does
        // nothing, and hideLoading below follows the same rule.
        if (AbstractLayer* layer = tableLayer()) layer->showLoading();
    };
    g.hideLoading = [] {
        if (AbstractLayer* layer = tableLayer()) layer->hideLoading();
    };
    g.norExit = [] { MainGameManager::getInstance()->norExit(); };
    g.showNotEnoughMoney = [] {
        AbstractLayer* layer = tableLayer();
        if (!layer) return;
        // The style is set before the notice is shown, and the move to the shop sits in the
        // callback, so it waits for the player's answer to the notice.
        layer->getNotification()->setStyleMoneyNotEnough([] { MainGameManager::getInstance()->mainToShop(); });
        layer->getNotification()->show();
    };
    PlayerManager::getInstance()->setChatBubbleHider([](int index) { ChatManager::getInstance()->hideChat(index); });
    // A player counts as reported when either source says so: the flag on the player record, or
    // the blacklist entry for the UID. The blacklist is asked only when the flag is not set.
    PlayerManager::getInstance()->setReportedCheck([](const Player& p) {
        return p.getIsAvatarReported() || BlacklistManager::getInstance()->isPlayerReported(p.getPlayerUID());
    });
    // The whole list of UIDs is passed on in one call, not one call for each player.
    PlayerManager::getInstance()->setProfileLoader(
        [](const std::vector<std::string>& uids) { UserModel::getInstance()->loadPlayerData(uids); });

    reward_wiring::wire();
    social_wiring::wire();
    tournament_wiring::wire();
    ChargeIdsConfig::getInstance()->initChargeIdData();
    wireConfigAndFlags();
    // setLinks() takes a complete set, so this starts from the defaults and replaces three
    // entries; the others keep their default behaviour.
    GatewayLinks gatewayLinks = GatewayLinks::defaults();
    // This reads the account link at each call and not its present target, so a client type link
    // that is set or replaced later still takes effect.
    gatewayLinks.clientType = [] { return AccountLinks::get().clientType(); };
    gatewayLinks.commandNeedFlag = [] { return FlagModel::getInstance()->commandNeedFlag(); };
    gatewayLinks.processFlag = [](int32_t bits) { FlagModel::getInstance()->processFlag(bits); };
    RequestController::getInstance()->setLinks(std::move(gatewayLinks));
    auto_show_wiring::wire();
}
