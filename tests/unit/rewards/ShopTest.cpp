// The shop's rules: the catalogue, prices, discounts, the monthly card, what
// a button buys, the receipt check's reply.
#include <fstream>
#include <sstream>

#include "engine/Label.h"
#include "engine/LabelAtlas.h"
#include "engine/Sprite.h"
#include "app/UIButton.h"
#include "common/PokerUtil.h"
#include "lobby/HallLinks.h"
#include "host/HostCallbacks.h"
#include "host/HostPlatform.h"
#include "minigames/lottery/LotteryManager.h"
#include "net/gateway/Command.h"
#include "rewards/ChargeIdsConfig.h"
#include "rewards/PurchaseModel.h"
#include "rewards/ShopLayer.h"
#include "rewards/RewardDialogs.h"
#include "rewards/RewardWiring.h"
#include "rewards/ShopManager.h"
#include "rewards/SpecialOfferManager.h"
#include "unit/lobby/LobbyFixture.h"

namespace {

using lobby_test::LobbyFixture;

// Reads the whole file through the stream buffer, so the text reaches the parser byte for byte. A
// file that can't be opened gives an empty string here and no error; the assertion on parse in
// SetUp is what checks the result.
std::string shippedCatalogue() {
    std::ifstream in(VP_SOURCE_DIR "/platform/desktop/charge_catalogue.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts from the shipped catalogue and a fixed clock, so prices, ids and discount windows have
// known values in each test. The catalogue, shop and server time live in singletons; a test that
// needs other data changes them through the same setters the fixture uses. Purchases are observed
// at the host boundary through bought(), and server traffic through the front of the request
// queue.
class ShopTest : public LobbyFixture {
protected:
    void SetUp() override {
        LobbyFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test indexes into a
        // catalogue that didn't load.
        ASSERT_TRUE(ChargeIdsConfig::getInstance()->parse(shippedCatalogue()));
        setServerTime(kNow);
    }
    static void setServerTime(int32_t s) { RequestController::getInstance()->setServerTime(s); }
    static ShopManager* shop() { return ShopManager::getInstance(); }
    // The product ids handed to the host's store, in order.
    std::vector<std::string> bought() const {
        // Picks the buyItem calls out of the host's call log and reads the itemId from each JSON
        // argument. The log isn't cleared here, so within a test the list grows: a later
        // expectation has to include the purchases made before it.
        std::vector<std::string> ids;
        for (const auto& c : host->calls())
            if (c.method == "buyItem") ids.push_back(JSONNode::parse(c.arg)["itemId"].get<std::string>());
        return ids;
    }
    // Server time in seconds. It leaves room below the int32_t limit of 2,147,483,647, so kNow +
    // 10 and the other offsets used below can't overflow.
    static constexpr int32_t kNow = 1'750'000'000;
};

}  // namespace

// The order of the items is part of the contract: the monthly card and the starter pack are found
// by fixed index, and the chip packs follow from index 2. Chip button n therefore stands for item
// n + 2, which is why chargeIdFor(0) in the discount test answers with an id of items[2].
TEST_F(ShopTest, CatalogueOrderAndTooSmallCatalogues) {
    const auto& items = shop()->getItemData();
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[ShopManager::MONTHLY_CARD].getNormalId(), "vp.month.card");
    EXPECT_EQ(items[ShopManager::MONTHLY_CARD].getExtraChips(), 3000000);
    EXPECT_EQ(items[ShopManager::STARTER_PACK].getNormalId(), "vp.starter.pack");
    EXPECT_EQ(items[2].getSpecialId(), "vp.chips.1.special");
    EXPECT_EQ(items[7].getChips(), 9000000);
    EXPECT_EQ(ChargeIdsConfig::getInstance()->getClientType(), 6);
    EXPECT_TRUE(ChargeIdsConfig::getInstance()->getCurrencyType());
    EXPECT_EQ(LotteryManager::getInstance()->getLotteryItemData().size(), 3u) << "the lottery's coin packs";

    // Six members or fewer: asked again, then an empty shop.
    host->answer(HostClass::CHARGE_ID_CONFIG, "getChargeIdData", R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6})");
    // The host now answers with six members, one too few. The load asks once and then MAX_RETRIES
    // more times before it gives up, and the old items must be gone afterwards instead of staying
    // on sale.
    ChargeIdsConfig::getInstance()->initChargeIdData();
    EXPECT_EQ(host->countOf("getChargeIdData"), 1u + ChargeIdsConfig::MAX_RETRIES);
    EXPECT_TRUE(shop()->getItemData().empty());
    EXPECT_TRUE(LotteryManager::getInstance()->getLotteryItemData().empty());
    // With an empty item list, button 0 has nothing behind it; the purchase must stop before it
    // reads item 2.
    shop()->buyShopItem(0);
    EXPECT_TRUE(bought().empty()) << "a button without a product buys nothing";
}

