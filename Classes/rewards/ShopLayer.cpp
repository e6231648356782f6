/*
 * Builds the shop screen, with a grid of product tiles and a column of side buttons, and keeps it
 * in step with the shop's state. The views hold no product data: each refresh reads ShopManager
 * afresh, and presses are mostly handed back to it. Once a frame the screen compares the special
 * offer's state with the look it last drew, and when they differ it has the discount worked out
 * again and redraws everything. The widgets are kept as plain pointers, so they rely on staying
 * attached as children.
 */
#include "rewards/ShopLayer.h"

#include "app/AudioManager.h"
#include "app/R.h"
#include "app/RUtils.h"
#include "app/SoundConstants.h"
#include "common/PokerUtil.h"
#include "common/TextureConstants.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/LabelAtlas.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "host/HostCalls.h"
#include "rewards/ChargeIdsConfig.h"
#include "rewards/ShopManager.h"
#include "rewards/SpecialOfferManager.h"
#include "table/TableButtons.h"

namespace {

namespace tex = TextureConstants::single_imgs;
namespace shop = TextureConstants::single_imgs::shopscene;
constexpr engine::Size kItemSize(170, 150);
constexpr engine::Color3B kGold(255, 214, 79);
constexpr engine::Color3B kGreen(120, 230, 120);
constexpr const char* kTitle = "ร้านค้า";
constexpr const char* kMonthlyCaption = "บัตรรายเดือน";
constexpr const char* kPackCaption = "แพ็คสุดคุ้ม";
constexpr const char* kDailyOfferCaption = "ข้อเสนอวันนี้";
constexpr const char* kContactCaption = "ติดต่อเรา";

void click() { AudioManager::getInstance()->playSound(SoundConstants::NORMAL_CLICK); }

}  // namespace

// --- one product -----------------------------------------------------------------

engine::RefPtr<ShopItemButton> ShopItemButton::create(int index) {
    auto item = engine::adoptRef(new ShopItemButton());
    // UILayer::init() has to succeed before children are added; if either step fails the caller
    // gets null.
    if (!item->UILayer::init() || !item->initItem(index)) return nullptr;
    return item;
}

bool ShopItemButton::initItem(int index) {
    index_ = index;
    // Touches go to the tile's button.
    setUITouchEnabled(false);
    setNeedTouchChildren(true);
    setContentSize(kItemSize);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    setIgnoreAnchorPointForPosition(false);
    auto button = table_buttons::make(shop::ITEM_BG, "", kItemSize.width, 14, [this] {
        click();
        // Passes the tile's own index, without the FIRST_SHOP_ITEM offset that refresh() adds to
        // find the product.
        ShopManager::getInstance()->buyShopItem(index_);
    });
    button->setPosition(kItemSize.width / 2, kItemSize.height / 2);
    button_ = button.get();
    addChild(button, 0);

    // The picture number starts three above the tile index: tile 0 takes picture 3, tile 1 picture
    // 4.
    auto chipIcon = engine::Sprite::create(TextureConstants::numbered(tex::chips::CHIP_PREFIX, index + 3,
                                                                      tex::chips::CHIP_SUFFIX),
                                           engine::Size(44, 44));
    chipIcon->setContentSize(engine::Size(44, 44));
    chipIcon->setPosition(kItemSize.width / 2, 100);
    addChild(chipIcon, 1);

    auto chips = engine::Label::create("", "", 20);
    chips->setColor(kGold);
    chips->setPosition(kItemSize.width / 2, 66);
    chips_ = chips.get();
    addChild(chips, 1);

    auto extra = engine::Label::create("", "", 14);
    extra->setColor(kGreen);
    extra->setPosition(kItemSize.width / 2, 46);
    extra_ = extra.get();
    addChild(extra, 1);

    auto price = engine::LabelAtlas::create("", shop::PRICE_NUM, shop::PRICE_NUM_WIDTH, shop::PRICE_NUM_HEIGHT, '0');
    price->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    price->setPosition(kItemSize.width / 2 + 8, 20);
    price_ = price.get();
    addChild(price, 1);

    // Gets no position here, because its place depends on the width of the price text; refresh()
    // sets it.
    auto baht = engine::Sprite::create(shop::PRICE_THB_ICON, engine::Size(18, 20));
    baht->setContentSize(engine::Size(18, 20));
    baht_ = baht.get();
    addChild(baht, 1);

    auto badge = engine::Sprite::create(shop::DISCOUNT_BADGE, engine::Size(50, 50));
    badge->setContentSize(engine::Size(50, 50));
    badge->setPosition(kItemSize.width - 22, kItemSize.height - 22);
    badge_ = badge.get();
    addChild(badge, 2);
    // Must stay last: refresh() uses the labels, badge and currency icon without null checks.
    refresh();
    return true;
}

