#pragma once
// The slot dialog over the lobby: lever, reel window, spin button, bet
// selector with its pop-up, win display, last-winner panel, jackpot odometer,
// coin rain, pay table, lights and the close button. SlotManager drives it.
#include <cstdint>
#include <vector>

#include "lobby/HallDialog.h"
#include "minigames/TouchGroup.h"
#include "minigames/slot/SlotParts.h"
#include "minigames/slot/SlotReel.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine
class DynamicImage;
class SlotJackpotData;
class UIButton;

// One machine's cost in the bet pop-up.
class SlotBetBtn : public TouchGroup {
public:
    static engine::RefPtr<SlotBetBtn> create(int index, int32_t cost, std::function<void(int)> chosen);
    UIButton* getButton() const { return button_; }
    void setSelected(bool on);

private:
    SlotBetBtn() = default;
    UIButton* button_ = nullptr;
};

// The pop-up of the bet selector: a SlotBetBtn per machine.
class SlotBetDialog : public TouchGroup {
public:
    static engine::RefPtr<SlotBetDialog> create(std::function<void(int)> chosen);
    void setCosts(const std::vector<int32_t>& costs, int selected);
    SlotBetBtn* getBetBtn(int i) const;
    size_t betCount() const { return buttons_.size(); }

private:
    SlotBetDialog() = default;
    std::function<void(int)> chosen_;
    std::vector<SlotBetBtn*> buttons_;
};

// The bet selector: the current machine's cost; a press opens the pop-up.
class SlotBetNode : public TouchGroup {
public:
    static engine::RefPtr<SlotBetNode> create(std::function<void()> pressed);
    void setCost(int32_t cost, int machineIndex);
    UIButton* getButton() const { return button_; }
    void setEnabled(bool on);

private:
    SlotBetNode() = default;
    UIButton* button_ = nullptr;
    engine::Label* label_ = nullptr;
};

// The last jackpot winner of the current machine.
class SlotLastWinnerNode : public engine::Node {
public:
    static constexpr float NAME_WIDTH = 100;
    static engine::RefPtr<SlotLastWinnerNode> create();
    void setWinner(const SlotJackpotData* machine);
    engine::Label* getNameLabel() const { return name_; }
    engine::Label* getWinLabel() const { return win_; }

private:
    SlotLastWinnerNode() = default;
    DynamicImage* avatar_ = nullptr;
    engine::Label* name_ = nullptr;
    engine::Label* win_ = nullptr;
};

// One pay-table row: three symbol pictures (or "any" marks) and the value.
class SlotPaytableIconTab : public engine::Node {
public:
    static engine::RefPtr<SlotPaytableIconTab> create(int row);
    void setValue(const std::string& text);
    engine::Label* getValueLabel() const { return value_; }

private:
    SlotPaytableIconTab() = default;
    engine::Label* value_ = nullptr;
};

class SlotPaytableDialog : public TouchGroup {
public:
    static constexpr int ROWS = 9;
    static engine::RefPtr<SlotPaytableDialog> create(std::function<void()> closed);
    // Rows 1..8 show entries 1..8; row 0 the jackpot text.
    void setPaytable(const std::vector<int32_t>& table);
    SlotPaytableIconTab* getRow(int i) const { return rows_.at(static_cast<size_t>(i)); }
    UIButton* getCloseButton() const { return close_; }

private:
    SlotPaytableDialog() = default;
    std::vector<SlotPaytableIconTab*> rows_;
    UIButton* close_ = nullptr;
};

class SlotDialog : public HallDialog {
public:
    static constexpr engine::Size PANEL_SIZE{760, 450};
    static constexpr float JACKPOT_REFRESH_SECONDS = 120;

    static engine::RefPtr<SlotDialog> create();

    void initBeforeShow();
    void show() override;
    void hide() override;
    // Shows machine `index` on every part.
    void changeSlotType(int index);
    void refreshInfo();
    void restyleSpinBtn();
    void setButtonsEnabled(bool on);
    void closeBetDialog();
    void startReels();
    void resetReels();

    SlotReel* getReel() const { return reel_; }
    SlotLever* getLever() const { return lever_; }
    UIButton* getSpinBtn() const { return spin_; }
    UIButton* getPaytableBtn() const { return paytableBtn_; }
    SlotBetNode* getBetNode() const { return bet_; }
    SlotBetDialog* getBetDialog() const { return betDialog_; }
    SlotPaytableDialog* getPaytableDialog() const { return paytable_; }
    SlotWinNumsNode* getWinNums() const { return win_; }
    SlotLastWinnerNode* getLastWinner() const { return lastWinner_; }
    SlotJackNumsNode* getJackNums() const { return jackNums_; }
    SlotDropChipAnimation* getRain() const { return rain_; }
    bool spinShowsFree() const { return spinShowsFree_; }

    void update(float dt) override;

protected:
    SlotDialog() = default;
    bool initSlot();
    void onBackKey() override;
    void didHide() override;

private:
    void setPartsPaused(bool paused);

    SlotReel* reel_ = nullptr;
    SlotLever* lever_ = nullptr;
    UIButton* spin_ = nullptr;
    UIButton* paytableBtn_ = nullptr;
    SlotBetNode* bet_ = nullptr;
    SlotBetDialog* betDialog_ = nullptr;
    SlotPaytableDialog* paytable_ = nullptr;
    SlotWinNumsNode* win_ = nullptr;
    SlotLastWinnerNode* lastWinner_ = nullptr;
    SlotJackNumsNode* jackNums_ = nullptr;
    SlotDropChipAnimation* rain_ = nullptr;
    bool spinShowsFree_ = false;
    float refreshTimer_ = 0;
};