TEST_F(ShopTest, PriceTexts) {
    // The price counts whole currency units when whole is true and hundredths otherwise. The text
    // for the digit atlas has ':' where the offer text has '$', and ';' where it has the decimal
    // point; both characters directly follow '9' in ASCII, so they can sit behind the ten digits
    // in one strip.
    struct Case {
        int32_t price;
        bool whole;
        const char* text;
        const char* offer;
    };
    // 105 splits into 1 and 05, and 5 into 0 and 05, so the hundredths must be padded to two
    // digits. At 100 the two forms differ: the atlas text keeps the zeros as ":1;00", while the
    // offer text drops them and gives "$1".
    for (const Case& c : {Case{35, true, "35", "35 THB"}, Case{199, false, ":1;99", "$1.99"},
                          Case{105, false, ":1;05", "$1.05"}, Case{5, false, ":0;05", "$0.05"},
                          Case{100, false, ":1;00", "$1"}}) {
        EXPECT_EQ(ShopManager::getPriceText(c.price, c.whole), c.text) << c.price;
        EXPECT_EQ(ShopManager::getOfferPriceText(c.price, c.whole), c.offer) << c.price;
    }
    // The shop button draws it in the price digits, with the baht mark only for whole numbers.
    shop()->getLayer();
    // The layer has to be built by getLayer first. This pointer is used again after refreshAll, so
    // the refresh must update the existing button and not replace it.
    ShopItemButton* item = shop()->getShopLayer()->getItem(0);
    EXPECT_EQ(item->getPrice()->getString(), "35");
    EXPECT_TRUE(item->getBahtIcon()->isVisible());
    std::string cents = shippedCatalogue();
    // The searched text is exactly 14 characters long, quotes and space included, so one digit
    // changes and the JSON stays valid. If the catalogue were formatted differently, find would
    // return npos and replace would throw out_of_range.
    cents.replace(cents.find("\"priceType\": 1"), 14, "\"priceType\": 0");
    ASSERT_TRUE(ChargeIdsConfig::getInstance()->parse(cents));
    shop()->getShopLayer()->refreshAll();
    // The same 35 now counts hundredths: 0 whole and 35 over, hence ":0;35", and the baht mark
    // goes away.
    EXPECT_EQ(item->getPrice()->getString(), ":0;35");
    EXPECT_FALSE(item->getBahtIcon()->isVisible());
}

