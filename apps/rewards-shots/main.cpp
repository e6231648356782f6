// Draws the reward and store screens headless into PNGs and prints each
// PNG's path: the mission tabs, the shop (plain, discount, double chips),
// the login reward (day 3, day 5, festive), the monthly card, the daily
// offer (plain, picture), the table's special offer (both styles),
// bankruptcy (chips, coin), the exchange code (each state) and the referral
// dialog.
//
//   rewards-shots [--out DIR] [--scale S]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ShotSupport.h"
#include "account/AccountLinks.h"
#include "account/ConfigModel.h"
#include "account/User.h"
#include "account/UserModel.h"
#include "app/RUtils.h"
#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/testing/FrameStepper.h"
#include "lobby/DeskConfigManager.h"
#include "lobby/HallLayer.h"
#include "lobby/HallManager.h"
#include "net/gateway/RequestController.h"
#include "rewards/ChargeIdsConfig.h"
#include "rewards/MissionDialog.h"
#include "rewards/MissionManager.h"
#include "rewards/RewardDialogs.h"
#include "rewards/ShopManager.h"
#include "rewards/SpecialOfferDialog.h"
#include "rewards/SpecialOfferManager.h"
#include "storage/LocalDataManager.h"

#ifndef VP_CATALOGUE
// A build may define its own path; the default is relative, so the program must then start in the
// folder that holds platform.
#define VP_CATALOGUE "platform/desktop/charge_catalogue.json"
#endif

namespace {

void usage() { std::fprintf(stderr, "usage: rewards-shots [--out DIR] [--scale S]\n"); }


// Builds the mission answer with times relative to now, so they lie ahead whenever the program
// runs: the first entry by 3600 seconds, mission 201 by 2 days 5 hours, which is 190,800 seconds.
JSONNode missionLists(int32_t now) {
    // Packs eight fields in the order shared by the daily, common and invite rows. Mission 201 is
    // written out by hand because its row has another layout, with a time in second place.
    auto plain = [](int id, const char* text, int64_t reward, int state, int64_t cur, int64_t total, int64_t share,
                    int type) { return JSONNode::array({id, text, reward, state, cur, total, share, type}); };
    return JSONNode::array(
        {now + 3600,
         JSONNode::array({plain(101, "เล่นให้ครบ 3 ตา", 2000, 2, 3, 3, 500, 1),
                          plain(102, "ชนะให้ได้ 2 ตา", 3000, 1, 1, 2, 0, 1),
                          plain(103, "ชนะด้วยฟลัชขึ้นไป", 1, 4, 1, 1, 0, 2)}),
         JSONNode::array({JSONNode::array({201, now + 2 * 86400 + 5 * 3600, "ชนะเบี้ยในเทศกาลลอยกระทง 50,000", 20000,
                                           1, 12000, 50000, "", 1, 0, 1})}),
         JSONNode::array({plain(301, "ชนะเบี้ยรวม 100,000", 10000, 1, 42000, 100000, 1000, 1)}),
         JSONNode::array({plain(401, "ชวนเพื่อนมาเล่น 1 คน", 20000, 1, 0, 1, 0, 1)}), "", ""});
}

}  // namespace

