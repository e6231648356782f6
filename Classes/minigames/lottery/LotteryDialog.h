/*
 * Declares a dialog that keeps plain pointers to the parts it works with, while the node tree owns
 * them. The bet panel's index i is also the wheel type's index in LotteryManager, and it picks the
 * coin picture i + 1.
 */
#pragma once
// The lottery dialog: the wheel, the bet panel (three bet items, the coin
// balance, the add-coins button), the chip display, the close button and
// the coin store.
#include <cstdint>
#include <functional>
#include <vector>

#include "lobby/HallDialog.h"
#include "minigames/TouchGroup.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine
class ChipCounter;
class LotteryStoreDialog;
class LotteryTrunTable;
class UIButton;

class LotteryBetItem : public TouchGroup {
public:
    static engine::RefPtr<LotteryBetItem> create(int index, const std::string& caption, std::function<void(int)> touched);
    UIButton* getButton() const { return button_; }

private:
    LotteryBetItem() = default;
    UIButton* button_ = nullptr;
};

class LotteryBetPanel : public TouchGroup {
public:
    static constexpr int ITEMS = 3;
    static engine::RefPtr<LotteryBetPanel> create();
    // Moves the mark and nothing else; the type itself is changed by LotteryManager. An index
    // outside 0..2 is ignored.
    void select(int i);
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // Throws std::out_of_range for an index without an item.
    LotteryBetItem* getItem(int i) const { return items_.at(static_cast<size_t>(i)); }
    UIButton* getAddButton() const { return add_; }
    engine::Label* getCoinLabel() const { return coins_; }
    void update(float dt) override;

private:
    LotteryBetPanel() = default;
    std::vector<LotteryBetItem*> items_;
    engine::Sprite* mark_ = nullptr;
    engine::Label* coins_ = nullptr;
    UIButton* add_ = nullptr;
    // Starts at a value that differs from a balance of 0, so the first update writes the label
    // even then.
    int32_t shownCoins_ = -1;
    // Gates the bet items' callbacks in addition to the buttons' own state.
    bool enabled_ = true;
};

class LotteryDialog : public HallDialog {
public:
    static constexpr engine::Size PANEL_SIZE{720, 430};

    static engine::RefPtr<LotteryDialog> create();

    void changeType(int i);
    void startSpin();
    void showResult();
    // Puts the wheel to rest without a result and unlocks the bets; used when a spin fails or the
    // dialog is dropped.
    void resetTurnTable();
    void showLotteryStoreDialog();
    void show() override;
    void hide() override;

    LotteryTrunTable* getWheel() const { return wheel_; }
    LotteryBetPanel* getBetPanel() const { return panel_; }
    ChipCounter* getChips() const { return chips_; }
    LotteryStoreDialog* getStore() const { return store_; }

protected:
    LotteryDialog() = default;
    bool initLottery();
    void onBackKey() override;
    void didHide() override;

private:
    LotteryTrunTable* wheel_ = nullptr;
    LotteryBetPanel* panel_ = nullptr;
    ChipCounter* chips_ = nullptr;
    LotteryStoreDialog* store_ = nullptr;
};