// Three answers must agree for each state: the discount status, the extra chips of the item and
// the product id that is charged. If they drifted apart, the player would see one offer and pay
// for another.
TEST_F(ShopTest, DiscountStateAndWhatEachButtonBuys) {
    // 1,000,000 chips at 50 %.
    std::vector<ShopItemData> items = shop()->getItemData();
    // A round amount makes the extra chips easy to check. The list is a copy, so the change takes
    // effect through setItemData below.
    items[2].setChips(1000000);
    shop()->setItemData(items);
    // The first three values are the percentage, the start and the end of the window. The window
    // opens at kNow - 10 and closes at kNow + 10.
    shop()->setChipDiscount(JSONNode::array({50, kNow - 10, kNow + 10, "x", kNow, 3}));
    EXPECT_EQ(links.count("HallManager::addPosterInfo"), 0) << "the poster goes through the shop's own link";
    // Status 0 means no offer, 1 the percentage discount and 2 the special offer. Each status goes
    // with its own product id: the plain one, the one ending in extra and the one ending in
    // special.
    struct Case {
        const char* what;
        int32_t serverTime;
        bool special;
        int status;
        int64_t extra;
        const char* id;
    };
    // In the window, 1,000,000 at 50 % gives 500,000 extra. The end is exclusive, so at kNow + 10
    // the discount is already off, and one second before the start it isn't on yet. The special
    // offer wins over a window that is still open: the extra equals the chips themselves,
    // 1,000,000, which doubles the pack.
    for (const Case& c : {Case{"in the window", kNow, false, 1, 500000, "vp.chips.1.extra"},
                          Case{"end equal to the server time", kNow + 10, false, 0, 0, "vp.chips.1"},
                          Case{"before the window", kNow - 11, false, 0, 0, "vp.chips.1"},
                          Case{"special offer", kNow, true, 2, 1000000, "vp.chips.1.special"}}) {
        setServerTime(c.serverTime);
        SpecialOfferManager::getInstance()->setSpecialOfferStatue(c.special ? 2 : 0);
        // The status is worked out from the server time and the special offer's state, so both
        // have to be set before this call.
        shop()->initDiscount();
        EXPECT_EQ(shop()->getDiscountStatue(), c.status) << c.what;
        EXPECT_EQ(shop()->getItemData()[2].getExtraChips(), c.extra) << c.what;
        EXPECT_EQ(shop()->chargeIdFor(0), c.id) << c.what;
    }
    host->answerEverything = true;
    // The last case above left the special offer on, so button 0 must sell the special id. Button
    // 6 would be item 8, one past the last index, 7, and adds nothing to the list.
    shop()->buyShopItem(0);
    shop()->buyShopItem(6);  // no seventh product
    EXPECT_EQ(bought(), std::vector<std::string>{"vp.chips.1.special"});
    // A login with user id 0 stands for nobody being signed in. The purchase count stays at the
    // one made before.
    user()->userLoginSuccess(0, 0);
    shop()->buyShopItem(0);
    EXPECT_EQ(bought().size(), 1u) << "no signed-in user, no purchase";
}

TEST_F(ShopTest, MonthlyCardDaysAndThePackHidesAtOnce) {
    // A day is 86,400 seconds and the division rounds down: 86,399 seconds count as 0 days and
    // 86,400 as 1. With 0 days left the label offers the card at its price, otherwise it shows the
    // days.
    for (const auto& [left, days] : {std::pair{86399, 0}, std::pair{86400, 1}}) {
        shop()->setShopItemInfo(false, left);
        EXPECT_EQ(shop()->getMonthlyDayLeft(), days) << left;
        // The layer is built anew for each value and dropped at the end of the pass, so the label
        // is the one made from this value. The text is copied before cleanLayer removes the label.
        shop()->getLayer();
        const std::string label = shop()->getShopLayer()->getMonthlyLabel()->getString();
        EXPECT_EQ(label.find("99 THB") != std::string::npos, days == 0) << label;
        EXPECT_EQ(label.find('1') == 0 || label.find("1 ") != std::string::npos, days == 1) << label;
        shop()->cleanLayer();
    }
    shop()->getLayer();
    ShopLayer* layer = shop()->getShopLayer();
    EXPECT_TRUE(layer->getPackButton()->isVisible());
    // The pack can be bought once, so the button goes away in the same call that starts the
    // purchase. Waiting for the reply would leave time for a second tap.
    shop()->buyPack();
    EXPECT_FALSE(layer->getPackButton()->isVisible()) << "before any answer";
    EXPECT_EQ(bought(), std::vector<std::string>{"vp.starter.pack"});
    EXPECT_EQ(frontCommand(), "User.php.loadPackShow[2]");
    // Type -1 marks a promotion request as pending; the loadPackShow command above asks for the
    // next one.
    EXPECT_EQ(hall()->getPromotionType(), -1);
    shop()->buyMonthlyCard();
    EXPECT_FALSE(shop()->getMonthlyBtnEnable());
}