void ShopItemButton::refresh() {
    ShopManager* m = ShopManager::getInstance();
    const auto& items = m->getItemData();
    // The product list begins with entries that are not tiles, so tile 2 shows entry 2 +
    // FIRST_SHOP_ITEM.
    const size_t at = static_cast<size_t>(index_) + ShopManager::FIRST_SHOP_ITEM;
    const bool has = at < items.size();
    // A tile with no product behind it is hidden, and the return keeps the list from being read
    // past its end. A later refresh with a longer list shows the tile again.
    setVisible(has);
    if (!has) return;
    const ShopItemData& d = items[at];
    // One flag decides both the format of the price text and whether the baht icon stands before
    // it, so the two cannot disagree.
    const bool whole = ChargeIdsConfig::getInstance()->getCurrencyType();
    chips_->setString(PokerUtil::getChipStr(d.getChips()));
    // Needs an active bonus factor as well as extra chips on this product; with either at 0 the
    // green line and the badge are both hidden.
    const bool bonus = m->getBonusFactor() > 0 && d.getExtraChips() > 0;
    extra_->setVisible(bonus);
    extra_->setString("+" + PokerUtil::getChipStr(d.getExtraChips()));
    badge_->setVisible(bonus);
    // State 2 is the doubled one, the same value refreshAll() tests for doubleLook_.
    badge_->setTexture(m->getDiscountStatue() == 2 ? shop::DOUBLE_BADGE : shop::DISCOUNT_BADGE);
    price_->setString(ShopManager::getPriceText(d.getPrice(), whole));
    baht_->setVisible(whole);
    // The price is centred at 8 right of the middle, so its left edge moves with its length, and
    // the icon goes 12 left of that edge. For a price 40 wide on the 170 wide tile, x is 85 + 8 -
    // 20 - 12 = 61.
    const float priceWidth = static_cast<float>(price_->getString().size() * shop::PRICE_NUM_WIDTH);
    baht_->setPosition(kItemSize.width / 2 + 8 - priceWidth / 2 - 12, 20);
}

// --- the screen ----------------------------------------------------------------

engine::RefPtr<ShopLayer> ShopLayer::create() {
    auto layer = engine::adoptRef(new ShopLayer());
    if (!layer->init()) return nullptr;
    return layer;
}

void ShopLayer::initItems() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    auto background = engine::Sprite::create(shop::SHOP_BG, win);
    background->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    setBackground(background);

    auto title = engine::Label::create(kTitle, "", 26);
    title->setColor(kGold);
    title->setPosition(win.width / 2, win.height - 30);
    title_ = title.get();
    addChild(title, 2);

    auto back = table_buttons::make(tex::buttons::BTN_BACK, "<", 54, 15, [] {
        click();
        ShopManager::getInstance()->shopToHall();
    });
    back->setPosition(34, win.height - 28);
    back_ = back.get();
    back_->setName("shop_back");
    setName("shop");
    addChild(back, 3);

    for (int i = 0; i < ITEM_COUNT; ++i) {
        auto item = ShopItemButton::create(i);
        const int column = i % 3;
        const int row = i / 3;
        // Three columns, 185 apart around the middle of the window, with rows going down by 158.
        // Tile 4 has column 1 and row 1, so it sits at the centre with y = 300 - 158 = 142. The
        // tiles are 170 by 150, which leaves gaps of 15 and 8; a larger kItemSize needs larger
        // steps.
        item->setPosition(win.width / 2 + (column - 1) * 185.0f, 300.0f - row * 158.0f);
        items_[i] = item.get();
        addChild(item, 2);
    }

    // Makes one button of the right-hand column. The returned plain pointer outlives the local
    // reference because the layer holds the button as its child.
    auto side = [this](const char* caption, float y, std::function<void()> action) {
        auto b = table_buttons::make(tex::buttons::BTN_CONFIRM, caption, 110, 14, std::move(action));
        b->setPosition(getContentSize().width - 62, y);
        addChild(b, 3);
        return b.get();
    };
    monthly_ = side(kMonthlyCaption, 370, [] {
        click();
        ShopManager::getInstance()->buyMonthlyCard();
    });
    // The text below the monthly button, left empty here; refreshMonthlyCardView() puts either the
    // days left or the price in it.
    auto monthlyLabel = engine::Label::create("", "", 13);
    monthlyLabel->setColor(kGold);
    monthlyLabel->setPosition(getContentSize().width - 62, 342);
    monthlyLabel_ = monthlyLabel.get();
    addChild(monthlyLabel, 3);
    pack_ = side(kPackCaption, 290, [] {
        click();
        ShopManager::getInstance()->buyPack();
    });
    dailyOffer_ = side(kDailyOfferCaption, 210, [] {
        click();
        ShopManager::getInstance()->buyDailyOffer();
    });
    contact_ = side(kContactCaption, 60, [] {
        click();
        OSUtils::contactus("", "", "", "");
    });
    // Comes after all widgets exist. In particular refreshMonthlyCardView() checks only monthly_
    // and then uses monthlyLabel_ too, so both must be made before this call.
    refreshAll();
}

