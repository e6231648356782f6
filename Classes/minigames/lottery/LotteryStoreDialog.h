#pragma once
// The coin store of the lottery: one purchase button per coin pack with its
// coins, bonus coins and price, and the contact line with its button.
#include <vector>

#include "lobby/HallDialog.h"

class UIButton;

class LotteryStoreDialog : public HallDialog {
public:
    static constexpr engine::Size PANEL_SIZE{620, 360};
    static engine::RefPtr<LotteryStoreDialog> create();
    // Rebuilds the buttons from the manager's coin packs.
    void refreshItems();
    UIButton* getPurchaseBtn(size_t i) const { return i < buttons_.size() ? buttons_[i] : nullptr; }
    size_t itemCount() const { return buttons_.size(); }
    UIButton* getContactBtn() const { return contact_; }

protected:
    LotteryStoreDialog() = default;
    bool initStore();

private:
    std::vector<UIButton*> buttons_;
    std::vector<engine::Node*> itemNodes_;
    UIButton* contact_ = nullptr;
};