// No refresh is called between a change of the offer and the check. The layer reads the offer's
// state itself while frames run, so one frame is enough to turn the look on and one to turn it off
// again.
TEST_F(ShopTest, TheDoubleChipsLookFollowsTheOfferEveryFrame) {
    // The layer must be in the running scene, or the frames below wouldn't reach it.
    scene->addChild(engine::RefPtr<engine::Node>(shop()->getLayer()));
    engine::testing::runFrames(1);
    ShopLayer* layer = shop()->getShopLayer();
    EXPECT_FALSE(layer->isDoubleLook());
    SpecialOfferManager::getInstance()->setSpecialOfferStatue(2);
    engine::testing::runFrames(1);
    EXPECT_TRUE(layer->isDoubleLook());
    EXPECT_TRUE(layer->getItem(0)->getBadge()->isVisible());
    SpecialOfferManager::getInstance()->setSpecialOfferStatue(0);
    engine::testing::runFrames(1);
    EXPECT_FALSE(layer->isDoubleLook());
    EXPECT_FALSE(layer->getItem(0)->getBadge()->isVisible());
}

TEST_F(ShopTest, TheReceiptGoesToTheServerAndItsAnswerReloadsAndConfirms) {
    shop()->getLayer();
    ShopLayer* layer = shop()->getShopLayer();
    PurchaseModel* model = PurchaseModel::getInstance();
    // Shows the loading sign first, so that its absence after the reply proves that the reply
    // removed it.
    layer->showLoading();
    model->purchaseSuccess(99, R"({"receipt":"R-1","signature":"S-1"})");
    // The receipt and the signature are taken out of the store's JSON and sent as separate
    // arguments. The chips are left to the server, so the balance must not move yet.
    EXPECT_EQ(frontCommand(), R"(Security.php.verifyPurchaseTHIOS["8101","R-1","S-1"])");
    EXPECT_EQ(user()->getUserMoney(), 20000) << "the callback credits nothing";
    // Empties the queue, so the counts and front commands below belong to the replies alone.
    RequestController::getInstance()->clear();

    Command cmd(model, "Security.php", "verifyPurchaseTHIOS", JSONNode::array());
    // A short or refused reply reloads nothing and confirms nothing.
    model->processResult("verifyPurchaseTHIOS", JSONNode::array({4}), &cmd);
    // The reply holds the single value 4. A first value other than 0 is a refusal, and the
    // transaction stays unconfirmed; the loading sign still has to go, or the shop would stay
    // covered.
    EXPECT_EQ(RequestController::getInstance()->queuedCommands(), 0u);
    EXPECT_EQ(host->countOf("finishTransaction"), 0u);
    EXPECT_FALSE(layer->isNotificationLoadingVisible());

    layer->showLoading();
    // Counting from 0, the reply carries the result at index 0, the transaction id at 6, the user
    // id at 8 and the coin total at 10. Here that is success, "sbx-7", the local user and 12.
    model->processResult("verifyPurchaseTHIOS",
                         JSONNode::array({0, "vp1", "vp.chips.2", 320000, 0, 9900, "sbx-7", 0, kUid, 0, 12}), &cmd);
    // The chip balance is fetched from the server again and not added up from the 320000 in the
    // reply, whereas the coin total is taken over directly.
    EXPECT_EQ(frontCommand(), "User.php.getUserCoin[]");
    EXPECT_EQ(user()->getZrCoin(), 12);
    ASSERT_EQ(host->countOf("finishTransaction"), 1u);
    EXPECT_EQ(host->calls().back().arg, R"({"transactionId":"sbx-7"})");
    EXPECT_FALSE(layer->isNotificationLoadingVisible());

    // Another user's answer reloads nothing but is still confirmed.
    RequestController::getInstance()->clear();
    model->processResult("verifyPurchaseTHIOS",
                         JSONNode::array({0, "vp2", "vp.chips.2", 320000, 0, 9900, "sbx-8", 0, kUid + 1, 0, 99}), &cmd);
    // The user id at index 8 is another one, so the 99 coins are ignored and the total stays 12.
    // The confirmation depends on the successful result alone, which brings the count to two.
    EXPECT_EQ(RequestController::getInstance()->queuedCommands(), 0u);
    EXPECT_EQ(user()->getZrCoin(), 12);
    EXPECT_EQ(host->countOf("finishTransaction"), 2u);
}