void ShopLayer::onEnter() {
    AbstractLayer::onEnter();
    // The per-frame callback captures this and is registered under it, so onExit() has to
    // unschedule with the same key or the callback could run on a layer that has gone.
    engine::Director::getInstance()->getScheduler()->scheduleUpdate([this](float) { checkDoubleLook(); }, this, 0,
                                                                     false);
}

void ShopLayer::onExit() {
    engine::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
    AbstractLayer::onExit();
}

// Leaves the shop the same way as the back button, only without the click sound.
void ShopLayer::keyBackClicked() { ShopManager::getInstance()->shopToHall(); }

void ShopLayer::checkDoubleLook() {
    const bool running = SpecialOfferManager::getInstance()->isSpecialofferIng();
    // Returns at once on nearly every frame. It settles after a change only if initDiscount()
    // brings the discount state to 2 exactly while the offer runs; otherwise the redraw would
    // repeat each frame.
    if (running == doubleLook_) return;
    // Has to come before refreshAll(), which reads the discount state for the tiles and for
    // doubleLook_.
    ShopManager::getInstance()->initDiscount();
    refreshAll();
}

void ShopLayer::refreshAll() {
    ShopManager* m = ShopManager::getInstance();
    doubleLook_ = m->getDiscountStatue() == 2;
    for (ShopItemButton* item : items_) {
        if (item) item->refresh();
    }
    refreshPackItemView();
    refreshMonthlyCardView();
    // Needs both the enable flag and a product id, so an offer that is switched on but has no id
    // shows no button.
    if (dailyOffer_) dailyOffer_->setVisible(m->getDailyOfferEnable() && !m->getDailyOfferID().empty());
}

void ShopLayer::refreshPackItemView() {
    ShopManager* m = ShopManager::getInstance();
    // Comparing the size with the index makes sure the starter pack's entry exists; once bought,
    // the pack disappears from the column.
    if (pack_) pack_->setVisible(!m->getPackItemPurchased() && m->getItemData().size() > ShopManager::STARTER_PACK);
}

void ShopLayer::refreshMonthlyCardView() {
    if (!monthly_) return;
    ShopManager* m = ShopManager::getInstance();
    const auto& items = m->getItemData();
    monthly_->setVisible(items.size() > ShopManager::MONTHLY_CARD);
    // Visibility follows the product list while enabling follows the shop's own flag, so the
    // button can be shown but not pressable.
    monthly_->setEnabled(m->getMonthlyBtnEnable());
    const int days = m->getMonthlyDayLeft();
    // A running card shows its remaining days instead of the price: 12 days puts "12" into the
    // days_left text, and 0 or less goes on to the price.
    if (days >= 1) {
        monthlyLabel_->setString(RUtils::fill(RUtils::getInstance()->getString(R::string::days_left),
                                             std::to_string(days)));
    } else if (!items.empty()) {
        monthlyLabel_->setString(ShopManager::getOfferPriceText(items[ShopManager::MONTHLY_CARD].getPrice(),
                                                                ChargeIdsConfig::getInstance()->getCurrencyType()));
    } else {
        monthlyLabel_->setString("");
    }
}
