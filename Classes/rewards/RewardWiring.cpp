/*
 * Connects the account, lobby and table code to the reward and shop singletons by filling their
 * link structures with lambdas. The account links unpack positional JSON from the server and pass
 * typed values on, the lobby links mostly open or query dialogs and missions, and the table links
 * drive the special offer. wire() only stores the callbacks; nearly all the work happens later,
 * when the owner of a link calls it. It therefore has to run before those owners depend on the
 * links.
 */
#include "rewards/RewardWiring.h"

#include "account/AccountLinks.h"
#include "account/User.h"
#include "account/UserModel.h"
#include "host/HostCallbacks.h"
#include "lobby/HallLinks.h"
#include "lobby/HallManager.h"
#include "rewards/ChargeIdsConfig.h"
#include "rewards/MissionDialog.h"
#include "rewards/MissionManager.h"
#include "rewards/PurchaseModel.h"
#include "rewards/RewardDialogs.h"
#include "rewards/ShopManager.h"
#include "rewards/SpecialOfferDialog.h"
#include "rewards/SpecialOfferManager.h"
#include "table/MainGameLayer.h"
#include "table/MainGameManager.h"

namespace reward_wiring {

namespace {

// Keeps the order and length of the JSON array, so entry i of the result is entry i of the reply.
// Anything that is not an array gives an empty list.
std::vector<int> intList(const JSONNode& a) {
    std::vector<int> out;
    if (!a.is_array()) return out;
    for (size_t i = 0; i < a.size(); ++i) out.push_back(JSONHelper::optInt(a, static_cast<int>(i)));
    return out;
}

// A template, so that the dialog's own class decides which initBeforeShow() runs. The pointer is
// null without a lobby layer, and then nothing opens. The content is filled in before show(), so a
// dialog reused from an earlier opening does not appear with old values.
template <class D>
void showDialog(D* d) {
    if (!d) return;
    d->initBeforeShow();
    d->show();
}

}  // namespace

void wire() {
    AccountLinks& a = AccountLinks::get();
    // A negative client type is reported as 0; for example -1 becomes 0 while 2 stays 2.
    a.clientType = [] { return std::max(0, ChargeIdsConfig::getInstance()->getClientType()); };
    a.dailyReward = [](const JSONNode& r) {
        if (!r.is_array() || r.size() < 5) return;
        // The reply order differs from the parameter order: the list sits at index 3 but is passed
        // second. [2, 100, 1, [10, 20], 0] arrives as 2, {10, 20}, 100, 1, 0.
        HallManager::getInstance()->setLoginInfo(JSONHelper::optInt(r, 0), intList(JSONHelper::opt(r, 3)),
                                                 JSONHelper::optInt(r, 1), JSONHelper::optInt(r, 2),
                                                 JSONHelper::optInt(r, 4));
    };
    a.dailyOffer = [](const JSONNode& r) { ShopManager::getInstance()->setDailyOfferFromReply(r, true); };
    a.chipDiscount = [](const JSONNode& r) { ShopManager::getInstance()->setChipDiscount(r); };
    a.referral = [](const JSONNode& r) {
        if (!r.is_array() || r.size() < 2) return;
        // The second element is itself an array, of which only the first entry is used. ["A1",
        // ["B2", "C3"]] gives the codes "A1" and "B2"; ["A1", []] gives "A1" and an empty string.
        const JSONNode friends = JSONHelper::opt(r, 1);
        HallManager::getInstance()->setReferralCodes(
            JSONHelper::optString(r, 0), friends.is_array() && !friends.empty() ? JSONHelper::optString(friends, 0) : "");
    };
    a.promotionPacks = [](const JSONNode& r) {
        if (!r.is_array() || r.size() < 3) return;
        // A type that cannot be read becomes -1, the same default that RewardModel uses for a pack
        // reply.
        HallManager::getInstance()->setPromotionInfo(JSONHelper::optInt64(r, 0), JSONHelper::optInt64(r, 1),
                                                     JSONHelper::optInt(r, 2, -1));
    };
    a.specialOffer = [](int64_t status, int64_t duration) {
        SpecialOfferManager::getInstance()->setSpecialOffer(static_cast<int>(status), static_cast<int>(duration));
    };
    a.resetSpecialOffer = [] { SpecialOfferManager::getInstance()->reset(); };
    a.bankruptcy = [](int32_t chances, int64_t chips) {
        HallManager::getInstance()->setBankruptInfo(chances, static_cast<int>(chips));
    };
    a.coinBankruptcy = [](bool on) { HallManager::getInstance()->setZrcoinBankruptcyEnable(on); };
    a.shopInfo = [](bool purchased, int64_t seconds) {
        ShopManager::getInstance()->setShopItemInfo(purchased, static_cast<int>(seconds));
    };
    a.refreshPromotion = [](int64_t before, int64_t now) { HallManager::getInstance()->refreshPromotion(before, now); };

    a.missions = [](const JSONNode& r) { MissionManager::getInstance()->setMissionLists(r); };
    a.collections = [](const JSONNode& r) { MissionManager::getInstance()->setCollectInfo(r); };
    // Goes through the same setter as the missions link, so both replies must have the same
    // layout.
    a.afterDeskMissions = [](const JSONNode& r) { MissionManager::getInstance()->setMissionLists(r); };

    HallLinks& h = HallLinks::get();
    // Fetched once and captured by pointer in the lambdas below, which relies on the manager
    // staying at the same address for as long as the links are in use.
    MissionManager* missions = MissionManager::getInstance();
    h.refreshMissions = [missions] { missions->refreshMissions(); };
    h.missionUpdate = [missions] { missions->update(); };
    h.takeMissionFinished = [missions] { return missions->takeFinished(); };
    h.takeNewMission = [missions] { return missions->takeNew(); };
    h.showMissionDialog = [] { showDialog(RewardDialogs::getInstance()->missions()); };
    h.missionDialogVisible = [] {
        RewardDialogs* d = RewardDialogs::getInstance();
        // missions() makes the dialog on first use, so even this question can create it when a
        // lobby layer exists.
        return d->isVisible(d->missions());
    };
    h.refreshMissionDialog = [] {
        RewardDialogs* d = RewardDialogs::getInstance();
        // The visibility test comes first because missions() can return null; the dialog is used
        // only once it is known to be on screen.
        if (d->isVisible(d->missions())) d->missions()->refreshIfMarked();
    };
    // Sign-out: the rewards' part of the lobby's game data.
    h.clearGameData = [missions] {
        // Three stores are emptied together: missions, the special offer and the shop items.
        // Reward state that belongs to one account and is kept elsewhere needs its own line here,
        // or it stays after sign-out.
        missions->clearMissionLists();
        SpecialOfferManager::getInstance()->reset();
        ShopManager::getInstance()->clearShopItemData();
    };
    h.slideToShop = [](GameLayerSwitchObserver* from) { ShopManager::getInstance()->slideToShop(from, 1); };
    h.specialOfferRunning = [] { return SpecialOfferManager::getInstance()->isSpecialofferIng(); };
    RewardDialogs* dialogs = RewardDialogs::getInstance();
    // Only the RewardDialogs singleton is captured. The dialog itself is asked for on each call,
    // because dialogs go with their lobby layer and a stored pointer would outlive it.
    h.loginRewardDialogVisible = [dialogs] { return dialogs->isVisible(dialogs->loginReward()); };
    h.dailyOfferDialogVisible = [dialogs] { return dialogs->isVisible(dialogs->dailyOffer()); };
    h.bankruptcyDialogVisible = [dialogs] { return dialogs->isVisible(dialogs->bankruptcy()); };
    h.hideBankruptcyDialog = [dialogs] {
        if (dialogs->isVisible(dialogs->bankruptcy())) dialogs->bankruptcy()->hide();
    };
    h.showExchangeCodeDialog = [dialogs] { showDialog(dialogs->exchangeCode()); };
    h.showPromotionDialog = [dialogs] { showDialog(dialogs->promotion()); };
    h.showMonthlyCardDialog = [dialogs] { showDialog(dialogs->monthlyCard()); };
    h.showGiftPackDialog = [dialogs] { showDialog(dialogs->giftPack()); };
    h.showDailyOfferDialog = [dialogs] { showDialog(dialogs->dailyOffer()); };

    // The function returns a reference to the stored handler, so this assignment replaces whatever
    // was set before.
    purchaseSuccessHandler() = [](float price, const std::string& data) {
        PurchaseModel::getInstance()->purchaseSuccess(price, data);
    };

    MainGameLayer::Links& t = MainGameLayer::links();
    t.isSpecialOfferRunning = [] { return SpecialOfferManager::getInstance()->isSpecialofferIng(); };
    t.startSpecialOffer = [] { SpecialOfferManager::getInstance()->startSpecialOffer(); };
    t.showSpecialOfferDialog = [](MainGameLayer* layer) {
        // One dialog per table layer, made on first use.
        static engine::RefPtr<SpecialOfferDialog> dialog;
        // The static reference keeps the last dialog alive even after its table has gone. A parent
        // other than the current layer shows that it belongs to an earlier table, so a new one is
        // made and the old reference is released.
        if (!dialog || dialog->getParent() != layer) {
            dialog = SpecialOfferDialog::create();
            layer->addChild(dialog, 100);
        }
        dialog->showOffer();
    };
    SpecialOfferManager::getInstance()->onRunning = [] {
        // The cast gives null when there is no table layer, so an offer that starts running in the
        // lobby touches no button here.
        if (auto* layer = dynamic_cast<MainGameLayer*>(MainGameManager::getInstance()->getTableLayer()))
            layer->showSpecialOfferButton(true);
    };
}

}  // namespace reward_wiring