TEST_F(ShopTest, TheLobbyShowsThePromotionOfItsTypeAndEachOpensItsOffer) {
    reward_wiring::wire();
    enterLobby();
    RewardDialogs* dialogs = RewardDialogs::getInstance();
    // One button at a time, by type; -1 (a request pending) shows none.
    for (int type : {-1, 0, 1, 2, 3, 1}) {
        // The list goes from 3 back to 1 at the end, so a button that was hidden once must be able
        // to come back.
        hall()->setPromotionType(type);
        for (int t = 0; t < 4; ++t)
            EXPECT_EQ(layer()->getPromotionTypeButton(t)->isVisible(), t == type) << type << " button " << t;
        EXPECT_TRUE(layer()->getPromotionButton()->isVisible()) << "the referral button stays";
    }

    // The dialog is looked up through a function, so it is fetched when its case runs. A null
    // pointer marks a type that opens nothing.
    struct Case {
        int type;
        HallDialog* (*dialog)(RewardDialogs*);
    };
    const Case cases[] = {
        {0, nullptr},
        {1, [](RewardDialogs* d) -> HallDialog* { return d->monthlyCard(); }},
        {2, [](RewardDialogs* d) -> HallDialog* { return d->giftPack(); }},
        {3, [](RewardDialogs* d) -> HallDialog* { return d->dailyOffer(); }},
    };
    for (const Case& c : cases) {
        hall()->setPromotionType(c.type);
        tap(layer()->getPromotionTypeButton(c.type));
        if (!c.dialog) {
            EXPECT_FALSE(dialogs->anyVisible()) << "free chips open nothing";
            continue;
        }
        HallDialog* d = c.dialog(dialogs);
        EXPECT_TRUE(dialogs->isVisible(d)) << c.type;
        // Each dialog is closed and given frames to disappear, so it can't take the tap meant for
        // the next button.
        d->hide();
        engine::testing::runFrames(30);
    }

    // The gift pack sells the starter pack once.
    GiftPackDialog* pack = dialogs->giftPack();
    // Opens the pack through the link and not by a tap, so both ways in are covered.
    HallLinks::get().showGiftPackDialog();
    engine::testing::runFrames(30);
    EXPECT_EQ(pack->getChips()->getString(), PokerUtil::getChipStr(shop()->getItemData()[1].getChips()));
    EXPECT_NE(pack->getPrice()->getString().find("THB"), std::string::npos) << pack->getPrice()->getString();
    // Leaves the queue empty, so the front command after the tap is the one the purchase sent.
    RequestController::getInstance()->clear();
    tap(pack->getBuyButton());
    EXPECT_EQ(bought(), std::vector<std::string>{"vp.starter.pack"});
    EXPECT_EQ(frontCommand(), "User.php.loadPackShow[2]");
    EXPECT_FALSE(pack->isShown());
    // The purchase sets the type to -1, which matches none of the buttons 0 to 3, so the lobby
    // hides all four at once.
    EXPECT_EQ(hall()->getPromotionType(), -1);
    for (int t = 0; t < 4; ++t) EXPECT_FALSE(layer()->getPromotionTypeButton(t)->isVisible());
    HallLinks::get().showGiftPackDialog();
    EXPECT_FALSE(pack->getBuyButton()->isVisible()) << "bought already";
}
