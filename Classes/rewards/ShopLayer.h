#pragma once
// The shop screen: six chip products in two rows (chips, the discount's
// extra chips with its badge, the price in the price digits with the baht
// mark for whole-number prices), the monthly card (days left, or its
// price), the starter pack (gone once bought), the daily offer while one
// exists, the contact form and back to the lobby. Every frame it checks the
// double-chips offer and switches its look with it.
#include <cstdint>

#include "app/AbstractLayer.h"
#include "app/UILayer.h"

namespace engine {
class Label;
class LabelAtlas;
class Sprite;
}  // namespace engine
class UIButton;

class ShopItemButton : public UILayer {
public:
    static engine::RefPtr<ShopItemButton> create(int index);
    // From the product list (nothing shown without a product).
    void refresh();
    int getIndex() const { return index_; }
    UIButton* getButton() const { return button_; }
    engine::Label* getChips() const { return chips_; }
    engine::Label* getExtra() const { return extra_; }
    engine::LabelAtlas* getPrice() const { return price_; }
    engine::Sprite* getBadge() const { return badge_; }
    engine::Sprite* getBahtIcon() const { return baht_; }

private:
    bool initItem(int index);
    int index_ = 0;
    UIButton* button_ = nullptr;
    engine::Label* chips_ = nullptr;
    engine::Label* extra_ = nullptr;
    engine::LabelAtlas* price_ = nullptr;
    engine::Sprite* badge_ = nullptr;
    engine::Sprite* baht_ = nullptr;
};

class ShopLayer : public AbstractLayer {
public:
    static constexpr int ITEM_COUNT = 6;
    static engine::RefPtr<ShopLayer> create();

    void initItems() override;
    void onEnter() override;
    void onExit() override;
    void keyBackClicked() override;

    // Pack, monthly card, daily offer and the products.
    void refreshAll();
    void refreshPackItemView();
    void refreshMonthlyCardView();
    bool isDoubleLook() const { return doubleLook_; }

    ShopItemButton* getItem(int index) const { return index >= 0 && index < ITEM_COUNT ? items_[index] : nullptr; }
    UIButton* getBackButton() const { return back_; }
    UIButton* getMonthlyButton() const { return monthly_; }
    UIButton* getPackButton() const { return pack_; }
    UIButton* getDailyOfferButton() const { return dailyOffer_; }
    UIButton* getContactButton() const { return contact_; }
    engine::Label* getMonthlyLabel() const { return monthlyLabel_; }
    engine::Label* getTitle() const { return title_; }

private:
    ShopLayer() = default;
    void checkDoubleLook();

    ShopItemButton* items_[ITEM_COUNT] = {};
    UIButton* back_ = nullptr;
    UIButton* monthly_ = nullptr;
    UIButton* pack_ = nullptr;
    UIButton* dailyOffer_ = nullptr;
    UIButton* contact_ = nullptr;
    engine::Label* monthlyLabel_ = nullptr;
    engine::Label* title_ = nullptr;
    bool doubleLook_ = false;
};