// Order matters across the sections: the shop shots come first since the daily offer later uses
// one of their PNGs, and state set for one shot stays in the singletons until it is changed.
// Returns 2 for bad options, 1 when the catalogue is refused or a shot failed, else 0.
int main(int argc, char** argv) {
    shot::Options options;
    if (!shot::parseOptions(argc, argv, "rewards-shots", options)) {
        usage();
        return 2;
    }
    const std::string& dir = options.dir;
    const std::string data = shot::prepareFolders(dir);

    shot::preparePlayer(data);
    shot::addFirstStakeDesk();

    std::ifstream in(VP_CATALOGUE);
    std::stringstream catalogue;
    catalogue << in.rdbuf();
    if (!ChargeIdsConfig::getInstance()->parse(catalogue.str())) {
        std::fprintf(stderr, "rewards-shots: no catalogue at %s\n", VP_CATALOGUE);
        return 1;
    }
    const int32_t now = RequestController::getInstance()->getServerTime();
    ShopManager* shop = ShopManager::getInstance();
    HallManager* hall = HallManager::getInstance();
    RewardDialogs* dialogs = RewardDialogs::getInstance();
    shot::Shooter shots("rewards-shots", dir, options.scale, 0.5f);
    bool ok = true;
    auto* director = engine::Director::getInstance();
    engine::RefPtr<engine::Scene> scene;
    // scene lives outside the lambda so the shots below can use it; assigning a new one drops this
    // program's hold on the previous scene.
    auto onScene = [&](engine::Layer* layer) {
        scene = engine::Scene::create();
        scene->addChild(engine::RefPtr<engine::Node>(layer));
        director->runWithScene(scene);
        engine::testing::runFrames(2);
    };

    // --- the shop ------------------------------------------------------------------
    shop->setShopItemInfo(false, 12 * 86400);
    shop->setDailyOfferInfo("vp.chips.1", 35, 100000, "");
    onScene(shop->getLayer());
    ok &= shots.shoot(*scene, "shop_plain");
    // The discount window opened 60 seconds ago and closes a day from now, so the present moment
    // lies inside it.
    shop->setChipDiscount(JSONNode::array({50, now - 60, now + 86400, "", now, 0}));
    // The cached shop layer is dropped so that getLayer builds a shop with the discount.
    shop->cleanLayer();
    onScene(shop->getLayer());
    ok &= shots.shoot(*scene, "shop_discount");
    SpecialOfferManager::getInstance()->setSpecialOfferStatue(2);
    engine::testing::runFrames(2);
    ok &= shots.shoot(*scene, "shop_double");
    SpecialOfferManager::getInstance()->setSpecialOfferStatue(0);
    shop->cleanLayer();

    // --- the lobby's dialogs -----------------------------------------------------------
    hall->leaveHall();
    hall->cleanLayer();
    onScene(hall->getLayer());
    auto show = [&](HallDialog* d, const char* name) {
        d->show();
        ok &= shots.shoot(*scene, name);
        d->hide();
        engine::testing::advance(0.5f);
    };

    // Items 3 and 5 have configured icons; 7 has none and shows its number.
    ConfigModel::getInstance()->update(JSONNode::array(
        {JSONNode::array({JSONNode::array({3, "lantern", 1}), JSONNode::array({5, "kite", 1})}), JSONNode::array(),
         JSONNode::array(), JSONNode::array()}));
    MissionManager::getInstance()->setMissionLists(missionLists(now));
    // The flat lists pair an item with a count: the player owns two of item 3 and one of item 5.
    // The first reward asks for just that, the second for five of item 3 and two of item 7, so one
    // can be met and one can't.
    MissionManager::getInstance()->setCollectInfo(JSONNode::array(
        {now + 86400, "", JSONNode::array({3, 2, 5, 1}),
         JSONNode::array({JSONNode::array({1, 50000, JSONNode::array({3, 2, 5, 1}), ""}),
                          JSONNode::array({2, 200000, JSONNode::array({3, 5, 7, 2}), ""})})}));
    MissionDialog* missions = dialogs->missions();
    // Tab types count from 1, so slot 0 is a filler. The list must have at least TABS + 1 entries,
    // or the loop reads past its end.
    const char* tabNames[] = {"", "missions_daily", "missions_event", "missions_common", "missions_invite",
                              "missions_festival"};
    missions->show();
    for (int type = 1; type <= MissionDialog::TABS; ++type) {
        missions->selectTab(type);
        ok &= shots.shoot(*scene, tabNames[type]);
    }
    missions->hide();
    engine::testing::advance(0.5f);

    const std::vector<int> ladder{1000, 2000, 3000, 5000, 10000};
    LoginRewardDialog* login = dialogs->loginReward();
    // The reward passed is the ladder's entry for the day: day 3 is ladder[2] = 3000, and day 5
    // below is ladder[4] = 10000.
    hall->setLoginInfo(3000, ladder, 3, 0, 1);
    login->initBeforeShow();
    show(login, "login_reward_day3");
    hall->setLoginInfo(10000, ladder, 5, 0, 1);
    login->initBeforeShow();
    show(login, "login_reward_day5");
    // The fourth argument switches to the festive look; the reward given is 10000, not the 2000
    // the ladder has for day 2.
    hall->setLoginInfo(10000, ladder, 2, 1, 1);
    login->initBeforeShow();
    show(login, "login_reward_festive");

    MonthlyCardDialog* monthly = dialogs->monthlyCard();
    // 0 seconds left gives the offer to buy; the 12 * 86400 = 1,036,800 seconds further down give
    // the owned card.
    shop->setShopItemInfo(false, 0);
    monthly->initBeforeShow();
    show(monthly, "monthly_card_offer");
    shop->setShopItemInfo(false, 12 * 86400);
    monthly->initBeforeShow();
    show(monthly, "monthly_card_owned");

    GiftPackDialog* pack = dialogs->giftPack();
    shop->setPackItemPurchased(false);
    pack->initBeforeShow();
    show(pack, "gift_pack");
    shop->setPackItemPurchased(true);
    pack->initBeforeShow();
    show(pack, "gift_pack_bought");
    shop->setPackItemPurchased(false);

    DailyOfferDialog* offer = dialogs->dailyOffer();
    offer->initBeforeShow();
    show(offer, "daily_offer");
    // The picture style: the double-chips shop shot stands in for a downloaded offer picture.
    const std::string offerPicture = (std::filesystem::path(dir) / "shop_double.png").string();
    // The link answers every address with the same file, which the shop section must already have
    // written. The path is captured by value, so the link keeps its own copy.
    AccountLinks::get().predownloadedPath = [offerPicture](const std::string&) { return offerPicture; };
    shop->setDailyOfferInfo("vp.chips.1", 35, 100000, "http://pictures.invalid/offer.png");
    offer->initBeforeShow();
    show(offer, "daily_offer_picture");

    BankruptcyDialog* bankrupt = dialogs->bankruptcy();
    hall->setBankruptInfo(2, 5000);
    // The figures set on the line above serve both shots; this flag alone turns chips into coin,
    // and initBeforeShow runs again after it changes.
    hall->setZrcoinBankruptcyEnable(false);
    bankrupt->initBeforeShow();
    show(bankrupt, "bankruptcy_chips");
    hall->setZrcoinBankruptcyEnable(true);
    bankrupt->initBeforeShow();
    show(bankrupt, "bankruptcy_coin");

    ExchangeCodeDialog* exchange = dialogs->exchangeCode();
    exchange->initBeforeShow();
    show(exchange, "exchange_code_empty");
    for (const auto& [code, name] : {std::pair{-2, "exchange_code_waiting"}, std::pair{1201, "exchange_code_wrong"},
                                     std::pair{1202, "exchange_code_used"}, std::pair{0, "exchange_code_success"}}) {
        // Runs before the code is typed, so a round doesn't start with the last answer on display.
        exchange->initBeforeShow();
        exchange->getCodeField()->setText("VELMORIA2026");
        if (code == -2) {
            // -2 marks the round without an answer: OK is pressed and the picture shows the dialog
            // waiting. The other codes go straight to answered.
            exchange->okPressed();
        } else {
            exchange->answered(code);
        }
        show(exchange, name);
    }

    PromotionDialog* referral = dialogs->promotion();
    hall->setReferralCodes("7F3A9C21", "");
    referral->initBeforeShow();
    show(referral, "referral_input");
    hall->setReferralCodes("7F3A9C21", "B0D4E6F8");
    referral->initBeforeShow();
    show(referral, "referral_known");

    // --- the table's special offer: the offer and its confirmation -----------------
    SpecialOfferManager::getInstance()->setSpecialOffer(1, 3 * 3600);
    // Called by hand in place of a server answer, after the offer with its 3 * 3600 = 10,800
    // seconds has been set.
    SpecialOfferManager::getInstance()->showSuperOfferAnswered(0);
    auto special = SpecialOfferDialog::create();
    hall->getHallLayer()->addChild(special, 60);
    special->showOffer();
    ok &= shots.shoot(*scene, "special_offer");
    special->showConfirm();
    ok &= shots.shoot(*scene, "special_offer_confirm");
    special->hide();
    SpecialOfferManager::getInstance()->reset();

    hall->leaveHall();
    hall->cleanLayer();
    return ok ? 0 : 1;
}
